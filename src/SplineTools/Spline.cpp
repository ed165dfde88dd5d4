/*
 * Turns a spline's knots into world space and answers queries by a t from 0 to 1 that measures the
 * share of the arc length, not of the knots. The constructor samples the Bezier segments into a
 * table of running distances; Locate searches it to turn t into a segment and a local u, which the
 * position, tangent and up queries then evaluate. Changing the knots later would leave the table
 * out of step.
 */
#include "SplineTools/Spline.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

// The result points into the container's own list, so it lasts only as long as that list is
// unchanged. The message is written only on failure.
const Spline* SplineAt(const SplineContainer* container, int splineIndex, std::string& errorMessage) {
    if (!container) {
        errorMessage = "SplineContainer is null.";
        return nullptr;
    }
    if (splineIndex < 0 || splineIndex >= static_cast<int>(container->splines.size())) {
        errorMessage = fmt::format("Spline index {} is out of range.", splineIndex);
        return nullptr;
    }
    return &container->splines[splineIndex];
}

WorldSpline::WorldSpline(const Spline& spline, const Mat4& localToWorld) : closed(spline.closed) {
    // Tangents and up vectors are directions, so they take rotation and scale but no translation.
    auto linear = Mat4(glm::mat3(localToWorld));
    knots.reserve(spline.knots.size());
    for (const auto& knot : spline.knots) {
        SplineKnot world;
        world.position = Vec3(localToWorld * Vec4(knot.position, 1));
        world.tangentIn = Vec3(linear * Vec4(knot.tangentIn, 0));
        world.tangentOut = Vec3(linear * Vec4(knot.tangentOut, 0));
        world.up = Vec3(linear * Vec4(knot.up, 0));
        knots.push_back(world);
    }
    int segments = SegmentCount();
    // The extra entry is the 0 at the start; the end of step k in segment s sits at s *
    // StepsPerSegment + k. Without segments, the table is a single 0.
    distances.assign(static_cast<size_t>(segments) * StepsPerSegment + 1, 0.0f);
    // Summed in double so that many short steps do not pile up float rounding.
    double total = 0;
    size_t entry = 0;
    for (int s = 0; s < segments; ++s) {
        Vec3 previous = SegmentPoint(s, 0);
        for (int step = 1; step <= StepsPerSegment; ++step) {
            Vec3 point = SegmentPoint(s, static_cast<float>(step) / StepsPerSegment);
            total += glm::distance(previous, point);
            previous = point;
            distances[++entry] = static_cast<float>(total);
        }
    }
    length = static_cast<float>(total);
}

int WorldSpline::SegmentCount() const {
    int count = KnotCount();
    if (count < 2) return 0;
    // A closed spline has one more segment, from the last knot back to the first; the modulo in
    // ControlPoints makes that wrap.
    return closed ? count : count - 1;
}

void WorldSpline::ControlPoints(int segment, Vec3 (&p)[4]) const {
    const SplineKnot& a = knots[segment];
    const SplineKnot& b = knots[(segment + 1) % knots.size()];
    p[0] = a.position;
    p[3] = b.position;
    // With both tangents zero, the handles go at the thirds of the straight line. Leaving them on
    // the knots would make the derivative zero at both ends.
    if (a.tangentOut == Vec3{} && b.tangentIn == Vec3{}) {
        p[1] = a.position + (b.position - a.position) / 3.0f;
        p[2] = b.position - (b.position - a.position) / 3.0f;
    } else {
        p[1] = a.position + a.tangentOut;
        p[2] = b.position + b.tangentIn;
    }
}

Vec3 WorldSpline::SegmentPoint(int segment, float u) const {
    Vec3 p[4];
    ControlPoints(segment, p);
    float v = 1 - u;
    return p[0] * (v * v * v) + p[1] * (3 * v * v * u) + p[2] * (3 * v * u * u) + p[3] * (u * u * u);
}

Vec3 WorldSpline::SegmentDerivative(int segment, float u) const {
    Vec3 p[4];
    ControlPoints(segment, p);
    float v = 1 - u;
    return (p[1] - p[0]) * (3 * v * v) + (p[2] - p[1]) * (6 * v * u) + (p[3] - p[2]) * (3 * u * u);
}

void WorldSpline::Locate(float t, int& segment, float& u) const {
    int segments = SegmentCount();
    segment = 0;
    u = 0;
    if (segments == 0) return;
    // All knots in one place give no length to divide by, so t is spread evenly over the segments.
    // Written as a negation, the test also catches NaN.
    if (!(length > 0)) {
        float scaled = std::clamp(t, 0.0f, 1.0f) * static_cast<float>(segments);
        segment = std::min(static_cast<int>(std::floor(scaled)), segments - 1);
        u = scaled - static_cast<float>(segment);
        return;
    }
    float distance = std::clamp(t, 0.0f, 1.0f) * length;
    // The search skips entry 0, so entry - 1 stays a valid index even for a distance of 0.
    auto upper = std::lower_bound(distances.begin() + 1, distances.end(), distance);
    if (upper == distances.end()) upper = distances.end() - 1;
    auto entry = static_cast<int>(upper - distances.begin());
    float d0 = distances[entry - 1];
    float d1 = distances[entry];
    float fraction = d1 > d0 ? (distance - d0) / (d1 - d0) : 0.0f;
    int step = entry - 1;
    segment = std::min(step / StepsPerSegment, segments - 1);
    // With 10 steps per segment, entry 13 means step 12, so segment 1 and u = (2 + fraction) / 10.
    u = (static_cast<float>(step - segment * StepsPerSegment) + fraction) / StepsPerSegment;
}

float WorldSpline::KnotT(int knot) const {
    if (!(length > 0) || SegmentCount() == 0) return 0;
    if (!closed && knot >= KnotCount() - 1) return 1;
    // On a closed spline, a knot equal to KnotCount() reads the last entry and gives 1, the end of
    // the loop.
    return distances[static_cast<size_t>(knot) * StepsPerSegment] / length;
}

Vec3 WorldSpline::Position(float t) const {
    if (knots.empty()) return {};
    if (SegmentCount() == 0) return knots[0].position;
    int segment;
    float u;
    Locate(t, segment, u);
    return SegmentPoint(segment, u);
}

Vec3 WorldSpline::Tangent(float t) const {
    if (SegmentCount() == 0) return {};
    int segment;
    float u;
    Locate(t, segment, u);
    return SegmentDerivative(segment, u);
}

Vec3 WorldSpline::Up(float t) const {
    if (knots.empty()) return Math::Up;
    if (SegmentCount() == 0) return knots[0].up;
    int segment;
    float u;
    Locate(t, segment, u);
    Vec3 up = glm::mix(knots[segment].up, knots[(segment + 1) % knots.size()].up, u);
    float squared = glm::dot(up, up);
    // Opposite up vectors can cancel out halfway, so a near-zero blend falls back to the world's
    // up.
    return squared > 1e-12f ? up / std::sqrt(squared) : Math::Up;
}

float WorldSpline::DistanceToT(float distance) const {
    if (!(length > 0)) return 0;
    return std::clamp(distance / length, 0.0f, 1.0f);
}

WorldSpline::Nearest WorldSpline::NearestPoint(Vec3 point, int resolution, int iterations) const {
    Nearest best{Position(0), 0};
    int segments = SegmentCount();
    if (segments == 0) return best;
    // A resolution of 2 on 3 segments gives 24 coarse steps. Only the best sample's surroundings
    // are refined, so a low resolution can settle on the wrong stretch of a winding spline.
    int steps = std::max(1, resolution) * 4 * segments;
    float bestDistance = glm::distance(point, best.position);
    float stepT = 1.0f / static_cast<float>(steps);
    auto scan = [&](float from, float to, int count) {
        for (int i = 0; i <= count; ++i) {
            float t = std::clamp(from + (to - from) * static_cast<float>(i) / static_cast<float>(count), 0.0f, 1.0f);
            Vec3 position = Position(t);
            float distance = glm::distance(point, position);
            // The strict comparison keeps the earlier t when two samples are equally near.
            if (distance < bestDistance) {
                bestDistance = distance;
                best = {position, t};
            }
        }
    };
    scan(0, 1, steps);
    for (int i = 0; i < iterations; ++i) {
        float center = best.t;
        scan(center - stepT, center + stepT, 16);
        // 16 samples across two steps lie an eighth of a step apart, so the next round searches
        // one such gap to either side.
        stepT /= 8;
    }
    return best;
}
