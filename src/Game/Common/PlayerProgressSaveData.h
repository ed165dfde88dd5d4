// What the play session remembers outside the chunk files: the vehicle, kills and bonuses, construction sites and
// bases, bosses, wall passages, population and the last production step. The session builds it on every save and
// receives it at start; the user progress layer stores it as the profile's "Game" section.
// Rule: a new record has full hit points (fraction 1) and a population of 10; everything else is 0, false or none.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Engine/Core/Math.h"
#include "Game/Progression/ProgressionServices.h"
#include "Vantle/Core/Collections/OrderedMap.h"

// The bosses whose rewards were already settled.
struct DravikBossRewardSaveData {
    std::vector<std::string> settledBossIds;

    bool operator==(const DravikBossRewardSaveData&) const = default;
};

// One construction site: its stage and the amounts paid into that stage (resource type name -> amount).
struct ConstructionSiteSaveData {
    int32_t stageIndex = 0;
    std::optional<OrderedMap<std::string, int32_t>> deposited;

    bool operator==(const ConstructionSiteSaveData&) const = default;
};

// One base's buildings: tier and hit points per building line.
struct BaseLoadoutSaveData {
    std::optional<OrderedMap<std::string, int32_t>> tiers;
    std::optional<OrderedMap<std::string, float>> hp;

    bool operator==(const BaseLoadoutSaveData&) const = default;
};

struct PlayerProgressSaveData {
    float logicalX = 0;
    float logicalZ = 0;
    std::optional<OrderedMap<std::string, int32_t>> moduleTiers;  // module line id -> tier, in document order
    int32_t chassisTier = 0;
    float currentHpFraction = 1;
    int32_t totalEnemiesKilled = 0;
    std::optional<DravikBossRewardSaveData> bossRewards;
    std::optional<KillBonusesSaveData> bonuses;
    std::optional<OrderedMap<std::string, std::optional<ConstructionSiteSaveData>>> constructionSites;
    std::optional<std::vector<std::string>> defeatedBossIds;
    std::optional<std::vector<int32_t>> openedWallPassageIds;
    float currentPopulation = 10;
    std::optional<OrderedMap<std::string, std::optional<BaseLoadoutSaveData>>> baseLoadouts;
    int64_t lastProductionTickUtcTicks = 0;  // UTC ticks
    bool ufoRepaired = false;
};

// The live sources of a snapshot; the session root fills in those it has. An absent source (null, or a component
// that no longer exists) stands for a missing service.
struct ProgressSnapshotSources {
    struct Loadout {
        OrderedMap<std::string, int32_t> moduleTiers;  // line id -> current tier, in the loadout's order
        int32_t chassisTier = 1;
    };
    struct Health {
        float current = 0;
        float max = 0;
    };

    std::optional<Loadout> loadout;
    std::optional<Health> health;
    const PersistentProgressionService* killProgression = nullptr;
    std::optional<OrderedMap<std::string, std::optional<ConstructionSiteSaveData>>> constructionSites;
    const BossProgressionService* bossProgression = nullptr;
    const WallPassageProgressionService* wallPassageProgression = nullptr;
    std::optional<float> population;
    std::optional<OrderedMap<std::string, std::optional<BaseLoadoutSaveData>>> baseLoadouts;
};

namespace DravikProgressSnapshot {

// Builds the record from the vehicle's logical position and the live sources, stamped with the current UTC time.
// The boss rewards are left for the session root to fill in right after.
PlayerProgressSaveData Create(Vec2 logicalPosition, const ProgressSnapshotSources& sources, bool ufoRepaired);

}  // namespace DravikProgressSnapshot
