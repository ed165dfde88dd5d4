// The tests' view of a spot's HUD: the title and countdown it shows (empty before its texts are found) and when the
// cooldown it counts down ends.
// Rule: read-only; the tests set the HUD through its own calls.
#pragma once

#include <cstdint>
#include <string>

#include "Engine/Ui/Label.h"
#include "Game/Chunks/ResourceSpotHud.h"

struct ResourceSpotHudProbe {
    static std::string TitleText(const ResourceSpotHud& o) { return o.titleText ? o.titleText->Text() : std::string(); }
    static std::string CooldownText(const ResourceSpotHud& o) {
        return o.cooldownText ? o.cooldownText->Text() : std::string();
    }
    static int64_t CooldownEndUnixSeconds(const ResourceSpotHud& o) { return o.cooldownEndUnixSeconds; }
};
