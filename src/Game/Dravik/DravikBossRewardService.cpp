/*
 * Walks the balance's bosses, looks up the reward line of each defeated one not yet settled,
 * records the boss and then upgrades the loadout. The settled set is the only lasting state,
 * seeded from the save and written back by ToSaveData.
 */
#include "Game/Dravik/DravikBossRewardService.h"

#include <stdexcept>

#include "Game/Dravik/DravikLoadout.h"
#include "Game/Progression/ProgressionServices.h"
#include "Game/WorldGen/FixedWorldBalance.h"

DravikBossRewardService::DravikBossRewardService(const DravikFixedWorldBalance* balance,
                                                 const BossProgressionService* bosses, DravikLoadout* loadout,
                                                 const ModuleRegistry* modules, const DravikBossRewardSaveData* saved)
    : balance(balance), bosses(bosses), loadout(loadout), modules(modules) {
    if (saved) settled.insert(saved->settledBossIds.begin(), saved->settledBossIds.end());
}

DravikBossRewardSaveData DravikBossRewardService::ToSaveData() const {
    return {std::vector<std::string>(settled.begin(), settled.end())};  // a std::set is already ascending
}

bool DravikBossRewardService::ResolvePending() {
    if (resolving) return false;
    resolving = true;
    // Clears the flag on every way out, including the early return and the throw below.
    struct Clear {
        bool& flag;
        ~Clear() { flag = false; }
    } clear{resolving};

    bool any = false;
    if (!balance || !balance->bosses || !bosses) return false;
    for (const DravikFixedBoss& boss : *balance->bosses) {
        if (!bosses->IsDefeated(boss.bossId) || settled.contains(boss.bossId)) continue;
        const ModuleLine* line = nullptr;
        if (boss.rewardLineId && !boss.rewardLineId->empty()) {
            line = modules ? modules->Find(*boss.rewardLineId) : nullptr;
            if (!line) throw std::runtime_error("Missing boss reward module");
        }
        // Recorded after the lookup, so a throw leaves this boss pending, and before the upgrade,
        // so it already counts as settled while the loadout changes. A boss without a reward line
        // is settled too.
        settled.insert(boss.bossId);
        any = true;
        if (line && loadout) loadout->UpgradeFree(*line);  // at the last tier nothing is gained; still settled
    }
    return any;
}
