// Ground-plane geometry for bodies that move without a physics simulation: every body is a circle on (x, z), and
// obstacles are circles, rotated rectangles or axis-aligned boxes. The 3D forms compare heights against a tolerance
// first and then work on (x, z); a Vec2 here holds (x, z) in its (x, y).
// Rule: every overlap test is strict on distances, so touching does not overlap; the box-against-rectangle test is
// the exception and counts touching.
#pragma once

#include <array>
#include <utility>

#include "Engine/Core/Math.h"

namespace CollisionShapes {

inline constexpr float DefaultVerticalTolerance = 2;
inline constexpr float DegreesToRadians = 0.017453292f;

// A ground offset from a rectangle's centre in the rectangle's own frame.
Vec2 ToLocal(Vec2 offset, float rotationDegrees);

// Heights within the tolerance, then the ground circles overlap.
bool CircleVsCircle(Vec3 a, float ra, Vec3 b, float rb, float heightTolerance);
bool CircleVsCircle(Vec2 a, float ra, Vec2 b, float rb);
// Heights within the tolerance, then the circle overlaps the rotated rectangle.
bool CircleVsRect(Vec3 circle, float radius, Vec3 rectCenter, Vec2 halfExtents, float rotationDegrees,
                  float heightTolerance);
bool CircleVsRect(Vec2 circle, float radius, Vec2 rectCenter, Vec2 halfExtents, float rotationDegrees);
// The box's mid height within the tolerance, then the separating-axis test.
bool AabbVsRect(Vec3 boxMin, Vec3 boxMax, Vec3 rectCenter, Vec2 halfExtents, float rotationDegrees,
                float heightTolerance);
// Separating-axis test; a box touching the rectangle overlaps it.
bool AabbVsRect(Vec2 boxMin, Vec2 boxMax, Vec2 rectCenter, Vec2 halfExtents, float rotationDegrees);
// The box point nearest the centre lies strictly inside the circle.
bool AabbVsCircle(Vec2 boxMin, Vec2 boxMax, Vec2 center, float radius);

// The moving centre pushed out of the obstacle circle; unchanged beyond the height tolerance. The height is kept.
Vec3 ResolveCircleCircle(Vec3 moving, float movingRadius, Vec3 obstacle, float obstacleRadius, float heightTolerance);
// The moving centre moved to just touch the obstacle; coincident centres go along +z.
Vec2 ResolveCircleCircle(Vec2 moving, float movingRadius, Vec2 obstacle, float obstacleRadius);
// The moving centre moved to just touch the rectangle; from inside, through the nearest side (+x, -x, +z, -z on ties).
Vec2 ResolveCircleRect(Vec2 moving, float movingRadius, Vec2 rectCenter, Vec2 halfExtents, float rotationDegrees);

// The separating-axis steps: both corner sets overlap on the axis (touching counts), and one set's projection.
bool OverlapsOnAxis(const std::array<Vec2, 4>& a, const std::array<Vec2, 4>& b, Vec2 axis);
std::pair<float, float> ProjectMinMax(const std::array<Vec2, 4>& corners, Vec2 axis);

}  // namespace CollisionShapes
