/*
 * Runs polygon operations through the GEOS C library. Paths are rounded to a decimal grid, turned
 * into GEOS geometries, combined there, and read back as rounded rings without the closing point.
 * The free functions create a GEOS context for the length of one call, while PolygonClip keeps its
 * context and prepared area for its lifetime. GEOS failures end as empty results or as a Failed
 * code, not as exceptions.
 */
#include "SplineTools/Polygon.h"

#include <geos_c.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// One GEOS context per operation, so that the calls stay re-entrant.
class Context {
public:
    Context() : handle(GEOS_init_r()) {}
    // Geometries keep a copy of the raw handle and need it to free themselves, so a Context must
    // be declared before them and so be destroyed after them.
    ~Context() { GEOS_finish_r(handle); }
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;
    GEOSContextHandle_t handle;
};

// An owned geometry.
class Geometry {
public:
    Geometry(GEOSContextHandle_t context, GEOSGeometry* geometry) : context(context), geometry(geometry) {}
    // A null geometry is a normal state here: it marks a failed GEOS call, an empty area or an
    // object whose content was moved out or released.
    ~Geometry() {
        if (geometry) GEOSGeom_destroy_r(context, geometry);
    }
    Geometry(const Geometry&) = delete;
    Geometry& operator=(const Geometry&) = delete;
    Geometry(Geometry&& other) noexcept : context(other.context), geometry(other.geometry) { other.geometry = nullptr; }
    Geometry& operator=(Geometry&& other) noexcept {
        // Swapping hands the old geometry to the other object, whose destructor frees it. The
        // context travels along, because a geometry must be freed with the context that goes with
        // it.
        std::swap(context, other.context);
        std::swap(geometry, other.geometry);
        return *this;
    }
    GEOSGeometry* Get() const { return geometry; }
    // Gives up ownership without freeing, for GEOS calls and lists that take over the pointer.
    GEOSGeometry* Release() {
        GEOSGeometry* released = geometry;
        geometry = nullptr;
        return released;
    }
    explicit operator bool() const { return geometry != nullptr; }

private:
    GEOSContextHandle_t context;
    GEOSGeometry* geometry;
};

// Grid cells per unit: 2 decimal places give 100, so Round turns 1.234 into 123.4, then 123, then
// 1.23.
double Scale(int decimalPlaces) { return std::pow(10.0, decimalPlaces); }

double Round(double value, double scale) { return std::nearbyint(value * scale) / scale; }

// The path rounded to the grid, without repeated points and without a closing copy of the first point.
PathD CleanRing(const PathD& path, double scale) {
    PathD ring;
    ring.reserve(path.size());
    for (const auto& point : path) {
        PointD rounded{Round(point.x, scale), Round(point.y, scale)};
        // NaN and infinite coordinates are dropped before they can reach GEOS; the ring simply
        // closes over the gap.
        if (!std::isfinite(rounded.x) || !std::isfinite(rounded.y)) continue;
        // Comparing after rounding also merges points that differ by less than the grid can show.
        // For example, A, A, B, C, A ends as A, B, C once the closing copy is removed below.
        if (!ring.empty() && ring.back() == rounded) continue;
        ring.push_back(rounded);
    }
    while (ring.size() > 1 && ring.front() == ring.back()) ring.pop_back();
    return ring;
}

// GEOS wants a ring's first point repeated at the end, so the modulo makes index count read
// ring[0] again. The ring must not be empty, or the modulo would divide by zero.
GEOSCoordSequence* ClosedSequence(GEOSContextHandle_t context, const PathD& ring) {
    auto count = static_cast<unsigned>(ring.size());
    GEOSCoordSequence* sequence = GEOSCoordSeq_create_r(context, count + 1, 2);
    for (unsigned i = 0; i <= count; ++i) {
        const PointD& point = ring[i % count];
        GEOSCoordSeq_setXY_r(context, sequence, i, point.x, point.y);
    }
    return sequence;
}

Geometry MakePolygon(GEOSContextHandle_t context, const PathD& ring) {
    // Creating the ring takes over the sequence, and creating the polygon takes over the shell, so
    // neither is freed here.
    GEOSGeometry* shell = GEOSGeom_createLinearRing_r(context, ClosedSequence(context, ring));
    if (!shell) return {context, nullptr};
    return {context, GEOSGeom_createPolygon_r(context, shell, nullptr, 0)};
}

// The paths as one valid areal geometry: each ring made valid, then all of them united (non-zero fill).
Geometry MakeArea(GEOSContextHandle_t context, const PathsD& paths, double scale) {
    std::vector<GEOSGeometry*> parts;
    for (const auto& path : paths) {
        PathD ring = CleanRing(path, scale);
        if (ring.size() < 3) continue;
        Geometry polygon = MakePolygon(context, ring);
        if (!polygon) continue;
        // Anything but 1 goes to the repair: 0 means invalid, such as a figure of eight, and 2
        // means that the check itself failed.
        if (GEOSisValid_r(context, polygon.Get()) != 1) {
            Geometry valid{context, GEOSMakeValid_r(context, polygon.Get())};
            if (!valid) continue;
            // The list holds raw pointers that it owns, so the part is released from its wrapper;
            // otherwise it would be freed at the end of this block.
            parts.push_back(valid.Release());
        } else {
            parts.push_back(polygon.Release());
        }
    }
    if (parts.empty()) return {context, nullptr};
    // A single part is already valid, so the union is skipped.
    if (parts.size() == 1) return {context, parts[0]};
    Geometry collection{context, GEOSGeom_createCollection_r(context, GEOS_GEOMETRYCOLLECTION, parts.data(),
                                                             static_cast<unsigned>(parts.size()))};
    if (!collection) {
        for (auto* part : parts) GEOSGeom_destroy_r(context, part);
        return {context, nullptr};
    }
    // The collection now owns the parts and frees them when it goes out of scope; the union is a
    // new geometry. Ring direction is not looked at, so a clockwise path adds area just like a
    // counter-clockwise one.
    return {context, GEOSUnaryUnion_r(context, collection.Get())};
}

PathD ReadRing(GEOSContextHandle_t context, const GEOSGeometry* ring, double scale) {
    PathD path;
    const GEOSCoordSequence* sequence = GEOSGeom_getCoordSeq_r(context, ring);
    unsigned size = 0;
    if (!sequence || !GEOSCoordSeq_getSize_r(context, sequence, &size)) return path;
    for (unsigned i = 0; i + 1 < size; ++i) {  // the last point repeats the first
        double x = 0, y = 0;
        GEOSCoordSeq_getXY_r(context, sequence, i, &x, &y);
        // Computed points can lie slightly off the grid, so they are rounded again on the way out.
        path.push_back({Round(x, scale), Round(y, scale)});
    }
    return path;
}

void Orient(PathD& path, bool counterClockwise) {
    // Reversing the point order flips the sign of the area and leaves the shape alone.
    if ((Polygon::Area(path) > 0) != counterClockwise) std::reverse(path.begin(), path.end());
}

// Appends the rings of every polygon in a geometry: outer rings counter-clockwise, then their holes clockwise.
void CollectPolygons(GEOSContextHandle_t context, const GEOSGeometry* geometry, double scale, PathsD& outers,
                     PathsD& holes) {
    int type = GEOSGeomTypeId_r(context, geometry);
    if (type == GEOS_POLYGON) {
        PathD outer = ReadRing(context, GEOSGetExteriorRing_r(context, geometry), scale);
        // Rounding can flatten a thin sliver to zero area; such a ring has no direction to orient,
        // so it is dropped.
        if (outer.size() >= 3 && Polygon::Area(outer) != 0) {
            Orient(outer, true);
            outers.push_back(std::move(outer));
        }
        int holeCount = GEOSGetNumInteriorRings_r(context, geometry);
        for (int i = 0; i < holeCount; ++i) {
            PathD hole = ReadRing(context, GEOSGetInteriorRingN_r(context, geometry, i), scale);
            if (hole.size() < 3 || Polygon::Area(hole) == 0) continue;
            Orient(hole, false);
            holes.push_back(std::move(hole));
        }
    } else if (type == GEOS_MULTIPOLYGON || type == GEOS_GEOMETRYCOLLECTION) {
        // Repair and intersection can return nested collections, so this recurses. Loose points
        // and lines match neither branch and disappear.
        int count = GEOSGetNumGeometries_r(context, geometry);
        for (int i = 0; i < count; ++i)
            CollectPolygons(context, GEOSGetGeometryN_r(context, geometry, i), scale, outers, holes);
    }
}

PathsD ReadArea(GEOSContextHandle_t context, const GEOSGeometry* geometry, double scale) {
    PathsD outers, holes;
    CollectPolygons(context, geometry, scale, outers, holes);
    // Holes are gathered apart so that they follow the outer rings of all polygons. The result no
    // longer tells which outer ring a hole belongs to.
    outers.insert(outers.end(), holes.begin(), holes.end());
    return outers;
}

}  // namespace

namespace Polygon {

TriangulateResult Triangulate(const PathD& path, PathsD& triangles, int decimalPlaces) {
    // Cleared first, so a caller that reuses the vector finds no old triangles after a failure.
    triangles.clear();
    double scale = Scale(decimalPlaces);
    PathD ring = CleanRing(path, scale);
    if (ring.size() < 3) return TriangulateResult::NoPolygons;

    Context context;
    GEOSContextHandle_t handle = context.handle;
    // The self-crossing test runs on a closed line, whose ends may meet without counting as a
    // touch. It comes before the polygon is built, because GEOS would build one from a crossing
    // ring without complaint.
    Geometry line{handle, GEOSGeom_createLineString_r(handle, ClosedSequence(handle, ring))};
    if (!line) return TriangulateResult::Failed;
    char simple = GEOSisSimple_r(handle, line.Get());
    // GEOS answers 2 when the test itself fails, which must not be taken for "simple".
    if (simple == 2) return TriangulateResult::Failed;
    if (simple == 0) return TriangulateResult::PathsIntersect;

    Geometry polygon = MakePolygon(handle, ring);
    if (!polygon) return TriangulateResult::Failed;
    Geometry result{handle, GEOSConstrainedDelaunayTriangulation_r(handle, polygon.Get())};
    if (!result) return TriangulateResult::Failed;
    int count = GEOSGetNumGeometries_r(handle, result.Get());
    for (int i = 0; i < count; ++i) {
        // The triangle is borrowed from the result collection, so it must not be wrapped in a
        // Geometry, which would free it a second time.
        const GEOSGeometry* triangle = GEOSGetGeometryN_r(handle, result.Get(), i);
        if (GEOSGeomTypeId_r(handle, triangle) != GEOS_POLYGON) continue;
        PathD corners = ReadRing(handle, GEOSGetExteriorRing_r(handle, triangle), scale);
        if (corners.size() != 3 || Area(corners) == 0) continue;
        Orient(corners, true);
        triangles.push_back(std::move(corners));
    }
    return TriangulateResult::Success;
}

PathsD Intersect(const PathsD& subject, const PathsD& clip, int decimalPlaces) {
    double scale = Scale(decimalPlaces);
    Context context;
    Geometry a = MakeArea(context.handle, subject, scale);
    Geometry b = MakeArea(context.handle, clip, scale);
    if (!a || !b) return {};
    // The grid size is the inverse of the scale, so 2 decimal places give 0.01 and the new
    // crossing points are computed on that grid.
    Geometry result{context.handle, GEOSIntersectionPrec_r(context.handle, a.Get(), b.Get(), 1.0 / scale)};
    if (!result) return {};
    return ReadArea(context.handle, result.Get(), scale);
}

PathsD InflateMitred(const PathsD& paths, double delta, double miterLimit, int decimalPlaces) {
    double scale = Scale(decimalPlaces);
    Context context;
    // The paths are united before the offset, so overlapping ones come back as one outline. A
    // square from 0 to 10 with a delta of 1 becomes one from -1 to 11, if the miter limit allows
    // its corners.
    Geometry area = MakeArea(context.handle, paths, scale);
    if (!area) return {};
    GEOSBufferParams* params = GEOSBufferParams_create_r(context.handle);
    GEOSBufferParams_setJoinStyle_r(context.handle, params, GEOSBUF_JOIN_MITRE);
    GEOSBufferParams_setMitreLimit_r(context.handle, params, miterLimit);
    Geometry buffered{context.handle, GEOSBufferWithParams_r(context.handle, area.Get(), params, delta)};
    // The parameters are freed before the null check, so the early return does not leak them.
    GEOSBufferParams_destroy_r(context.handle, params);
    if (!buffered) return {};
    // Snapping in GEOS keeps the outline valid, which rounding single points in ReadRing cannot
    // promise. If snapping fails, the unsnapped outline is used.
    Geometry snapped{context.handle, GEOSGeom_setPrecision_r(context.handle, buffered.Get(), 1.0 / scale, 0)};
    return ReadArea(context.handle, snapped ? snapped.Get() : buffered.Get(), scale);
}

double Area(const PathD& path) {
    size_t count = path.size();
    if (count < 3) return 0;
    double twice = 0;
    // Shoelace sum, with j trailing i by one and starting at the last point to cover the closing
    // edge. The square (0,0), (1,0), (1,1), (0,1) adds 0, 0, 1 and 1, which halves to an area of
    // +1.
    for (size_t i = 0, j = count - 1; i < count; j = i++) twice += path[j].x * path[i].y - path[i].x * path[j].y;
    return twice * 0.5;
}

RectD Bounds(const PathD& path) {
    constexpr double big = std::numeric_limits<double>::max();
    // Starts inside out, so the first point sets all four sides and an empty path stays empty by
    // RectD's rule. Top holds the smallest y.
    RectD bounds{big, big, -big, -big};
    for (const auto& point : path) {
        bounds.left = std::min(bounds.left, point.x);
        bounds.top = std::min(bounds.top, point.y);
        bounds.right = std::max(bounds.right, point.x);
        bounds.bottom = std::max(bounds.bottom, point.y);
    }
    return bounds;
}

}  // namespace Polygon

struct PolygonClip::State {
    // Must stay the first member: members are destroyed in reverse order, and area needs the
    // handle to free itself.
    Context context;
    double scale = 1;
    Geometry area{context.handle, nullptr};
    const GEOSPreparedGeometry* prepared = nullptr;
};

PolygonClip::PolygonClip(const PathsD& clip, int decimalPlaces) : state(std::make_unique<State>()) {
    state->scale = Scale(decimalPlaces);
    state->area = MakeArea(state->context.handle, clip, state->scale);
    // The prepared geometry refers to area rather than copying it, so area must not be replaced
    // while prepared exists. With an empty clip it stays null.
    if (state->area) state->prepared = GEOSPrepare_r(state->context.handle, state->area.Get());
}

PolygonClip::~PolygonClip() {
    // This runs before the members are destroyed, so the prepared geometry goes before the area it
    // refers to.
    if (state->prepared) GEOSPreparedGeom_destroy_r(state->context.handle, state->prepared);
}

// Calls share the stored context even though the method is const, so one PolygonClip must not be
// used from two threads at once.
PathsD PolygonClip::Intersect(const PathD& subject) const {
    GEOSContextHandle_t handle = state->context.handle;
    if (!state->prepared) return {};
    Geometry piece = MakeArea(handle, {subject}, state->scale);
    if (!piece) return {};
    // A subject wholly inside is its own intersection, so it is read back without computing one.
    if (GEOSPreparedContains_r(handle, state->prepared, piece.Get()) == 1)
        return ReadArea(handle, piece.Get(), state->scale);
    if (GEOSPreparedIntersects_r(handle, state->prepared, piece.Get()) != 1) return {};
    Geometry result{handle, GEOSIntersectionPrec_r(handle, piece.Get(), state->area.Get(), 1.0 / state->scale)};
    if (!result) return {};
    return ReadArea(handle, result.Get(), state->scale);
}
