/*
 * Fills the area a spline encloses with tiles on a square grid and merges them into one mesh with
 * a sub-mesh per material, plus an optional flat trigger mesh. TryBuildSpline drives it: it
 * samples the spline into a polygon in grid space, bounds the cells to visit, tests grid points
 * against the polygon, and turns the resulting configurations into placed tiles through
 * DualGridTileClassifier. CombineByMaterial then bakes those placements into the output's local
 * space. Polygon points hold grid x and z in their x and y fields, and tile height comes from the
 * settings alone.
 */
#include "SplineTools/SplineTileAreaGenerator.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>

// The pointer refers to the entry inside shapes, so it must not outlive that entry. A shape the
// set does not define gives null.
const TileSet::Entry* TileSet::Find(int shape) const {
    auto found = shapes.find(shape);
    return found == shapes.end() ? nullptr : &found->second;
}

void SplineTileAreaSettings::Sanitize() {
    // The negated comparison also catches NaN, which a plain "less than" would let through. Later
    // steps divide by the cell size, so it must be positive.
    if (!(tileCellSize >= 0.1f)) tileCellSize = 0.1f;
}

namespace DualGridTileClassifier {

namespace {

// The tile set's shape number of each shape of the shared table.
int ShapeNumber(DualGrid::Shape shape) {
    switch (shape) {
        case DualGrid::Shape::Corner: return 1;
        case DualGrid::Shape::InteriorCorner: return 2;
        case DualGrid::Shape::DoubleInteriorCorner: return 3;
        case DualGrid::Shape::Edge: return 4;
        case DualGrid::Shape::Fill: return 5;
    }
    return 0;
}

}  // namespace

// On a configuration without a shape, the caller's shape is left unchanged.
bool TryGetShape(int config, TileShape& shape) {
    auto found = DualGrid::ShapeOf(config);
    if (!found) return false;
    shape = {ShapeNumber(found->type), found->rotation};
    return true;
}

bool TryGetTilePlacement(const TileSet* preset, const TileShape& shape, int gx, int gz, float cellSize, float height,
                         std::shared_ptr<const MeshData>& mesh, std::optional<std::string>& material, Mat4& transform) {
    // The outputs are cleared first, so a failed call never leaves values from an earlier tile in
    // them.
    mesh = nullptr;
    material.reset();
    transform = Mat4{1.0f};
    if (!preset) return false;
    const TileSet::Entry* entry = preset->Find(shape.type);
    // A tile counts only when it has both a mesh and a material of its own, even if the set's
    // override would replace that material.
    if (!entry || !entry->tile || !entry->tile->mesh || !entry->tile->material) return false;
    const TileTemplate& tile = *entry->tile;
    mesh = tile.mesh;
    material = preset->materialOverride ? preset->materialOverride : tile.material;
    Quat rotation = Math::Euler(0, entry->rotationOffset + shape.rotation, 0);
    // The tile is centred in its cell: gx 2 with a cell size of 2 gives x = 5. Scaling by the cell
    // size as well lets the same tile mesh follow any grid size.
    Vec3 position{(static_cast<float>(gx) + 0.5f) * cellSize, height, (static_cast<float>(gz) + 0.5f) * cellSize};
    transform = Math::TRS(position, rotation, tile.localScale * cellSize);
    return true;
}

}  // namespace DualGridTileClassifier

namespace SplineTileAreaGenerator {

namespace {

Vec3 Transform(const Mat4& matrix, Vec3 point) { return Vec3(matrix * Vec4(point, 1)); }

// Rounding to a fixed step gives nearly equal points the same key, which is what welds them. x
// takes the upper 32 bits and z the lower; without the mask, a negative z would set all the upper
// bits and wipe out x.
uint64_t QuantizeKey(double x, double z) {
    auto qx = static_cast<int64_t>(std::nearbyint(x * WeldQuantize));
    auto qz = static_cast<int64_t>(std::nearbyint(z * WeldQuantize));
    return (static_cast<uint64_t>(qx) << 32) | (static_cast<uint64_t>(qz) & 0xffffffffull);
}

PathD BuildBoundaryPolygonGridSpace(const WorldSpline& spline, float cell, const Mat4& worldToGrid) {
    float length = std::max(spline.Length(), 1e-4f);
    float step = std::max(cell * 0.5f, length / MinBoundarySamples);
    int count = std::max(static_cast<int>(std::ceil(length / step)), MinBoundarySamples);
    // A closed spline divides by the full count, so the last sample stops short of the start
    // instead of repeating it. An open one divides by count - 1, so the last sample lands on its
    // end. For 32 samples the last parameter is 31/32 or 31/31.
    float divisor = spline.Closed() ? static_cast<float>(count) : static_cast<float>(count - 1);
    PathD polygon;
    polygon.reserve(count);
    for (int i = 0; i < count; ++i) {
        Vec3 grid = Transform(worldToGrid, spline.Position(static_cast<float>(i) / divisor));
        polygon.push_back({grid.x, grid.z});
    }
    return polygon;
}

// Appends one mesh, transformed, into a merged one: every sub-mesh of the source joins sub-mesh `into`.
void AppendTransformed(const MeshData& source, const Mat4& transform, size_t into, MeshData& merged, bool& normalsOk) {
    // Taken before any vertex is added, so source indices can be shifted to their new place: after
    // 24 merged vertices, source index 3 becomes 27.
    auto base = static_cast<uint32_t>(merged.vertices.size());
    // The inverse transpose keeps normals perpendicular to their surfaces under uneven scale. It
    // does not preserve length, hence the normalisation below, which leaves a zero normal alone
    // rather than divide by zero.
    glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(transform)));
    for (const auto& vertex : source.vertices) merged.vertices.push_back(Transform(transform, vertex));
    if (source.normals.size() == source.vertices.size()) {
        for (const auto& normal : source.normals) {
            Vec3 turned = normalMatrix * normal;
            float squared = glm::dot(turned, turned);
            merged.normals.push_back(squared > 0 ? turned / std::sqrt(squared) : turned);
        }
    } else {
        // One source without a normal per vertex is enough to have the normals of the whole merged
        // mesh recalculated. The padding here, as for uvs and colours below, keeps the arrays
        // parallel to the vertices for the next append.
        normalsOk = false;
        merged.normals.resize(merged.vertices.size());
    }
    if (source.uvs.size() == source.vertices.size())
        merged.uvs.insert(merged.uvs.end(), source.uvs.begin(), source.uvs.end());
    else
        merged.uvs.resize(merged.vertices.size());
    if (source.colours.size() == source.vertices.size())
        merged.colours.insert(merged.colours.end(), source.colours.begin(), source.colours.end());
    else
        merged.colours.resize(merged.vertices.size());
    if (merged.subMeshes.size() <= into) merged.subMeshes.resize(into + 1);
    for (const auto& indices : source.subMeshes)
        for (uint32_t index : indices) merged.subMeshes[into].push_back(base + index);
}

// Groups the placements by material in order of first appearance, so materials[i] is the material
// of sub-mesh i. The materials list must be empty on entry, because positions in it index the
// groups built here.
void CombineByMaterial(const std::vector<TilePlacement>& placements, const std::string& name, MeshData& combined,
                       std::vector<std::string>& materials) {
    std::vector<std::vector<const TilePlacement*>> groups;
    for (const auto& placement : placements) {
        auto found = std::find(materials.begin(), materials.end(), placement.material);
        if (found == materials.end()) {
            materials.push_back(placement.material);
            groups.emplace_back();
            found = materials.end() - 1;
        }
        groups[found - materials.begin()].push_back(&placement);
    }
    combined = {};
    combined.name = name;
    // Many tiles merged together can pass the 65,536 vertices that 16-bit indices can address.
    combined.use32BitIndices = true;
    bool normalsOk = true, anyUvs = false, anyColours = false;
    for (size_t group = 0; group < groups.size(); ++group) {
        for (const TilePlacement* placement : groups[group]) {
            AppendTransformed(*placement->mesh, placement->transform, group, combined, normalsOk);
            anyUvs |= !placement->mesh->uvs.empty();
            anyColours |= !placement->mesh->colours.empty();
        }
    }
    // Appending pads missing uvs and colours with defaults, so arrays that no source supplied are
    // dropped here instead of being kept as filler.
    if (!anyUvs) combined.uvs.clear();
    if (!anyColours) combined.colours.clear();
    if (!normalsOk) combined.RecalculateNormals();
    combined.RecalculateBounds();
}

}  // namespace

// Counts the edges crossed by a ray from the point toward larger x; an odd number means inside.
// For a square from 0 to 4 and the point (2, 2), only the edge at x = 4 is crossed, so the result
// is true. An empty polygon never enters the loop and gives false.
bool PointInPolygonXZ(const PathD& polygon, double x, double z) {
    bool inside = false;
    size_t count = polygon.size();
    for (size_t i = 0, j = count - 1; i < count; j = i++) {
        const PointD& pi = polygon[i];
        const PointD& pj = polygon[j];
        // The strict comparison on both ends puts a corner lying exactly at z on one fixed side,
        // so the two edges meeting there are not miscounted. Edges parallel to the ray fail the
        // first test and never reach the division.
        if ((z < pj.y) != (z < pi.y) && x < pi.x + (z - pi.y) * (pj.x - pi.x) / (pj.y - pi.y + 1e-8)) inside = !inside;
    }
    return inside;
}

// Triangulates the boundary into a flat mesh at the given grid height. The output mesh is assigned
// only at the very end, so on failure the caller's mesh is unchanged.
bool TryBuildTriggerMesh(const PathD& gridPolygon, float height, const Mat4& gridToLocal, const std::string& name,
                         MeshData& mesh, std::string& errorMessage) {
    if (gridPolygon.size() < 3) {
        errorMessage = "Could not build a trigger boundary (need at least 3 samples).";
        return false;
    }
    PathsD solution;
    TriangulateResult result = Polygon::Triangulate(gridPolygon, solution, ClipperDecimalPlaces);
    if (result == TriangulateResult::NoPolygons) {
        errorMessage = "Boundary polygon is empty.";
        return false;
    }
    if (result == TriangulateResult::PathsIntersect) {
        errorMessage = "Boundary polygon self-intersects.";
        return false;
    }
    if (result != TriangulateResult::Success || solution.empty()) {
        errorMessage = "Clipper2 trigger triangulation failed.";
        return false;
    }
    MeshData built;
    std::unordered_map<uint64_t, uint32_t> weld;
    // Corners shared by several triangles resolve to one vertex index through the weld map, so the
    // triangles are connected. The first point seen for a key supplies the position.
    auto vertexOf = [&](PointD point) {
        uint64_t key = QuantizeKey(point.x, point.y);
        if (auto found = weld.find(key); found != weld.end()) return found->second;
        auto index = static_cast<uint32_t>(built.vertices.size());
        built.vertices.push_back(
            Transform(gridToLocal, {static_cast<float>(point.x), height, static_cast<float>(point.y)}));
        weld.emplace(key, index);
        return index;
    };
    std::vector<uint32_t> indices;
    for (const auto& triangle : solution) {
        if (triangle.size() < 3) continue;
        uint32_t a = vertexOf(triangle[0]), b = vertexOf(triangle[1]), c = vertexOf(triangle[2]);
        // Reading the polygon's y as z turns a counter-clockwise triangle to face down: (0,0),
        // (1,0), (0,1) has a cross product along -Y. Swapping the last two corners makes it point
        // along +Y.
        indices.insert(indices.end(), {a, c, b});
    }
    if (indices.size() < 3) {
        errorMessage = "Trigger triangulation produced no triangles.";
        return false;
    }
    built.name = name;
    built.use32BitIndices = true;
    built.subMeshes.push_back(std::move(indices));
    built.RecalculateNormals();
    built.RecalculateBounds();
    mesh = std::move(built);
    return true;
}

// Counted in double and checked before the counts become integers, so a huge boundary fails instead of overflowing.
bool ComputeGridBounds(const PathD& polygon, float cell, GridBounds& bounds, std::string& errorMessage) {
    RectD box = Polygon::Bounds(polygon);
    // One extra cell on each side takes in the tiles that straddle the boundary. With a cell size
    // of 2 and a box from 0 to 10, the range is -1 to 6, the upper end excluded by the loop that
    // uses it.
    double gxMin = std::floor(box.left / cell) - 1, gxMax = std::ceil(box.right / cell) + 1;
    double gzMin = std::floor(box.top / cell) - 1, gzMax = std::ceil(box.bottom / cell) + 1;
    // Written as negations so that NaN bounds are refused too.
    if (!(gxMax - gxMin >= 1) || !(gzMax - gzMin >= 1)) {
        errorMessage = "Boundary polygon has no area.";
        return false;
    }
    double cells = (gxMax - gxMin) * (gzMax - gzMin);
    if (cells > MaxGridCells) {
        // Beyond roughly 9.2e18 the count no longer fits a long long, so it is formatted as a
        // floating-point number instead of being cast.
        std::string count =
            cells < 9.2e18 ? fmt::format("{}", static_cast<long long>(cells)) : fmt::format("{:.0f}", cells);
        errorMessage =
            fmt::format("Tile area would need {} cells (maximum {}); increase Tile Cell Size.", count, MaxGridCells);
        return false;
    }
    bounds = {static_cast<int>(gxMin), static_cast<int>(gxMax), static_cast<int>(gzMin), static_cast<int>(gzMax)};
    return true;
}

// Builds the tile mesh of one spline, and the trigger mesh if asked for. The result is reset
// first, so after a failure it holds nothing from an earlier build. Sanitize works on the caller's
// own settings, so a cell size that is too small is corrected there as well.
bool TryBuildSpline(const SplineContainer* container, int splineIndex, const Mat4& outputLocalToWorld,
                    SplineTileAreaSettings* settings, BuildResult& result, std::string& errorMessage) {
    result = {};
    errorMessage.clear();
    const Spline* found = SplineAt(container, splineIndex, errorMessage);
    if (!found) return false;
    SplineTileAreaSettings defaults;
    if (!settings) settings = &defaults;
    settings->Sanitize();
    float cell = settings->tileCellSize;
    if (!settings->tilePreset) {
        errorMessage = "No TilePreset assigned.";
        return false;
    }
    const Spline& spline = *found;
    if (spline.knots.size() < 2) {
        errorMessage = fmt::format("Spline {} needs at least 2 knots.", splineIndex);
        return false;
    }
    WorldSpline world(spline, container->localToWorld);
    if (!(world.Length() >= 1e-6f)) {
        errorMessage = "Spline length is zero.";
        return false;
    }

    // When aligned, the grid lies in the output object's local space and turns with it, so its
    // tiles need no further conversion. Otherwise the grid follows the world axes, and gridToLocal
    // brings the tiles back into the output's space.
    Mat4 gridToWorld = settings->alignToRootTransform ? outputLocalToWorld : Mat4{1.0f};
    Mat4 worldToGrid = glm::inverse(gridToWorld);
    Mat4 gridToLocal = settings->alignToRootTransform ? Mat4{1.0f} : glm::inverse(outputLocalToWorld) * gridToWorld;

    PathD polygon = BuildBoundaryPolygonGridSpace(world, cell, worldToGrid);
    if (polygon.size() < 3) {
        errorMessage = "Could not build a boundary polygon (need at least 3 samples).";
        return false;
    }

    GridBounds grid;
    if (!ComputeGridBounds(polygon, cell, grid, errorMessage)) return false;

    // Neighbouring tiles ask about the same grid points, so each answer is kept and the polygon is
    // walked once per point.
    std::unordered_map<uint64_t, bool> insideCache;
    auto inside = [&](int gx, int gz) {
        // The casts to 32 bits stop a negative gz from spreading its sign into the half that holds
        // gx: (1, -1) becomes 0x1ffffffff.
        uint64_t key = (static_cast<uint64_t>(static_cast<uint32_t>(gx)) << 32) | static_cast<uint32_t>(gz);
        if (auto found = insideCache.find(key); found != insideCache.end()) return found->second;
        bool result = PointInPolygonXZ(polygon, static_cast<double>(cell * static_cast<float>(gx)),
                                       static_cast<double>(cell * static_cast<float>(gz)));
        insideCache.emplace(key, result);
        return result;
    };

    std::vector<TilePlacement> placements;
    for (int gx = grid.gxMin; gx < grid.gxMax; ++gx) {
        for (int gz = grid.gzMin; gz < grid.gzMax; ++gz) {
            int config = DualGridTileClassifier::ComputeConfig(inside, gx, gz);
            DualGridTileClassifier::TileShape shape;
            // Configuration 0 places nothing, and neither does one without a shape. A shape the
            // tile set cannot supply is skipped further down, leaving a gap rather than failing
            // the build.
            if (config == 0 || !DualGridTileClassifier::TryGetShape(config, shape)) continue;
            TilePlacement placement;
            std::optional<std::string> material;
            Mat4 tileTransform;
            if (!DualGridTileClassifier::TryGetTilePlacement(settings->tilePreset.get(), shape, gx, gz, cell,
                                                             settings->heightOffset, placement.mesh, material,
                                                             tileTransform))
                continue;
            placement.material = *material;
            // Applied right to left: the tile goes from mesh space into grid space, then into the
            // output's local space.
            placement.transform = gridToLocal * tileTransform;
            placements.push_back(std::move(placement));
        }
    }
    if (placements.empty()) {
        errorMessage = "No tiles resolved inside the boundary.";
        return false;
    }

    CombineByMaterial(placements, fmt::format("{}{}", MeshNamePrefix, splineIndex), result.CombinedMesh,
                      result.Materials);
    // The trigger is secondary: if it cannot be built, the tile mesh is still delivered and the
    // call returns true with the reason in errorMessage. Callers must therefore judge success by
    // the return value, not by an empty message.
    if (settings->generateTriggerZone) {
        MeshData trigger;
        std::string triggerError;
        if (TryBuildTriggerMesh(polygon, settings->heightOffset, gridToLocal,
                                fmt::format("{}{}", TriggerMeshNamePrefix, splineIndex), trigger, triggerError))
            result.TriggerMesh = std::move(trigger);
        else
            errorMessage = triggerError;
    }
    return true;
}

}  // namespace SplineTileAreaGenerator
