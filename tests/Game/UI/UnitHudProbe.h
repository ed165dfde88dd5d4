// The tests' view of a unit's HUD: its health bar, the value text over it and its module upgrade panel.
// Rule: read-only; the tests drive the object through what the game calls.
#pragma once

#include "Game/UI/UnitHud.h"

// The tests' view of a unit's HUD: its health bar, the value text over it and its module upgrade panel.
struct UnitHudProbe {
    static Slider* HpBar(const UnitHud& o) { return o.hpBar.Get(); }
    static Label* ValueText(const UnitHud& o) { return o.valueText.Get(); }
    static BonusPanel* ModuleUpgradePanel(const UnitHud& o) { return o.moduleUpgradePanel.Get(); }
};
