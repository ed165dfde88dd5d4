/*
 * Moves one pooled piece through two timed arcs: the drop in its parent's frame, then the
 * collecting flight in world space. The piece does not advance itself; TickDrop and TickCollect
 * are called from outside with the frame time. The flags isCollectible and isBeingCollected tell
 * the caller which stage it is in.
 */
#include "Game/Resources/LooseResourceView.h"

#include <algorithm>
#include <cmath>

#include "Engine/Scene/SceneObject.h"
#include "Game/Resources/ResourceHost.h"
#include "Vantle/Engine/ViewsPool.h"

REGISTER_COMPONENT(LooseResourceView);

LooseResourceView& LooseResourceView::Create(IViewsPool& viewsPool, IResourceHost& host, GameResourceType type,
                                             int size, int amount, Vec3 from, Vec3 to) {
    // Keeps size / 2 within the five scale multipliers: size 7 takes index 3, so the scale is 0.7
    // * 1.6 = 1.12.
    size = std::clamp(size, 0, 9);
    SceneObject* object = viewsPool.Take(ResourceCatalog::LooseTemplatePath(type, size));
    // A template authored as a bare model gets its view here.
    LooseResourceView* piece = object->GetComponent<LooseResourceView>();
    if (!piece) piece = &object->AddComponent<LooseResourceView>();
    object->SetName("Loose_" + std::string(ResourceTypeName(type).value_or("?")) + "_Size" + std::to_string(size + 1));
    object->SetParent(&host.HostTransform(), false);
    object->SetLocalPosition(from);
    float scale = 0.7f * SizeScaleMultipliers[size / 2];
    object->SetLocalScale({scale, scale, scale});
    piece->resourceType = type;
    piece->size = static_cast<ResourceSize>(size);
    piece->amount = amount;
    piece->host = &host;
    piece->viewsPool = &viewsPool;
    piece->dropFrom = from;
    piece->dropTo = to;
    // A pooled object may carry state from its last use, so every timer and flag is reset.
    piece->dropElapsed = 0;
    piece->isCollectible = false;
    piece->isBeingCollected = false;
    piece->collectElapsed = 0;
    piece->pullElapsed = 0;
    return *piece;
}

void LooseResourceView::TickDrop(float dt) {
    if (isCollectible) return;
    dropElapsed += dt;
    float t = std::clamp(dropElapsed / DropDuration, 0.0f, 1.0f);
    if (t >= 1) {
        // Lands exactly on the end point, whatever the last frame's length was.
        Object().SetLocalPosition(dropTo);
        isCollectible = true;
        return;
    }
    // A straight line plus a sine hump: at t = 0.5 the piece is halfway and 1.5 above the line.
    Object().SetLocalPosition(dropFrom + (dropTo - dropFrom) * t + Math::Up * (DropArcHeight * std::sin(Math::Pi * t)));
}

void LooseResourceView::StartCollect() {
    isBeingCollected = true;
    collectFromLocal = Object().Parent() ? Object().LocalPosition() : Object().Position();
    collectElapsed = 0;
}

void LooseResourceView::DropBack() {
    // The landing place is local to the parent, so a piece already detached cannot fall back to
    // it.
    if (!isBeingCollected || !Object().Parent()) return;
    isBeingCollected = false;
    // Clearing this lets TickDrop run again; dropTo is kept, so the new arc ends at the old
    // landing place.
    isCollectible = false;
    dropFrom = Object().LocalPosition();
    dropElapsed = 0;
    collectElapsed = 0;
}

bool LooseResourceView::TickCollect(Vec3 target, float dt) {
    collectElapsed += dt;
    float t = std::clamp(collectElapsed / CollectDuration, 0.0f, 1.0f);
    SceneObject* parent = Object().Parent();
    // The start is converted on every tick, so it follows a parent that moves during the flight.
    Vec3 start = parent ? parent->TransformPoint(collectFromLocal) : collectFromLocal;
    Object().SetPosition(start + (target - start) * t + Math::Up * (CollectLiftHeight * std::sin(Math::Pi * t)));
    return t >= 1;
}

void LooseResourceView::RebaseCollectFromBeforeDetach() {
    // Must run while the parent is still set: afterwards TickCollect reads the stored start as a
    // world position.
    if (SceneObject* parent = Object().Parent()) collectFromLocal = parent->TransformPoint(collectFromLocal);
}

std::string LooseResourceView::TemplateId() const {
    return ResourceCatalog::LooseTemplatePath(resourceType, static_cast<int>(size));
}
