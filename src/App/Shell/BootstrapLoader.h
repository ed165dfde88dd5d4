// The boot scene's one component: installs the configuration override when one is set, then loads the main scene,
// which replaces the boot scene.
// Rule: a main scene that cannot be loaded is only logged.
#pragma once

#include <string>

#include "Engine/Scene/Component.h"

class BootstrapLoader : public Component {
public:
    static constexpr const char* MainSceneAddress = "Scenes/Main";

    void Describe(Fields& fields) override { fields("configOverride", configOverride); }

    // The settings asset of an override configuration; empty for none.
    std::string configOverride;

protected:
    void OnStart() override;
};
