// Everything the play session remembers outside the chunk files, in one record built afresh at every save: where
// the vehicle stands, its tiers, hit points, kills and bonuses, the bases, bosses, passages and population.
// Rule: a source that is absent at snapshot time leaves its field at the new record's value (hit points 1,
// population 10, chassis tier 1, everything else zero or none); nothing keeps a reference to the record afterwards.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Engine/Core/Math.h"
#include "Game/Progression/ProgressionServices.h"
#include "Vantle/Core/Collections/OrderedMap.h"
#include "Vantle/Json/JsonRecord.h"

// A saved record that another part of the game owns and reads back itself (boss rewards, construction sites, base
// loadouts): kept as its JSON tree, unchanged.
struct SaveSection {
    std::shared_ptr<const nlohmann::ordered_json> node;

    bool operator==(const SaveSection& other) const;
};

template <>
struct JsonValue<SaveSection> {
    static void Read(const JsonNode& node, SaveSection& v);
    static void Write(JsonNode& out, const SaveSection& v);
};

// The kill bonuses travel as an object with one key per stat.
template <>
struct JsonValue<KillBonusesSaveData> {
    static void Read(const JsonNode& node, KillBonusesSaveData& v);
    static void Write(JsonNode& out, const KillBonusesSaveData& v);
};

struct PlayerProgressSaveData {
    float logicalX = 0;
    float logicalZ = 0;
    std::optional<OrderedMap<std::string, int>> moduleTiers;
    int chassisTier = 0;
    float currentHpFraction = 1;
    int totalEnemiesKilled = 0;
    std::optional<SaveSection> bossRewards;
    std::optional<KillBonusesSaveData> bonuses;
    std::optional<OrderedMap<std::string, SaveSection>> constructionSites;
    std::optional<std::vector<std::string>> defeatedBossIds;
    std::optional<std::vector<int>> openedWallPassageIds;
    float currentPopulation = 10;
    std::optional<OrderedMap<std::string, SaveSection>> baseLoadouts;
    int64_t lastProductionTickUtcTicks = 0;
    bool ufoRepaired = false;

    void Describe(JsonFields& f) {
        f("logicalX", logicalX)("logicalZ", logicalZ)("moduleTiers", moduleTiers)("chassisTier", chassisTier)(
            "currentHpFraction", currentHpFraction)("totalEnemiesKilled", totalEnemiesKilled)(
            "bossRewards", bossRewards)("bonuses", bonuses)("constructionSites", constructionSites)(
            "defeatedBossIds", defeatedBossIds)("openedWallPassageIds", openedWallPassageIds)(
            "currentPopulation", currentPopulation)("baseLoadouts", baseLoadouts)(
            "lastProductionTickUtcTicks", lastProductionTickUtcTicks)("ufoRepaired", ufoRepaired);
    }
};

// The live sources of a snapshot; the session root fills in those it has. An absent source (null, or a component
// that no longer exists) stands for a missing service.
struct ProgressSnapshotSources {
    struct Loadout {
        OrderedMap<std::string, int> moduleTiers;  // line id -> current tier, in the loadout's order
        int chassisTier = 1;
    };
    struct Health {
        float current = 0;
        float max = 0;
    };

    std::optional<Loadout> loadout;
    std::optional<Health> health;
    const PersistentProgressionService* killProgression = nullptr;
    std::optional<OrderedMap<std::string, SaveSection>> constructionSites;
    const BossProgressionService* bossProgression = nullptr;
    const WallPassageProgressionService* wallPassageProgression = nullptr;
    std::optional<float> population;
    std::optional<OrderedMap<std::string, SaveSection>> baseLoadouts;
};

namespace DravikProgressSnapshot {

// Builds the record from the vehicle's logical position and the live sources, stamped with the current UTC time.
// The boss rewards are left for the session root to fill in right after.
PlayerProgressSaveData Create(Vec2 logicalPosition, const ProgressSnapshotSources& sources, bool ufoRepaired);

}  // namespace DravikProgressSnapshot
