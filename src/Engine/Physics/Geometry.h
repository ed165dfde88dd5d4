// The geometry under the colliders: rays against boxes, spheres, segments' capsules and triangles, and nearest
// points. Directions need not be unit length; distances come back in units of the direction's length.
#pragma once

#include <optional>

#include "Engine/Core/Math.h"

namespace Geometry {

struct RayEntry {
    float t = 0;     // along the direction
    Vec3 normal{0};  // outward normal where the ray enters (not normalised for the box: an axis)
};

// Where a ray starting outside enters an axis-aligned box; none when it misses, starts inside or enters past maxT.
std::optional<RayEntry> RayBox(Vec3 min, Vec3 max, Vec3 origin, Vec3 direction, float maxT);
// The same, but a ray starting inside enters at 0.
std::optional<float> RayBoxDistance(Vec3 min, Vec3 max, Vec3 origin, Vec3 direction);
// Where a ray starting outside enters a sphere.
std::optional<RayEntry> RaySphere(Vec3 center, float radius, Vec3 origin, Vec3 direction, float maxT);
// Where a ray starting outside enters the capsule around the segment a-b.
std::optional<RayEntry> RayCapsule(Vec3 a, Vec3 b, float radius, Vec3 origin, Vec3 direction, float maxT);
// Where a ray meets triangle abc; front faces only (cross(b - a, c - a) facing the ray) unless twoSided.
std::optional<float> RayTriangle(Vec3 a, Vec3 b, Vec3 c, Vec3 origin, Vec3 direction, float maxT, bool twoSided);

Vec3 ClosestOnSegment(Vec3 a, Vec3 b, Vec3 point);

}  // namespace Geometry
