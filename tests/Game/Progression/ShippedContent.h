// The shipped balance documents, read through their real loaders from the nearest assets folder.
#pragma once

#include <filesystem>

#include "GameCore/BalanceResources.h"
#include "GameCore/GameConfig.h"

inline std::filesystem::path ShippedAssetsFolder() {
    auto folder = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    for (; !folder.empty() && folder != folder.root_path(); folder = folder.parent_path())
        if (std::filesystem::exists(folder / "assets/Balance/Dravik/ModuleRegistry.json")) return folder / "assets";
    return "assets";
}

inline std::string ShippedPath(const char* name) { return GameConfigExtensions::BalancePath(nullptr, name); }
