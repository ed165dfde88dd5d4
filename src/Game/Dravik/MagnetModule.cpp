/*
 * Pulls loose resource pieces towards the module's own object, one step per frame. OnInstalled
 * stores the services and OnRemoved clears them, which is enough to stop the pull. The pull time
 * lives on the piece and carries the speed ramp across frames, while the room reserved per
 * resource type is counted afresh in every frame.
 */
#include "Game/Dravik/MagnetModule.h"

#include <algorithm>
#include <cmath>

#include "Engine/Scene/Time.h"
#include "Game/Bases/StorageCapacityService.h"
#include "Game/Dravik/SupportModules.h"
#include "Game/Resources/LooseResourceView.h"
#include "GameCore/WorldEntityQuery.h"

REGISTER_COMPONENT(MagnetModule);

void MagnetModule::Bind(std::shared_ptr<const ModuleDefinition> definition) {
    boundDefinition = ModuleDefinitionAs<MagnetModuleDefinition>(definition);
}

void MagnetModule::OnInstalled(const DravikModuleContext& context) {
    chunkStreaming = context.chunkStreaming;
    inventory = context.inventory;
    storageCapacity = context.storageCapacity;
}

void MagnetModule::OnRemoved() {
    chunkStreaming = nullptr;
    inventory = nullptr;
    storageCapacity = nullptr;
}

void MagnetModule::OnFrame() {
    if (!chunkStreaming || !boundDefinition) return;
    float dt = Time::Delta();
    Vec3 magnet = Object().Position();
    reservedThisFrame.clear();
    for (LooseResourceView* piece : chunkStreaming->GetAllLooseResourceViews()) {
        if (!piece || !piece->isCollectible || piece->isBeingCollected) continue;
        float amount = static_cast<float>(piece->amount);
        float reserved = reservedThisFrame.contains(piece->resourceType) ? reservedThisFrame[piece->resourceType] : 0;
        // Without an inventory the room cannot be known, so storage does not hold the piece back.
        if (storageCapacity && inventory &&
            storageCapacity->GetRemaining(*inventory, piece->resourceType) - reserved < amount) {
            piece->ResetPull();
            continue;
        }
        Vec3 position = piece->Object().Position();
        float dist = glm::length(magnet - position);
        // The negated range also ends the pull for a distance that is not a number, and its lower
        // bound keeps the division by dist from hitting zero.
        if (!(dist > MinDist && dist <= boundDefinition->radius)) {
            piece->ResetPull();
            continue;
        }
        // Room is reserved only for a piece that is pulled, so one out of reach leaves it to later
        // pieces.
        reservedThisFrame[piece->resourceType] = reserved + amount;
        piece->RegisterPullTick(dt);
        // With speeds 0.3 to 18 and 0.6 s of pull, t is 0.5 and its cube 0.125, giving 0.3 + 17.7
        // * 0.125, about 2.5.
        float t = std::clamp(piece->pullElapsed / AccelerationDuration, 0.0f, 1.0f);
        float speed = boundDefinition->minPullSpeed + (boundDefinition->maxPullSpeed - boundDefinition->minPullSpeed) *
                                                          std::pow(t, AccelerationExponent);
        // The cap keeps a long frame from carrying the piece past the magnet.
        float step = std::min(speed * dt, dist - MinDist);
        piece->Object().SetPosition(position + (magnet - position) / dist * step);
    }
}
