#include "App/Shell/AppConfig.h"

#include <nlohmann/json.hpp>

#include "Engine/Assets/AssetPaths.h"
#include "Engine/Assets/Settings.h"
#include "Engine/Assets/TemplateFields.h"
#include "Engine/Core/Log.h"

void AppConfig::Describe(Fields& fields) {
    fields("gameId", gameId);
    fields.Record("gameConfig", [this](Fields& inner) {
        inner("gameId", gameConfig.gameId)("balanceResourcesRoot", gameConfig.balanceResourcesRoot)("uiTemplates",
                                                                                                    gameUiTemplates);
    });
    fields("uiTemplateConfig", uiTemplateConfig)("contentResourcesRoot", contentResourcesRoot);
}

std::shared_ptr<const AppConfig> AppConfig::Load(std::string_view settingsPath) {
    auto config = Settings::Load<AppConfig>(settingsPath);
    if (!config) return nullptr;
    if (!config->gameUiTemplates.empty()) {
        auto text = AssetPaths::ReadText(config->gameUiTemplates);
        auto json = text ? nlohmann::ordered_json::parse(*text, nullptr, false) : nlohmann::ordered_json();
        if (!json.is_object()) {
            Log::Error("[AppConfig] {}: the game's interface registry is missing or not a JSON object",
                       config->gameUiTemplates);
        } else {
            try {
                TemplateFields::ReadRecord(json, config->gameUiTemplateConfig, config->gameUiTemplates);
            } catch (const std::exception& e) {
                Log::Error("[AppConfig] {}", e.what());
            }
        }
    }
    return std::make_shared<const AppConfig>(std::move(*config));
}

namespace AppConfigExtensions {

std::string ContentPath(const AppConfig* config, std::string_view name) {
    std::string_view root = config && !config->contentResourcesRoot.empty()
                                ? std::string_view(config->contentResourcesRoot)
                                : DefaultContentRoot;
    std::string path(root);
    path += '/';
    path += name;
    return path;
}

}  // namespace AppConfigExtensions
