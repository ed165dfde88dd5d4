// Save snapshots: a user's whole local save (profile, chunk index, chunk files, cover) packed into one zip archive
// with a manifest, unpacked and checked in a temporary folder, and applied over the local save by staging it and
// swapping it in with backups, so that a failure leaves the user's files as they were.
// Rule: errors are returned as texts, never thrown; the caller of PeekAndValidate removes the extract folder.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "Engine/Storage/Storage.h"

struct CloudSaveManifest {
    std::string version;
    std::string appVersion;
    float playTime = 0;
    int32_t revision = 0;
    std::string createdUtc;  // ISO 8601 with seven fractional digits and "Z"
    std::string userId;
};

namespace CloudSaveArchive {

inline constexpr size_t MaxSnapshotBytes = 3'145'728;
// The most that a snapshot may unpack to, whatever its packed size.
inline constexpr uint64_t MaxUnpackedBytes = 256ull << 20;
inline constexpr int TransientIoMaxAttempts = 5;
inline constexpr int TransientIoRetryDelayMs = 200;

struct PackResult {
    std::optional<Bytes> data;
    std::optional<CloudSaveManifest> manifest;
    std::string error;

    bool Success() const { return data.has_value() && error.empty(); }
};

struct UnpackResult {
    std::optional<CloudSaveManifest> manifest;
    std::string profileJson;
    std::string error;

    bool Success() const { return error.empty() && !profileJson.empty(); }
};

PackResult Pack(const std::string& userId, float playTime, int32_t revision, bool useBinaryLocalFiles,
                bool enforceSizeLimit);
// Unpacks into a new folder under the cache folder (returned through extractDir once created) and checks the
// profile; an old profile comes back as its reset text.
UnpackResult PeekAndValidate(const Bytes& zipBytes, std::filesystem::path& extractDir, bool enforceSizeLimit);
// Replaces the user's profile and world folder by the unpacked snapshot; none on success, else the error.
std::optional<std::string> ApplyExtracted(const std::filesystem::path& extractDir, const std::string& userId,
                                          const std::string& profileJson, bool useBinaryLocalFiles);
// Deletes the folder with everything in it; errors are ignored.
void CleanupExtract(const std::filesystem::path& extractDir);
// The play time of the local profile's statistics; 0 without a readable profile or section.
float PeekLocalPlayTime(const std::string& userId, bool useBinaryLocalFiles);
bool LocalProfileExists(const std::string& userId, bool useBinaryLocalFiles);

// The wait between attempts of a move that failed; tests set it to 0.
void SetRetryDelayMs(int milliseconds);

// The manifest's JSON text, and its reader (none when the text is not a manifest object).
std::string ManifestToJson(const CloudSaveManifest& manifest);
std::optional<CloudSaveManifest> ManifestFromJson(const std::string& text);
// Ticks as "2024-05-01T10:20:30.1234567Z".
std::string IsoUtc(int64_t utcTicks);

}  // namespace CloudSaveArchive
