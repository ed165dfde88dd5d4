/*
 * Loads the application's settings asset as a shared read-only object and builds content paths
 * under its root.
 */
#include "App/Shell/AppConfig.h"

#include "Engine/Assets/Settings.h"

void AppConfig::Describe(Fields& fields) {
    fields("gameId", gameId);
    fields.Record("gameConfig", [this](Fields& inner) {
        inner("gameId", gameConfig.gameId)("balanceResourcesRoot", gameConfig.balanceResourcesRoot);
    });
    fields("uiTemplateConfig", uiTemplateConfig)("contentResourcesRoot", contentResourcesRoot);
}

std::shared_ptr<const AppConfig> AppConfig::LoadDefault() {
    auto config = Settings::Load<AppConfig>(DefaultAssetPath);
    // A missing asset gives null, so callers have to test the result.
    if (!config) return nullptr;
    return std::make_shared<const AppConfig>(std::move(*config));
}

namespace AppConfigExtensions {

std::string ContentPath(const AppConfig* config, std::string_view name) {
    // Null config and an empty root both fall back to DefaultContentRoot; root "Data" and name
    // "a/b" give "Data/a/b".
    std::string_view root = config && !config->contentResourcesRoot.empty()
                                ? std::string_view(config->contentResourcesRoot)
                                : DefaultContentRoot;
    std::string path(root);
    path += '/';
    path += name;
    return path;
}

}  // namespace AppConfigExtensions
