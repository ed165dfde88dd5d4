/*
 * Flattens the session's live state into one plain record. Each source is checked on its own, so a
 * missing one leaves its fields at their defaults and a partly equipped session can still be
 * saved.
 */
#include "Game/Common/PlayerProgressSaveData.h"

#include "Engine/Core/Clock.h"

namespace DravikProgressSnapshot {

PlayerProgressSaveData Create(Vec2 logicalPosition, const ProgressSnapshotSources& sources, bool ufoRepaired) {
    PlayerProgressSaveData record;
    record.logicalX = logicalPosition.x;
    record.logicalZ = logicalPosition.y;
    // The record itself starts at tier 0; a snapshot without a loadout says 1 instead.
    record.chassisTier = 1;
    if (sources.loadout) {
        record.moduleTiers = sources.loadout->moduleTiers;
        record.chassisTier = sources.loadout->chassisTier;
    }
    // A health whose maximum is not yet known counts as full rather than dividing by zero.
    if (sources.health && sources.health->max > 0)
        record.currentHpFraction = sources.health->current / sources.health->max;
    if (const auto* kills = sources.killProgression) {
        record.totalEnemiesKilled = kills->TotalEnemiesKilled();
        record.bonuses = kills->Bonuses();
    }
    record.constructionSites = sources.constructionSites;
    // Emplacing makes the list present even when it is empty, which keeps "no boss defeated" apart
    // from "no service"; the wall passages work alike.
    if (const auto* bosses = sources.bossProgression)
        record.defeatedBossIds.emplace(bosses->DefeatedBossIds().begin(), bosses->DefeatedBossIds().end());
    if (const auto* passages = sources.wallPassageProgression)
        record.openedWallPassageIds.emplace(passages->OpenedPassageIds().begin(), passages->OpenedPassageIds().end());
    if (sources.population) record.currentPopulation = *sources.population;
    record.baseLoadouts = sources.baseLoadouts;
    record.lastProductionTickUtcTicks = Clock::UtcTicks();
    record.ufoRepaired = ufoRepaired;
    return record;
}

}  // namespace DravikProgressSnapshot
