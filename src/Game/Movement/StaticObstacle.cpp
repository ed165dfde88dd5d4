/*
 * Answers push-out and overlap queries on the ground plane by handing the current shape to
 * CollisionShapes. The centre is worked out from the object's position in each query, so a moved
 * object needs no update call. Enabling and disabling maintain the shared registry that callers
 * walk.
 */
#include "Game/Movement/StaticObstacle.h"

#include <algorithm>

#include "Engine/Scene/SceneObject.h"
#include "Game/Movement/CollisionShapes.h"

REGISTER_COMPONENT(StaticObstacle);

float StaticObstacle::FootprintRadius() const {
    return shape == Shape::Rect ? std::max(halfExtents.x, halfExtents.y) : radius;
}

void StaticObstacle::Configure(Shape newShape, Vec2 newHalfExtents, Vec2 newCenterOffset, float newRotationDegrees) {
    shape = newShape;
    halfExtents = newHalfExtents;
    centerOffset = newCenterOffset;
    rotationDegrees = newRotationDegrees;
}

Vec2 StaticObstacle::Center() const {
    Vec3 p = Object().Position();
    return Vec2{p.x, p.z} + centerOffset;
}

Vec2 StaticObstacle::Resolve(Vec2 movingCenter, float movingRadius) const {
    if (shape == Shape::Rect)
        return CollisionShapes::ResolveCircleRect(movingCenter, movingRadius, Center(), halfExtents, rotationDegrees);
    return CollisionShapes::ResolveCircleCircle(movingCenter, movingRadius, Center(), radius);
}

bool StaticObstacle::Overlaps(Vec2 testCenter, float testRadius) const {
    if (shape == Shape::Rect)
        return CollisionShapes::CircleVsRect(testCenter, testRadius, Center(), halfExtents, rotationDegrees);
    return CollisionShapes::CircleVsCircle(testCenter, testRadius, Center(), radius);
}

bool StaticObstacle::OverlapsAabb(Vec2 boxMin, Vec2 boxMax, float inflate) const {
    // An inflation of 0.5 turns half extents of 2 x 2 into 2.5 x 2.5; the circle branch grows its
    // radius instead.
    if (shape == Shape::Rect)
        return CollisionShapes::AabbVsRect(boxMin, boxMax, Center(), halfExtents + Vec2{inflate, inflate},
                                           rotationDegrees);
    return CollisionShapes::AabbVsCircle(boxMin, boxMax, Center(), radius + inflate);
}

// Erasing keeps the remaining obstacles in order but shifts them, so a loop over All() must not
// disable obstacles as it goes.
void StaticObstacle::OnDisable() {
    auto it = std::find(all.begin(), all.end(), this);
    if (it != all.end()) all.erase(it);
}
