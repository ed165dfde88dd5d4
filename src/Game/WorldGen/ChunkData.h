// The content of a chunk in two halves: ChunkData, rebuilt whenever the chunk is needed from the seed, the world
// fields and the fixed layout, and ChunkMutableState, what the player changed, which alone is saved.
// Rule: ids of points and guards rise by 10,000 per regeneration, so two generations never share an id.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Engine/Core/Math.h"
#include "Game/WorldGen/ChunkCoord.h"
#include "Game/WorldGen/ZoneWallField.h"
#include "GameCore/ResourceCatalog.h"

// Ids of a spot's points and guards rise by this much per regeneration.
inline constexpr int IdsPerGeneration = 10000;
// A generated spot s numbers its first generation's points s * IdsPerSpot + i and its guards GuardIdOffset more.
inline constexpr int IdsPerSpot = 10;
inline constexpr int GuardIdOffset = 1000;

struct DravikFixedDeposit;
struct DravikFixedEncounter;
struct DetailTemplate;

// One enemy placement inside a spot.
struct EnemySpawnData {
    int id = 0;
    int spotId = 0;
    Vec2 localPosition{0, 0};
    const DravikFixedEncounter* fixedEncounter = nullptr;  // set by the fixed layout only
    int fixedLevel = 0;                                    // 0 when not set
};

// One harvestable point.
struct ResourcePointData {
    const DravikFixedDeposit* fixedDeposit = nullptr;
    bool requiresSecondRegionOpened = false;
    int id = 0;
    int spotId = 0;
    GameResourceType type = GameResourceType::Iron;
    SpotCategory category = SpotCategory::Simple;
    int placementTier = 0;
    Vec2 localPosition{0, 0};

    // The point's size: fixed deposits by their placement tier alone, others with the world tier.
    int ResolvedSize(int worldTier) const;
};

// A deposit of resource points or a lair of enemies.
struct SpotData {
    DravikRegion region = DravikRegion::First;
    std::optional<std::string> fixedClassId;
    int fixedRespawnSeconds = 0;
    bool requiresSecondRegionOpened = false;
    int id = 0;
    GameResourceType type = GameResourceType::Iron;
    SpotCategory category = SpotCategory::Simple;
    Vec2 localCenter{0, 0};
    float radius = 0;
    std::vector<ResourcePointData> points;
    std::vector<EnemySpawnData> enemySpawns;
    int regenCounter = 0;
    float guardianRoll = 0;
    std::optional<std::string> lairEnemyId;

    bool IsFixed() const { return fixedClassId.has_value(); }
};

struct WallPassageSpawnData {
    int id = 0;
    WallRing ring = WallRing::Inner;
    WallFace face = WallFace::North;
    Vec2 localPosition{0, 0};
    int requiredDrillTier = 0;
    float maxHealth = 0;
};

struct DetailSpawnData {
    Vec2 localPosition{0, 0};
    float yawDegrees = 0;
    std::shared_ptr<const DetailTemplate> templ;
    float footprintRadius = 0;
};

class ChunkData {
public:
    ChunkData(ChunkCoord coord, std::vector<std::shared_ptr<const SpotData>> spots,
              std::vector<WallPassageSpawnData> wallPassages = {}, std::vector<DetailSpawnData> details = {});

    ChunkCoord coord;
    const std::vector<std::shared_ptr<const SpotData>>& spots() const { return spotsList; }
    const std::vector<ResourcePointData>& resourcePoints() const { return resourcePointsList; }
    const std::vector<EnemySpawnData>& enemySpawns() const { return enemySpawnsList; }
    const std::vector<WallPassageSpawnData>& wallPassages() const { return wallPassagesList; }
    const std::vector<DetailSpawnData>& details() const { return detailsList; }

    // Removes the old spot (that very object) with every point and spawn of its id, then appends the new one.
    void ReplaceSpot(std::shared_ptr<const SpotData> oldSpot, std::shared_ptr<const SpotData> newSpot);
    std::shared_ptr<const SpotData> FindSpot(int spotId) const;

private:
    std::vector<std::shared_ptr<const SpotData>> spotsList;
    std::vector<ResourcePointData> resourcePointsList;
    std::vector<EnemySpawnData> enemySpawnsList;
    std::vector<WallPassageSpawnData> wallPassagesList;
    std::vector<DetailSpawnData> detailsList;
};

// What the player changed in a chunk, keyed by the ids of the spots' current generations.
class ChunkMutableState {
public:
    std::set<int> harvestedResourceIds;
    std::map<int, float> progress;
    std::set<int> killedGuardianEnemyIds;
    std::map<int, int64_t> spotCooldownStart;
    std::map<int, int64_t> spotCooldownDurationSeconds;
    std::map<int, int> spotRegenCounter;
    std::map<int, int> spotHarvestStreak;
    std::map<int, int64_t> spotLastHarvestUnixSeconds;
    std::map<int, int64_t> spotLastRespawnUnixSeconds;
    std::map<int, Vec2> spotPositions;
    std::map<int, SpotCategory> spotCategories;
    std::map<int, float> wallPassageProgress;

    bool IsHarvested(int resourceId) const { return harvestedResourceIds.contains(resourceId); }
    bool IsGuardianKilled(int enemySpawnId) const { return killedGuardianEnemyIds.contains(enemySpawnId); }
    float GetProgress(int resourceId) const { return Get(progress, resourceId, 0.0f); }
    float GetWallPassageProgress(int passageId) const { return Get(wallPassageProgress, passageId, 0.0f); }
    int GetSpotRegenCounter(int spotId) const { return Get(spotRegenCounter, spotId, 0); }
    int GetSpotHarvestStreak(int spotId) const { return Get(spotHarvestStreak, spotId, 0); }
    int64_t GetSpotLastHarvestUnixSeconds(int spotId) const {
        return Get(spotLastHarvestUnixSeconds, spotId, int64_t{0});
    }
    int64_t GetSpotLastRespawnUnixSeconds(int spotId) const {
        return Get(spotLastRespawnUnixSeconds, spotId, int64_t{0});
    }
    int64_t GetSpotCooldownDurationSeconds(int spotId, int64_t fallbackSeconds) const {
        return Get(spotCooldownDurationSeconds, spotId, fallbackSeconds);
    }

private:
    template <class Map, class V>
    static V Get(const Map& map, int key, V fallback) {
        auto it = map.find(key);
        return it == map.end() ? fallback : static_cast<V>(it->second);
    }
};
