/*
 * Derives the local save paths from two process-wide folders. Nothing is cached: each path is
 * computed on request, so the data folder has to be set first, or the paths come out relative,
 * such as "Users/local.json" for an empty id.
 */
#include "App/Data/CloudSavePaths.h"

#include <string_view>

#include "GameCore/UserIdPath.h"

namespace CloudSavePaths {

namespace {

std::filesystem::path& DataFolderValue() {
    static std::filesystem::path folder;
    return folder;
}

std::filesystem::path& CacheFolderValue() {
    static std::filesystem::path folder;
    return folder;
}

}  // namespace

void SetDataFolder(const std::filesystem::path& folder) { DataFolderValue() = folder; }
const std::filesystem::path& DataFolder() { return DataFolderValue(); }
void SetCacheFolder(const std::filesystem::path& folder) { CacheFolderValue() = folder; }
// Returned by value because the fallback is a temporary; it follows a later change of the data
// folder.
std::filesystem::path CacheFolder() { return CacheFolderValue().empty() ? DataFolder() / "Cache" : CacheFolderValue(); }

std::string SanitizeUserId(std::string_view userId) { return UserIdPath::Sanitize(userId); }

std::filesystem::path UsersRoot() { return DataFolder() / "Users"; }

std::filesystem::path ProfilePath(std::string_view userId, bool binary) {
    // The extension is joined to the id before the folder is, so "ann" gives the file
    // "Users/ann.json" beside her world folder "Users/ann".
    return UsersRoot() / (SanitizeUserId(userId) + (binary ? ".bin" : ".json"));
}

std::filesystem::path WorldFolder(std::string_view userId) { return UsersRoot() / SanitizeUserId(userId); }

std::filesystem::path IndexPath(std::string_view userId, bool binary) {
    return WorldFolder(userId) / (binary ? "chunks_index.bin" : "chunks_index.json");
}

std::filesystem::path ChunksFolder(std::string_view userId) { return WorldFolder(userId) / "chunks"; }

std::filesystem::path LocalCoverPath(std::string_view userId) { return WorldFolder(userId) / LocalCoverFilename; }

}  // namespace CloudSavePaths
