// The ground of the torus: the biome of any position (snow belts north and south, desert belts east and west,
// warped desert and lava cells inside, plain ground in buffers, zones and passages), the visible biome that the
// terrain shows and play uses, lava, and the resource family of a procedural spot.
// Rule: only the fixed layout's ground patches change the biome field after construction; each change clears the
// visible-corner cache.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Game/WorldGen/PeriodicValueNoise2D.h"
#include "Game/WorldGen/WorldConfig.h"
#include "Game/WorldGen/ZoneCatalog.h"

class MountainField;
class ZoneWallField;

class BiomeField {
public:
    static constexpr float EdgeNoiseFarOffsetFactor = 3.7f;

    BiomeField(const WorldConfig& config, const std::vector<PlacedZone>* zones, const ZoneWallField* walls);

    // The underlying biome.
    BiomeType Sample(Vec2 position) const;
    // The biome shown and used by play: the corner biomes blended over the tile grid.
    BiomeType SampleVisible(Vec2 position, const MountainField* mountains) const;
    // A corner's visible biome: snow stays, anything else next to a mountain is plain ground.
    BiomeType VisibleCorner(int gx, int gz, float cellSize, const MountainField& mountains) const;
    // Snow with at most one non-snow neighbour among the eight at the margin.
    bool IsDeepSnow(Vec2 position, float margin) const;
    void AddResourceGroundPatch(Vec2 center, BiomeType biome);
    void RemoveLastResourceGroundPatch();

    // The biome of the warped desert cells (Earth or Desert), with a plain seam along their borders.
    BiomeType NearestCellBiome(Vec2 q) const;
    // Whether any of nine points around the position falls in a desert cell.
    bool IsDesertWithinBuffer(Vec2 position) const;
    // Whether the warped position falls in a lava cell.
    bool NearestLavaCell(Vec2 q) const;

private:
    // The seeded point offset and answer of one wrapped cell, computed once.
    struct CellSeed {
        float offsetX = 0, offsetZ = 0;  // cell size times the cell's two rolls
        float roll = 0;                  // the third roll, which decides the cell's biome
    };

    Vec2 Warp(Vec2 position) const;
    static std::vector<CellSeed> SeedCells(int seed, int cellSize, int cellCount);

    const WorldConfig& config;
    PeriodicValueNoise2D warpNoiseX, warpNoiseZ;
    int voronoiCellCount = 1;
    int lavaVoronoiCellCount = 1;
    int lavaSeed = 0;
    const std::vector<PlacedZone>* zones = nullptr;
    const ZoneWallField* zoneWallField = nullptr;
    std::vector<std::pair<Vec2, BiomeType>> resourceGroundPatches;
    PeriodicValueNoise2D edgeNoiseSnow, edgeNoiseDesert;
    std::vector<CellSeed> desertCells, lavaCells;
    mutable std::unordered_map<uint64_t, BiomeType> visibleCornerCache;  // looked up only, never iterated
};

// Where lava lies: the visible biome is lava.
class LavaField {
public:
    LavaField(const BiomeField& biomes, const MountainField& mountains)
        : biomeField(biomes), mountainField(mountains) {}
    bool IsLava(Vec2 position) const;
    bool BlocksMovement(Vec2 position) const { return IsLava(position); }
    // BlocksMovement at the centre of a path search's cell, asked once per cell (by its key) for every follower of
    // this field: the answers live and die with the field, so a later world's field never hears an earlier one's.
    bool BlocksCell(uint64_t cell, Vec2 centre) const;

private:
    const BiomeField& biomeField;
    const MountainField& mountainField;
    mutable std::unordered_map<uint64_t, bool> blockedCells;  // looked up only, never iterated
};

// The resource family that a procedural spot at a position would get.
class ResourceDensityField {
public:
    ResourceDensityField(const WorldConfig& config, const BiomeField& biomes);
    // The family of the visible biome's noise when it passes its threshold; false with Iron otherwise.
    bool TryGetType(Vec2 position, const MountainField& mountains, GameResourceType& family) const;

private:
    const BiomeField& biomeField;
    PeriodicValueNoise2D oreNoise, crystalNoise, iceNoise, volcaniteNoise;
    float oreThreshold = 0, crystalThreshold = 0, iceThreshold = 0, volcaniteThreshold = 0;
};
