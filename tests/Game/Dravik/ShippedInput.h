// Binds the input actions of the shipped settings asset, as the session does at start.
#pragma once

#include <gtest/gtest.h>

#include "Engine/Assets/AssetPaths.h"
#include "Engine/Assets/Settings.h"
#include "Game/Dravik/GameInputConfig.h"

inline void BindShippedInput() {
    auto previousRoot = AssetPaths::Root();
    AssetPaths::SetRoot(DRAVIK_BAKED_ASSETS);
    auto input = Settings::Load<GameInputConfig>(GameInputConfig::ResourcePath);
    AssetPaths::SetRoot(previousRoot);
    ASSERT_TRUE(input);
    std::string error;
    ASSERT_TRUE(InputActions::Configure(input->inputActions, error)) << error;
}
