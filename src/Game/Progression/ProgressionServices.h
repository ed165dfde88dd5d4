// The session's long-term progress: kills and kill bonuses, the world tier that follows the vehicle level, the
// opened wall passages and the defeated bosses. Each is restored from the progress record at start and handed back
// to it through the progress snapshot.
// Rule: the sets only grow during a session; restoring raises no event.
#pragma once

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Engine/Core/Event.h"
#include "Engine/Scene/Component.h"
#include "Game/Progression/KillBonusStat.h"

// The saved per-stat bonuses of the progress record.
struct KillBonusesSaveData {
    float maxHp = 0, hpRegen = 0, thresherPower = 0, drillPower = 0, sawPower = 0, laserTurret = 0, missileTurret = 0,
          droneDamage = 0;
};

// What the kill progression restores from the progress record.
struct KillProgressSaveData {
    int totalEnemiesKilled = 0;
    std::optional<KillBonusesSaveData> bonuses;
};

// The saved kill count and the accumulated bonus of each stat.
class PersistentProgressionService : public Component {
public:
    // Without a record everything is 0. No event.
    void Init(const KillProgressSaveData* saved);
    // Counts a kill and adds its bonus; reports the grant only when positive.
    void RegisterKill(KillBonusStat stat, float amount);
    void RegisterKillsBatch(KillBonusStat stat, float totalAmount, int killCount);
    // Adds a bonus without a kill and without an event.
    void AddBonus(KillBonusStat stat, float amount);
    void NotifyBonusesChanged() { onKillCountChanged.Raise(); }
    float GetBonus(KillBonusStat stat) const;
    KillBonusesSaveData Bonuses() const;

    float MaxHpKillBonus() const { return maxHpBonus; }
    float HpRegenKillBonus() const { return hpRegenBonus; }
    float ThresherPowerKillBonus() const { return thresherPowerBonus; }
    float DrillPowerKillBonus() const { return drillPowerBonus; }
    float SawPowerKillBonus() const { return sawPowerBonus; }
    float LaserTurretKillBonus() const { return laserTurretBonus; }
    float MissileTurretKillBonus() const { return missileTurretBonus; }
    float DroneDamageKillBonus() const { return droneDamageBonus; }

    // The kills counted in this save.
    int TotalEnemiesKilled() const { return totalEnemiesKilled; }

    Event<> onKillCountChanged;
    Event<KillBonusStat, float> onBonusGranted;

private:
    float* Field(KillBonusStat stat);

    int totalEnemiesKilled = 0;
    float maxHpBonus = 0, hpRegenBonus = 0, thresherPowerBonus = 0, drillPowerBonus = 0, sawPowerBonus = 0,
          laserTurretBonus = 0, missileTurretBonus = 0, droneDamageBonus = 0;
};

// The world tier, 1..10, one step per ten vehicle levels.
class WorldProgressionService : public Tracked {
public:
    static constexpr int DravikLevelPerWorldTier = 10;

    // Follows the level the function gives; call Recalculate whenever it may have changed.
    explicit WorldProgressionService(std::function<int()> dravikLevel);
    void Recalculate();
    int WorldTier() const { return worldTier; }

    Event<int> onWorldTierChanged;

private:
    std::function<int()> dravikLevel;
    int worldTier = 1;
};

// The wall passages the player has opened.
class WallPassageProgressionService : public Component {
public:
    void Init(const std::optional<std::vector<int>>& openedWallPassageIds);
    // Takes over ids kept in older chunk saves; no event.
    void ImportOpened(const std::optional<std::vector<int>>& ids);
    bool IsOpened(int id) const { return openedPassageIds.contains(id); }
    void RegisterOpened(int id);
    const std::set<int>& OpenedPassageIds() const { return openedPassageIds; }

    Event<int> onPassageOpened;

private:
    std::set<int> openedPassageIds;
};

// The defeated bosses, by canonical id.
class BossProgressionService : public Component {
public:
    // "BigMutantGhoul" is stored and compared as "MutantBoss"; every other id is its own canonical form.
    static std::string CanonicalId(const std::string& bossId);

    void Init(const std::optional<std::vector<std::string>>& defeatedBossIds);
    bool IsDefeated(const std::string& bossId) const;
    void RegisterBossKill(const std::string& bossId);
    const std::set<std::string>& DefeatedBossIds() const { return defeatedBossIds; }

    Event<std::string> onBossDefeated;

private:
    std::set<std::string> defeatedBossIds;
};
