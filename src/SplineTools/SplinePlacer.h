// Scatters object templates along a spline (edge mode) or over the area a closed spline encloses (surface mode):
// each placement is dropped onto the ground, gets a weighted random template, a rotation, a noise-modulated
// scale and an offset along the ground normal.
// Rule: draws come from the shared random generator in a fixed order, so re-seeding replays one layout.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "SplineTools/MeshData.h"
#include "SplineTools/Spline.h"

enum class SplinePlacerMode { Edge = 0, Surface = 1 };
enum class SplinePlacerAlignY { Pivot = 0, Min = 1, Max = 2 };

struct SplinePlacerPrefabEntry {
    std::string templateAddress;  // what is placed; empty for none
    float weight = 1;             // acceptance probability when drawn
    float scaleMin = 0.8f, scaleMax = 1.2f;
    Vec3 rotationOffset{};  // Euler degrees, applied last

    bool IsValid() const { return !templateAddress.empty() && weight > 0; }
    void Sanitize();
    void Describe(Fields& fields) {
        fields("template", templateAddress)("weight", weight)("scaleMin", scaleMin)("scaleMax", scaleMax)(
            "rotationOffset", rotationOffset);
    }
};

struct SplinePlacerEdgeSettings {
    float spacingOffset = 0;  // distance of the first placement along the spline
    float spacingMin = 1.5f, spacingMax = 2.5f;
    float jitterRange = 0.5f;
    bool followDirection = true;
    bool followDirection3D = false;
    void Sanitize();
    void Describe(Fields& fields) {
        fields("spacingOffset", spacingOffset)("spacingMin", spacingMin)("spacingMax", spacingMax)(
            "jitterRange", jitterRange)("followDirection", followDirection)("followDirection3D", followDirection3D);
    }
};

struct SplinePlacerSurfaceSettings {
    float cellSpacing = 2;
    float jitterRange = 0.75f;
    void Sanitize();
    void Describe(Fields& fields) { fields("cellSpacing", cellSpacing)("jitterRange", jitterRange); }
};

struct SplinePlacerNoiseSettings {
    bool enabled = false;
    float size = 12;
    float remap = 1;
    float scaleMod = 1;
    float scaleThreshold = 0.1f;  // noise below it rejects the placement
    int seed = 0;
    void Sanitize();
    void Describe(Fields& fields) {
        fields("enabled", enabled)("size", size)("remap", remap)("scaleMod", scaleMod)("scaleThreshold",
                                                                                       scaleThreshold)("seed", seed);
    }
};

struct SplinePlacerGlobalSettings {
    SplinePlacerNoiseSettings noise;
    float scaleMultiplier = 1;
    float rotationYMin = 0, rotationYMax = 360;
    bool stepRotationEnabled = false;
    float rotationYStart = 0;
    float rotationYStep = 90;
    float normalAlign = 1;  // how far "up" turns toward the ground normal
    float normalOffset = 0;
    SplinePlacerAlignY alignY = SplinePlacerAlignY::Pivot;
    bool enableGroundRaycast = true;
    uint32_t groundLayers = 0;  // 0 becomes the "Terrain" layer
    float raycastOriginYOffset = 3;
    float raycastMaxDistance = 800;
    int randomSeed = 0;
    int maxInstances = 10000;
    bool inheritRootLayer = true;
    bool removeColliders = false;
    bool removeLods = false;
    bool addMeshColliders = false;
    bool overrideMaterialEnabled = false;
    std::string overrideMaterial;

    void Sanitize();
    void Describe(Fields& fields) {
        fields("noise", noise)("scaleMultiplier", scaleMultiplier)("rotationYMin", rotationYMin)(
            "rotationYMax", rotationYMax)("stepRotationEnabled", stepRotationEnabled)("rotationYStart", rotationYStart)(
            "rotationYStep", rotationYStep)("normalAlign", normalAlign)("normalOffset", normalOffset)("alignY", alignY)(
            "enableGroundRaycast", enableGroundRaycast)("groundLayers", groundLayers)(
            "raycastOriginYOffset", raycastOriginYOffset)("raycastMaxDistance", raycastMaxDistance)(
            "randomSeed", randomSeed)("maxInstances", maxInstances)("inheritRootLayer", inheritRootLayer)(
            "removeColliders", removeColliders)("removeLods", removeLods)("addMeshColliders", addMeshColliders)(
            "overrideMaterialEnabled", overrideMaterialEnabled)("overrideMaterial", overrideMaterial);
    }
    // Whether the ground ray hits only the terrain, so this placer can run before placers that stand on others.
    bool UsesOnlyTerrainGroundLayers() const;
    bool ShouldRebuildBeforeDependentPlacers() const { return UsesOnlyTerrainGroundLayers(); }
};

struct SplinePlacerSettings {
    SplinePlacerMode mode = SplinePlacerMode::Edge;
    SplinePlacerEdgeSettings edge;
    SplinePlacerSurfaceSettings surface;
    SplinePlacerGlobalSettings global;
    std::vector<SplinePlacerPrefabEntry> entries;

    void Sanitize();
    bool HasValidPrefabs() const;
    void Describe(Fields& fields) {
        fields("mode", mode)("edge", edge)("surface", surface)("global", global)("entries", entries);
    }
};

struct SplinePlacerPlacementResult {
    int entryIndex = 0;  // into the settings' entries
    Vec3 position{};
    Quat rotation{1, 0, 0, 0};
    Vec3 scale{1, 1, 1};
};

struct GroundHit {
    Vec3 point{};
    Vec3 normal = Math::Up;
};

// Casts a ray straight down from origin, at most maxDistance long, against the solid colliders of the layers in
// the mask.
using GroundRaycast = std::function<std::optional<GroundHit>(Vec3 origin, float maxDistance, uint32_t layerMask)>;

namespace SplinePlacerPlacement {

inline constexpr int MinBoundarySamples = 32;

// Fills results with the placements along or inside a world-space spline. A negative maxInstancesOverride means
// the settings' cap; resetRandomSeed re-seeds the shared generator with the settings' seed first. gizmoBoundary,
// when given, receives the surface boundary.
bool TryGenerate(const WorldSpline& spline, SplinePlacerSettings* settings, const GroundRaycast& ground,
                 std::vector<SplinePlacerPlacementResult>& results, std::vector<Vec3>* gizmoBoundary,
                 std::string& errorMessage, int maxInstancesOverride = -1, bool resetRandomSeed = false);

// The yaw in degrees: stepped from rotationYStart when steps are on, else uniform in the range.
float SampleRotationY(const SplinePlacerGlobalSettings& global);

// The vertical move that puts an instance's bottom (Min) or top (Max) on targetY; none for Pivot, for an instance
// without bounds and for a move of at most 1e-8.
std::optional<float> AlignYMove(const std::optional<MeshBounds>& worldBounds, float targetY, SplinePlacerAlignY alignY);

}  // namespace SplinePlacerPlacement
