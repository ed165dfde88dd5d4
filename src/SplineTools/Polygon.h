// The polygon operations of the level-building tools: triangulation, intersection, outward offset, area and
// bounds, on double-precision paths rounded to a fixed number of decimal places.
// Rule: y carries the level's Z axis, and a positive area means counter-clockwise with y pointing up the page.
#pragma once

#include <memory>
#include <vector>

struct PointD {
    double x = 0;
    double y = 0;
    bool operator==(const PointD&) const = default;
};
using PathD = std::vector<PointD>;
using PathsD = std::vector<PathD>;

// An axis-aligned rectangle; empty when right <= left or bottom <= top.
struct RectD {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
};

// The outcome of a triangulation. Callers turn each code into their own message.
enum class TriangulateResult { Success = 0, Failed = 1, NoPolygons = 2, PathsIntersect = 3 };

namespace Polygon {

// Cuts one closed path into triangles (constrained Delaunay). Each triangle comes back counter-clockwise,
// whatever the path's direction. A path with fewer than 3 distinct points gives NoPolygons, one that crosses
// or touches itself PathsIntersect.
TriangulateResult Triangulate(const PathD& path, PathsD& triangles, int decimalPlaces);

// The area covered by both the subject and the clip paths (non-zero fill), as counter-clockwise outer paths
// followed by clockwise hole paths.
PathsD Intersect(const PathsD& subject, const PathsD& clip, int decimalPlaces);

// Each closed path offset by delta (outward when positive) with mitred corners limited to miterLimit x delta.
PathsD InflateMitred(const PathsD& paths, double delta, double miterLimit, int decimalPlaces);

// The signed area of a closed path.
double Area(const PathD& path);

// The smallest rectangle around a path; an empty path gives an empty rectangle.
RectD Bounds(const PathD& path);

}  // namespace Polygon

// One clip area prepared for cutting many subjects, such as the tiles of a grid: the same results as Intersect,
// but a subject wholly inside or outside the area costs only a quick test.
class PolygonClip {
public:
    PolygonClip(const PathsD& clip, int decimalPlaces);
    ~PolygonClip();
    PolygonClip(const PolygonClip&) = delete;
    PolygonClip& operator=(const PolygonClip&) = delete;

    PathsD Intersect(const PathD& subject) const;

private:
    struct State;
    std::unique_ptr<State> state;
};
