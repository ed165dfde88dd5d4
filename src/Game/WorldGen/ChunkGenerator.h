// Builds the generated half of a chunk: its spots (from the fixed layout when there is one, otherwise rolled from
// seeded slots), their points and guards, the wall passages and the world details that lie in it.
// Rule: the procedural branch runs only while no fixed layout exists, and must stay exact: its spots reserve the
// ground that story details keep clear of.
#pragma once

#include <map>
#include <optional>
#include <vector>

#include "Game/WorldGen/ChunkData.h"
#include "Game/WorldGen/WorldDetailPlacer.h"

class MountainField;
class ResourceDensityField;

namespace ChunkGenerator {

inline constexpr float SpotRadius = 8;
inline constexpr float MinSpotDistance = 8;
inline constexpr int MinPointsPerSpot = 3;
inline constexpr int MaxPointsPerSpot = 6;
inline constexpr int MaxEnemiesPerSpot = 3;
inline constexpr int MinLairEnemies = 1;
inline constexpr int MaxLairEnemies = 3;

struct Inputs {
    const WorldConfig& config;
    const ResourceDensityField& densityField;
    const MountainField& mountainField;
    const std::vector<PlacedZone>* zones = nullptr;
    const ZoneWallField* zoneWallField = nullptr;
    const std::vector<PlacedDetail>* worldDetails = nullptr;
    int maxVisibleTypeTier = 3;
    bool aliensRetreated = false;
};

// The chunk's content. The generator records each new spot's centre and category in the two maps when given.
ChunkData Generate(const Inputs& inputs, ChunkCoord coord, const std::map<int, int>* regenCounters,
                   std::map<int, Vec2>* spotPositions, std::map<int, SpotCategory>* spotCategories);

// One procedural spot in a slot, or none. Also used by live regeneration without a fixed layout.
std::shared_ptr<SpotData> TryGenerateSpot(const Inputs& inputs,
                                          const std::vector<std::shared_ptr<const SpotData>>& placed, int chunkSeed,
                                          Vec2 chunkOrigin, int slot, int regenCounter,
                                          std::optional<Vec2> keepPosition, std::optional<SpotCategory> keepCategory);

// The wrapped distance from the world centre over half the world side, clamped to [0, 1].
float DistanceT(const WorldConfig& config, Vec2 world);
std::vector<float> InterpolatePlacementWeights(const WorldConfig& config, float curved, float t);
int RollPlacementTier(float roll, const std::vector<float>& weights);
// The wall passages whose world position falls in the chunk, with chunk-local positions, in passage order.
std::vector<WallPassageSpawnData> BuildWallPassagesForChunk(const Inputs& inputs, ChunkCoord coord);
// The placed details whose wrapped position falls in the chunk, with chunk-local positions, in placement order.
std::vector<DetailSpawnData> BuildDetailsForChunk(const Inputs& inputs, ChunkCoord coord);

}  // namespace ChunkGenerator
