/*
 * Turns a spline into a triangle mesh that fills the area it encloses, with an optional ribbon
 * fading outward along its edge. Boundary samples are taken in world space, welded and
 * deduplicated by X/Z alone, and become one polygon that is triangulated whole or cut into atlas
 * tiles. World positions are then resolved from the samples and moved into the output object's
 * local space. Vertices, UVs and colours are parallel arrays: whichever step adds a vertex must
 * add its matching entries too. TryBuildSpline sanitizes the settings and passes on to TryBuild,
 * which hands over a mesh only once every stage has succeeded.
 */
#include "SplineTools/SplineAreaMeshGenerator.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <optional>

// Brings the settings into the ranges the generator relies on, changing them in place. TryBuild
// takes its settings as const and does not repeat this, so code that calls it directly has to
// sanitize first.
void SplineAreaMeshSettings::Sanitize() {
    boundarySampleSpacing = std::clamp(boundarySampleSpacing, 0.25f, 256.0f);
    sharpCornerAngleDegrees = std::clamp(sharpCornerAngleDegrees, 15.0f, 175.0f);
    sharpCornerRefinePasses = std::clamp(sharpCornerRefinePasses, 1, 8);
    worldXzUvTiling = std::max(worldXzUvTiling, 0.0f);
    // The tile size is a divisor in the grid and UV calculations, so it has to stay above zero.
    atlasTileSize = std::max(atlasTileSize, 0.01f);
    atlasStartU = std::clamp(atlasStartU, 0.0f, 1.0f);
    atlasStartV = std::clamp(atlasStartV, 0.0f, 1.0f);
    atlasEndU = std::clamp(atlasEndU, 0.0f, 1.0f);
    atlasEndV = std::clamp(atlasEndV, 0.0f, 1.0f);
    // Runs after the clamps, so the swap only orders values already in 0..1. A start of 0.75 with
    // an end of 0.25 becomes 0.25..0.75, not a mirrored tile.
    if (atlasStartU > atlasEndU) std::swap(atlasStartU, atlasEndU);
    if (atlasStartV > atlasEndV) std::swap(atlasStartV, atlasEndV);
    if (edgeRibbonWidth < 0) edgeRibbonWidth = 0;
    // With the ribbon on, a width under 0.01 is replaced by 1 rather than raised to 0.01, and a
    // negative width ends up here as well, because the line above has made it 0. With the ribbon
    // off it stays 0.
    if (generateEdgeRibbon && edgeRibbonWidth < 0.01f) edgeRibbonWidth = 1;
}

namespace SplineAreaMeshGenerator {

namespace {

Vec3 Transform(const Mat4& matrix, Vec3 point) { return Vec3(matrix * Vec4(point, 1)); }

Vec3 PositionOf(const BoundarySample& sample) { return {sample.X, sample.Y, sample.Z}; }

// Height is left out on purpose of the measure: the polygon lives in X/Z, so two samples directly
// above each other count as the same point.
float DistanceSquaredXZ(const BoundarySample& a, const BoundarySample& b) {
    float dx = a.X - b.X, dz = a.Z - b.Z;
    return dx * dx + dz * dz;
}

BoundarySample CreateBoundarySample(const WorldSpline& spline, float t) {
    Vec3 position = spline.Position(t);
    return {t, position.x, position.y, position.z, false};
}

std::vector<BoundarySample> BuildUniformBoundarySamples(const WorldSpline& spline, float spacing) {
    float length = std::max(spline.Length(), 1e-4f);
    float step = std::max(spacing * 0.5f, length / MinBoundarySamples);
    int count = std::max(static_cast<int>(std::ceil(length / step)), MinBoundarySamples);
    std::vector<BoundarySample> samples;
    samples.reserve(count);
    // A closed curve divides by the count, so the last sample stops one step short of the start
    // instead of repeating it; an open one divides by one less, so it reaches t = 1. With 4
    // samples that is 0, 0.25, 0.5, 0.75 against 0, 1/3, 2/3, 1.
    float divisor = spline.Closed() ? static_cast<float>(count) : static_cast<float>(count - 1);
    for (int i = 0; i < count; ++i) samples.push_back(CreateBoundarySample(spline, static_cast<float>(i) / divisor));
    return samples;
}

// The parameter halfway between two others, going the shorter way round on a closed curve. For
// 0.95 and 0.15 the direct gap of 0.8 is longer than the 0.2 across the seam, so the result is
// (0.95 + 0.15 + 1) / 2 = 1.05, wrapped to 0.05; an open curve gives 0.55.
float MidSplineT(float a, float b, bool closed) {
    float gap = std::abs(b - a);
    if (closed && gap > 1 - gap) {
        float mid = (a + b + 1) * 0.5f;
        return mid >= 1 ? mid - 1 : mid;
    }
    return (a + b) * 0.5f;
}

// A sample waiting to be added: it goes directly after the sample at the index, and an index of -1
// puts it before the first.
struct Insertion {
    int index = 0;
    float t = 0;
};

// Works in passes: each pass measures the corners on an unchanged list, collects the midpoints to
// add, and inserts them afterwards. The next pass sees the denser list, and the loop ends early
// once a pass adds nothing. The neighbour lookups need samples in curve order, so this has to run
// before the knots are appended.
void RefineSharpCornersOnSpline(const WorldSpline& spline, float spacing, const SplineAreaMeshSettings& settings,
                                std::vector<BoundarySample>& samples) {
    float minDeltaT = (spacing * 0.5f) / std::max(spline.Length(), 1e-4f);
    // Written as a negated comparison so that a NaN also falls back to the minimum step.
    if (!(minDeltaT >= 1e-5f)) minDeltaT = 1e-5f;
    bool closed = spline.Closed();
    std::vector<Insertion> insertions;
    for (int pass = 0; pass < settings.sharpCornerRefinePasses; ++pass) {
        insertions.clear();
        int count = static_cast<int>(samples.size());
        for (int i = 0; i < count; ++i) {
            // The ends of an open curve have only one neighbour and so no corner to measure. On a
            // closed curve the first and last samples are neighbours across the seam.
            if (!closed && (i == 0 || i == count - 1)) continue;
            int previous = i == 0 ? count - 1 : i - 1;
            int next = i == count - 1 ? 0 : i + 1;
            float angle = ComputeCornerAngleDegreesXZ(PositionOf(samples[previous]), PositionOf(samples[i]),
                                                      PositionOf(samples[next]));
            if (!(angle < settings.sharpCornerAngleDegrees)) continue;
            float tPrevious = samples[previous].T, tHere = samples[i].T, tNext = samples[next].T;
            float m1 = MidSplineT(tPrevious, tHere, closed);
            // Two adjacent samples can both ask for the midpoint between them, and it is then
            // inserted twice. SortAndDedupeBoundarySamples removes the copy later; until then the
            // zero-length step between the copies measures as 180 degrees and is not split.
            if (std::abs(m1 - tPrevious) >= minDeltaT && std::abs(tHere - m1) >= minDeltaT)
                insertions.push_back({i - 1, m1});
            float m2 = MidSplineT(tHere, tNext, closed);
            if (std::abs(m2 - tHere) >= minDeltaT && std::abs(tNext - m2) >= minDeltaT) insertions.push_back({i, m2});
        }
        if (insertions.empty()) break;
        // Highest index first, so that an insertion shifts only samples whose own insertions are
        // already done. In ascending order each insertion would make the later indices point too
        // low.
        std::stable_sort(insertions.begin(), insertions.end(),
                         [](const Insertion& a, const Insertion& b) { return a.index > b.index; });
        for (const auto& insertion : insertions) {
            int position = insertion.index + 1;
            if (position < 0 || position > static_cast<int>(samples.size())) continue;
            samples.insert(samples.begin() + position, CreateBoundarySample(spline, insertion.t));
        }
    }
}

// Adds each knot with its exact position, since uniform steps need not land on one. The knots go
// to the end of the list, out of order, and carry the flag that lets them win over nearby ordinary
// samples when the list is sorted and thinned.
void InsertMandatoryKnotSamples(const WorldSpline& spline, std::vector<BoundarySample>& samples) {
    for (int knot = 0; knot < spline.KnotCount(); ++knot) {
        Vec3 position = spline.KnotPosition(knot);
        samples.push_back({spline.KnotT(knot), position.x, position.y, position.z, true});
    }
}

// Everything one fill needs to turn polygon points into mesh vertices.
struct FillContext {
    // The context holds references only, so the samples, the lookup and the matrix must outlive
    // it; TryBuild keeps all three as locals or parameters during the fill.
    const std::vector<BoundarySample>& samples;
    const std::unordered_map<uint64_t, Vec3>& worldLookup;
    float fallbackY = 0;
    float snap = 0;
    const Mat4& worldToOutputLocal;
    bool writeUvs = false;
    bool useRootTransformInUv = false;
    float uvTiling = 0;
};

// A plain projection from above: UVs repeat every 1 / tiling units, and a tiling of 0, which
// Sanitize allows, puts every vertex at UV (0, 0).
Vec2 ComputeWorldXzUv(Vec3 world, Vec3 local, bool useRootTransformInUv, float tiling) {
    Vec3 source = useRootTransformInUv ? local : world;
    return Vec2{source.x, source.z} * tiling;
}

// Finds the world position for a polygon point in three steps: the sample with the same weld key,
// else the nearest sample within the snap distance, else the point itself at the fallback height.
// The triangulator returns only X/Z, so this is how the spline's height comes back. A snapped
// point takes the sample's whole position, X/Z included.
Vec3 ResolveWorldPosition(const FillContext& context, uint64_t key, PointD point) {
    if (auto found = context.worldLookup.find(key); found != context.worldLookup.end()) return found->second;
    double snapSquared = static_cast<double>(context.snap) * context.snap;
    const BoundarySample* nearest = nullptr;
    double nearestSquared = 0;
    for (const auto& sample : context.samples) {
        double dx = sample.X - point.x, dz = sample.Z - point.y;
        double squared = dx * dx + dz * dz;
        // The snap distance itself still counts, and between equally near samples the later one
        // wins.
        if (squared <= snapSquared && (!nearest || squared <= nearestSquared)) {
            nearest = &sample;
            nearestSquared = squared;
        }
    }
    if (nearest) return PositionOf(*nearest);
    return {static_cast<float>(point.x), context.fallbackY, static_cast<float>(point.y)};
}

// Returns the vertex of a polygon point, creating it on first use, so triangles that meet at a
// point share an index. The key comes from the polygon point and not from the resolved position;
// two points that snap to one sample therefore stay separate vertices.
uint32_t GetOrAddVertex(const FillContext& context, PointD point, WeldMap& weld, std::vector<Vec3>& vertices,
                        std::vector<Vec2>& uvs) {
    uint64_t key = PackVertexKey(point.x, point.y);
    if (auto found = weld.find(key); found != weld.end()) return found->second;
    Vec3 world = ResolveWorldPosition(context, key, point);
    Vec3 local = Transform(context.worldToOutputLocal, world);
    auto index = static_cast<uint32_t>(vertices.size());
    vertices.push_back(local);
    if (context.writeUvs) uvs.push_back(ComputeWorldXzUv(world, local, context.useRootTransformInUv, context.uvTiling));
    weld.emplace(key, index);
    return index;
}

// Triangulates the whole boundary in one go and appends the result. The failures are all found
// before the first vertex is added, so on false the output arrays are as they were.
bool TryAppendPlainFill(const FillContext& context, const PathD& innerPolygon, std::vector<Vec3>& vertices,
                        std::vector<uint32_t>& indices, std::vector<Vec2>& uvs, std::string& errorMessage) {
    PathsD solution;
    switch (Polygon::Triangulate(innerPolygon, solution, ClipperDecimalPlaces)) {
        case TriangulateResult::Success: break;
        case TriangulateResult::NoPolygons: errorMessage = "Boundary polygon is empty."; return false;
        case TriangulateResult::PathsIntersect: errorMessage = "Boundary polygon self-intersects."; return false;
        default: errorMessage = "Clipper2 triangulation failed."; return false;
    }
    if (solution.empty()) {
        errorMessage = "Triangulation produced no triangles.";
        return false;
    }
    if (solution.size() > static_cast<size_t>(MaxOutputTriangles)) {
        errorMessage = fmt::format("Area mesh would need {} triangles (maximum {}); increase boundary sample spacing.",
                                   solution.size(), MaxOutputTriangles);
        return false;
    }
    WeldMap weld;
    weld.reserve(solution.size() + context.samples.size());
    for (const auto& triangle : solution) {
        if (triangle.size() < 3) continue;
        uint32_t a = GetOrAddVertex(context, triangle[0], weld, vertices, uvs);
        uint32_t b = GetOrAddVertex(context, triangle[1], weld, vertices, uvs);
        uint32_t c = GetOrAddVertex(context, triangle[2], weld, vertices, uvs);
        // The last two corners are swapped, which reverses the winding the triangulator delivered.
        // The atlas fill does the same; change both together or the two modes will face opposite
        // ways.
        indices.insert(indices.end(), {a, c, b});
    }
    return true;
}

void FinalizeMeshBase(MeshData& mesh) {
    mesh.RecalculateBounds();
    // Must follow RecalculateBounds, which would overwrite it. A perfectly flat area has a box
    // without height, and the pad gives it some thickness.
    mesh.bounds.size += Vec3{BoundsPad, BoundsPad, BoundsPad};
}

}  // namespace

// Rounds a point to the weld grid and packs X into the high and Z into the low 32 bits, so nearly
// equal points share a key. The mask matters for negative Z: without it the sign bits would
// overwrite X. If X rounds to 3 and Z to -1, the key is 0x00000003FFFFFFFF. The fills and lookups
// find each other's points through this key, so they must all build it here.
uint64_t PackVertexKey(double x, double z) {
    auto qx = static_cast<int64_t>(std::nearbyint(x * WeldQuantize));
    auto qz = static_cast<int64_t>(std::nearbyint(z * WeldQuantize));
    return (static_cast<uint64_t>(qx) << 32) | (static_cast<uint64_t>(qz) & 0xffffffffull);
}

float ComputeCornerAngleDegreesXZ(Vec3 previous, Vec3 current, Vec3 next) {
    float ax = current.x - previous.x, az = current.z - previous.z;
    float bx = next.x - current.x, bz = next.z - current.z;
    float aa = ax * ax + az * az, bb = bx * bx + bz * bz;
    // A step shorter than 1e-4 has no usable direction. The 180 returned for it lies above 175,
    // the highest threshold Sanitize lets through, so such a sample is not refined.
    if (aa < 1e-8f || bb < 1e-8f) return 180;
    if (aa * bb < 1e-30f) return 0;
    // Rounding can push the quotient slightly past 1 or -1, where acos would return NaN.
    float cosine = std::clamp((ax * bx + az * bz) / std::sqrt(aa * bb), -1.0f, 1.0f);
    return std::acos(cosine) * 57.29578f;
}

// Puts the samples in curve order and thins them until neighbours are at least the minimum
// distance apart in X/Z. Of two that are too close the earlier stays, unless only the later is a
// knot. The sort is stable, so samples with equal T keep the order in which they were added.
void SortAndDedupeBoundarySamples(std::vector<BoundarySample>& samples, float minDistance) {
    if (samples.size() < 2) return;
    std::stable_sort(samples.begin(), samples.end(),
                     [](const BoundarySample& a, const BoundarySample& b) { return a.T < b.T; });
    float minSquared = minDistance * minDistance;
    std::vector<BoundarySample> kept;
    kept.reserve(samples.size());
    kept.push_back(samples[0]);
    for (size_t i = 1; i < samples.size(); ++i) {
        const BoundarySample& sample = samples[i];
        BoundarySample& last = kept.back();
        if (DistanceSquaredXZ(sample, last) < minSquared) {
            // The knot takes over the slot of the ordinary sample, and the distances that follow
            // are measured from the knot. When both are knots, the first one stays.
            if (sample.IsKnot && !last.IsKnot) last = sample;
            continue;
        }
        kept.push_back(sample);
    }
    // The first and last samples are also neighbours in the polygon, which closes on itself, but
    // the loop above does not compare them. The last is dropped unless it is a knot and the first
    // is not.
    if (kept.size() >= 2 && DistanceSquaredXZ(kept.front(), kept.back()) < minSquared) {
        if (!kept.front().IsKnot && kept.back().IsKnot)
            kept.erase(kept.begin());
        else
            kept.pop_back();
    }
    samples = std::move(kept);
}

// The order matters: refinement looks at neighbours and needs an ordered list, the knots are then
// appended unordered, and the final sort puts them in place and removes what they crowd. With a
// spacing of 8, samples closer than 1.2 are merged.
std::vector<BoundarySample> BuildBoundarySamples(const WorldSpline& spline, float spacing,
                                                 const SplineAreaMeshSettings& settings) {
    std::vector<BoundarySample> samples = BuildUniformBoundarySamples(spline, spacing);
    RefineSharpCornersOnSpline(spline, spacing, settings, samples);
    InsertMandatoryKnotSamples(spline, samples);
    SortAndDedupeBoundarySamples(samples, spacing * 0.15f);
    return samples;
}

// Looks up one spline, validates it and brings it to world space for TryBuild. The caller's
// settings are sanitized in place, so they may differ after the call; without settings the
// defaults are used. On false the mesh is empty and the message holds the reason.
bool TryBuildSpline(const SplineContainer* container, int splineIndex, const Mat4& outputLocalToWorld,
                    float bakerWorldY, SplineAreaMeshSettings* settings, MeshData& resultMeshLocal,
                    std::string& errorMessage) {
    resultMeshLocal = {};
    errorMessage.clear();
    const Spline* found = SplineAt(container, splineIndex, errorMessage);
    if (!found) return false;
    SplineAreaMeshSettings defaults;
    if (!settings) settings = &defaults;
    settings->Sanitize();
    const Spline& spline = *found;
    if (spline.knots.size() < 2) {
        errorMessage = fmt::format("Spline {} needs at least 2 knots.", splineIndex);
        return false;
    }
    // The container can be dereferenced here because SplineAt returns null when there is none, and
    // that case has already returned.
    WorldSpline world(spline, container->localToWorld);
    return TryBuild(world, outputLocalToWorld, bakerWorldY, *settings, fmt::format("{}{}", MeshNamePrefix, splineIndex),
                    resultMeshLocal, errorMessage);
}

namespace {

// The world position of every boundary sample by its weld key, so that fill vertices on the boundary take the
// spline's own height.
std::unordered_map<uint64_t, Vec3> BuildBoundaryWorldPositionLookup(const std::vector<BoundarySample>& samples) {
    std::unordered_map<uint64_t, Vec3> lookup;
    lookup.reserve(samples.size());
    for (const auto& sample : samples) lookup[PackVertexKey(sample.X, sample.Z)] = PositionOf(sample);
    return lookup;
}

// The height of interior points that match no boundary sample.
float ComputeInteriorFallbackWorldY(const std::vector<BoundarySample>& samples, float bakerWorldY,
                                    const SplineAreaMeshSettings& settings) {
    // A fixed offset counts from the baker's height and ignores the spline; otherwise the mean
    // sample height is the base. Samples at 2, 4 and 6 with an offset of 0.5 give 4.5.
    if (settings.flatHeightMode == SplineAreaFlatHeightMode::FixedOffset) return bakerWorldY + settings.yOffset;
    float sum = 0;
    for (const auto& sample : samples) sum += sample.Y;
    float divisor = samples.size() < 2 ? 1.0f : static_cast<float>(samples.size());
    return sum / divisor + settings.yOffset;
}

}  // namespace

// Runs the stages in order: samples, fill, ribbon, mesh. Everything is collected in locals and
// moved to the result at the end, so a stage that fails halfway leaves the result empty rather
// than partly filled. The output matrix must be invertible, since every vertex goes through its
// inverse.
bool TryBuild(const WorldSpline& spline, const Mat4& outputLocalToWorld, float bakerWorldY,
              const SplineAreaMeshSettings& settings, const std::string& meshName, MeshData& resultMeshLocal,
              std::string& errorMessage) {
    resultMeshLocal = {};
    errorMessage.clear();
    // The negated comparison rejects a NaN length as well as a zero one.
    if (!(spline.Length() >= 1e-6f)) {
        errorMessage = "Spline length is zero.";
        return false;
    }
    float spacing = settings.boundarySampleSpacing;
    std::vector<BoundarySample> samples = BuildBoundarySamples(spline, spacing, settings);
    if (samples.size() < 3) {
        errorMessage = "Could not build a boundary polygon (need at least 3 samples).";
        return false;
    }

    std::unordered_map<uint64_t, Vec3> worldLookup = BuildBoundaryWorldPositionLookup(samples);
    float fallbackY = ComputeInteriorFallbackWorldY(samples, bakerWorldY, settings);

    PathD innerPolygon;
    innerPolygon.reserve(samples.size());
    for (const auto& sample : samples) innerPolygon.push_back({sample.X, sample.Z});
    Mat4 worldToOutputLocal = glm::inverse(outputLocalToWorld);

    bool writeUvs = settings.enableAtlasTiling || settings.generateWorldXzUvs;
    bool useRootTransformInUv = writeUvs && settings.useRootTransformInUv;
    // How far from a sample a fill point may lie and still take its height: with a spacing of 8,
    // up to 6 units. Beyond that the fallback height applies.
    float snap = spacing * 0.75f;

    std::vector<Vec3> vertices;
    std::vector<uint32_t> indices;
    std::vector<Vec2> uvs;
    if (settings.enableAtlasTiling) {
        if (!TryAppendAtlasTiledFill(samples, fallbackY, snap, outputLocalToWorld, worldToOutputLocal,
                                     useRootTransformInUv, settings, vertices, indices, &uvs, errorMessage))
            return false;
        // The atlas fill skips pieces it cannot use and still reports success, so an empty result
        // has to be caught here.
        if (indices.size() < 3) {
            errorMessage = "Atlas tiling produced no triangles inside the boundary.";
            return false;
        }
    } else {
        FillContext context{samples,
                            worldLookup,
                            fallbackY,
                            snap,
                            worldToOutputLocal,
                            writeUvs,
                            useRootTransformInUv,
                            settings.worldXzUvTiling};
        if (!TryAppendPlainFill(context, innerPolygon, vertices, indices, uvs, errorMessage)) return false;
        if (indices.size() < 3) {
            errorMessage = "Area mesh produced no triangles.";
            return false;
        }
    }

    std::vector<Color32> colours;
    // An open spline is still filled, since the polygon closes between its ends, but it gets no
    // ribbon, and no error is raised for that.
    bool ribbon = settings.generateEdgeRibbon && settings.edgeRibbonWidth > 1e-5f && spline.Closed();
    if (ribbon) {
        // Gives the fill vertices their colours before the ribbon appends its own; otherwise the
        // ribbon's first colours would land on fill vertices.
        colours.assign(vertices.size(), Color32{});
        // Starts empty instead of reusing the fill's welds, so the ribbon makes its own inner
        // vertices. They need alpha 255 and, in atlas mode, other UVs than the fill vertices in
        // the same place.
        WeldMap weld;
        if (!TryAppendEdgeRibbon(innerPolygon, samples, settings.edgeRibbonWidth, settings.edgeRibbonYOffset,
                                 outputLocalToWorld, worldToOutputLocal, weld, vertices, writeUvs ? &uvs : nullptr,
                                 settings.worldXzUvTiling, useRootTransformInUv, settings.enableAtlasTiling, settings,
                                 colours, indices, errorMessage))
            return false;
    }

    MeshData mesh;
    mesh.name = meshName;
    mesh.use32BitIndices = vertices.size() > MaxSixteenBitVertices;
    mesh.vertices = std::move(vertices);
    mesh.subMeshes.push_back(std::move(indices));
    if (writeUvs) mesh.uvs = std::move(uvs);
    if (ribbon) mesh.colours = std::move(colours);
    // Needs the complete index list, ribbon included, which is why it comes after the arrays have
    // been moved in.
    mesh.RecalculateNormals();
    FinalizeMeshBase(mesh);
    resultMeshLocal = std::move(mesh);
    return true;
}

// ---- Atlas-tiled fill -------------------------------------------------------------------------------------------

namespace {

// The plane in which atlas tiles are laid out: world X/Z, or the output object's local X/Z.
struct GridSpace {
    const Mat4& localToWorld;
    const Mat4& worldToLocal;
    bool local = false;

    Vec2 WorldToGridSpace(Vec3 world) const {
        if (!local) return {world.x, world.z};
        Vec3 point = Transform(worldToLocal, world);
        return {point.x, point.z};
    }
    Vec2 GridSpaceToWorldHorizontal(Vec2 grid) const {
        if (!local) return grid;
        // The way back takes the grid point at local height 0. That gives the right world X/Z for
        // a point of any height as long as the object's Y axis is vertical.
        Vec3 world = Transform(localToWorld, {grid.x, 0, grid.y});
        return {world.x, world.z};
    }
};

// Maps a position inside a tile, 0..1 on both axes, to the atlas rectangle. The clamp keeps points
// slightly outside the tile from reaching into neighbouring atlas entries. With a U range of
// 0.25..0.5, u = 0.5 gives 0.375 and u = 1.2 gives 0.5.
Vec2 ComputeAtlasUv(const SplineAreaMeshSettings& settings, float u, float v) {
    u = std::clamp(u, 0.0f, 1.0f);
    v = std::clamp(v, 0.0f, 1.0f);
    return {settings.atlasStartU + (settings.atlasEndU - settings.atlasStartU) * u,
            settings.atlasStartV + (settings.atlasEndV - settings.atlasStartV) * v};
}

// The UV of a grid point inside the tile whose lower corner is the anchor's tile.
Vec2 ComputeAtlasUvAnchoredToGrid(const SplineAreaMeshSettings& settings, Vec2 grid, Vec2 anchor) {
    // A separate anchor settles points on a tile's far edge. With size 4 and an anchor at 9 the
    // tile starts at 8, so a point at 12 gets 1; taken by itself, 12 would start the next tile and
    // get 0. The floor also holds below zero: -1 belongs to the tile that starts at -4.
    float s = settings.atlasTileSize;
    float tileX = s * std::floor(anchor.x / s), tileZ = s * std::floor(anchor.y / s);
    return ComputeAtlasUv(settings, (grid.x - tileX) / s, (grid.y - tileZ) / s);
}

// The UV of a grid point inside the tile that contains it.
Vec2 ComputeAtlasUvFromGrid(const SplineAreaMeshSettings& settings, Vec2 grid) {
    return ComputeAtlasUvAnchoredToGrid(settings, grid, grid);
}

// The same for a world point, taken into grid space first.
Vec2 ComputeAtlasUvFromWorld(const SplineAreaMeshSettings& settings, const GridSpace& space, Vec3 world) {
    return ComputeAtlasUvFromGrid(settings, space.WorldToGridSpace(world));
}

// The boundary samples in grid space, in boundary order.
PathD BuildGridSpaceBoundaryPath(const std::vector<BoundarySample>& samples, const GridSpace& space) {
    PathD path;
    path.reserve(samples.size());
    for (const auto& sample : samples) {
        Vec2 grid = space.WorldToGridSpace(PositionOf(sample));
        path.push_back({grid.x, grid.y});
    }
    return path;
}

// The world height of each sample, keyed by its welded grid point.
std::unordered_map<uint64_t, float> BuildBoundaryGridWorldLookup(const std::vector<BoundarySample>& samples,
                                                                 const PathD& gridPath) {
    std::unordered_map<uint64_t, float> lookup;
    for (size_t i = 0; i < samples.size() && i < gridPath.size(); ++i)
        lookup[PackVertexKey(gridPath[i].x, gridPath[i].y)] = samples[i].Y;
    return lookup;
}

// What the tiles share during an atlas fill. The sample grid runs parallel to the samples, which
// lets an index found in one be used in the other; filling it in another order would mix up the
// heights.
struct AtlasFill {
    const std::vector<BoundarySample>& samples;
    PathD sampleGrid;
    std::unordered_map<uint64_t, float> gridWorldY;
    GridSpace space;
    float fallbackY = 0;
    float snap = 0;
    const SplineAreaMeshSettings& settings;

    // The same three steps as ResolveWorldPosition, but in grid space and for the height alone.
    // The point keeps its X/Z, because moving a tile corner onto a sample would open gaps between
    // tiles and shift the UVs.
    float ResolveAtlasWorldY(uint64_t key, PointD grid) const {
        if (auto found = gridWorldY.find(key); found != gridWorldY.end()) return found->second;
        double snapSquared = static_cast<double>(snap) * snap;
        int nearest = -1;
        double nearestSquared = 0;
        for (size_t i = 0; i < sampleGrid.size(); ++i) {
            double dx = sampleGrid[i].x - grid.x, dz = sampleGrid[i].y - grid.y;
            double squared = dx * dx + dz * dz;
            if (squared <= snapSquared && (nearest < 0 || squared <= nearestSquared)) {
                nearest = static_cast<int>(i);
                nearestSquared = squared;
            }
        }
        return nearest >= 0 ? samples[nearest].Y : fallbackY;
    }

    // Like GetOrAddVertex, with UVs measured from the given tile's lower corner. The weld map must
    // belong to that one tile: a point on a shared edge needs U = 1 in one tile and U = 0 in the
    // next, hence two vertices.
    uint32_t GetOrAddAtlasVertex(PointD grid, double tileMinX, double tileMinZ, WeldMap& weld,
                                 std::vector<Vec3>& vertices, std::vector<Vec2>& uvs) const {
        uint64_t key = PackVertexKey(grid.x, grid.y);
        if (auto found = weld.find(key); found != weld.end()) return found->second;
        float y = ResolveAtlasWorldY(key, grid);
        Vec2 horizontal = space.GridSpaceToWorldHorizontal({static_cast<float>(grid.x), static_cast<float>(grid.y)});
        Vec3 local = Transform(space.worldToLocal, {horizontal.x, y, horizontal.y});
        auto index = static_cast<uint32_t>(vertices.size());
        vertices.push_back(local);
        float s = settings.atlasTileSize;
        uvs.push_back(ComputeAtlasUv(settings, static_cast<float>((grid.x - tileMinX) / s),
                                     static_cast<float>((grid.y - tileMinZ) / s)));
        weld.emplace(key, index);
        return index;
    }
};

std::string CountText(double count) {
    // Converting a double beyond the range of long long is undefined, so larger counts are printed
    // straight from the double.
    if (count < 9.2e18) return fmt::format("{}", static_cast<long long>(count));
    return fmt::format("{:.0f}", count);
}

}  // namespace

// Lays a grid of square tiles over the boundary, cuts the polygon by each square, and triangulates
// the pieces so that every tile shows the full atlas rectangle. If the triangle limit is hit
// midway, it returns false with the vertices added so far still in the arrays; the caller has to
// discard them, as TryBuild does.
bool TryAppendAtlasTiledFill(const std::vector<BoundarySample>& samples, float fallbackY, float snap,
                             const Mat4& outputLocalToWorld, const Mat4& worldToOutputLocal, bool useRootTransformInUv,
                             const SplineAreaMeshSettings& settings, std::vector<Vec3>& vertices,
                             std::vector<uint32_t>& indices, std::vector<Vec2>* uvs, std::string& errorMessage) {
    if (samples.size() < 3) {
        errorMessage = "Atlas tiling needs at least 3 boundary samples.";
        return false;
    }
    if (!uvs) {
        errorMessage = "Atlas tiling requires UV output.";
        return false;
    }
    AtlasFill fill{samples,   {},   {},      {outputLocalToWorld, worldToOutputLocal, useRootTransformInUv},
                   fallbackY, snap, settings};
    fill.sampleGrid = BuildGridSpaceBoundaryPath(samples, fill.space);
    fill.gridWorldY = BuildBoundaryGridWorldLookup(samples, fill.sampleGrid);
    const PathD& gridPolygon = fill.sampleGrid;
    if (gridPolygon.size() < 3) {
        errorMessage = "Could not build a boundary polygon for atlas tiling.";
        return false;
    }
    RectD bounds = Polygon::Bounds(gridPolygon);
    // Rejects a boundary that is flat on either axis, and NaN bounds too, before they enter the
    // tile count.
    if (!(bounds.right > bounds.left) || !(bounds.bottom > bounds.top)) {
        errorMessage = "Boundary bounds are empty.";
        return false;
    }

    // The grid is counted in double and checked before any count becomes an integer.
    float s = settings.atlasTileSize;
    // The grid is widened outward to whole tiles, so tiles line up with multiples of the tile size
    // and not with the shape's edge. With size 4 and bounds from -3 to 9 it runs from -4 to 12,
    // which makes 4 tiles.
    double minX = std::floor(bounds.left / s) * s, minZ = std::floor(bounds.top / s) * s;
    double tilesX = std::ceil((std::ceil(bounds.right / s) * s - minX) / s);
    double tilesZ = std::ceil((std::ceil(bounds.bottom / s) * s - minZ) / s);
    if (!(tilesX >= 1) || !(tilesZ >= 1)) {
        errorMessage = "Atlas tile grid is empty.";
        return false;
    }
    double tileCount = tilesX * tilesZ;
    if (tileCount > MaxAtlasTileCount) {
        errorMessage = fmt::format("Atlas tiling would need {} tiles (maximum {}); increase atlas tile size.",
                                   CountText(tileCount), MaxAtlasTileCount);
        return false;
    }

    PolygonClip clip({gridPolygon}, ClipperDecimalPlaces);
    int triangleCount = 0;
    auto columns = static_cast<int>(tilesX), rows = static_cast<int>(tilesZ);
    for (int z = 0; z < rows; ++z) {
        // Computed from the row number each time rather than by adding up steps, so rounding
        // errors do not pile up over a long grid.
        double tileMinZ = minZ + static_cast<double>(s * static_cast<float>(z));
        for (int x = 0; x < columns; ++x) {
            double tileMinX = minX + static_cast<double>(s * static_cast<float>(x));
            PathD square{
                {tileMinX, tileMinZ}, {tileMinX + s, tileMinZ}, {tileMinX + s, tileMinZ + s}, {tileMinX, tileMinZ + s}};
            PathsD pieces = clip.Intersect(square);
            // The grid covers the bounding rectangle, so tiles wholly outside the shape are
            // expected and simply contribute nothing.
            if (pieces.empty()) continue;
            WeldMap weld;  // each tile welds only its own vertices, so its UVs map its own square
            for (const auto& piece : pieces) {
                if (piece.size() < 3) continue;
                PathsD triangles;
                // A piece that cannot be triangulated is left out while the others go on, unlike
                // the plain fill, where such a failure ends the build.
                if (Polygon::Triangulate(piece, triangles, ClipperDecimalPlaces) != TriangulateResult::Success)
                    continue;
                for (const auto& triangle : triangles) {
                    if (triangle.size() < 3) continue;
                    if (triangleCount + 1 > MaxOutputTriangles) {
                        errorMessage = fmt::format("Atlas tiling would exceed {} triangles; increase atlas tile size.",
                                                   MaxOutputTriangles);
                        return false;
                    }
                    ++triangleCount;
                    uint32_t a = fill.GetOrAddAtlasVertex(triangle[0], tileMinX, tileMinZ, weld, vertices, *uvs);
                    uint32_t b = fill.GetOrAddAtlasVertex(triangle[1], tileMinX, tileMinZ, weld, vertices, *uvs);
                    uint32_t c = fill.GetOrAddAtlasVertex(triangle[2], tileMinX, tileMinZ, weld, vertices, *uvs);
                    indices.insert(indices.end(), {a, c, b});
                }
            }
        }
    }
    return true;
}

// ---- Edge ribbon ------------------------------------------------------------------------------------------------

namespace {

// Picks the candidate with the largest area, provided it is larger than the original polygon;
// otherwise the result is empty. Areas are compared without sign, so the direction of a path does
// not matter.
PathD TryGetLargestInflatedPath(const PathsD& candidates, double innerArea) {
    const PathD* best = nullptr;
    double bestArea = 0;
    for (const auto& path : candidates) {
        if (path.size() < 3) continue;
        double area = std::abs(Polygon::Area(path));
        if (area > innerArea && (!best || area > bestArea)) {
            best = &path;
            bestArea = area;
        }
    }
    return best ? *best : PathD{};
}

PointD ClosestPointOnSegment(PointD p, PointD a, PointD b) {
    double dx = b.x - a.x, dy = b.y - a.y;
    double squared = dx * dx + dy * dy;
    // The ends practically coincide, and dividing by the squared length would fail; either end is
    // then the answer.
    if (squared <= 1e-14) return a;
    // The projection onto the segment, held within its ends. On a segment from (0, 0) to (10, 0)
    // the point (3, 4) gives t = 0.3 and so (3, 0), while (-2, 1) is held at the start.
    double t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / squared, 0.0, 1.0);
    return {a.x + dx * t, a.y + dy * t};
}

// Measures against every edge of the loop, including the one from the last point back to the
// first. The outputs are written only when something is found, so they mean nothing after a false.
bool TryFindClosestPointOnPathXZ(const PathD& loop, PointD point, PointD& closest, double& distanceSquared) {
    if (loop.size() < 2) return false;
    bool found = false;
    for (size_t i = 0; i < loop.size(); ++i) {
        PointD candidate = ClosestPointOnSegment(point, loop[i], loop[(i + 1) % loop.size()]);
        double dx = candidate.x - point.x, dy = candidate.y - point.y;
        double squared = dx * dx + dy * dy;
        if (!found || squared < distanceSquared) {
            found = true;
            closest = candidate;
            distanceSquared = squared;
        }
    }
    return found;
}

// Whether the ribbon's quads must be wound the other way to face up: the outer point of the first sample must lie
// to the right of the boundary's first step. When it lies straight behind or ahead (the first sample sits on a
// corner whose nearest offset point is along the step), the side cannot be read off it, and the boundary's own
// direction decides instead.
bool ShouldFlipRibbonWinding(Vec3 a, Vec3 b, Vec3 outer, const std::vector<Vec3>& localRing) {
    float side = (b.z - a.z) * (outer.x - a.x) - (b.x - a.x) * (outer.z - a.z);
    // The side value is this product times the sine of the angle between step and offset, so the
    // test below depends on the angle alone and not on the size of the ribbon. If either vector is
    // zero, both values are zero and the ring's area decides.
    float scale = glm::length(Vec2{b.x - a.x, b.z - a.z}) * glm::length(Vec2{outer.x - a.x, outer.z - a.z});
    if (std::abs(side) > 1e-4f * scale) return side < 0;
    PathD ring;
    ring.reserve(localRing.size());
    for (Vec3 point : localRing) ring.push_back({point.x, point.z});
    return Polygon::Area(ring) < 0;
}

// Everything one ribbon needs to add its vertices.
struct Ribbon {
    const Mat4& worldToLocal;
    GridSpace space;
    std::vector<Vec3>& vertices;
    // Null when the mesh carries no UVs; otherwise it must grow with the vertices.
    std::vector<Vec2>* uvs;
    std::vector<Color32>& colours;
    float uvTiling = 0;
    bool useRootTransformInUv = false;
    const SplineAreaMeshSettings& settings;

    // The planar UV of a ribbon vertex; with the atlas flag, the UV inside the tile that holds the point.
    Vec2 ComputeRibbonUv(Vec3 world, Vec3 local, bool atlas) const {
        if (!atlas) return ComputeWorldXzUv(world, local, useRootTransformInUv, uvTiling);
        return ComputeAtlasUvFromWorld(settings, space, world);
    }

    // The one place that adds ribbon vertices, so position, UV and colour stay in step. Without a
    // UV of its own a vertex gets the planar one. Alpha is 255 on the inner edge and 0 on the
    // outer, which interpolates to a fade across the ribbon.
    uint32_t AddRibbonVertex(Vec3 world, std::optional<Vec2> uv, uint8_t alpha) {
        Vec3 local = Transform(worldToLocal, world);
        auto index = static_cast<uint32_t>(vertices.size());
        vertices.push_back(local);
        if (uvs) uvs->push_back(uv ? *uv : ComputeRibbonUv(world, local, false));
        colours.push_back({255, 255, 255, alpha});
        return index;
    }

    void AppendAtlasRibbonQuad(Vec3 inner0, Vec3 inner1, Vec3 outer0, Vec3 outer1, bool flip,
                               std::vector<uint32_t>& indices) {
        // Anchored at the middle of the inner edge: the tile that holds the whole sub-quad, whichever way the
        // edge runs (for edges toward larger grid coordinates, that is the tile of the first inner corner).
        Vec2 anchor = (space.WorldToGridSpace(inner0) + space.WorldToGridSpace(inner1)) * 0.5f;
        // An outer corner that lies beyond the anchor's tile is clamped to the tile's border, so
        // it repeats the edge of the atlas entry instead of wrapping to the other side.
        auto uvAt = [&](Vec3 world) {
            return ComputeAtlasUvAnchoredToGrid(settings, space.WorldToGridSpace(world), anchor);
        };
        // Each quad makes four vertices of its own. Neighbouring quads may lie in different tiles
        // and then need different UVs at the cut they have in common.
        uint32_t i0 = AddRibbonVertex(inner0, uvAt(inner0), 255);
        uint32_t o0 = AddRibbonVertex(outer0, uvAt(outer0), 0);
        uint32_t i1 = AddRibbonVertex(inner1, uvAt(inner1), 255);
        uint32_t o1 = AddRibbonVertex(outer1, uvAt(outer1), 0);
        if (flip)
            indices.insert(indices.end(), {i0, o0, i1, o0, o1, i1});
        else
            indices.insert(indices.end(), {i0, i1, o0, o0, i1, o1});
    }
};

// Leaves out crossings at the ends, which the ribbon already lists as 0 and 1, and those
// practically equal to a listed one. An edge through a tile corner crosses an X and a Z line at
// the same t, and the second is dropped here.
void AddAtlasTileSplitParam(float t, std::vector<float>& params) {
    if (t <= 1e-8f || t >= 0.99999999f) return;
    for (float listed : params)
        if (std::abs(listed - t) <= 1e-5f) return;
    params.push_back(t);
}

std::string FormatUpTo3(double value) {
    // Fixed decimals always leave a point in the text, and the trimming of zeros stops there:
    // 10.000 becomes 10 and not 1, and 0.500 becomes 0.5. A tiny negative value would be left as
    // -0 and is shown as 0.
    std::string text = fmt::format("{:.3f}", value);
    while (!text.empty() && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
    return text == "-0" ? "0" : text;
}

}  // namespace

// Adds the parameters, 0..1 along the edge from A to B, at which it crosses tile lines. X
// crossings come first and Z crossings after them, so the caller must sort the list. With size 4,
// an edge from 3 to 9 on one axis crosses at 4 and 8, giving 1/6 and 5/6; run from 9 to 3 it meets
// 8 first and gives the same two values.
void AppendAtlasTileSplitParams(Vec2 gridA, Vec2 gridB, float tileSize, std::vector<float>& params) {
    // The line index runs in double: far from the origin a float index stops changing when one is added, and the
    // walk would never end.
    double s = tileSize;
    for (int axis = 0; axis < 2; ++axis) {
        double a = gridA[axis], b = gridB[axis];
        double d = b - a;
        double cellA = std::floor(a / s), cellB = std::floor(b / s);
        // Both ends lie in the same tile on this axis, so there is no line between them; it also
        // keeps a near-zero difference from becoming the divisor below.
        if (std::abs(d) <= 1e-8 || cellA == cellB) continue;
        auto add = [&](double k) { AddAtlasTileSplitParam(static_cast<float>((k * s - a) / d), params); };
        // No edge inside an accepted tile grid crosses more lines than the grid has tiles.
        int lines = 0;
        if (d > 0) {
            for (double k = cellA + 1; k * s < b && lines <= MaxAtlasTileCount; k += 1, ++lines) add(k);
        } else {
            // Toward smaller coordinates: the lines from the start's own tile downward.
            for (double k = cellA; k * s > b && lines <= MaxAtlasTileCount; k -= 1, ++lines) add(k);
        }
    }
}

// Offsets the boundary by the width and accepts only a path that encloses more area than before.
// If the positive offset gives none, the negative one is tried. For a 10 by 10 square and a width
// of 1, a 12 by 12 path with area 144 passes, while an 8 by 8 one with area 64 does not. Empty
// when neither works.
PathD InflateOutwardPath(const PathD& innerPolygon, float width) {
    if (width <= 1e-8f || innerPolygon.size() < 3) return {};
    double innerArea = std::abs(Polygon::Area(innerPolygon));
    PathD loop =
        TryGetLargestInflatedPath(Polygon::InflateMitred({innerPolygon}, width, 2, ClipperDecimalPlaces), innerArea);
    if (loop.empty())
        loop = TryGetLargestInflatedPath(Polygon::InflateMitred({innerPolygon}, -width, 2, ClipperDecimalPlaces),
                                         innerArea);
    return loop;
}

// Builds a band between the boundary and its outward offset: each sample is paired with the
// nearest point of the offset loop, and quads join consecutive pairs. The checks all come before
// the first vertex, so on false the arrays are unchanged. In plain mode inner vertices go through
// the weld map; atlas mode does not use it.
bool TryAppendEdgeRibbon(const PathD& innerPolygon, const std::vector<BoundarySample>& samples, float width,
                         float outerYOffset, const Mat4& outputLocalToWorld, const Mat4& worldToOutputLocal,
                         WeldMap& weld, std::vector<Vec3>& vertices, std::vector<Vec2>* uvs, float uvTiling,
                         bool useRootTransformInUv, bool useAtlas, const SplineAreaMeshSettings& settings,
                         std::vector<Color32>& colours, std::vector<uint32_t>& indices, std::string& errorMessage) {
    if (innerPolygon.size() < 3) {
        errorMessage = "Edge ribbon needs a closed boundary polygon.";
        return false;
    }
    if (samples.size() < 3) {
        errorMessage = "Edge ribbon needs at least 3 boundary samples.";
        return false;
    }
    PathD loop = InflateOutwardPath(innerPolygon, width);
    if (loop.size() < 3) {
        errorMessage = fmt::format("Edge ribbon could not offset the boundary by {} world units.", FormatUpTo3(width));
        return false;
    }

    size_t n = samples.size();
    std::vector<Vec3> outer(n);
    double largestSquared = 0;
    for (size_t i = 0; i < n; ++i) {
        PointD closest;
        double squared = 0;
        if (!TryFindClosestPointOnPathXZ(loop, {samples[i].X, samples[i].Z}, closest, squared)) {
            errorMessage = fmt::format("Edge ribbon could not map boundary sample {} to the offset loop.", i);
            return false;
        }
        // The offset loop has no height, so the outer point takes its sample's height plus the
        // offset and the ribbon follows the spline up and down.
        outer[i] = {static_cast<float>(closest.x), samples[i].Y + outerYOffset, static_cast<float>(closest.y)};
        largestSquared = std::max(largestSquared, squared);
    }
    // Compares squares, so the factor 0.01 means a tenth of the width: for a width of 2, at least
    // one sample must lie 0.2 or more from the offset loop.
    if (largestSquared < 0.01 * static_cast<double>(width) * width) {
        errorMessage = fmt::format(
            "Edge ribbon offset is too small ({} world units). Check that the spline is closed and boundary sample "
            "spacing is reasonable.",
            FormatUpTo3(std::sqrt(largestSquared)));
        return false;
    }

    std::vector<Vec3> localRing;
    localRing.reserve(n);
    // The winding is judged in the output's local space, where the vertices end up, because a
    // mirrored output matrix reverses it compared with world space.
    for (const auto& sample : samples) localRing.push_back(Transform(worldToOutputLocal, PositionOf(sample)));
    bool flip =
        ShouldFlipRibbonWinding(localRing[0], localRing[1 % n], Transform(worldToOutputLocal, outer[0]), localRing);
    Ribbon ribbon{worldToOutputLocal,
                  {outputLocalToWorld, worldToOutputLocal, useRootTransformInUv},
                  vertices,
                  uvs,
                  colours,
                  uvTiling,
                  useRootTransformInUv,
                  settings};

    if (!useAtlas) {
        std::vector<uint32_t> innerIndex(n), outerIndex(n);
        for (size_t i = 0; i < n; ++i) {
            uint64_t key = PackVertexKey(samples[i].X, samples[i].Z);
            // Samples that round to the same key share one inner vertex. Outer vertices are added
            // per sample without welding, so both index arrays keep one entry for each sample.
            if (auto found = weld.find(key); found != weld.end()) {
                innerIndex[i] = found->second;
            } else {
                innerIndex[i] = ribbon.AddRibbonVertex(PositionOf(samples[i]), std::nullopt, 255);
                weld.emplace(key, innerIndex[i]);
            }
            outerIndex[i] = ribbon.AddRibbonVertex(outer[i], std::nullopt, 0);
        }
        for (size_t i = 0; i < n; ++i) {
            // The modulo joins the last sample to the first and closes the ribbon.
            size_t j = (i + 1) % n;
            uint32_t a = innerIndex[i], b = outerIndex[i], c = innerIndex[j], d = outerIndex[j];
            if (flip)
                indices.insert(indices.end(), {a, b, c, b, d, c});
            else
                indices.insert(indices.end(), {a, c, b, b, c, d});
        }
        return true;
    }

    std::vector<float> params;
    for (size_t i = 0; i < n; ++i) {
        size_t j = (i + 1) % n;
        Vec3 innerA = PositionOf(samples[i]), innerB = PositionOf(samples[j]);
        // Every edge starts with just its two ends, so an edge that crosses no tile line becomes a
        // single quad. Reassigning also clears the cuts of the previous edge.
        params.assign({0.0f, 1.0f});
        AppendAtlasTileSplitParams(ribbon.space.WorldToGridSpace(innerA), ribbon.space.WorldToGridSpace(innerB),
                                   settings.atlasTileSize, params);
        // The quads below run between consecutive entries, so the cuts must be ascending. Cuts at
        // 1/6 and 5/6 give the list 0, 1/6, 5/6, 1 and three quads.
        std::sort(params.begin(), params.end());
        for (size_t k = 0; k + 1 < params.size(); ++k) {
            float t0 = params[k], t1 = params[k + 1];
            if (!(t1 - t0 > 1e-5f)) continue;
            // Inner and outer edges are cut at the same parameters, so neighbouring quads meet
            // along the same line across the ribbon. The cuts follow the inner edge's tile lines;
            // the outer edge has no say in them.
            ribbon.AppendAtlasRibbonQuad(glm::mix(innerA, innerB, t0), glm::mix(innerA, innerB, t1),
                                         glm::mix(outer[i], outer[j], t0), glm::mix(outer[i], outer[j], t1), flip,
                                         indices);
        }
    }
    return true;
}

}  // namespace SplineAreaMeshGenerator
