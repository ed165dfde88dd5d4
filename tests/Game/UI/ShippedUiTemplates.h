// The game's interface registry as shipped ("Game/UiTemplates.json"), read from the asset folder set in AssetPaths.
#pragma once

#include <nlohmann/json.hpp>

#include <optional>

#include "Engine/Assets/AssetPaths.h"
#include "Engine/Assets/TemplateFields.h"
#include "GameCore/UiTemplateConfig.h"

inline std::optional<UiTemplateConfig> LoadUiTemplates() {
    auto text = AssetPaths::ReadText("Game/UiTemplates.json");
    if (!text) return std::nullopt;
    UiTemplateConfig config;
    TemplateFields::ReadRecord(nlohmann::ordered_json::parse(*text), config, "Game/UiTemplates.json");
    return config;
}
