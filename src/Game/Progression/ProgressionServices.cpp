/*
 * Keeps the running totals and sets of a session's progress and tells listeners when they change.
 * Restoring replaces the stored state silently, while registering stores first and raises
 * afterwards, so a listener that reads back sees the new state. The world tier is not restored but
 * derived from the vehicle level on request.
 */
#include "Game/Progression/ProgressionServices.h"

#include <algorithm>

void PersistentProgressionService::Init(const KillProgressSaveData* saved) {
    totalEnemiesKilled = saved ? saved->totalEnemiesKilled : 0;
    // A record without bonuses still restores its kill count and sets each bonus to 0.
    KillBonusesSaveData b = saved && saved->bonuses ? *saved->bonuses : KillBonusesSaveData{};
    maxHpBonus = b.maxHp, hpRegenBonus = b.hpRegen, thresherPowerBonus = b.thresherPower;
    drillPowerBonus = b.drillPower, sawPowerBonus = b.sawPower, laserTurretBonus = b.laserTurret;
    missileTurretBonus = b.missileTurret, droneDamageBonus = b.droneDamage;
}

// The one mapping from stat to storage, shared by reads and writes; a value outside the cases
// gives null, which callers check.
float* PersistentProgressionService::Field(KillBonusStat stat) {
    switch (stat) {
        case KillBonusStat::MaxHp: return &maxHpBonus;
        case KillBonusStat::HpRegen: return &hpRegenBonus;
        case KillBonusStat::ThresherPower: return &thresherPowerBonus;
        case KillBonusStat::DrillPower: return &drillPowerBonus;
        case KillBonusStat::SawPower: return &sawPowerBonus;
        case KillBonusStat::LaserTurret: return &laserTurretBonus;
        case KillBonusStat::MissileTurret: return &missileTurretBonus;
        case KillBonusStat::DroneDamage: return &droneDamageBonus;
    }
    return nullptr;
}

void PersistentProgressionService::RegisterKill(KillBonusStat stat, float amount) {
    RegisterKillsBatch(stat, amount, 1);
}

// The amount is the sum for the whole batch and is not multiplied by the count. Kills count even
// when the amount is 0, and the count event comes before the grant event.
void PersistentProgressionService::RegisterKillsBatch(KillBonusStat stat, float totalAmount, int killCount) {
    totalEnemiesKilled += killCount;
    if (float* field = Field(stat)) *field += totalAmount;
    onKillCountChanged.Raise();
    if (totalAmount > 0) onBonusGranted.Raise(stat, totalAmount);
}

// Listeners hear nothing of this until NotifyBonusesChanged is called.
void PersistentProgressionService::AddBonus(KillBonusStat stat, float amount) {
    if (amount == 0) return;
    if (float* field = Field(stat)) *field += amount;
}

float PersistentProgressionService::GetBonus(KillBonusStat stat) const {
    const float* field = const_cast<PersistentProgressionService*>(this)->Field(stat);
    return field ? *field : 0;
}

KillBonusesSaveData PersistentProgressionService::Bonuses() const {
    // Filled by position, so the order must match the fields of KillBonusesSaveData.
    return {maxHpBonus,    hpRegenBonus,     thresherPowerBonus, drillPowerBonus,
            sawPowerBonus, laserTurretBonus, missileTurretBonus, droneDamageBonus};
}

WorldProgressionService::WorldProgressionService(std::function<int()> level) : dravikLevel(std::move(level)) {
    // Sets the starting tier before anyone can subscribe, so listeners have to read WorldTier()
    // for it.
    Recalculate();
}

void WorldProgressionService::Recalculate() {
    int level = dravikLevel ? dravikLevel() : 1;
    // Levels 1 to 9 give tier 1, level 10 gives 2, and from level 90 on it stays at 10. A falling
    // level lowers the tier again.
    int tier = std::clamp(level / DravikLevelPerWorldTier + 1, 1, 10);
    if (tier == worldTier) return;
    worldTier = tier;
    onWorldTierChanged.Raise(tier);
}

void WallPassageProgressionService::Init(const std::optional<std::vector<int>>& openedWallPassageIds) {
    openedPassageIds.clear();
    ImportOpened(openedWallPassageIds);
}

void WallPassageProgressionService::ImportOpened(const std::optional<std::vector<int>>& ids) {
    if (ids) openedPassageIds.insert(ids->begin(), ids->end());
}

void WallPassageProgressionService::RegisterOpened(int id) {
    // The insert reports whether the id is new, so opening a passage twice raises one event.
    if (openedPassageIds.insert(id).second) onPassageOpened.Raise(id);
}

std::string BossProgressionService::CanonicalId(const std::string& bossId) {
    return bossId == "BigMutantGhoul" ? "MutantBoss" : bossId;
}

void BossProgressionService::Init(const std::optional<std::vector<std::string>>& ids) {
    defeatedBossIds.clear();
    if (ids)
        for (const auto& id : *ids)
            if (!id.empty()) defeatedBossIds.insert(CanonicalId(id));
}

bool BossProgressionService::IsDefeated(const std::string& bossId) const {
    return !bossId.empty() && defeatedBossIds.contains(CanonicalId(bossId));
}

void BossProgressionService::RegisterBossKill(const std::string& bossId) {
    std::string id = CanonicalId(bossId);
    if (id.empty()) return;
    // Listeners receive the canonical id, not necessarily the one passed in, and only for the
    // first kill.
    if (defeatedBossIds.insert(id).second) onBossDefeated.Raise(id);
}
