// What the meta layer's features ask of the play session and hand to it: the bridge feature (GameFeature, at the
// application root) implements it, and the features find it in the registry as any other feature.
// Rule: the questions have neutral answers while there is no session.
#pragma once

#include <optional>
#include <string>

#include "Game/Dravik/DravikLoadout.h"
#include "Game/Progression/KillBonusStat.h"
#include "GameCore/QuestWorldSnapshot.h"

class EventMessenger;
struct SaveStreak;

// The events that Events() raises.
enum class GameEventType { _First = 1000, DravikSpawned = 1001, DravikDied = 1002 };

class IGameFeature {
public:
    virtual ~IGameFeature() = default;

    // The session's events (DravikSpawned, DravikDied); none before the bridge has made them.
    virtual EventMessenger* Events() const = 0;
    virtual bool HasGame() const = 0;
    virtual bool IsGameReady() const = 0;
    virtual bool IsVipWarmUpActive() const = 0;
    virtual int GetDravikLevel() const = 0;
    virtual int GetMaxModuleTier() const = 0;
    // A fresh snapshot of the running session for the quests; none without a session.
    virtual std::optional<QuestWorldSnapshot> BuildQuestWorldSnapshot() const = 0;
    virtual bool IsEconomicResourceAvailable(const std::string& resourceId) const = 0;
    virtual bool TryComputeKillBonusAmount(KillBonusStat stat, float percent, float& amount) const = 0;
    virtual KillBonusStat PickEligibleKillBonusStat() const = 0;
    virtual bool CanApplyModuleUpgradeKit(const std::string& lineId) const = 0;
    virtual bool CanApplyBuildingUpgradeKit(const std::string& lineId) const = 0;
    virtual bool CanApplyChassisUpgradeKit() const = 0;

    virtual UpgradeResult TryApplyModuleUpgradeKit(const std::string& lineId) = 0;
    virtual ChassisUpgradeResult TryApplyChassisUpgradeKit() = 0;
    virtual void ApplyPremiumParametersBoost(float percent) = 0;
    virtual void ApplyKillBonusPercent(KillBonusStat stat, float percent) = 0;
    virtual void ApplyKillBonusAmount(KillBonusStat stat, float amount) = 0;

    // The developer tools' switch that holds every save back.
    virtual bool IsSavingDisabled() const = 0;
    // How the writes of the world's chunk files and their index have fared; none without a world.
    virtual const SaveStreak* WorldSaveFailures() const = 0;
    // Renders the save's cover card; false when it cannot now.
    virtual bool TryRenderSaveCover() = 0;
    // The windows that the meta HUD's modules and bases buttons open.
    virtual void OpenModulesWindow() = 0;
    virtual void OpenBaseSetupWindow() = 0;
};
