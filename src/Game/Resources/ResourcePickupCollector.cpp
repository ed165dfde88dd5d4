/*
 * Each frame runs in stages: advance drops and gather the landed pieces in reach, credit those
 * that fit and start their flights, play one sound, then advance all flights. A flight started
 * this frame gets its first tick in the same frame. The collector keeps plain pointers to pieces
 * in flight until they arrive, so such a piece must not be released elsewhere before that.
 */
#include "Game/Resources/ResourcePickupCollector.h"

#include "Engine/Scene/SceneObject.h"
#include "Engine/Scene/Time.h"
#include "Game/Bases/StorageCapacityService.h"
#include "Game/Common/PlayContracts.h"
#include "Game/Movement/CollisionShapes.h"
#include "Game/Resources/LooseResourceView.h"
#include "Game/Resources/ResourceHost.h"
#include "GameCore/GameInventory.h"
#include "GameCore/PlayContracts.h"
#include "GameCore/WorldEntityQuery.h"
#include "Vantle/Engine/ViewsPool.h"

REGISTER_COMPONENT(ResourcePickupCollector);

void ResourcePickupCollector::Init(IWorldEntityQuery* entityQuery, IGameInventory* gameInventory,
                                   const StorageCapacityService* storage, IGameProgressSink* sink) {
    chunkStreaming = entityQuery;
    inventory = gameInventory;
    storageCapacity = storage;
    progressSink = sink;
}

bool ResourcePickupCollector::CanStore(const LooseResourceView& piece) const {
    // Without a storage service or an inventory there is no limit to check, so the piece is
    // accepted.
    return !storageCapacity || !inventory ||
           storageCapacity->CanAccept(*inventory, piece.resourceType, static_cast<float>(piece.amount));
}

void ResourcePickupCollector::OnFrame() {
    if (!chunkStreaming) return;
    float dt = Time::Delta();
    Vec3 p = Object().Position();
    collectedBuffer.clear();
    for (LooseResourceView* piece : chunkStreaming->GetAllLooseResourceViews()) {
        // A piece in flight has already been credited; skipping it prevents a second credit.
        if (piece->isBeingCollected) continue;
        // The collector drives every drop of the loaded world.
        if (!piece->isCollectible) {
            piece->TickDrop(dt);
            // A piece that lands in this tick is tested for pickup from the next frame on.
            continue;
        }
        if (CollisionShapes::CircleVsCircle(p, pickupRadius, piece->Object().Position(), LooseResourceView::Radius,
                                            CollisionShapes::DefaultVerticalTolerance) &&
            CanStore(*piece))
            collectedBuffer.push_back(piece);
    }
    int accepted = 0;
    for (LooseResourceView* piece : collectedBuffer) {
        // Earlier pieces of this frame may have filled the storage.
        if (!CanStore(*piece)) continue;
        if (inventory) inventory->Add(std::string(ResourceTypeName(piece->resourceType).value_or("")), piece->amount);
        if (progressSink) progressSink->OnResourceCollected(piece->resourceType, piece->amount);
        piece->StartCollect();
        collectingResources.push_back(piece);
        ++accepted;
    }
    // One sound covers all pieces accepted in a frame, and the next can start 0.1 s later at the
    // earliest.
    if (accepted > 0 && Time::Now() >= nextPickupSoundTime) {
        nextPickupSoundTime = Time::Now() + PickupSoundCooldown;
        WorldSounds::Play("ResourcePickup", p);
    }
    // Going backwards keeps the remaining indices valid when an arrived piece is erased.
    for (size_t i = collectingResources.size(); i-- > 0;) {
        LooseResourceView* piece = collectingResources[i];
        if (!piece->TickCollect(p, dt)) continue;
        // The pointer leaves the list before the piece is handed back, since the pool may then
        // reuse the object.
        collectingResources.erase(collectingResources.begin() + static_cast<std::ptrdiff_t>(i));
        if (piece->host)
            piece->host->CollectLooseResource(*piece);
        else if (piece->viewsPool)  // its chunk was unloaded during the flight
            piece->viewsPool->Release(piece->TemplateId(), &piece->Object());
    }
}
