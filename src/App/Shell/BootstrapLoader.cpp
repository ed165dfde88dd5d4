#include "App/Shell/BootstrapLoader.h"

#include "App/Shell/AppConfig.h"
#include "Engine/Assets/SceneLoader.h"
#include "Engine/Assets/Settings.h"
#include "Engine/Core/Log.h"

REGISTER_COMPONENT(BootstrapLoader);

void BootstrapLoader::OnStart() {
    if (!configOverride.empty()) {
        if (auto config = Settings::Load<AppConfig>(configOverride))
            ActiveGameConfigOverride::value = std::make_shared<const AppConfig>(std::move(*config));
        else
            Log::Error("[BootstrapLoader] The configuration override {} was not found", configOverride);
    }
    if (!SceneLoader::Load(MainSceneAddress))
        Log::Error("[BootstrapLoader] Failed to load main scene: {}", MainSceneAddress);
}
