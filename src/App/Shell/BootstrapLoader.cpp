/*
 * Runs at the boot scene's start and sets the override before the main scene loads, so code there
 * already finds it.
 */
#include "App/Shell/BootstrapLoader.h"

#include "App/Data/AppConfig.h"
#include "Engine/Assets/SceneLoader.h"
#include "Engine/Core/Log.h"

REGISTER_COMPONENT(BootstrapLoader);

void BootstrapLoader::OnStart() {
    if (!configOverride.empty()) {
        // A missing override keeps the previous value, and loading goes on.
        if (auto config = AppConfig::Load(configOverride))
            ActiveGameConfigOverride::value = std::move(config);
        else
            Log::Error("[BootstrapLoader] The configuration override {} was not found", configOverride);
    }
    if (!SceneLoader::Load(MainSceneAddress))
        Log::Error("[BootstrapLoader] Failed to load main scene: {}", MainSceneAddress);
}
