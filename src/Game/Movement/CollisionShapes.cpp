/*
 * Tests and resolves overlaps between circles, boxes and rotated rectangles on the ground plane.
 * The 3D overloads check heights and then call the 2D ones. Circle-against-rectangle work turns
 * the circle's centre into the rectangle's frame, where the nearest point is a plain clamp, and
 * the resolver turns its result back. The box-against-rectangle test instead projects both corner
 * sets on four axes. The functions keep no state, and the resolvers return a new centre for the
 * moving circle while the obstacle stays put.
 */
#include "Game/Movement/CollisionShapes.h"

#include <algorithm>
#include <cmath>

#include "Game/WorldGen/WorldCoordUtils.h"

namespace CollisionShapes {

namespace {

struct Turn {
    float c, s;
};

Turn TurnOf(float rotationDegrees) {
    float a = rotationDegrees * DegreesToRadians;
    return {WorldCoordUtils::Cos(a), WorldCoordUtils::Sin(a)};
}

// ToWorld is the inverse rotation of ToLocal, so both must use the same sign convention. At 90
// degrees ToLocal takes (1, 0) to (0, 1), and ToWorld takes it back.
Vec2 ToLocal(Vec2 d, Turn t) { return {d.x * t.c - d.y * t.s, d.x * t.s + d.y * t.c}; }
Vec2 ToWorld(Vec2 l, Turn t) { return {t.c * l.x + t.s * l.y, -t.s * l.x + t.c * l.y}; }

// Half extents must not be negative, since std::clamp needs its low bound at or below its high
// bound. A point inside the box comes back unchanged.
Vec2 ClampToBox(Vec2 local, Vec2 halfExtents) {
    return {std::clamp(local.x, -halfExtents.x, halfExtents.x), std::clamp(local.y, -halfExtents.y, halfExtents.y)};
}

float LengthSquared(Vec2 v) { return v.x * v.x + v.y * v.y; }

}  // namespace

Vec2 ToLocal(Vec2 offset, float rotationDegrees) { return ToLocal(offset, TurnOf(rotationDegrees)); }

bool CircleVsCircle(Vec3 a, float ra, Vec3 b, float rb, float heightTolerance) {
    return std::abs(a.y - b.y) <= heightTolerance && CircleVsCircle(Vec2{a.x, a.z}, ra, Vec2{b.x, b.z}, rb);
}

bool CircleVsCircle(Vec2 a, float ra, Vec2 b, float rb) { return LengthSquared(a - b) < (ra + rb) * (ra + rb); }

bool CircleVsRect(Vec3 circle, float radius, Vec3 rectCenter, Vec2 halfExtents, float rotationDegrees,
                  float heightTolerance) {
    return std::abs(circle.y - rectCenter.y) <= heightTolerance &&
           CircleVsRect(Vec2{circle.x, circle.z}, radius, Vec2{rectCenter.x, rectCenter.z}, halfExtents,
                        rotationDegrees);
}

bool CircleVsRect(Vec2 circle, float radius, Vec2 rectCenter, Vec2 halfExtents, float rotationDegrees) {
    Vec2 l = ToLocal(circle - rectCenter, rotationDegrees);
    // A centre inside the rectangle has distance zero and overlaps for any positive radius. With
    // half extents (2, 1) and l = (3, 1.5), the nearest point is (2, 1) and the squared distance
    // 1.25, so radius 1.2 overlaps and radius 1 does not.
    return LengthSquared(l - ClampToBox(l, halfExtents)) < radius * radius;
}

bool AabbVsRect(Vec3 boxMin, Vec3 boxMax, Vec3 rectCenter, Vec2 halfExtents, float rotationDegrees,
                float heightTolerance) {
    return std::abs((boxMin.y + boxMax.y) / 2 - rectCenter.y) <= heightTolerance &&
           AabbVsRect(Vec2{boxMin.x, boxMin.z}, Vec2{boxMax.x, boxMax.z}, Vec2{rectCenter.x, rectCenter.z}, halfExtents,
                      rotationDegrees);
}

bool AabbVsRect(Vec2 boxMin, Vec2 boxMax, Vec2 rectCenter, Vec2 halfExtents, float rotationDegrees) {
    Turn t = TurnOf(rotationDegrees);
    float hx = halfExtents.x, hz = halfExtents.y;
    std::array<Vec2, 4> box{Vec2{boxMin.x, boxMin.y}, Vec2{boxMax.x, boxMin.y}, Vec2{boxMax.x, boxMax.y},
                            Vec2{boxMin.x, boxMax.y}};
    // The corners are (±hx, ±hz) turned as in ToWorld and moved to the centre.
    std::array<Vec2, 4> rect{rectCenter + Vec2{hx * t.c + hz * t.s, -hx * t.s + hz * t.c},
                             rectCenter + Vec2{-hx * t.c + hz * t.s, hx * t.s + hz * t.c},
                             rectCenter + Vec2{-hx * t.c - hz * t.s, hx * t.s - hz * t.c},
                             rectCenter + Vec2{hx * t.c - hz * t.s, -hx * t.s - hz * t.c}};
    // These are the edge directions of the box and of the rectangle. Two convex shapes are apart
    // exactly when a gap shows on one of them, so the first gap settles the answer.
    for (Vec2 axis : {Vec2{1, 0}, Vec2{0, 1}, Vec2{t.c, -t.s}, Vec2{t.s, t.c}})
        if (!OverlapsOnAxis(box, rect, axis)) return false;
    return true;
}

bool AabbVsCircle(Vec2 boxMin, Vec2 boxMax, Vec2 center, float radius) {
    Vec2 nearest{std::clamp(center.x, boxMin.x, boxMax.x), std::clamp(center.y, boxMin.y, boxMax.y)};
    return LengthSquared(center - nearest) < radius * radius;
}

Vec3 ResolveCircleCircle(Vec3 moving, float movingRadius, Vec3 obstacle, float obstacleRadius, float heightTolerance) {
    if (std::abs(moving.y - obstacle.y) > heightTolerance) return moving;
    Vec2 p = ResolveCircleCircle(Vec2{moving.x, moving.z}, movingRadius, Vec2{obstacle.x, obstacle.z}, obstacleRadius);
    return {p.x, moving.y, p.y};
}

Vec2 ResolveCircleCircle(Vec2 moving, float movingRadius, Vec2 obstacle, float obstacleRadius) {
    Vec2 delta = moving - obstacle;
    float d = std::sqrt(LengthSquared(delta));
    float reach = movingRadius + obstacleRadius;
    if (d >= reach) return moving;
    // The centre moves along the line between the centres: from (3, 0) with both radii 2 and the
    // obstacle at (0, 0), reach is 4 and the result (4, 0). Below the threshold that line has no
    // usable direction.
    if (d > 0.0001f) return obstacle + reach * (delta / d);
    return obstacle + reach * Vec2{0, 1};
}

Vec2 ResolveCircleRect(Vec2 moving, float movingRadius, Vec2 rectCenter, Vec2 halfExtents, float rotationDegrees) {
    Turn t = TurnOf(rotationDegrees);
    Vec2 l = ToLocal(moving - rectCenter, t);
    Vec2 nearest = ClampToBox(l, halfExtents);
    float q = LengthSquared(l - nearest);
    if (q >= movingRadius * movingRadius) return moving;
    float h = std::sqrt(q);
    Vec2 placed;
    if (h > 0.0001f) {
        // With half extents (2, 1), radius 1 and l = (2.5, 0), the nearest point is (2, 0) and the
        // centre lands on (3, 0).
        placed = nearest + (l - nearest) / h * movingRadius;
    } else {
        // The centre is inside or on the edge, so l - nearest gives no direction and the nearest
        // side is used. With half extents (2, 1) and l = (1.5, 0.2), the distances are 0.5, 3.5,
        // 0.8 and 1.2, so it leaves through +x.
        float hx = halfExtents.x, hz = halfExtents.y;
        float toPosX = hx - l.x, toNegX = hx + l.x, toPosZ = hz - l.y, toNegZ = hz + l.y;
        float k = std::min({toPosX, toNegX, toPosZ, toNegZ});
        // Exact comparison works because k is a copy of one of the four values.
        if (k == toPosX)
            placed = {hx + movingRadius, l.y};
        else if (k == toNegX)
            placed = {-hx - movingRadius, l.y};
        else if (k == toPosZ)
            placed = {l.x, hz + movingRadius};
        else
            placed = {l.x, -hz - movingRadius};
    }
    return rectCenter + ToWorld(placed, t);
}

// The axis need not have unit length, because both projections scale alike.
bool OverlapsOnAxis(const std::array<Vec2, 4>& a, const std::array<Vec2, 4>& b, Vec2 axis) {
    auto [aMin, aMax] = ProjectMinMax(a, axis);
    auto [bMin, bMax] = ProjectMinMax(b, axis);
    return bMin <= aMax && aMin <= bMax;
}

std::pair<float, float> ProjectMinMax(const std::array<Vec2, 4>& corners, Vec2 axis) {
    // The range starts from a real corner; starting from zero would wrongly stretch it to the
    // world origin.
    float first = corners[0].x * axis.x + corners[0].y * axis.y;
    float lo = first, hi = first;
    for (size_t i = 1; i < corners.size(); ++i) {
        float p = corners[i].x * axis.x + corners[i].y * axis.y;
        lo = std::min(lo, p);
        hi = std::max(hi, p);
    }
    return {lo, hi};
}

}  // namespace CollisionShapes
