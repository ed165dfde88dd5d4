// VIP perks inside play: the daily warm-up that raises damage and harvest power by half, and the double-loot and
// double-kill-bonus rolls with a pity rule that makes long runs of misses impossible.
// Rule: the miss streaks live for the session only; the warm-up runs on the UTC clock, so it also ends while closed.
#pragma once

#include <chrono>
#include <cstdint>

#include "Engine/Core/Event.h"
#include "Engine/Core/Math.h"
#include "Engine/Scene/Component.h"
#include "Game/Progression/KillBonusStat.h"

struct VipGamePerks {
    float doubleLootChancePercent = 0;
    float doubleKillBonusChancePercent = 0;
    float warmUpMinutes = 0;
    float populationGrowthBonusPercent = 0;
    float foodProductionBonusPercent = 0;
    float storageCapacityBonusPercent = 0;
    float harvestSpeedPercent = 0;
    float movementSpeedPercent = 0;
    float pickupRadiusAdd = 0;
    float discountPercent = 0;
};

class VipBonusService : public Component {
public:
    static constexpr float WarmUpDamageBonusPercent = 50;
    static constexpr float SoftPityStartMultiplier = 2;
    static constexpr float HardPityCapMultiplier = 5;

    // Replaces the perks; streaks and warm-up stay.
    void SetPerks(const VipGamePerks& perks) { current = perks; }
    const VipGamePerks& Current() const { return current; }
    // Starts (or restarts, not extends) the warm-up for the minutes from now.
    void ActivateWarmUp(float minutes);
    bool IsWarmUpActive() const;
    // The time left of the warm-up, in UTC ticks of 100 ns; zero when it is over.
    using TickSpan = std::chrono::duration<int64_t, std::ratio<1, 10'000'000>>;
    TickSpan WarmUpRemaining() const;
    // 1.5 during the warm-up, else 1.
    float DamageMultiplier() const;
    bool RollDoubleLoot(Vec3 worldPosition);
    bool RollDoubleKillBonus(KillBonusStat stat, float amount, Vec3 worldPosition);

    static bool RollWithPity(float basePercent, int& missStreak);
    static float GetEffectiveChancePercent(float basePercent, int missStreak);

    Event<Vec3> onDoubleLootTriggered;
    Event<KillBonusStat, float, Vec3> onDoubleKillBonusTriggered;

private:
    VipGamePerks current;
    int64_t warmUpExpiresUtc = INT64_MIN;
    int doubleLootMissStreak = 0;
    int doubleKillBonusMissStreak = 0;
};
