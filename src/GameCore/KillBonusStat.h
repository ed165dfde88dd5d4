// The eight vehicle stats that kill bonuses raise. The meta layer's theme names them too, so they live here.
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
