// Debug saves: the current local save (profile, world chunks, cover) packed into a snapshot archive and written to
// the data folder's "DebugSaves"; nine numbered slots in "DebugSaveSlots"; an archive from either unpacked,
// checked, optionally re-stamped with the running version, and applied over the signed-in user's save, after which
// the application ends so that the next start loads the imported state from scratch. Also the process exit and the
// progress wipe of the cheats panel.
// Rules: every write replaces a file whole; an apply that fails leaves the local save and the running game as they
// were, with saving allowed again. There is no public Downloads folder on the desktop, so that copy always fails
// with its error and the export names its local path.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "App/CloudSave/CloudSaveArchive.h"
#include "Engine/Storage/Storage.h"

namespace DebugSaveService {

inline constexpr const char* DebugSavesFolder = "DebugSaves";
inline constexpr const char* DebugSlotsFolder = "DebugSaveSlots";
inline constexpr int SlotCount = 9;
inline constexpr const char* PublicFolderName = "DravikSaves";
inline constexpr const char* NoPublicDownloads = "No public Downloads folder on this platform";

// Whether local files are read and written in the binary form (everything but the plain JSON save mode).
bool UseBinaryLocalFiles();
// The import/export folder and the slot folder under the data folder.
std::filesystem::path ImportFolder();
std::filesystem::path SlotsFolder();
// Creates both when missing; nothing while no data folder is set.
void EnsureFolders();

// Makes the saved state on disk current: the session's progress and chunks, then the shell's pending save.
void FlushCurrentSave();
// Packs the signed-in user's local save; an error text, empty on success.
std::string PackCurrent(Bytes& archive, std::optional<CloudSaveManifest>& manifest);
// Writes the bytes (a bare name goes into the import folder); an error text, empty on success.
std::string WriteBytesToFile(const std::filesystem::path& path, const Bytes& bytes);
std::string PackCurrentToFile(const std::filesystem::path& path);
// Export to "export_yyyyMMdd_HHmmss.zip"; path is where the file can be found.
std::string ExportToNewFile(std::filesystem::path& path);
// The copy into the device's public Downloads; false with the reason.
bool TryWriteToPublicDownloads(const Bytes& bytes, const std::string& fileName, std::string& displayPath,
                               std::string& error, const std::string& mimeType = "application/zip",
                               const std::string& folderName = PublicFolderName);

std::string SaveToSlot(int slot);
// Slot numbers are clamped to 1..9.
std::filesystem::path SlotPath(int slot);
bool SlotExists(int slot);
void LoadSlot(int slot);
// Every "*.zip" directly in the import folder, sorted by name ignoring case.
std::vector<std::filesystem::path> ListImportZips();
std::optional<CloudSaveManifest> PeekManifestFromFile(const std::filesystem::path& path);
// "3: empty", "3: (no manifest)" or "3: v1.0.0 2026-..." with " MISMATCH" for another version.
std::string FormatSlotLabel(int slot);

void ImportFromFile(const std::filesystem::path& path);
void ImportFromBytes(const Bytes& bytes);
// The version an unpacked archive was written with: the manifest's, else the chunk index's, else a chunk's.
std::optional<std::string> ResolveSaveVersion(const std::optional<CloudSaveManifest>& manifest,
                                              const std::filesystem::path& extractDir);
std::optional<std::string> ReadAppVersionFromJsonFile(const std::filesystem::path& path);
void StampAppVersionInFile(const std::filesystem::path& path, const std::string& version);
void StampChunkAppVersions(const std::filesystem::path& extractDir, const std::string& version);
void StripWorldFromExtract(const std::filesystem::path& extractDir);
void ApplyAndQuit(const std::filesystem::path& extractDir, const std::string& profileJson, bool keepChunks);

void RevealDebugSavesFolder();
void CloseDebugConsoleIfOpen();
// Creates the folder when missing, then deletes every file and sub-folder in it.
void ClearLocalProgressFiles(const std::filesystem::path& folder);
// Ends the application.
void QuitApp();

}  // namespace DebugSaveService
