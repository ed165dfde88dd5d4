#include "Game/Chunks/PlayerProgressSaveData.h"

#include <nlohmann/json.hpp>

#include "Engine/Core/Clock.h"

bool SaveSection::operator==(const SaveSection& other) const {
    if (!node || !other.node) return node == other.node;
    return *node == *other.node;
}

void JsonValue<SaveSection>::Read(const JsonNode& node, SaveSection& v) {
    v.node = std::make_shared<const JsonNode>(node);
}

void JsonValue<SaveSection>::Write(JsonNode& out, const SaveSection& v) { out = v.node ? *v.node : JsonNode(); }

namespace DravikProgressSnapshot {

PlayerProgressSaveData Create(Vec2 logicalPosition, const ProgressSnapshotSources& sources, bool ufoRepaired) {
    PlayerProgressSaveData record;
    record.logicalX = logicalPosition.x;
    record.logicalZ = logicalPosition.y;
    record.chassisTier = 1;
    if (sources.loadout) {
        record.moduleTiers = sources.loadout->moduleTiers;
        record.chassisTier = sources.loadout->chassisTier;
    }
    // A health whose maximum is not yet known counts as full rather than dividing by zero.
    if (sources.health && sources.health->max > 0)
        record.currentHpFraction = sources.health->current / sources.health->max;
    if (sources.kills) {
        record.totalEnemiesKilled = sources.kills->totalEnemiesKilled;
        record.bonuses = sources.kills->bonuses;
    }
    record.constructionSites = sources.constructionSites;
    record.defeatedBossIds = sources.defeatedBossIds;
    record.openedWallPassageIds = sources.openedWallPassageIds;
    if (sources.population) record.currentPopulation = *sources.population;
    record.baseLoadouts = sources.baseLoadouts;
    record.lastProductionTickUtcTicks = Clock::UtcTicks();
    record.ufoRepaired = ufoRepaired;
    return record;
}

}  // namespace DravikProgressSnapshot
