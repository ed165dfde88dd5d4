// The eight vehicle stats that kill bonuses raise, and the formula that every vehicle and module stat goes through.
// Rule: enumeration order is the order of every walk over the stats.
#pragma once

#include <array>
#include <string_view>

#include "Vantle/Core/EnumUtils.h"

enum class KillBonusStat {
    MaxHp = 0,
    HpRegen,
    ThresherPower,
    DrillPower,
    SawPower,
    LaserTurret,
    MissileTurret,
    DroneDamage
};
inline constexpr int KillBonusStatCount = 8;

constexpr auto DescribeEnum(KillBonusStat) {
    return std::array{EnumEntry{KillBonusStat::MaxHp, "MaxHp"},
                      EnumEntry{KillBonusStat::HpRegen, "HpRegen"},
                      EnumEntry{KillBonusStat::ThresherPower, "ThresherPower"},
                      EnumEntry{KillBonusStat::DrillPower, "DrillPower"},
                      EnumEntry{KillBonusStat::SawPower, "SawPower"},
                      EnumEntry{KillBonusStat::LaserTurret, "LaserTurret"},
                      EnumEntry{KillBonusStat::MissileTurret, "MissileTurret"},
                      EnumEntry{KillBonusStat::DroneDamage, "DroneDamage"}};
}

namespace StatProgressionFormula {
// (base + kill bonus) x tier multiplier x VIP multiplier.
inline float Effective(float base, float killBonus, float currentTierMultiplier, float vipMultiplier) {
    return (base + killBonus) * currentTierMultiplier * vipMultiplier;
}
}  // namespace StatProgressionFormula
