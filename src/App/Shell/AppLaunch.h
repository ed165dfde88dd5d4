// What the program and the developer driver do before and after the engine runs the real application: take the
// data folder (a second copy is refused with one line saying so), point the saves at it, load the boot scene, and
// tell when the play session is loaded and what it shows.
// Rule: hold the returned lock for as long as the application runs.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <filesystem>
#include <optional>
#include <string>

#include "Engine/Core/Math.h"
#include "Engine/Platform/DataFolder.h"

namespace AppLaunch {

inline constexpr const char* BootSceneAddress = "Scenes/Boot";

// Resolves and locks the data folder and points the saves and preferences at it; none with one line in error.
std::optional<DataFolderLock> TakeDataFolder(const std::optional<std::filesystem::path>& given, std::string& error);
// Loads the boot scene and starts it, which loads the main scene with the application root before the first frame;
// false when the boot scene is missing.
bool LoadBootScene();
// The play session is loaded and the start splash is gone.
bool Ready();
// The state line: position [x, z], hp, maxHp, level, inventory, tiers and the top window's name (null for none).
nlohmann::ordered_json State();
// Places the vehicle at the logical position, for tests and screenshots; none on success, else why it could not.
std::optional<std::string> PlaceDravik(Vec2 position);
// The chunks around the vehicle are loaded.
bool DravikAreaLoaded();

}  // namespace AppLaunch
