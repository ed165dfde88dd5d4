// Paves the area inside a closed spline with the tiles of a tile set, chosen by the dual-grid rule from which of
// each tile's four corner points lie inside, and combines them into one mesh with a sub-mesh per material.
// Rule: tile meshes are shared with the tile set, never copied, until the final combination.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Engine/Core/DualGrid.h"
#include "SplineTools/MeshData.h"
#include "SplineTools/Polygon.h"
#include "SplineTools/Spline.h"

// The template of one tile: its mesh, its renderer's material (none: the template has no renderer) and scale.
struct TileTemplate {
    std::shared_ptr<const MeshData> mesh;
    std::optional<std::string> material;
    Vec3 localScale{1, 1, 1};
};

// A tile set: per dual-grid shape number (1 corner, 2 interior corner, 3 double interior corner, 4 edge, 5 fill)
// a tile template and a turn in degrees about Y, and an optional material for every tile.
struct TileSet {
    struct Entry {
        std::optional<TileTemplate> tile;
        float rotationOffset = 0;
    };
    std::map<int, Entry> shapes;
    std::optional<std::string> materialOverride;

    const Entry* Find(int shape) const;
};

struct SplineTileAreaSettings {
    float tileCellSize = 2;
    std::shared_ptr<const TileSet> tilePreset;  // required
    float heightOffset = 0;                     // height of the tiles and of the trigger mesh in grid space
    bool alignToRootTransform = true;           // lay the grid out in the output object's local frame
    bool inheritRootLayer = true;
    bool generateMeshCollider = false;
    bool generateTriggerZone = false;  // also build a flat trigger mesh of the area

    // Raises the cell size to its floor of 0.1.
    void Sanitize();
    // The tile set is handed over by whoever bakes; the other fields come from templates.
    void Describe(Fields& fields) {
        fields("tileCellSize", tileCellSize)("heightOffset", heightOffset)(
            "alignToRootTransform", alignToRootTransform)("inheritRootLayer", inheritRootLayer)(
            "generateMeshCollider", generateMeshCollider)("generateTriggerZone", generateTriggerZone);
    }
};

// The dual-grid classification of tile positions, over the table shared with the terrain.
namespace DualGridTileClassifier {

struct TileShape {
    int type = 0;  // the tile set's shape number
    float rotation = 0;
    bool operator==(const TileShape&) const = default;
};

// The corner code of position (gx, gz): the test asked for (gx, gz + 1), (gx + 1, gz + 1), (gx, gz), (gx + 1, gz).
template <class CornerTest>
int ComputeConfig(CornerTest&& test, int gx, int gz);

// The shape of a corner code; false for 0 or an unknown code.
bool TryGetShape(int config, TileShape& shape);

// The tile of a shape at a grid position: its mesh, material and the transform from the tile mesh into grid space.
bool TryGetTilePlacement(const TileSet* preset, const TileShape& shape, int gx, int gz, float cellSize, float height,
                         std::shared_ptr<const MeshData>& mesh, std::optional<std::string>& material, Mat4& transform);

}  // namespace DualGridTileClassifier

namespace SplineTileAreaGenerator {

inline constexpr const char* MeshNamePrefix = "SplineTileArea_";
inline constexpr const char* TriggerMeshNamePrefix = "SplineTileAreaTrigger_";
inline constexpr int MinBoundarySamples = 32;
inline constexpr int ClipperDecimalPlaces = 4;
inline constexpr double WeldQuantize = 10000.0;
inline constexpr int MaxGridCells = 65536;

struct TilePlacement {
    std::shared_ptr<const MeshData> mesh;
    std::string material;
    Mat4 transform{1.0f};  // from the tile mesh into the output object's local space
};

// The grid rows and columns a boundary covers, with one cell of margin on every side: gx in [gxMin, gxMax).
struct GridBounds {
    int gxMin = 0, gxMax = 0, gzMin = 0, gzMax = 0;
};

struct BuildResult {
    MeshData CombinedMesh;
    std::vector<std::string> Materials;  // one per sub-mesh of CombinedMesh, in order
    std::optional<MeshData> TriggerMesh;
};

// Builds the tile area of spline splineIndex. Null settings mean the defaults. A failed trigger mesh still
// succeeds, with no trigger mesh and its message in errorMessage.
bool TryBuildSpline(const SplineContainer* container, int splineIndex, const Mat4& outputLocalToWorld,
                    SplineTileAreaSettings* settings, BuildResult& result, std::string& errorMessage);

// The flat mesh of a grid-space polygon at a height, brought into the output object's space.
bool TryBuildTriggerMesh(const PathD& gridPolygon, float height, const Mat4& gridToLocal, const std::string& name,
                         MeshData& mesh, std::string& errorMessage);

// The grid bounds of a grid-space polygon. Fails with "Boundary polygon has no area." when a side spans less than
// one cell, and with the cell-count message when the grid would exceed MaxGridCells.
bool ComputeGridBounds(const PathD& polygon, float cell, GridBounds& bounds, std::string& errorMessage);

// Whether a point lies inside a polygon by the crossing rule.
bool PointInPolygonXZ(const PathD& polygon, double x, double z);

}  // namespace SplineTileAreaGenerator

template <class CornerTest>
int DualGridTileClassifier::ComputeConfig(CornerTest&& test, int gx, int gz) {
    return DualGrid::ComputeCode(test, gx, gz);
}
