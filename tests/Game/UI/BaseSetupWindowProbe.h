// The tests' view of the base window: its cards, tabs and selection.
// Rule: read-only; the tests drive the object through what the game calls.
#pragma once

#include "Game/UI/BaseSetupWindow.h"

// The tests' view of the base window: its cards, tabs and selection.
struct BaseSetupWindowProbe {
    static const std::vector<Ref<BuildingButton>>& BuildingButtons(const BaseSetupWindow& o) {
        return o.buildingButtons;
    }
    static BuildingButton* SelectedButton(const BaseSetupWindow& o) { return o.selectedButton.Get(); }
    static const std::optional<std::string>& SelectedSiteId(const BaseSetupWindow& o) { return o.selectedSiteId; }
    static const std::vector<Ref<BaseTabButton>>& TabButtons(const BaseSetupWindow& o) { return o.tabButtons; }
};
