/*
 * Builds a chunk's content from its coordinate, the seed and the world fields. Generate takes the
 * fixed layout's spots or runs candidates through TryGenerateSpot, which settles a place and
 * category and then fills the spot with points and guards. Random choices are looked up by slot
 * and channel number instead of drawn from a running generator, so a rejected item does not shift
 * the others. The caller's maps of counters, positions and categories carry spots from one
 * generation to the next.
 */
#include "Game/WorldGen/ChunkGenerator.h"

#include <cmath>

#include "Game/WorldGen/BiomeField.h"
#include "Game/WorldGen/FixedWorldLayout.h"
#include "Game/WorldGen/MountainField.h"
#include "Game/WorldGen/WorldZonePlacer.h"

namespace ChunkGenerator {

namespace {

using WorldRandom::ObjectSeed;
using WorldRandom::ToFloat01;

float Size(const WorldConfig& config) { return static_cast<float>(config.WorldSize()); }

struct Scatter {
    Vec2 local;
    Vec2 world;
};

// The square root spreads the results evenly over a disc of 8 m: a roll of 0.25 gives 4 m, and a
// quarter of the disc's area lies within that radius.
Scatter ScatterInSpot(Vec2 origin, Vec2 localCenter, int seed, int slot) {
    float angle = ToFloat01(ObjectSeed(seed, slot, 1)) * (Math::Pi * 2.0f);
    float r = std::sqrt(ToFloat01(ObjectSeed(seed, slot, 2))) * 8.0f;
    Vec2 local = localCenter + Vec2{WorldCoordUtils::Cos(angle) * r, WorldCoordUtils::Sin(angle) * r};
    return {local, origin + local};
}

bool ScatterRejected(const Inputs& in, Vec2 world) {
    return in.mountainField.BlocksMovement(world) ||
           WorldDetailPlacer::OverlapsAny(world, 0, in.worldDetails, Size(in.config), false);
}

struct PointRolls {
    GameResourceType family;
    SpotCategory category;
    float tier1Chance;
    float tier2Chance;
    std::vector<float> weights;
};

std::optional<ResourcePointData> TryGeneratePoint(const Inputs& in, Vec2 origin, Vec2 localCenter, int seed, int s,
                                                  int slotIndex, int counter, int pointIndex, const PointRolls& rolls) {
    // Ten slots per spot and generation leave room for the at most 6 points. Spot 3 in generation
    // 2 has slotIndex 2003, so its point 4 uses slot 4 + 20030 + 2000 = 22034 and gets id 4 + 30 +
    // 20000 = 20034. A rejected point leaves a gap in the ids.
    int slot = pointIndex + slotIndex * 10 + 2000;
    Scatter at = ScatterInSpot(origin, localCenter, seed, slot);
    if (ScatterRejected(in, at.world)) return std::nullopt;
    GameResourceType type =
        ResourceCatalog::RollPointType(rolls.family, rolls.category, ToFloat01(ObjectSeed(seed, slot, 4)),
                                       rolls.tier1Chance, rolls.tier2Chance, in.maxVisibleTypeTier);
    int tier = RollPlacementTier(ToFloat01(ObjectSeed(seed, slot, 3)), rolls.weights);
    ResourcePointData point;
    point.id = pointIndex + s * IdsPerSpot + counter * IdsPerGeneration;
    point.spotId = s;
    point.type = type;
    point.category = rolls.category;
    point.placementTier = tier;
    point.localPosition = at.local;
    return point;
}

std::optional<EnemySpawnData> TryGenerateEnemySpawn(const Inputs& in, Vec2 origin, Vec2 localCenter, int seed, int s,
                                                    int slotIndex, int counter, int enemyIndex) {
    int slot = enemyIndex + slotIndex * 10 + 3000;
    Scatter at = ScatterInSpot(origin, localCenter, seed, slot);
    if (ScatterRejected(in, at.world)) return std::nullopt;
    EnemySpawnData spawn;
    // Guards are numbered like points, and the offset keeps the two apart within a generation
    // while s is below 100.
    spawn.id = enemyIndex + s * IdsPerSpot + counter * IdsPerGeneration + GuardIdOffset;
    spawn.spotId = s;
    spawn.localPosition = at.local;
    return spawn;
}

}  // namespace

// 0 at the world's centre and 1 from half a world size outwards: in a world of 2000 m, (1500,
// 1000) gives 0.5, and a corner, about 1414 m away, is clamped to 1.
float DistanceT(const WorldConfig& config, Vec2 world) {
    float size = Size(config);
    return Math::Clamp01(WorldCoordUtils::WrapDistance(world, {size / 2, size / 2}, size) / (size / 2));
}

// curved sets the blend, while the minimum distances are tested against the plain t. Centre
// weights {0.8, 0.2} and edge weights {0.4, 0.6} blended at 0.5 give {0.6, 0.4}; if t is below the
// second tier's minimum, that becomes {0.6, 0} and normalises to {1, 0}.
std::vector<float> InterpolatePlacementWeights(const WorldConfig& config, float curved, float t) {
    size_t n = std::min(config.centerPlacementWeights.size(), config.edgePlacementWeights.size());
    std::vector<float> weights(n);
    float blend = Math::Clamp01(curved);
    float sum = 0;
    for (size_t i = 0; i < n; ++i) {
        weights[i] = Math::Lerp(config.centerPlacementWeights[i], config.edgePlacementWeights[i], blend);
        if (i < config.placementMinDistanceT.size() && t < config.placementMinDistanceT[i]) weights[i] = 0;
        sum += weights[i];
    }
    if (sum > 0) {
        for (float& w : weights) w /= sum;
    } else if (!weights.empty()) {
        // No tier has a weight here, so the first takes everything and the weights still sum to 1.
        weights[0] = 1;
    }
    return weights;
}

int RollPlacementTier(float roll, const std::vector<float>& weights) {
    float sum = 0;
    int lastPositive = -1;
    for (size_t i = 0; i < weights.size(); ++i) {
        if (weights[i] > 0) {
            sum += weights[i];
            lastPositive = static_cast<int>(i);
        }
        if (roll < sum) return static_cast<int>(i) + 1;
    }
    // Rounding can leave the sum just below the roll; the last tier with a weight is then taken,
    // not one whose weight is 0. An empty list gives tier 1.
    return lastPositive >= 0 ? lastPositive + 1 : 1;
}

// With both a kept position and a kept category the spot is refilled in place and the tests for
// its place are skipped; otherwise a failed test gives null. Null also comes back when no enemy of
// a lair or no point of a deposit finds room.
std::shared_ptr<SpotData> TryGenerateSpot(const Inputs& in, const std::vector<std::shared_ptr<const SpotData>>& placed,
                                          int seed, Vec2 origin, int s, int counter, std::optional<Vec2> keepPosition,
                                          std::optional<SpotCategory> keepCategory) {
    const WorldConfig& config = in.config;
    Vec2 localCenter;
    SpotCategory category;
    GameResourceType family = GameResourceType::Iron;
    if (keepPosition && keepCategory) {
        localCenter = *keepPosition;
        category = *keepCategory;
        // The result is ignored because family is written either way.
        in.densityField.TryGetType(origin + localCenter, in.mountainField, family);
    } else {
        // Centres keep the scatter radius of 8 m from the chunk's border, so points stay inside: a
        // 64 m chunk has centres from 8 to 56.
        float span = static_cast<float>(config.chunkSize - 16);
        localCenter = {8 + span * ToFloat01(ObjectSeed(seed, s, 1)), 8 + span * ToFloat01(ObjectSeed(seed, s, 2))};
        Vec2 world = origin + localCenter;
        if (WorldZonePlacer::IsInsideAnyZone(world, config, in.zones)) return nullptr;
        // Compares with the spots accepted so far in this chunk, so the earlier candidate wins a
        // conflict.
        for (const auto& spot : placed) {
            Vec2 d = spot->localCenter - localCenter;
            if (std::sqrt(d.x * d.x + d.y * d.y) < MinSpotDistance) return nullptr;
        }
        float c = Math::Clamp01(config.distanceRarityCurve.Evaluate(DistanceT(config, world)));
        float roll = ToFloat01(ObjectSeed(seed, s, 3));
        auto rolled =
            ResourceCatalog::RollCategory(roll, Math::Lerp(config.lairSpotChance, config.edgeLairSpotChance, c),
                                          Math::Lerp(config.simpleSpotChance, config.edgeSimpleSpotChance, c),
                                          Math::Lerp(config.rareSpotChance, config.edgeRareSpotChance, c),
                                          Math::Lerp(config.epicSpotChance, config.edgeEpicSpotChance, c));
        if (!rolled) return nullptr;
        category = *rolled;
        bool hasType = in.densityField.TryGetType(world, in.mountainField, family);
        // Lairs need ground where the resource noise fails and deposits need ground where it
        // passes, so the two do not compete for a place.
        if (category == SpotCategory::Lair ? hasType : !hasType) return nullptr;
        if (in.mountainField.BlocksMovement(world) ||
            WorldDetailPlacer::OverlapsAny(world, 8, in.worldDetails, Size(config), false))
            return nullptr;
    }

    Vec2 world = origin + localCenter;
    auto spot = std::make_shared<SpotData>();
    spot->id = s;
    spot->type = ResourceCatalog::PrimaryTypeForCategory(family, category);
    spot->category = category;
    spot->localCenter = localCenter;
    spot->radius = SpotRadius;
    spot->regenCounter = counter;
    // Rolls for place and category use s and do not depend on the counter; the content rolls use
    // this index, so a refilled spot gets new content.
    int slotIndex = s + counter * 1000;

    if (category == SpotCategory::Lair) {
        std::vector<std::string> ids = config.lairEnemyIds;
        // Filters the copy, not the config. A list left empty gets a replacement, so the lair
        // still has an enemy id.
        if (in.aliensRetreated) {
            std::erase(ids, "alien");
            if (ids.empty()) ids.push_back("flying_mutant");
        }
        if (!ids.empty()) {
            int count = static_cast<int>(ids.size());
            int pick = static_cast<int>(std::floor(ToFloat01(ObjectSeed(seed, slotIndex, 7)) * count));
            spot->lairEnemyId = ids[std::clamp(pick, 0, count - 1)];
        }
        // Tries 1 to 3 enemies: a roll of 0.7 gives 1 + floor(2.1) = 3.
        int n = 1 + static_cast<int>(std::floor(ToFloat01(ObjectSeed(seed, slotIndex, 5)) * 3));
        for (int e = 0; e < n; ++e)
            if (auto spawn = TryGenerateEnemySpawn(in, origin, localCenter, seed, s, slotIndex, counter, e))
                spot->enemySpawns.push_back(*spawn);
        if (spot->enemySpawns.empty()) return nullptr;
        spot->guardianRoll = ToFloat01(ObjectSeed(seed, slotIndex, 6));
        return spot;
    }

    // Tries 3 to 6 points: a roll of 0.5 gives 3 + floor(2.0) = 5.
    int n = 3 + static_cast<int>(std::floor(ToFloat01(ObjectSeed(seed, slotIndex, 4)) * 4));
    float t = DistanceT(config, world);
    float curved = config.distanceRarityCurve.Evaluate(t);
    float blend = Math::Clamp01(curved);
    PointRolls rolls{family, category, Math::Lerp(config.centerTier1Chance, config.edgeTier1Chance, blend),
                     Math::Lerp(config.centerTier2Chance, config.edgeTier2Chance, blend),
                     InterpolatePlacementWeights(config, curved, t)};
    for (int p = 0; p < n; ++p)
        if (auto point = TryGeneratePoint(in, origin, localCenter, seed, s, slotIndex, counter, p, rolls))
            spot->points.push_back(*point);
    if (spot->points.empty()) return nullptr;
    // Tries 0 to 3 guards. Unlike points they are optional, so the deposit stands even if none
    // finds room.
    int guards = static_cast<int>(std::floor(ToFloat01(ObjectSeed(seed, slotIndex, 5)) * 4));
    for (int e = 0; e < guards; ++e)
        if (auto spawn = TryGenerateEnemySpawn(in, origin, localCenter, seed, s, slotIndex, counter, e))
            spot->enemySpawns.push_back(*spawn);
    spot->guardianRoll = ToFloat01(ObjectSeed(seed, slotIndex, 6));
    return spot;
}

// spotPositions and spotCategories are read as well as written: a recorded candidate keeps its
// place, and a newly accepted one is recorded. Without regenCounters, procedural spots are built
// as generation 0.
ChunkData Generate(const Inputs& in, ChunkCoord coord, const std::map<int, int>* regenCounters,
                   std::map<int, Vec2>* spotPositions, std::map<int, SpotCategory>* spotCategories) {
    const WorldConfig& config = in.config;
    std::vector<std::shared_ptr<const SpotData>> spots;
    if (config.fixedLayout) {
        for (auto& spot : config.fixedLayout->Chunk(coord, regenCounters)) {
            if (spotPositions) (*spotPositions)[spot->id] = spot->localCenter;
            if (spotCategories) (*spotCategories)[spot->id] = spot->category;
            spots.push_back(std::move(spot));
        }
    } else {
        int seed = WorldRandom::ChunkSeed(config.worldSeed, coord.x, coord.z);
        Vec2 origin{static_cast<float>(coord.x * config.chunkSize), static_cast<float>(coord.z * config.chunkSize)};
        for (int k = 0; k < config.candidateSpotsPerChunk; ++k) {
            int counter = 0;
            if (regenCounters)
                if (auto it = regenCounters->find(k); it != regenCounters->end()) counter = it->second;
            std::optional<Vec2> keepPosition;
            std::optional<SpotCategory> keepCategory;
            // Both records are needed; with just one of them the candidate is rolled anew.
            if (spotPositions && spotCategories && spotPositions->contains(k) && spotCategories->contains(k)) {
                keepPosition = spotPositions->at(k);
                keepCategory = spotCategories->at(k);
            }
            auto spot = TryGenerateSpot(in, spots, seed, origin, k, counter, keepPosition, keepCategory);
            if (!spot) continue;
            if (!keepPosition) {
                if (spotPositions) (*spotPositions)[k] = spot->localCenter;
                if (spotCategories) (*spotCategories)[k] = spot->category;
            }
            spots.push_back(std::move(spot));
        }
    }

    return ChunkData(coord, std::move(spots), BuildWallPassagesForChunk(in, coord), BuildDetailsForChunk(in, coord));
}

namespace {

// The floor rule that gives a world position to exactly one chunk.
bool InChunk(const WorldConfig& config, ChunkCoord coord, Vec2 p) {
    float chunk = static_cast<float>(config.chunkSize);
    // floor matters below zero: with 64 m chunks x = -0.5 belongs to chunk -1, where a plain cast
    // would give 0. x = 64 already belongs to chunk 1.
    return static_cast<int>(std::floor(p.x / chunk)) == coord.x && static_cast<int>(std::floor(p.y / chunk)) == coord.z;
}

Vec2 ChunkOrigin(const WorldConfig& config, ChunkCoord coord) {
    float chunk = static_cast<float>(config.chunkSize);
    return {coord.x * chunk, coord.z * chunk};
}

}  // namespace

// Passage positions are compared without wrapping, so they must already lie inside the world to
// match a wrapped chunk coordinate.
std::vector<WallPassageSpawnData> BuildWallPassagesForChunk(const Inputs& in, ChunkCoord coord) {
    std::vector<WallPassageSpawnData> passages;
    if (!in.zoneWallField) return passages;
    for (const auto& passage : in.zoneWallField->Passages()) {
        if (!InChunk(in.config, coord, passage.worldPosition)) continue;
        passages.push_back({passage.id, passage.ring, passage.face,
                            passage.worldPosition - ChunkOrigin(in.config, coord), passage.requiredDrillTier,
                            passage.maxHealth});
    }
    return passages;
}

std::vector<DetailSpawnData> BuildDetailsForChunk(const Inputs& in, ChunkCoord coord) {
    std::vector<DetailSpawnData> details;
    if (!in.worldDetails) return details;
    for (const auto& detail : *in.worldDetails) {
        // Wrapping first hands a detail placed past the seam to the chunk on the other side. The
        // centre alone decides the chunk, even where the radius reaches into a neighbour.
        Vec2 p = WorldCoordUtils::Wrap(detail.position, Size(in.config));
        if (InChunk(in.config, coord, p))
            details.push_back({p - ChunkOrigin(in.config, coord), detail.yawDegrees, detail.templ, detail.radius});
    }
    return details;
}
}  // namespace ChunkGenerator
