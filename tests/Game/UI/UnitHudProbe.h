// The tests' view of a unit's HUD: its module upgrade panel.
// Rule: read-only; the tests drive the object through what the game calls.
#pragma once

#include "Game/UI/UnitHud.h"

// The tests' view of a unit's HUD: its module upgrade panel.
struct UnitHudProbe {
    static BonusPanel* ModuleUpgradePanel(const UnitHud& o) { return o.moduleUpgradePanel.Get(); }
};
