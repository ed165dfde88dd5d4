/*
 * Reads the application's settings in two stages: the main asset is filled through Describe, then
 * the interface registry it names is loaded into the same object, which is last handed out as
 * shared and const. ContentPath joins a content name to the configured root.
 */
#include "App/Data/AppConfig.h"

#include "Engine/Assets/Settings.h"
#include "Engine/Core/Log.h"

void AppConfig::Describe(Fields& fields) {
    fields("gameId", gameId);
    // "uiTemplates" sits inside the "gameConfig" record in the asset but fills AppConfig's own
    // gameUiTemplates, not a member of GameConfig.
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
        // A registry that fails to load is logged and leaves gameUiTemplateConfig at its default;
        // the configuration is still returned.
        if (auto registry = Settings::Load<UiTemplateConfig>(config->gameUiTemplates))
            config->gameUiTemplateConfig = std::move(*registry);
        else
            Log::Error("[AppConfig] The game's interface registry Resources/{} was not found", config->gameUiTemplates);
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
