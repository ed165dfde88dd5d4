/*
 * Solves ray tests for the smallest t at which origin + direction * t enters a shape, and finds
 * the nearest point on a segment. The functions share no state and report a miss as an empty
 * result. RayBoxDistance builds on RayBox, and RayCapsule combines a cylinder test with RaySphere
 * at both ends. Comparisons are exact, without a tolerance.
 */
#include "Engine/Physics/Geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Geometry {

// Each axis gives the span of t between its two faces; the ray is inside the box from the latest
// entry to the earliest exit. For a box from -1 to 1 on each axis, origin (-3, 0, 0) and direction
// (1, 0, 0), x gives 2 to 4, so t = 2 with normal (-1, 0, 0).
std::optional<RayEntry> RayBox(Vec3 min, Vec3 max, Vec3 origin, Vec3 direction, float maxT) {
    float enter = -std::numeric_limits<float>::infinity();
    float exit = std::numeric_limits<float>::infinity();
    int enterAxis = -1;
    float enterSign = 0;
    for (int axis = 0; axis < 3; ++axis) {
        // A ray parallel to these faces can't be divided by its direction; it misses if it starts
        // outside them, and otherwise this axis sets no limit.
        if (direction[axis] == 0) {
            if (origin[axis] < min[axis] || origin[axis] > max[axis]) return std::nullopt;
            continue;
        }
        float inv = 1 / direction[axis];
        float t0 = (min[axis] - origin[axis]) * inv;
        float t1 = (max[axis] - origin[axis]) * inv;
        float sign = -1;  // entering through the low face
        // Running towards lower values, the ray meets the high face first, so the span and the
        // normal's sign are turned round.
        if (t0 > t1) {
            std::swap(t0, t1);
            sign = 1;
        }
        if (t0 > enter) {
            enter = t0;
            enterAxis = axis;
            enterSign = sign;
        }
        exit = std::min(exit, t1);
    }
    // No axis is set when the direction is zero. A negative entry means that the ray starts inside
    // or that the box lies behind it; a start right on the entered face gives 0 and counts.
    if (enterAxis < 0 || enter > exit || enter < 0 || enter > maxT) return std::nullopt;
    RayEntry entry;
    entry.t = enter;
    entry.normal[enterAxis] = enterSign;
    return entry;
}

std::optional<float> RayBoxDistance(Vec3 min, Vec3 max, Vec3 origin, Vec3 direction) {
    if (glm::all(glm::greaterThanEqual(origin, min)) && glm::all(glm::lessThanEqual(origin, max))) return 0.0f;
    auto entry = RayBox(min, max, origin, direction, std::numeric_limits<float>::infinity());
    if (!entry) return std::nullopt;
    return entry->t;
}

std::optional<RayEntry> RaySphere(Vec3 center, float radius, Vec3 origin, Vec3 direction, float maxT) {
    if (!(radius > 0)) return std::nullopt;
    Vec3 m = origin - center;
    float c = glm::dot(m, m) - radius * radius;
    // c is the squared distance from the centre less the squared radius, so a start on the surface
    // counts as inside.
    if (c <= 0) return std::nullopt;  // starts inside
    float a = glm::dot(direction, direction);
    float b = glm::dot(m, direction);
    if (a == 0 || b >= 0) return std::nullopt;  // pointing away
    // Solves a*t*t + 2*b*t + c = 0, where the factor 2 cancels the usual 4 and 2. With radius 1 at
    // the origin, a ray from (-3, 0, 0) along x has a = 1, b = -3, c = 8, so the discriminant is 1
    // and the smaller root, the entry, is t = 2.
    float discriminant = b * b - a * c;
    if (discriminant < 0) return std::nullopt;
    float t = (-b - std::sqrt(discriminant)) / a;
    if (t < 0 || t > maxT) return std::nullopt;
    return RayEntry{t, (origin + direction * t - center) / radius};
}

std::optional<RayEntry> RayCapsule(Vec3 a, Vec3 b, float radius, Vec3 origin, Vec3 direction, float maxT) {
    if (!(radius > 0)) return std::nullopt;
    Vec3 axis = b - a;
    float axisLength2 = glm::dot(axis, axis);
    if (glm::length(origin - ClosestOnSegment(a, b, origin)) <= radius) return std::nullopt;  // starts inside
    // Must come before the divisions by axisLength2 below.
    if (axisLength2 == 0) return RaySphere(a, radius, origin, direction, maxT);

    std::optional<RayEntry> best;
    auto consider = [&](std::optional<RayEntry> entry) {
        if (entry && (!best || entry->t < best->t)) best = entry;
    };
    // The side: the infinite cylinder, kept where the hit lies between the ends.
    Vec3 m = origin - a;
    Vec3 d = direction;
    // Taking away the part along the axis leaves a ray against a circle. The axis is not
    // normalised, so md and nd carry its length as a factor, and along runs from 0 to axisLength2
    // between the ends.
    float md = glm::dot(m, axis), nd = glm::dot(d, axis);
    Vec3 mPerp = m - axis * (md / axisLength2);
    Vec3 dPerp = d - axis * (nd / axisLength2);
    float qa = glm::dot(dPerp, dPerp);
    float qb = glm::dot(mPerp, dPerp);
    float qc = glm::dot(mPerp, mPerp) - radius * radius;
    // A ray parallel to the axis never crosses the side and can only enter through the round ends.
    if (qa > 0) {
        float discriminant = qb * qb - qa * qc;
        if (discriminant >= 0) {
            float t = (-qb - std::sqrt(discriminant)) / qa;
            float along = md + t * nd;
            if (t >= 0 && t <= maxT && along >= 0 && along <= axisLength2) {
                Vec3 point = origin + d * t;
                Vec3 onAxis = a + axis * (along / axisLength2);
                consider(RayEntry{t, (point - onAxis) / radius});
            }
        }
    }
    // The round ends.
    consider(RaySphere(a, radius, origin, direction, maxT));
    // Whole spheres are enough: their inner halves lie within the capsule, so a ray from outside
    // enters the capsule before reaching them, and the smaller t wins.
    consider(RaySphere(b, radius, origin, direction, maxT));
    return best;
}

std::optional<float> RayTriangle(Vec3 a, Vec3 b, Vec3 c, Vec3 origin, Vec3 direction, float maxT, bool twoSided) {
    // Moller-Trumbore, with the face's front where cross(b - a, c - a) points.
    Vec3 e1 = b - a, e2 = c - a;
    Vec3 p = glm::cross(direction, e2);
    float det = glm::dot(e1, p);
    // The ray runs parallel to the triangle's plane, or the triangle has no area.
    if (det == 0) return std::nullopt;
    // The ray meets the front when it runs against the normal cross(e1, e2): dot(direction, normal) < 0.
    // dot(direction, cross(e1, e2)) equals -dot(e1, cross(direction, e2)) = -det, so a front hit has det > 0.
    if (!twoSided && det < 0) return std::nullopt;
    float inv = 1 / det;
    Vec3 s = origin - a;
    // u and v are the weights of b and c at the hit, and a has the rest, so the point is inside
    // while neither is negative and their sum is at most 1. Points on an edge count.
    float u = glm::dot(s, p) * inv;
    if (u < 0 || u > 1) return std::nullopt;
    Vec3 q = glm::cross(s, e1);
    float v = glm::dot(direction, q) * inv;
    if (v < 0 || u + v > 1) return std::nullopt;
    float t = glm::dot(e2, q) * inv;
    if (t < 0 || t > maxT) return std::nullopt;
    return t;
}

Vec3 ClosestOnSegment(Vec3 a, Vec3 b, Vec3 point) {
    Vec3 ab = b - a;
    float length2 = glm::dot(ab, ab);
    if (length2 == 0) return a;
    // Clamping keeps the result between the ends: from (0, 0, 0) to (4, 0, 0), the point (6, 1, 0)
    // gives 24 / 16 = 1.5, held at 1, which is b.
    return a + ab * std::clamp(glm::dot(point - a, ab) / length2, 0.0f, 1.0f);
}

}  // namespace Geometry
