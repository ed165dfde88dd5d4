// The world's tunable settings, read from the "WorldConfig" balance document. Every world field is a pure function
// of these (and of the documents named by each field).
// Rule: one instance per play session, shared read-only; only the run-time links at the top change after loading.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Animation/HermiteCurve.h"
#include "GameCore/ResourceCatalog.h"
#include "Vantle/Core/EnumUtils.h"

// The numbers matter: ParseBiomeType casts an index of its name table to this type and tries
// exactly four, so a new biome needs a name at the same position there and a larger loop bound.
enum class BiomeType { Earth = 0, Desert, Snow, Lava };
// ReadMode also accepts the number as text, so "1" in a document selects AStar; renumbering the
// members would change what such a document means.
enum class EnemyMovementMode { StraightLine = 0, AStar };
enum class DravikMovementMode { TileGrid = 0 };

// Has to grow with the enum. ParseBiomeType does not read this list but keeps its own table of the
// same four names.
constexpr auto DescribeEnum(BiomeType) {
    return std::array{EnumEntry{BiomeType::Earth, "Earth"}, EnumEntry{BiomeType::Desert, "Desert"},
                      EnumEntry{BiomeType::Snow, "Snow"}, EnumEntry{BiomeType::Lava, "Lava"}};
}
constexpr auto DescribeEnum(EnemyMovementMode) {
    return std::array{EnumEntry{EnemyMovementMode::StraightLine, "StraightLine"},
                      EnumEntry{EnemyMovementMode::AStar, "AStar"}};
}
constexpr auto DescribeEnum(DravikMovementMode) {
    return std::array{EnumEntry{DravikMovementMode::TileGrid, "TileGrid"}};
}

// The biome of an exact name ("Desert").
std::optional<BiomeType> ParseBiomeType(std::string_view name);

// How the vehicle drives on one biome.
struct BiomeMovementModifier {
    // The values 1, 1 and 120 are written out again in GetBiomeMovementModifier and in the JSON
    // loader, so a new default has to be changed in all three places.
    BiomeType biome = BiomeType::Earth;
    float moveMultiplier = 1;
    float turnMultiplier = 1;
    float velocityResponseRate = 120;  // per second; the velocity closes 1 - e^(-rate * dt) of the gap each frame
};

// Declared but not included: a shared_ptr member needs no complete type here, which keeps these
// headers out of every user of the config.
class DravikFixedWorldLayout;
struct DravikFixedWorldBalance;
struct WorldVisualConfig;

// The initial values serve twice: for a config built in code, and as the fallback that the loader
// passes for each missing number. A new setting also needs its own line in
// WorldConfigJsonLoader::Parse, or the document cannot change it.
struct WorldConfig {
    // Run-time links, set by the play session and never read from the document.
    std::shared_ptr<const DravikFixedWorldLayout> fixedLayout;
    std::shared_ptr<const DravikFixedWorldBalance> fixedBalance;
    bool secondRegionOpened = false;
    std::shared_ptr<const WorldVisualConfig> visual;

    // With the defaults, WorldSize() is 128 * 8 = 1024 units.
    int chunkSize = 128;
    int worldSizeInChunks = 8;
    int loadRadius = 1;
    int unloadMargin = 1;
    int worldSeed = 12345;
    float originShiftThreshold = 0.55f;
    // The loader throws unless this and the other cell sizes below are greater than 0. The struct
    // itself checks nothing, so code that fills one by hand has to keep that rule.
    int biomeCellSize = 64;
    int biomeWarpCellSize = 32;
    float biomeWarpAmplitude = 10;
    float desertBiomeChance = 0.3f;
    int lavaCellSize = 24;
    float lavaBiomeChance = 0.06f;
    float lavaCenterClearRadiusT = 0.15f;
    float lavaEdgeChanceMultiplier = 3;
    float snowBiomeLatitudeFraction = 0.15f;
    float desertEdgeBandFraction = 0.12f;
    float biomeBufferWidth = 8;
    float edgeBiomeNoiseAmplitude = 12;
    int edgeBiomeNoiseCellSize = 48;
    int resourceDensityCellSize = 12;
    int crystalDensityCellSize = 6;
    // Density thresholds may be negative, as the crystal and volcanite defaults are.
    float resourceDensityThreshold = 0;
    float crystalDensityThreshold = -0.2f;
    float iceDensityThreshold = 0;
    int volcaniteDensityCellSize = 9;
    float volcaniteDensityThreshold = -0.3f;
    // The default cuts a 128-unit chunk into 128 / 8 = 16 tiles a side. OpeningCellSize in
    // TileTerrainBuilder.h is a separate constant with the same value and does not follow a change
    // made here.
    float tileCellSize = 8;
    float mountainSnowMaterialMargin = 24;
    int edgeRockMinCount = 1;
    int edgeRockMaxCount = 3;
    float edgeRockMinSize = 0.5f;
    float edgeRockMaxSize = 1.1f;
    float edgeRockJitter = 0.4f;
    float edgeRockAnchorPull = 0.65f;
    float edgeRockFlattenY = 1;
    float mountainCellSize = 32;
    float mountainThreshold = 0.5f;
    int mountainGrassMarginCells = 1;
    float mountainCenterClearRadius = 32;
    float innerWallHalfExtent = 190;
    float innerWallCornerRadius = 48;
    float outerWallLatitudeFraction = 0.13f;
    float outerWallLongitudeFraction = 0.12f;
    float wallThickness = 8;
    float wallNoiseCellSize = 48;
    float wallNoiseAmplitude = 16;
    float wallPassageHalfWidth = 8;
    // Twice wallPassageHalfWidth by default, but set on its own: changing one does not move the
    // other.
    float wallPassageVisualHalfWidth = 16;
    float outerPassageCornerMargin = 100;
    float innerWallPassageHealth = 160;
    float outerWallPassageHealth = 800;
    int innerWallPassageRequiredDrillTier = 3;
    int outerSnowPassageRequiredDrillTier = 5;
    int outerDesertPassageRequiredDrillTier = 7;
    float wallPassageMountainClearance = 40;
    float spotRegenCooldownSeconds = 60;
    // The two centre chances add up to 0.99 and the two edge chances to 0.5; the rest up to 1 has
    // no field of its own.
    float centerTier1Chance = 0.9f;
    float centerTier2Chance = 0.09f;
    float edgeTier1Chance = 0.15f;
    float edgeTier2Chance = 0.35f;
    HermiteCurve distanceRarityCurve = HermiteCurve::Linear(0, 0, 1, 1);
    // Each default weight list adds up to 1 and has five entries, as many as
    // placementMinDistanceT, so the three lists should be edited together.
    std::vector<float> centerPlacementWeights{0.81f, 0.155f, 0.027f, 0.006f, 0.002f};
    std::vector<float> edgePlacementWeights{0.05f, 0.1f, 0.2f, 0.3f, 0.35f};
    std::vector<float> placementMinDistanceT{0, 0.08f, 0.2f, 0.4f, 0.65f};
    int candidateSpotsPerChunk = 30;
    float simpleSpotChance = 0.4f;
    float edgeSimpleSpotChance = 0.1f;
    float rareSpotChance = 0.15f;
    float edgeRareSpotChance = 0.18f;
    float epicSpotChance = 0.15f;
    float edgeEpicSpotChance = 0.17f;
    float lairSpotChance = 0.2f;
    float edgeLairSpotChance = 0.4f;
    std::vector<std::string> lairEnemyIds{"flying_mutant", "alien", "alien", "alien"};
    float cooldownMinMinutes = 5;
    float cooldownMaxMinutes = 360;
    float cooldownRoundBand1Minutes = 60;
    float cooldownRoundBand2Minutes = 180;
    float cooldownRoundStep1 = 5;
    float cooldownRoundStep2 = 10;
    float cooldownRoundStep3 = 30;
    float spotEscalationDecayHours = 4;
    int spotDepletionThreshold = 3;
    float spotDepletedCooldownMinutes = 240;
    // At 60 frames per second a response rate of 120 closes about 86% of the velocity gap each
    // frame (1 - e^-2), while Snow's 1.2 closes only about 2% (1 - e^-0.02), which makes the
    // vehicle slide.
    std::vector<BiomeMovementModifier> biomeMovementModifiers{
        {BiomeType::Earth, 1, 1, 120},
        {BiomeType::Desert, 0.7f, 1, 120},
        {BiomeType::Snow, 1, 1, 1.2f},
        {BiomeType::Lava, 0.6f, 1, 120},
    };
    float lavaDamageTickInterval = 0.5f;
    float lavaDamagePerTick = 5;
    float lavaDamagePercentPerSecond = 0.03f;
    int worldMapTextureResolution = 1024;
    float radarRadius = 150;
    float minimapWorldSpan = 160;
    float fullMapWorldSpan = 320;
    float mapRefreshCooldownSeconds = 0.5f;
    // The loader names AStar itself as its fallback instead of passing this value, so a new
    // default has to be set in both places.
    EnemyMovementMode enemyMovementMode = EnemyMovementMode::AStar;
    DravikMovementMode dravikMovementMode = DravikMovementMode::TileGrid;
    // Read and kept; the passages come from the fixed passage table.
    int innerPassageCountPerFace = 1;
    int outerPassageCountPerFace = 3;

    // The side of the square torus.
    int WorldSize() const { return chunkSize * worldSizeInChunks; }

    // The first modifier of the biome; (1, 1, 120) when none matches.
    BiomeMovementModifier GetBiomeMovementModifier(BiomeType biome) const;

    // The deposit cooldown settings.
    CooldownSettings Cooldowns() const;
};
