// Turns the area inside a closed spline into one ground mesh: a filled surface that follows the spline's height,
// with optional planar or atlas-tiled UVs and an optional edge ribbon whose vertex alpha fades outward.
// Rule: a generator call keeps no state; it either returns a whole mesh or one error message and no mesh.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "SplineTools/MeshData.h"
#include "SplineTools/Polygon.h"
#include "SplineTools/Spline.h"

enum class SplineAreaFlatHeightMode { AverageSplineY = 0, FixedOffset = 1 };

struct SplineAreaMeshSettings {
    float boundarySampleSpacing = 2;      // drives boundary sampling, de-duplication and snapping
    float sharpCornerAngleDegrees = 135;  // corner threshold of the refinement passes
    int sharpCornerRefinePasses = 4;
    SplineAreaFlatHeightMode flatHeightMode = SplineAreaFlatHeightMode::AverageSplineY;
    float yOffset = 0;  // added to the interior height
    bool inheritRootLayer = true;
    bool generateWorldXzUvs = false;
    bool useRootTransformInUv = false;  // UVs and atlas grid in the output object's local X/Z
    float worldXzUvTiling = 0.1f;
    bool enableAtlasTiling = false;  // fill by atlas tiles (implies UVs)
    float atlasTileSize = 1;
    float atlasStartU = 0, atlasStartV = 0;
    float atlasEndU = 0.5f, atlasEndV = 0.5f;
    bool generateMeshCollider = false;
    bool generateEdgeRibbon = false;
    float edgeRibbonWidth = 1;
    float edgeRibbonYOffset = 0;
    bool assignTriggerZoneLayer = false;  // put the mesh on the trigger-zone layer as a probe

    // Clamps every field into its range, in place.
    void Sanitize();
    void Describe(Fields& fields) {
        fields("boundarySampleSpacing", boundarySampleSpacing)("sharpCornerAngleDegrees", sharpCornerAngleDegrees)(
            "sharpCornerRefinePasses", sharpCornerRefinePasses)("flatHeightMode", flatHeightMode)("yOffset", yOffset)(
            "inheritRootLayer", inheritRootLayer)("generateWorldXzUvs", generateWorldXzUvs)(
            "useRootTransformInUv", useRootTransformInUv)("worldXzUvTiling", worldXzUvTiling)(
            "enableAtlasTiling", enableAtlasTiling)("atlasTileSize", atlasTileSize)("atlasStartU", atlasStartU)(
            "atlasStartV", atlasStartV)("atlasEndU", atlasEndU)("atlasEndV", atlasEndV)(
            "generateMeshCollider", generateMeshCollider)("generateEdgeRibbon", generateEdgeRibbon)(
            "edgeRibbonWidth", edgeRibbonWidth)("edgeRibbonYOffset", edgeRibbonYOffset)("assignTriggerZoneLayer",
                                                                                        assignTriggerZoneLayer);
    }
};

struct BoundarySample {
    float T = 0;  // normalised spline parameter
    float X = 0, Y = 0, Z = 0;
    bool IsKnot = false;
};

// Maps a welded vertex key to its index in the vertex list.
using WeldMap = std::unordered_map<uint64_t, uint32_t>;

namespace SplineAreaMeshGenerator {

inline constexpr const char* MeshNamePrefix = "SplineArea_";
inline constexpr float BoundsPad = 0.002f;
inline constexpr int MaxOutputTriangles = 262144;
inline constexpr int MaxAtlasTileCount = 65536;
inline constexpr int MinBoundarySamples = 32;
inline constexpr int ClipperDecimalPlaces = 4;
inline constexpr double WeldQuantize = 10000.0;
inline constexpr uint32_t MaxSixteenBitVertices = 65000;

// Builds the mesh of spline splineIndex of a container. Null settings mean the defaults; the given settings are
// sanitised in place.
bool TryBuildSpline(const SplineContainer* container, int splineIndex, const Mat4& outputLocalToWorld,
                    float bakerWorldY, SplineAreaMeshSettings* settings, MeshData& resultMeshLocal,
                    std::string& errorMessage);

// The same on a spline already in world space; the settings must be sanitised.
bool TryBuild(const WorldSpline& spline, const Mat4& outputLocalToWorld, float bakerWorldY,
              const SplineAreaMeshSettings& settings, const std::string& meshName, MeshData& resultMeshLocal,
              std::string& errorMessage);

// The boundary: uniform samples, refined at sharp corners, with every knot, sorted and de-duplicated.
std::vector<BoundarySample> BuildBoundarySamples(const WorldSpline& spline, float spacing,
                                                 const SplineAreaMeshSettings& settings);

// The turn in degrees at current between the incoming and outgoing directions in XZ: 0 straight on, 180 back.
float ComputeCornerAngleDegreesXZ(Vec3 previous, Vec3 current, Vec3 next);

// Sorts by parameter and drops samples closer than minDistance in XZ, keeping knots over plain samples.
void SortAndDedupeBoundarySamples(std::vector<BoundarySample>& samples, float minDistance);

// The 64-bit weld key of a point: both coordinates quantised to WeldQuantize, halves to even.
uint64_t PackVertexKey(double x, double z);

// The fill of the atlas tiles: each grid tile cut to the boundary, triangulated and mapped onto the atlas rectangle.
bool TryAppendAtlasTiledFill(const std::vector<BoundarySample>& samples, float fallbackY, float snap,
                             const Mat4& outputLocalToWorld, const Mat4& worldToOutputLocal, bool useRootTransformInUv,
                             const SplineAreaMeshSettings& settings, std::vector<Vec3>& vertices,
                             std::vector<uint32_t>& indices, std::vector<Vec2>* uvs, std::string& errorMessage);

// The strip outside the boundary, opaque at the boundary and transparent at its outer edge.
bool TryAppendEdgeRibbon(const PathD& innerPolygon, const std::vector<BoundarySample>& samples, float width,
                         float outerYOffset, const Mat4& outputLocalToWorld, const Mat4& worldToOutputLocal,
                         WeldMap& weld, std::vector<Vec3>& vertices, std::vector<Vec2>* uvs, float uvTiling,
                         bool useRootTransformInUv, bool useAtlas, const SplineAreaMeshSettings& settings,
                         std::vector<Color32>& colours, std::vector<uint32_t>& indices, std::string& errorMessage);

// The parameters in (0, 1) at which a ribbon edge from gridA to gridB crosses the atlas tile lines, unsorted.
void AppendAtlasTileSplitParams(Vec2 gridA, Vec2 gridB, float tileSize, std::vector<float>& params);

// The ring of the boundary offset outward by width; empty when no offset ring encloses more than the boundary.
PathD InflateOutwardPath(const PathD& innerPolygon, float width);

}  // namespace SplineAreaMeshGenerator
