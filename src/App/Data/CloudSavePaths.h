// Where a user's save lives under the persistent data folder, and the entry names of a save snapshot.
// Rule: every user id reaches a path through SanitizeUserId, so an id can never name a file outside "Users".
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace CloudSavePaths {

inline constexpr const char* SnapshotFilename = "dravik_main";
inline constexpr const char* ManifestEntry = "manifest.json";
inline constexpr const char* ProfileEntry = "profile.json";
inline constexpr const char* IndexEntry = "chunks_index.json";
inline constexpr const char* ChunksFolderEntry = "chunks/";
inline constexpr const char* CoverEntry = "cover.png";
inline constexpr const char* LocalCoverFilename = "cover.jpg";

// The persistent data folder, set by the application at start (and by tests).
void SetDataFolder(const std::filesystem::path& folder);
const std::filesystem::path& DataFolder();
// The engine's temporary cache folder, where snapshots are unpacked; the data folder's "Cache" by default.
void SetCacheFolder(const std::filesystem::path& folder);
std::filesystem::path CacheFolder();

// "local" for an empty id; every character that cannot stand in a portable file name (control characters and
// < > : " / \ | ? *) becomes "_", and so do the names "." and "..". The world save store names folders the same way.
std::string SanitizeUserId(std::string_view userId);

std::filesystem::path UsersRoot();
std::filesystem::path ProfilePath(std::string_view userId, bool binary);
std::filesystem::path WorldFolder(std::string_view userId);
std::filesystem::path IndexPath(std::string_view userId, bool binary);
std::filesystem::path ChunksFolder(std::string_view userId);
std::filesystem::path LocalCoverPath(std::string_view userId);

}  // namespace CloudSavePaths
