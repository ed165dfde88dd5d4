// The tests' view of the chunk store: the world folder it keeps its files in, which the game reaches only through
// the store's own folders and files.
// Rule: read-only; the tests save and load through the store's own calls.
#pragma once

#include <filesystem>

#include "Game/Chunks/WorldSaveService.h"

struct WorldSaveServiceProbe {
    static const std::filesystem::path& WorldFolder(const WorldSaveService& o) { return o.worldFolderPath; }
};
