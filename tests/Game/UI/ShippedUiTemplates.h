// The game's interface registry as shipped: the settings asset "Game/UiTemplateConfig", which the game feature reads.
#pragma once

#include <optional>

#include "Engine/Assets/Settings.h"
#include "GameCore/UiTemplateConfig.h"

inline std::optional<UiTemplateConfig> LoadUiTemplates() {
    return Settings::Load<UiTemplateConfig>("Game/UiTemplateConfig");
}
