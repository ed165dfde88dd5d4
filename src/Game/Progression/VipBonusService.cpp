/*
 * Keeps a timed damage warm-up and rolls two bonus chances. The warm-up is stored as an expiry
 * tick and compared with the clock on each query, so nothing has to count it down. Both rolls
 * share one pity routine, each with its own miss streak, and raise their event on a hit.
 */
#include "Game/Progression/VipBonusService.h"

#include <algorithm>
#include <cmath>

#include "Engine/Core/Clock.h"
#include "Vantle/Core/RandomUtils.h"

void VipBonusService::ActivateWarmUp(float minutes) {
    if (minutes <= 0) return;
    auto ticks = static_cast<int64_t>(std::floor(static_cast<double>(minutes) * 60.0 * Clock::TicksPerSecond));
    warmUpExpiresUtc = Clock::UtcTicks() + ticks;
}

bool VipBonusService::IsWarmUpActive() const { return Clock::UtcTicks() < warmUpExpiresUtc; }

VipBonusService::TickSpan VipBonusService::WarmUpRemaining() const {
    return TickSpan(IsWarmUpActive() ? warmUpExpiresUtc - Clock::UtcTicks() : 0);
}

float VipBonusService::DamageMultiplier() const { return IsWarmUpActive() ? 1 + WarmUpDamageBonusPercent / 100 : 1.0f; }

bool VipBonusService::RollDoubleLoot(Vec3 worldPosition) {
    if (!RollWithPity(current.doubleLootChancePercent, doubleLootMissStreak)) return false;
    onDoubleLootTriggered.Raise(worldPosition);
    return true;
}

bool VipBonusService::RollDoubleKillBonus(KillBonusStat stat, float amount, Vec3 worldPosition) {
    if (!RollWithPity(current.doubleKillBonusChancePercent, doubleKillBonusMissStreak)) return false;
    onDoubleKillBonusTriggered.Raise(stat, amount, worldPosition);
    return true;
}

bool VipBonusService::RollWithPity(float basePercent, int& missStreak) {
    // A perk that is off clears its streak, and leaving here keeps the division by the base chance
    // away from zero.
    if (basePercent <= 0) {
        missStreak = 0;
        return false;
    }
    float chance = GetEffectiveChancePercent(basePercent, missStreak);
    float roll = RandomUtils::GetInRange(0.0f, 100.0f);
    if (roll < chance) {
        missStreak = 0;
        return true;
    }
    ++missStreak;
    return false;
}

float VipBonusService::GetEffectiveChancePercent(float basePercent, int missStreak) {
    float a = 100 / basePercent;
    float misses = static_cast<float>(missStreak);
    // The average wait is 100 / base. At 10% that is 10 rolls: up to 20 misses the chance stays
    // 10%, at 35 misses t is 0.5 and the chance 10 + 90 * 0.25 = 32.5%, and from 50 misses it is
    // 100%.
    if (misses <= SoftPityStartMultiplier * a) return basePercent;
    float t = std::clamp((misses - 2 * a) / (HardPityCapMultiplier * a - 2 * a), 0.0f, 1.0f);
    return basePercent + (100 - basePercent) * std::min(1.0f, t * t);
}
