// Splines drawn by level designers: knots with tangents joined by cubic curves, open or closed.
// Rule: tools evaluate a WorldSpline, whose parameter t runs 0..1 by distance along the whole curve.
#pragma once

#include <string>
#include <vector>

#include "Engine/Core/Math.h"
#include "Engine/Scene/Fields.h"

struct SplineKnot {
    Vec3 position{};
    Vec3 tangentIn{};   // offset of the incoming control point from the knot
    Vec3 tangentOut{};  // offset of the outgoing control point from the knot
    Vec3 up = Math::Up;

    void Describe(Fields& fields) {
        fields("position", position)("tangentIn", tangentIn)("tangentOut", tangentOut)("up", up);
    }
};

struct Spline {
    std::vector<SplineKnot> knots;
    bool closed = false;

    void Describe(Fields& fields) { fields("knots", knots)("closed", closed); }
};

// The splines of one level object, in that object's local space.
struct SplineContainer {
    std::vector<Spline> splines;
    Mat4 localToWorld{1.0f};
};

// The spline of the index; null, with the reason, when there is no container or the index is out of range.
const Spline* SplineAt(const SplineContainer* container, int splineIndex, std::string& errorMessage);

// A spline brought into world space with a table of arc lengths, so that a parameter is a fraction of its length.
// A segment whose two tangents are both zero is a straight line at even speed.
class WorldSpline {
public:
    WorldSpline(const Spline& spline, const Mat4& localToWorld);

    float Length() const { return length; }
    bool Closed() const { return closed; }
    int KnotCount() const { return static_cast<int>(knots.size()); }
    Vec3 KnotPosition(int knot) const { return knots[knot].position; }
    // The parameter at which a knot sits.
    float KnotT(int knot) const;

    Vec3 Position(float t) const;
    // The curve's derivative at t (not normalised; zero only on a degenerate curve).
    Vec3 Tangent(float t) const;
    // The knots' up vectors blended along the segment.
    Vec3 Up(float t) const;
    // The parameter at a distance along the curve, clamped to the curve.
    float DistanceToT(float distance) const;

    struct Nearest {
        Vec3 position{};
        float t = 0;
    };
    // The point of the curve nearest to a point: a coarse scan of `resolution` steps per segment, then
    // `iterations` refinements around the best step.
    Nearest NearestPoint(Vec3 point, int resolution = 4, int iterations = 2) const;

private:
    static constexpr int StepsPerSegment = 64;

    int SegmentCount() const;
    void ControlPoints(int segment, Vec3 (&p)[4]) const;
    Vec3 SegmentPoint(int segment, float u) const;
    Vec3 SegmentDerivative(int segment, float u) const;
    // The segment and its own curve parameter at a normalised t.
    void Locate(float t, int& segment, float& u) const;

    std::vector<SplineKnot> knots;
    bool closed = false;
    float length = 0;
    std::vector<float> distances;  // StepsPerSegment + 1 entries per segment, running over the whole curve
};
