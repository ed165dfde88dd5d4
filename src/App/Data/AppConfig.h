// The application's configuration: the game configuration that names the balance root, the registry of interface
// templates, and the folder of the meta layer's content documents. The boot scene may install an override; the
// root otherwise reads the settings asset "DefaultAppConfig".
// Rule: every reader tolerates no configuration: no registry, no game configuration, and content under "Content".
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Engine/Scene/Fields.h"
#include "GameCore/GameConfig.h"
#include "GameCore/UiTemplateConfig.h"

struct AppConfig {
    static constexpr const char* DefaultAssetPath = "DefaultAppConfig";

    std::string gameId;
    GameConfig gameConfig;
    // The play session's own registry of interface templates: the settings asset named by the game
    // configuration's "uiTemplates", read when the configuration loads.
    std::string gameUiTemplates = "Game/UiTemplateConfig";
    UiTemplateConfig gameUiTemplateConfig;
    // The meta layer's registry.
    UiTemplateConfig uiTemplateConfig;
    std::string contentResourcesRoot = "Content";

    void Describe(Fields& fields);

    // A configuration settings asset with the game's registry read; none when it is missing or broken (either
    // logs an error naming the file).
    static std::shared_ptr<const AppConfig> Load(std::string_view settingsPath);
    // The settings asset "DefaultAppConfig".
    static std::shared_ptr<const AppConfig> LoadDefault() { return Load(DefaultAssetPath); }
};

// The configuration installed by the boot scene before the main scene loads; empty by default.
struct ActiveGameConfigOverride {
    static inline std::shared_ptr<const AppConfig> value;
};

namespace AppConfigExtensions {

inline constexpr std::string_view DefaultContentRoot = "Content";

// root + "/" + name, where the root is the configuration's content root, or "Content" without one or when empty.
std::string ContentPath(const AppConfig* config, std::string_view name);

}  // namespace AppConfigExtensions
