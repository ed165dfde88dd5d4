// Settles boss rewards: each defeated boss of the fixed world balance grants one free tier of its reward line, once.
// A boss defeated before its reward existed in the save is settled on the first pass after loading.
// Rule: ResolvePending does not re-enter (a free upgrade may replace a module that is in the middle of the kill that
// triggered the pass); a reward line that the registry lacks stops the pass by throwing, and that boss is tried
// again on the next pass.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Game/Common/PlayerProgressSaveData.h"

struct DravikFixedWorldBalance;
struct ModuleRegistry;
class BossProgressionService;
class DravikLoadout;

class DravikBossRewardService {
public:
    // Any collaborator may be absent; the saved ids become settled.
    DravikBossRewardService(const DravikFixedWorldBalance* balance, const BossProgressionService* bosses,
                            DravikLoadout* loadout, const ModuleRegistry* modules,
                            const DravikBossRewardSaveData* saved);

    bool IsSettled(const std::string& bossId) const { return settled.contains(bossId); }
    // The settled ids sorted ascending.
    DravikBossRewardSaveData ToSaveData() const;
    // Settles every defeated boss not yet settled; true when one was. The caller then asks for a save.
    bool ResolvePending();

private:
    const DravikFixedWorldBalance* balance;
    const BossProgressionService* bosses;
    DravikLoadout* loadout;
    const ModuleRegistry* modules;
    std::set<std::string> settled;
    bool resolving = false;
};
