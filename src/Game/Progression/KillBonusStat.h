// The formula that every vehicle and module stat goes through, over the kill-bonus stats.
#pragma once

#include "GameCore/KillBonusStat.h"

namespace StatProgressionFormula {
// (base + kill bonus) x tier multiplier x VIP multiplier.
inline float Effective(float base, float killBonus, float currentTierMultiplier, float vipMultiplier) {
    return (base + killBonus) * currentTierMultiplier * vipMultiplier;
}
}  // namespace StatProgressionFormula
