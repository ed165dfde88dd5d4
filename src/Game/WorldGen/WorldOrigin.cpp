/*
 * Keeps scene coordinates small by moving the scene's origin over the wrapped world. UpdateFocus
 * recentres once the focus has strayed too far, then publishes the origin, re-places the anchors
 * and tells the subscribers, in that order. The origin is a Vec2 whose y holds the logical z.
 */
#include "Game/WorldGen/WorldOrigin.h"

#include <algorithm>

#include "Game/WorldGen/WorldConfig.h"
#include "Game/WorldGen/WorldCoordUtils.h"

WorldOriginService::WorldOriginService(const WorldConfig& config, Vec2 initialLogicalOrigin, Publish publish)
    : config(config), publish(std::move(publish)) {
    originLogicalPosition = WorldCoordUtils::Wrap(initialLogicalOrigin, Size());
    // The parameter of the same name has been moved from, hence the explicit member.
    if (this->publish) this->publish({originLogicalPosition.x, 0, originLogicalPosition.y, 0});
}

WorldOriginService::~WorldOriginService() {
    // Walks a copy, so an anchor may unregister itself while being told.
    for (IWorldAnchor* anchor : std::vector<IWorldAnchor*>(anchors)) anchor->ForgetOrigin(*this);
}

float WorldOriginService::Size() const { return static_cast<float>(config.WorldSize()); }

// With size 1000 and origin 990, logical 10 becomes scene 20, the short way across the seam.
Vec3 WorldOriginService::LogicalToScene(Vec3 logical) const {
    return {WorldCoordUtils::WrapDelta(logical.x, originLogicalPosition.x, Size()), logical.y,
            WorldCoordUtils::WrapDelta(logical.z, originLogicalPosition.y, Size())};
}

Vec3 WorldOriginService::SceneToLogical(Vec3 scene) const {
    return {WorldCoordUtils::Wrap(scene.x + originLogicalPosition.x, Size()), scene.y,
            WorldCoordUtils::Wrap(scene.z + originLogicalPosition.y, Size())};
}

// Places the anchor at once, without waiting for the next shift.
void WorldOriginService::RegisterAnchor(IWorldAnchor& anchor) {
    anchors.push_back(&anchor);
    anchor.ApplyScenePosition(*this);
}

void WorldOriginService::UnregisterAnchor(IWorldAnchor& anchor) {
    auto it = std::ranges::find(anchors, &anchor);
    if (it != anchors.end()) anchors.erase(it);
}

int WorldOriginService::SubscribeOriginShifted(std::function<void(Vec3)> handler) {
    handlers.emplace_back(nextHandlerId, std::move(handler));
    return nextHandlerId++;
}

void WorldOriginService::UnsubscribeOriginShifted(int id) {
    std::erase_if(handlers, [id](const auto& entry) { return entry.first == id; });
}

void WorldOriginService::UpdateFocus(IWorldAnchor& focus) {
    Vec3 p = focus.ScenePosition();
    // The threshold counts chunks: 2 with chunks of 32 allows 64 units, and height is ignored.
    float r = config.originShiftThreshold * static_cast<float>(config.chunkSize);
    if (p.x * p.x + p.z * p.z <= r * r) return;
    Vec2 old = originLogicalPosition;
    Vec3 logical = focus.LogicalPosition();
    originLogicalPosition = WorldCoordUtils::Wrap(Vec2{logical.x, logical.z}, Size());
    if (publish) publish({originLogicalPosition.x, 0, originLogicalPosition.y, 0});
    // A copy, so that an anchor registered or removed while being placed does not upset the walk.
    for (IWorldAnchor* anchor : std::vector<IWorldAnchor*>(anchors)) anchor->ApplyScenePosition(*this);
    // What to add to old scene positions: moving the origin from 990 to 10 on size 1000 gives -20.
    Vec3 shift{WorldCoordUtils::WrapDelta(old.x, originLogicalPosition.x, Size()), 0,
               WorldCoordUtils::WrapDelta(old.y, originLogicalPosition.y, Size())};
    // Handlers may subscribe or unsubscribe during the walk; such changes take effect from the
    // next shift.
    auto snapshot = handlers;
    for (auto& [id, handler] : snapshot) handler(shift);
}
