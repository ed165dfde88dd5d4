// The meta layer's door to the running play session: what rewards, the market, VIP and the battle pass ask of the
// game and give to it. Every operation has a defined answer without a session, so callers never test for one.
// Rule: read the vehicle's level and the economic stage at the moment of use; a session can start or end between
// two calls.
#pragma once

#include <string>

#include "App/Features/AppFeature.h"
#include "Game/Dravik/DravikLoadout.h"
#include "Game/Progression/KillBonusStat.h"

class GameFeature : public VantleBehaviour, public IAppFeature {
public:
    using VantleBehaviour::Initialize;

    // A play session object exists.
    virtual bool HasGame() const = 0;
    // A session exists and is fully initialised.
    virtual bool IsGameReady() const = 0;
    // The vehicle's level; 1 without a session.
    virtual int GetDravikLevel() const = 0;
    // Whether the session offers the resource at its economic stage; false without a session.
    virtual bool IsEconomicResourceAvailable(const std::string& resourceId) const = 0;
    // The session's VIP warm-up state; false without a session.
    virtual bool IsVipWarmUpActive() const = 0;
    // One free tier of a module line; NotFound without a session.
    virtual UpgradeResult TryApplyModuleUpgradeKit(const std::string& lineId) = 0;
    // One free chassis tier; AlreadyMaxTier without a session.
    virtual ChassisUpgradeResult TryApplyChassisUpgradeKit() = 0;
    // Boosts every vehicle parameter; nothing without a session.
    virtual void ApplyPremiumParametersBoost(float percent) = 0;
    virtual void ApplyKillBonusPercent(KillBonusStat stat, float percent) = 0;
    virtual void ApplyKillBonusAmount(KillBonusStat stat, float amount) = 0;
    // A weighted stat whose module line is installed; MaxHp without a session.
    virtual KillBonusStat PickEligibleKillBonusStat() const = 0;
    // The session's grant for that percent of the stat; amount 0 and false without a session.
    virtual bool TryComputeKillBonusAmount(KillBonusStat stat, float percent, float& amount) const = 0;
};
