// What the running game reports outward: save requests, progress, analytics and battle-pass points. The meta layer
// implements these and hands them to the session at start; the session calls them and nothing else.
// Rule: every sink may be absent; callers check before each use.
#pragma once

#include <string>

#include "GameCore/ResourceCatalog.h"

struct QuestWorldSnapshot;

// Why the running game asks for a save; Autosave is the unimportant one.
enum class SaveTrigger { Autosave = 0, ProgressionChanged, ApplicationBackgrounded, ApplicationQuitting };

// Progress reports of the running game.
class IGameProgressSink {
public:
    virtual ~IGameProgressSink() = default;
    virtual void OnResourceCollected(GameResourceType type, int amount) = 0;
    virtual void OnEnemyKilled(const std::string& enemyId, const std::string& prefabId, const std::string& bossId) = 0;
    virtual void OnDravikRespawned() = 0;
    // An empty line id stands for the chassis.
    virtual void OnModuleUpgraded(const std::string& lineId, int newTier) = 0;
    virtual void OnModulePurchased(const std::string& lineId, int newTier) = 0;
    virtual void OnLoadoutChanged() = 0;
    virtual void OnWallPassageOpened(int passageId) = 0;
    // The boss's canonical id.
    virtual void OnBossDefeated(const std::string& bossId) = 0;
    virtual void OnConstructionSiteCompleted(const std::string& siteId) = 0;
    virtual void OnMaxHpChanged(float maxHp) = 0;
    virtual void Reconcile(const QuestWorldSnapshot& snapshot) = 0;
};

// Analytics reports of the running game.
class IGameAnalyticsSink {
public:
    virtual ~IGameAnalyticsSink() = default;
    virtual void OnConstructionSiteCompleted(const std::string& siteId, bool becomesActiveBase) = 0;
    // The line id is "chassis" for a chassis upgrade.
    virtual void OnModuleUpgraded(const std::string& lineId, int newTier, int dravikLevel) = 0;
    virtual void OnDravikDied(int dravikLevel, int worldTier) = 0;
};

enum class SeasonPointReason { KillEnemy = 0, KillBigEnemy, KillBoss };

// Battle-pass points earned in play.
class ISeasonPointsSink {
public:
    virtual ~ISeasonPointsSink() = default;
    virtual void AddPoints(int amount, SeasonPointReason reason) = 0;
};
