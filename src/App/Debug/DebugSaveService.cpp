/*
 * Packs the signed-in user's local save into an archive, writes it to an export file or a slot,
 * and imports such an archive over the local save. Export and slot saving share one path: flush
 * the running game, pack, write. Loading a slot or a file leads through ImportFromBytes, which
 * unpacks and checks the archive into a temporary folder, may ask what to do about a version
 * mismatch, and hands that folder to ApplyAndQuit. Whoever ends the import must clean the folder
 * up. Functions that write report by an error text where empty means success, while imports report
 * through the log and windows.
 */
#include "App/Debug/DebugSaveService.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>

#include "App/AppVersion.h"
#include "App/Common/UserStatsFeature.h"
#include "App/Data/CloudSavePaths.h"
#include "App/Debug/DebugCheatsPanel.h"
#include "App/Features/AppFeatureProvider.h"
#include "App/Shell/AppExit.h"
#include "App/Shell/GameFeature.h"
#include "App/User/LocalUserDataProvider.h"
#include "App/User/UserProgressFeature.h"
#include "Engine/Core/Clock.h"
#include "Engine/Core/Format.h"
#include "Engine/Core/Log.h"
#include "Engine/Scene/Scene.h"
#include "Engine/Storage/Zip.h"
#include "Game/TheGame.h"
#include "Vantle/Engine/Ui/Windows/StandardWindows.h"

namespace DebugSaveService {

namespace {

// Looks the feature up afresh on each call and gives null when there is no provider, so callers
// test the result before they use it.
template <class T>
T* Feature() {
    AppFeatureProvider* features = DebugCheatsPanel::features();
    return features ? features->GetAppFeature<T>() : nullptr;
}

// An empty id stands for no user. PackCurrent and ApplyAndQuit both stop on it, since a save is
// packed from and applied to one user's files.
std::string CurrentUserId() {
    auto* progress = Feature<UserProgressFeature>();
    return progress ? progress->userId : std::string();
}

// Works byte by byte. The lambda takes unsigned char because std::tolower is undefined for
// negative values, which a plain char can hold for bytes above 127.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// The message windows of the debug saves: the cheats panel first gets out of the way.
void ShowMessage(const std::string& caption, const std::string& text) {
    CloseDebugConsoleIfOpen();
    if (StandardWindows* windows = StandardWindows::Instance()) windows->ShowMessageWindow(caption, text, {}, "");
}

// Looks only directly in "chunks", not in its sub-folders, and matches the lower-case extension
// exactly, so "a.JSON" is passed over. A folder that can't be listed gives an empty list, which
// callers treat as no chunks.
std::vector<std::filesystem::path> ChunkJsonFiles(const std::filesystem::path& extractDir) {
    std::vector<std::filesystem::path> files;
    auto entries = Storage::ListFolder(extractDir / "chunks");
    if (!entries.Ok()) return files;
    for (const auto& entry : *entries)
        if (!entry.isFolder && entry.name.ends_with(".json")) files.push_back(extractDir / "chunks" / entry.name);
    return files;
}

}  // namespace

bool UseBinaryLocalFiles() { return AppDataSaveLoadMode != DataSaveLoadMode::Json; }

std::filesystem::path ImportFolder() { return CloudSavePaths::DataFolder() / DebugSavesFolder; }
std::filesystem::path SlotsFolder() { return CloudSavePaths::DataFolder() / DebugSlotsFolder; }

void EnsureFolders() {
    // Without a data folder (a test or tool that never chose one) the folders would land wherever the process
    // runs: make nothing then.
    if (CloudSavePaths::DataFolder().empty()) return;
    Storage::CreateFolders(ImportFolder());
    Storage::CreateFolders(SlotsFolder());
}

// ExportToNewFile and SaveToSlot call this before packing, because the archive is made from the
// local files and would otherwise lack what the session has not yet written. Without a running
// game only the shell's part is flushed.
void FlushCurrentSave() {
    if (TheGame* game = TheGame::instance()) {
        game->RequestSave(SaveTrigger::ProgressionChanged);
        game->SaveChunks();
    }
    if (auto* gameFeature = Feature<GameFeature>()) gameFeature->FlushOnQuit();
}

std::string PackCurrent(Bytes& archive, std::optional<CloudSaveManifest>& manifest) {
    // Both results are emptied first, so a failed pack never leaves the caller with the data of an
    // earlier one.
    archive.clear();
    manifest.reset();
    std::string userId = CurrentUserId();
    if (userId.empty()) return "No userId";
    auto* stats = Feature<UserStatsFeature>();
    // The running session's play time is preferred; the value in the local files is the fallback
    // when the stats feature is not there.
    float playTime = stats ? static_cast<float>(stats->playTime)
                           : CloudSaveArchive::PeekLocalPlayTime(userId, UseBinaryLocalFiles());
    auto* progress = Feature<UserProgressFeature>();
    CloudSaveArchive::PackResult packed =
        CloudSaveArchive::Pack(userId, playTime, progress ? progress->revision : 0, UseBinaryLocalFiles(), false);
    // A failure without a text gets one here, because an empty return value would read as success.
    if (!packed.Success()) return packed.error.empty() ? "Pack failed" : packed.error;
    // The archive is moved out of the result to spare a copy of the whole save.
    archive = std::move(*packed.data);
    manifest = packed.manifest;
    return {};
}

std::string WriteBytesToFile(const std::filesystem::path& path, const Bytes& bytes) {
    // A path with no folder part, such as "test.zip", goes into the import folder; a path with
    // one, such as those from SlotPath, is used as it is.
    std::filesystem::path target = path.has_parent_path() ? path : ImportFolder() / path;
    if (auto status = Storage::CreateFolders(target.parent_path()); !status) return status.error;
    if (auto status = Storage::Write(target, bytes); !status) return status.error;
    Log::Info("[DebugSave] Wrote {} bytes to {}", bytes.size(), target.string());
    return {};
}

// The manifest is only needed to satisfy PackCurrent and is dropped; nothing is written when the
// pack fails.
std::string PackCurrentToFile(const std::filesystem::path& path) {
    Bytes bytes;
    std::optional<CloudSaveManifest> manifest;
    if (std::string error = PackCurrent(bytes, manifest); !error.empty()) return error;
    return WriteBytesToFile(path, bytes);
}

// The path is cleared first and set only after the local file is written, so it stays empty when
// an error text is returned.
std::string ExportToNewFile(std::filesystem::path& path) {
    path.clear();
    EnsureFolders();
    FlushCurrentSave();
    Bytes bytes;
    std::optional<CloudSaveManifest> manifest;
    if (std::string error = PackCurrent(bytes, manifest); !error.empty()) return error;
    // Local time is the UTC ticks plus the local offset. The fixed-width stamp, such as
    // 20300102_030405, makes names sort by time. Two exports within the same second get the same
    // name, and the later one replaces the earlier.
    std::string stamp =
        TextFormat::ApplyOr("{0:yyyyMMdd_HHmmss}", FormatDate{Clock::UtcTicks() + Clock::LocalOffsetTicks()});
    std::string fileName = "export_" + stamp + ".zip";
    std::filesystem::path local = ImportFolder() / fileName;
    // The local file comes first and decides the outcome: a failed copy to Downloads after this is
    // only logged, and the export still counts as done.
    if (std::string error = WriteBytesToFile(local, bytes); !error.empty()) return error;
    Log::Info("[DebugSave] Local export: {} ({} bytes)", local.string(), bytes.size());

    std::string displayPath, error;
    if (TryWriteToPublicDownloads(bytes, fileName, displayPath, error, "application/zip", PublicFolderName)) {
        path = displayPath;
        Log::Info("[DebugSave] Downloads export: {}", displayPath);
        Log::Info("[DebugSave] Copy this file from phone Downloads/DravikSaves/ to PC, then Import in Editor.");
    } else {
        path = local;
        if (!error.empty()) Log::Warning("[DebugSave] Downloads write failed ({}). Use local path / ADB.", error);
        Log::Info("[DebugSave] ADB pull:\nadb pull \"{}\"", local.string());
    }
    return {};
}

// Returns false in both branches, with displayPath left empty: empty data or an empty name gets
// its own text, anything else the platform's. ExportToNewFile therefore reports the local path.
bool TryWriteToPublicDownloads(const Bytes& bytes, const std::string& fileName, std::string& displayPath,
                               std::string& error, const std::string&, const std::string&) {
    displayPath.clear();
    error.clear();
    if (bytes.empty() || fileName.empty()) {
        error = "Empty data";
        return false;
    }
    error = NoPublicDownloads;
    return false;
}

std::filesystem::path SlotPath(int slot) {
    // Slot 0 gives slot_1.zip and slot 12 gives slot_9.zip, so a number out of range reaches an
    // existing slot's file instead of creating a new one.
    return SlotsFolder() / fmt::format("slot_{}.zip", std::clamp(slot, 1, SlotCount));
}

bool SlotExists(int slot) { return Storage::IsFile(SlotPath(slot)); }

// Returns the error text of the pack or the write. Packing is finished before the slot file is
// touched, so a failed pack leaves the slot's earlier content alone.
std::string SaveToSlot(int slot) {
    EnsureFolders();
    FlushCurrentSave();
    return PackCurrentToFile(SlotPath(slot));
}

// An empty slot needs no check here: ImportFromFile logs a warning for the missing file and
// returns.
void LoadSlot(int slot) { ImportFromFile(SlotPath(slot)); }

// The folders are created first, so a first run yields an empty list. Slot archives lie in another
// folder and don't appear.
std::vector<std::filesystem::path> ListImportZips() {
    EnsureFolders();
    std::vector<std::filesystem::path> zips;
    if (auto entries = Storage::ListFolder(ImportFolder()); entries.Ok())
        for (const auto& entry : *entries)
            if (!entry.isFolder && Lower(entry.name).ends_with(".zip")) zips.push_back(ImportFolder() / entry.name);
    // Names are compared in lower case, so "b.zip" comes after "A.zip" and before "C.ZIP". The
    // stable sort keeps names that differ only in case in the order they were listed.
    std::stable_sort(zips.begin(), zips.end(), [](const auto& a, const auto& b) {
        return Lower(a.filename().string()) < Lower(b.filename().string());
    });
    return zips;
}

// Nothing is unpacked to disk: the entries are read into memory, with MaxUnpackedBytes passed as
// the limit, and searched for the manifest. A missing file, an unreadable archive and an archive
// without a manifest all give nullopt, so callers can't tell them apart.
std::optional<CloudSaveManifest> PeekManifestFromFile(const std::filesystem::path& path) {
    if (path.empty() || !Storage::IsFile(path)) return std::nullopt;
    auto entries = Zip::ReadFile(path, CloudSaveArchive::MaxUnpackedBytes);
    if (!entries.Ok()) return std::nullopt;
    for (const ZipEntry& entry : *entries)
        if (entry.name == CloudSavePaths::ManifestEntry)
            return CloudSaveArchive::ManifestFromJson(std::string(entry.data.begin(), entry.data.end()));
    return std::nullopt;
}

std::string FormatSlotLabel(int slot) {
    if (!SlotExists(slot)) return fmt::format("{}: empty", slot);
    auto manifest = PeekManifestFromFile(SlotPath(slot));
    if (!manifest) return fmt::format("{}: (no manifest)", slot);
    // The manifest's appVersion wins over its version field, the same order as in
    // ResolveSaveVersion, so that the label and the import judge a slot alike.
    std::string version = manifest->appVersion.empty() ? manifest->version : manifest->appVersion;
    std::string created = manifest->createdUtc.empty() ? "?" : manifest->createdUtc;
    // A manifest that names no version is not marked as a mismatch; it simply can't be compared.
    bool mismatch = !version.empty() && version != AppVersion;
    return fmt::format("{}: v{} {}{}", slot, version, created, mismatch ? " MISMATCH" : "");
}

// A missing or unreadable file ends in the log and changes nothing; the caller gets no result.
void ImportFromFile(const std::filesystem::path& path) {
    if (path.empty() || !Storage::IsFile(path)) {
        Log::Warning("[DebugSave] Import file missing: {}", path.string());
        return;
    }
    auto bytes = Storage::ReadBytes(path);
    if (!bytes.Ok()) {
        Log::Error("[DebugSave] Failed to read {}: {}", path.string(), bytes.error);
        return;
    }
    ImportFromBytes(*bytes);
}

void ImportFromBytes(const Bytes& bytes) {
    std::filesystem::path extractDir;
    // Everything is checked before the local save is touched. Even a rejected archive may have
    // left files in extractDir, so the failure branch cleans it up too.
    CloudSaveArchive::UnpackResult unpacked = CloudSaveArchive::PeekAndValidate(bytes, extractDir, false);
    if (!unpacked.Success()) {
        Log::Error("[DebugSave] Invalid snapshot: {}", unpacked.error);
        CloudSaveArchive::CleanupExtract(extractDir);
        return;
    }
    std::optional<std::string> version = ResolveSaveVersion(unpacked.manifest, extractDir);
    std::string current = AppVersion;
    // The question comes up only for a known version that differs from the running one. An archive
    // whose version can't be found is applied with its chunks, unasked and unstamped.
    if (version && !version->empty() && *version != current) {
        if (StandardWindows* windows = StandardWindows::Instance()) {
            CloseDebugConsoleIfOpen();
            std::string text = "Save appVersion is '" + *version + "', current is '" + current +
                               "'.\n\nKeep chunks: rewrite chunk appVersion so the world loads.\nReset chunks: load "
                               "profile only, wipe world saves.";
            std::string profile = unpacked.profileJson;
            // The window answers after this function has returned, so the callbacks hold their own
            // copies of the folder, profile and version. The extract folder has to outlive this
            // call for the same reason; ApplyAndQuit removes it after either answer.
            windows->ShowYesNoWindow(
                "Save version mismatch", text,
                [extractDir, profile, current] {
                    StampChunkAppVersions(extractDir, current);
                    ApplyAndQuit(extractDir, profile, true);
                },
                [extractDir, profile] { ApplyAndQuit(extractDir, profile, false); }, "Keep chunks", "Reset chunks");
            // Without this return the save would be applied at once, before the question is
            // answered.
            return;
        }
        Log::Warning("[DebugSave] No StandardWindows; keeping chunks with version stamp.");
        // With no window to ask through, the import acts as if "Keep chunks" had been chosen,
        // since that choice loses no world data.
        StampChunkAppVersions(extractDir, current);
    }
    ApplyAndQuit(extractDir, unpacked.profileJson, true);
}

// Sources are tried from the most to the least direct. For example, a manifest with an empty
// appVersion and version "1.2" gives "1.2" without opening a file. The chunk search passes over
// files whose version is missing or empty and stops at the first that has one.
std::optional<std::string> ResolveSaveVersion(const std::optional<CloudSaveManifest>& manifest,
                                              const std::filesystem::path& extractDir) {
    if (manifest && !manifest->appVersion.empty()) return manifest->appVersion;
    if (manifest && !manifest->version.empty()) return manifest->version;
    if (auto version = ReadAppVersionFromJsonFile(extractDir / CloudSavePaths::IndexEntry)) return version;
    for (const auto& file : ChunkJsonFiles(extractDir))
        if (auto version = ReadAppVersionFromJsonFile(file); version && !version->empty()) return version;
    return std::nullopt;
}

std::optional<std::string> ReadAppVersionFromJsonFile(const std::filesystem::path& path) {
    auto text = Storage::ReadText(path);
    if (!text.Ok()) return std::nullopt;
    // With exceptions turned off, a malformed text parses to a discarded value. That is not an
    // object, so the next check turns it into nullopt.
    auto json = nlohmann::json::parse(*text, nullptr, false);
    if (!json.is_object() || !json.contains("appVersion") || !json["appVersion"].is_string()) return std::nullopt;
    return json["appVersion"].get<std::string>();
}

void StampAppVersionInFile(const std::filesystem::path& path, const std::string& version) {
    // A snapshot may lack the index or the manifest; that is no error and is not logged.
    if (!Storage::IsFile(path)) return;
    try {
        auto text = Storage::ReadText(path);
        if (!text.Ok()) throw std::runtime_error(text.error);
        // The ordered form keeps the keys in the order of the file; plain json would write them
        // back sorted by name.
        auto json = nlohmann::ordered_json::parse(*text);
        if (!json.is_object()) throw std::runtime_error("not a JSON object");
        // Adds the field when the file had none, so each stamped file carries the version
        // afterwards.
        json["appVersion"] = version;
        // Only the manifest has its version field brought along. In other files a field of that
        // name is left as it was.
        if (json.contains("version") && Lower(path.string()).ends_with("manifest.json")) json["version"] = version;
        if (auto status = Storage::WriteText(path, json.dump(2)); !status) throw std::runtime_error(status.error);
    } catch (const std::exception& e) {
        Log::Warning("[DebugSave] Failed to stamp appVersion in {}: {}", path.string(), e.what());
    }
}

// The index, the manifest and the chunks are stamped together, so the snapshot does not disagree
// with itself about its version.
void StampChunkAppVersions(const std::filesystem::path& extractDir, const std::string& version) {
    if (extractDir.empty() || !Storage::IsFolder(extractDir)) return;
    StampAppVersionInFile(extractDir / CloudSavePaths::IndexEntry, version);
    StampAppVersionInFile(extractDir / CloudSavePaths::ManifestEntry, version);
    for (const auto& file : ChunkJsonFiles(extractDir)) StampAppVersionInFile(file, version);
}

// Removes the index, the cover and the chunks but leaves the manifest. The profile is not
// affected, because ApplyAndQuit receives it as a separate string. A failed deletion is logged and
// the rest still runs.
void StripWorldFromExtract(const std::filesystem::path& extractDir) {
    if (extractDir.empty() || !Storage::IsFolder(extractDir)) return;
    for (const char* name : {CloudSavePaths::IndexEntry, CloudSavePaths::CoverEntry})
        if (Storage::IsFile(extractDir / name))
            if (auto status = Storage::Delete(extractDir / name); !status)
                Log::Warning("[DebugSave] Strip world failed: {}", status.error);
    if (Storage::IsFolder(extractDir / "chunks"))
        if (auto status = Storage::DeleteFolder(extractDir / "chunks"); !status)
            Log::Warning("[DebugSave] Strip world failed: {}", status.error);
}

// Takes over the extract folder and removes it on each way out, so a caller must not use it
// afterwards.
void ApplyAndQuit(const std::filesystem::path& extractDir, const std::string& profileJson, bool keepChunks) {
    std::string userId = CurrentUserId();
    if (userId.empty()) {
        Log::Error("[DebugSave] No userId to apply save onto");
        CloudSaveArchive::CleanupExtract(extractDir);
        return;
    }
    // Must come before ApplyExtracted, which works from what is left in the folder.
    if (!keepChunks) StripWorldFromExtract(extractDir);
    auto* gameFeature = Feature<GameFeature>();
    // Saving stops before the files are replaced, so that the running session doesn't write its
    // old state over the imported one. After a success it stays off, as the application is about
    // to end.
    if (gameFeature) gameFeature->DisableSaving();
    std::optional<std::string> error =
        CloudSaveArchive::ApplyExtracted(extractDir, userId, profileJson, UseBinaryLocalFiles());
    CloudSaveArchive::CleanupExtract(extractDir);
    if (!error) {
        Log::Info("[DebugSave] Applied save for userId={}, keepChunks={}. Quitting.", userId,
                  keepChunks ? "True" : "False");
        QuitApp();
        return;
    }
    Log::Error("[DebugSave] Apply failed: {}", *error);
    // The session goes on after a failed apply, so it must be able to save again.
    if (gameFeature) gameFeature->EnableSaving();
    ShowMessage("Import failed", "Could not apply the save - nothing was changed.\n\n" + *error);
}

// Opens no window: it makes sure the folders exist and writes their location to the log.
void RevealDebugSavesFolder() {
    EnsureFolders();
    Log::Info("[DebugSave] Local DebugSaves: {}", ImportFolder().string());
    Log::Info("[DebugSave] Phone Downloads exports: Download/DravikSaves/");
    Log::Info("[DebugSave] ADB pull local:\nadb pull \"{}\"", ImportFolder().string());
}

void CloseDebugConsoleIfOpen() {
    if (auto* panel = Scene::FindObjectOfType<DebugCheatsPanel>(true)) panel->ClosePanel();
}

void ClearLocalProgressFiles(const std::filesystem::path& folder) {
    Storage::CreateFolders(folder);
    auto entries = Storage::ListFolder(folder);
    if (!entries.Ok()) return;
    for (const auto& entry : *entries) {
        // Folders and files need different calls. An entry that can't be deleted is logged, and
        // the loop goes on with the others.
        auto status =
            entry.isFolder ? Storage::DeleteFolder(folder / entry.name) : Storage::Delete(folder / entry.name);
        if (!status) Log::Warning("[DebugSave] Could not delete {}: {}", (folder / entry.name).string(), status.error);
    }
}

void QuitApp() { AppExit::Quit(0); }

}  // namespace DebugSaveService
