/*
 * Moves a user's save between the local files and a snapshot held in memory. Pack reads the local
 * files, decrypting where needed, and zips plain text, so a snapshot does not depend on how the
 * local files are stored. On the way back, PeekAndValidate fills an extract folder and returns a
 * checked profile text; both go to ApplyExtracted, which builds a staging folder and swaps it in
 * by renames, and CleanupExtract then removes the extract folder. The internal helpers throw
 * Failure, and the public functions that use them catch it and turn it into an error text or a
 * zero.
 */
#include "App/CloudSave/CloudSaveArchive.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <random>
#include <stdexcept>
#include <thread>
#include <vector>

#include "App/AppVersion.h"
#include "App/Data/CloudSavePaths.h"
#include "App/Data/FeatureSections.h"
#include "App/Data/UserProgressData.h"
#include "App/User/SimplerAES.h"
#include "App/User/UserDataValidation.h"
#include "Engine/Core/Clock.h"
#include "Engine/Core/Log.h"
#include "Engine/Storage/Crypto.h"
#include "Engine/Storage/Zip.h"

namespace fs = std::filesystem;

namespace CloudSaveArchive {

namespace {

constexpr std::string_view Bom = "\xEF\xBB\xBF";
// Shared by every move in the process; zero or less skips the sleep between attempts.
int retryDelayMs = TransientIoRetryDelayMs;

// Carries an I/O error text up to the catch blocks of the public functions, which catch it as
// std::exception.
struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

void Check(const IoStatus& status) {
    if (!status) throw Failure(status.error);
}

// Removes one leading mark at most and returns other text unchanged. It undoes what WriteEntry
// adds, so a text that is packed and unpacked comes back without the mark.
std::string StripBom(std::string text) {
    if (text.starts_with(Bom)) text.erase(0, Bom.size());
    return text;
}

// 32 hexadecimal digits from the system's entropy, not from play's seeded generator: every run must name its
// folders anew, or a folder left by a crash would be taken for this run's, and play's draws stay as they were.
std::string NewId() {
    std::random_device entropy;
    std::string id;
    // Each draw is padded to eight digits, so 0x1a gives "0000001a" and the four draws always add
    // up to 32 characters.
    for (int i = 0; i < 4; ++i) id += fmt::format("{:08x}", static_cast<uint32_t>(entropy()));
    return id;
}

// Appends to the last name itself, where the / operator would add a child: "a/save.json" with
// ".tmp" gives "a/save.json.tmp", in the same folder.
fs::path WithSuffix(fs::path path, const std::string& suffix) {
    path += suffix;
    return path;
}

// Missing file: none. Plain: the text. Encrypted: the decrypted text, none (with a warning) when it does not decrypt.
std::optional<std::string> ReadMaybeEncryptedText(const fs::path& path, bool encrypted) {
    if (!Storage::IsFile(path)) return std::nullopt;
    auto raw = Storage::ReadText(path);
    // A file that exists but cannot be read throws; only a missing file or a failed decryption
    // gives none. Callers can thus skip an absent optional file and still stop on a real I/O
    // error.
    if (!raw) throw Failure(raw.error);
    if (!encrypted) return StripBom(std::move(*raw));
    const SimplerAES* cipher = SimplerAES::Instance();
    auto plain = cipher ? cipher->Decrypt(*raw) : std::nullopt;
    if (!plain) {
        Log::Warning("[CloudSave] Decrypt failed for {}: {}", path.string(),
                     cipher ? "not a valid cipher text" : "no cipher");
        return std::nullopt;
    }
    return plain;
}

void WriteMaybeEncryptedText(const fs::path& path, const std::string& contents, bool encrypt) {
    Check(Storage::CreateFolders(path.has_parent_path() ? path.parent_path() : CloudSavePaths::UsersRoot()));
    if (encrypt) {
        const SimplerAES* cipher = SimplerAES::Instance();
        // A missing cipher is an error here, though only a warning when reading: falling back to
        // plain text would put unencrypted data under a name that readers decrypt.
        if (!cipher) throw Failure("no save cipher is set");
        Check(Storage::WriteText(path, cipher->Encrypt(contents)));
    } else {
        Check(Storage::WriteText(path, contents));
    }
}

// Picks one form by which file exists. With preferBinary the order is binary, then plain; without
// it plain, then binary. The choice is final: a binary file that does not decrypt gives none, even
// with a plain one beside it.
std::optional<std::string> ReadProfileJson(const std::string& userId, bool preferBinary) {
    auto binary = CloudSavePaths::ProfilePath(userId, true);
    auto plain = CloudSavePaths::ProfilePath(userId, false);
    if (preferBinary && Storage::IsFile(binary)) return ReadMaybeEncryptedText(binary, true);
    if (Storage::IsFile(plain)) return ReadMaybeEncryptedText(plain, false);
    if (Storage::IsFile(binary)) return ReadMaybeEncryptedText(binary, true);
    return std::nullopt;
}

// Adds a text entry to the archive being built, UTF-8 with a leading byte-order mark.
void WriteEntry(std::vector<ZipEntry>& zip, std::string name, std::string_view content) {
    std::string withBom(Bom);
    withBom += content;
    zip.push_back({std::move(name), Bytes(withBom.begin(), withBom.end())});
}

// The record as the local save writes it: indented JSON, encrypted for the ".bin" form.
void WriteProfileFile(const UserProgressData& data, const fs::path& path, bool binary) {
    WriteMaybeEncryptedText(path, data.Serialize(), binary);
}

// Repeats the action after any failure, whatever its cause, and throws the last error. With the
// default settings that is five attempts with four waits of 200 ms, so a lasting failure blocks
// the calling thread for at least 800 ms.
void RetryTransientIo(const std::function<IoStatus()>& action) {
    for (int attempt = 1;; ++attempt) {
        IoStatus status = action();
        if (status) return;
        if (attempt >= TransientIoMaxAttempts) throw Failure(status.error);
        if (retryDelayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(retryDelayMs));
    }
}

// A move whose folder sync failed has still happened; it counts as done rather than being retried into an error.
void MoveWithRetry(const fs::path& source, const fs::path& dest) {
    RetryTransientIo([&] {
        IoStatus status = Storage::Rename(source, dest);
        // Both checks are needed: the source gone and the destination present together show that
        // the rename took place.
        if (!status && !Storage::Exists(source) && Storage::Exists(dest)) return IoStatus{};
        return status;
    });
}

void MoveFileWithRetry(const fs::path& source, const fs::path& dest) {
    // Checked before the retry loop, so a missing file or a folder in its place fails at once
    // instead of after all the waits.
    if (!Storage::IsFile(source)) throw Failure("not a file: " + source.string());
    MoveWithRetry(source, dest);
}

void MoveDirectoryWithRetry(const fs::path& source, const fs::path& dest) {
    if (!Storage::IsFolder(source)) throw Failure("not a folder: " + source.string());
    MoveWithRetry(source, dest);
}

// Returns an error text, or none when the profile is usable. The text is in and out: it is
// rewritten only when validation changed the document, so the caller must go on with this string
// and not with its earlier copy.
std::optional<std::string> ValidateProfileJson(std::string& profileJson) {
    auto document = JsonUtils::Parse(StripBom(profileJson));
    if (!document) return "Corrupt cloud profile";
    UserDataValidation validation;
    bool changed = validation.ValidateUserProgress(*document);
    validation.Dispose();
    if (changed) profileJson = JsonUtils::Serialize(*document, true);
    auto record = UserProgressData::ParseFromJson(&*document);
    // Parsing is not enough: a record without a version is refused too, and ApplyExtracted repeats
    // this test before it touches the local save.
    if (!record || record->version.empty()) return "Cloud profile invalid after validation";
    return std::nullopt;
}

}  // namespace

void SetRetryDelayMs(int milliseconds) { retryDelayMs = milliseconds; }

std::string IsoUtc(int64_t ticks) {
    // Splits the ticks into whole days and the ticks within the last day; the date comes from the
    // first, the time from the second.
    int64_t days = ticks / (Clock::TicksPerSecond * 86400);
    int64_t rest = ticks % (Clock::TicksPerSecond * 86400);
    // Days since 0001-01-01 to a civil date (proleptic Gregorian).
    int64_t z = days + 719468 - 719162;  // shift to days since 1970-01-01, then to the algorithm's epoch
    // An era is 400 years or 146097 days, after which the calendar repeats. For 1970-01-01, days
    // is 719162, z is 719468, era is 4 and doe, the day within the era, is 135080.
    int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    int64_t doe = z - era * 146097;
    // Takes the leap days out before dividing by 365. Day 1460 is the leap day that ends the
    // fourth year: 1460 - 1 = 1459 gives year 3, where a bare division would give 4. For
    // 1970-01-01 the result is 369, so y is 1969.
    int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    int64_t y = yoe + era * 400;
    int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Years are counted from March here, which puts the leap day last. In the 1970-01-01 example
    // doy is 306 and mp is 10, which gives day 1 and month 1.
    int64_t mp = (5 * doy + 2) / 153;
    int64_t d = doy - (153 * mp + 2) / 5 + 1;
    int64_t m = mp < 10 ? mp + 3 : mp - 9;
    // January and February belong to the March-based year before, so the example's 1969 becomes
    // 1970.
    if (m <= 2) ++y;
    int64_t seconds = rest / Clock::TicksPerSecond;
    // With 37230 seconds into the day this prints 10:20:30; the remaining ticks fill the seven
    // fractional digits.
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:07}Z", y, m, d, seconds / 3600, seconds / 60 % 60,
                       seconds % 60, rest % Clock::TicksPerSecond);
}

// The keys must stay the same as those ManifestFromJson reads.
std::string ManifestToJson(const CloudSaveManifest& m) {
    JsonNode node = {{"version", m.version},   {"appVersion", m.appVersion}, {"playTime", m.playTime},
                     {"revision", m.revision}, {"createdUtc", m.createdUtc}, {"userId", m.userId}};
    return JsonUtils::Serialize(node, true);
}

// Only text that is not a JSON object gives none. Absent fields do not fail: playTime and revision
// become 0 and createdUtc empty.
std::optional<CloudSaveManifest> ManifestFromJson(const std::string& text) {
    auto node = JsonUtils::Parse(StripBom(text));
    if (!node || !node->is_object()) return std::nullopt;
    const JsonNode* n = &*node;
    // The time is read as written: the typed reader takes a date-form text for a date.
    const JsonNode* created = JsonUtils::GetNode(n, "createdUtc");
    return CloudSaveManifest{JsonUtils::GetString(n, "version"),
                             JsonUtils::GetString(n, "appVersion"),
                             JsonUtils::GetFloat(n, "playTime", 0),
                             JsonUtils::GetInt(n, "revision", 0),
                             created && created->is_string() ? created->get<std::string>() : std::string(),
                             JsonUtils::GetString(n, "userId")};
}

PackResult Pack(const std::string& userId, float playTime, int32_t revision, bool useBinaryLocalFiles,
                bool enforceSizeLimit) {
    try {
        auto profile = ReadProfileJson(userId, useBinaryLocalFiles);
        // The profile is the one required part; index, chunks and cover are left out when absent.
        if (!profile || profile->empty()) return {std::nullopt, std::nullopt, "No local profile to pack"};
        CloudSaveManifest manifest{AppVersion, AppVersion, playTime, revision, IsoUtc(Clock::UtcTicks()), userId};
        std::vector<ZipEntry> entries;
        WriteEntry(entries, CloudSavePaths::ManifestEntry, ManifestToJson(manifest));
        WriteEntry(entries, CloudSavePaths::ProfileEntry, *profile);
        auto index =
            ReadMaybeEncryptedText(CloudSavePaths::IndexPath(userId, useBinaryLocalFiles), useBinaryLocalFiles);
        if (index && !index->empty()) WriteEntry(entries, CloudSavePaths::IndexEntry, *index);
        auto chunks = CloudSavePaths::ChunksFolder(userId);
        if (Storage::IsFolder(chunks)) {
            auto listing = Storage::ListFolder(chunks);
            if (!listing) throw Failure(listing.error);
            for (const auto& entry : *listing) {
                fs::path name(entry.name);
                std::string ext = name.extension().string();
                if (entry.isFolder || (ext != ".json" && ext != ".bin")) continue;
                auto text = ReadMaybeEncryptedText(chunks / name, useBinaryLocalFiles || ext == ".bin");
                // A chunk that is empty or does not decrypt is skipped and the rest still packed,
                // while a read error throws and ends the whole pack.
                if (!text || text->empty()) continue;
                // The entry holds plain text, so its name ends in ".json" whatever the local form:
                // "c1.bin" is stored as "c1.json".
                WriteEntry(entries, std::string(CloudSavePaths::ChunksFolderEntry) + name.stem().string() + ".json",
                           *text);
            }
        }
        auto cover = CloudSavePaths::LocalCoverPath(userId);
        if (Storage::IsFile(cover)) {
            auto bytes = Storage::ReadBytes(cover);
            if (!bytes) throw Failure(bytes.error);
            // The cover is binary and goes in directly, because WriteEntry would put a byte-order
            // mark before its data.
            entries.push_back({CloudSavePaths::CoverEntry, std::move(*bytes)});
        }
        auto zip = Zip::Pack(entries);
        if (!zip) throw Failure(zip.error);
        // The limit applies to the finished zip, not to its contents; a zip of exactly
        // MaxSnapshotBytes passes.
        if (enforceSizeLimit && zip->size() > MaxSnapshotBytes)
            return {std::nullopt, std::nullopt,
                    fmt::format("Snapshot too large ({} > {})", zip->size(), MaxSnapshotBytes)};
        return {std::move(*zip), manifest, {}};
    } catch (const std::exception& e) {
        return {std::nullopt, std::nullopt, e.what()};
    }
}

UnpackResult PeekAndValidate(const Bytes& zipBytes, fs::path& extractDir, bool enforceSizeLimit) {
    // Cleared first, so a snapshot refused before extraction leaves an empty path, which
    // CleanupExtract ignores.
    extractDir.clear();
    if (zipBytes.empty()) return {std::nullopt, {}, "Empty snapshot"};
    if (enforceSizeLimit && zipBytes.size() > MaxSnapshotBytes)
        return {std::nullopt, {}, "Snapshot exceeds size limit"};
    try {
        // Set before the folder is created, so the caller can still clean up after a failure at
        // any later step.
        extractDir = CloudSavePaths::CacheFolder() / ("cloud_save_" + NewId());
        Check(Storage::CreateFolders(extractDir));
        // Unpack refuses absolute names and ".." parts and bounds the unpacked size.
        auto entries = Zip::Unpack(zipBytes, MaxUnpackedBytes);
        if (!entries) throw Failure(entries.error);
        for (const auto& entry : *entries) {
            if (entry.IsFolder()) continue;
            auto target = Storage::Inside(extractDir, entry.name);
            if (!target) throw Failure("Snapshot entry outside the extract folder: " + entry.name);
            // Folder entries are skipped above, so the parents of nested files are made here.
            Check(Storage::CreateFolders(target->parent_path()));
            Check(Storage::Write(*target, entry.data));
        }
        auto profilePath = extractDir / CloudSavePaths::ProfileEntry;
        if (!Storage::IsFile(profilePath)) return {std::nullopt, {}, "Snapshot missing profile.json"};
        auto profile = Storage::ReadText(profilePath);
        if (!profile) throw Failure(profile.error);
        std::string profileJson = StripBom(std::move(*profile));
        if (auto error = ValidateProfileJson(profileJson)) return {std::nullopt, {}, *error};
        std::optional<CloudSaveManifest> manifest;
        // The manifest is optional: when it is missing or unreadable the result still succeeds,
        // with no manifest.
        auto manifestText = Storage::ReadText(extractDir / CloudSavePaths::ManifestEntry);
        if (manifestText) manifest = ManifestFromJson(*manifestText);
        return {manifest, profileJson, {}};
    } catch (const std::exception& e) {
        return {std::nullopt, {}, e.what()};
    }
}

std::optional<std::string> ApplyExtracted(const fs::path& extractDir, const std::string& userId,
                                          const std::string& profileJson, bool useBinaryLocalFiles) {
    if (extractDir.empty() || !Storage::IsFolder(extractDir)) return "Extract dir missing";
    std::string ext = useBinaryLocalFiles ? ".bin" : ".json";
    fs::path staging = CloudSavePaths::UsersRoot() / ("_cloud_staging_" + NewId());
    // Needed on each early return as well as in the outer catch. After a successful swap the
    // staging folder has become the world folder, hence the existence check.
    auto dropStaging = [&] {
        if (Storage::Exists(staging)) (void)Storage::DeleteFolder(staging);
    };
    try {
        // The staging folder takes the layout of the world folder, since it is later renamed to be
        // that folder.
        Check(Storage::CreateFolders(staging / "chunks"));
        // Snapshot texts are plain, so they are read with false and then written in the local
        // form, encrypted or not.
        if (auto index = ReadMaybeEncryptedText(extractDir / CloudSavePaths::IndexEntry, false))
            WriteMaybeEncryptedText(staging / ("chunks_index" + ext), *index, useBinaryLocalFiles);
        auto chunks = extractDir / "chunks";
        if (Storage::IsFolder(chunks)) {
            auto listing = Storage::ListFolder(chunks);
            if (!listing) throw Failure(listing.error);
            for (const auto& entry : *listing) {
                fs::path name(entry.name);
                if (entry.isFolder || name.extension() != ".json") continue;
                auto text = ReadMaybeEncryptedText(chunks / name, false);
                if (text)
                    WriteMaybeEncryptedText(staging / "chunks" / (name.stem().string() + ext), *text,
                                            useBinaryLocalFiles);
            }
        }
        if (Storage::IsFile(extractDir / CloudSavePaths::CoverEntry))
            Check(Storage::Copy(extractDir / CloudSavePaths::CoverEntry, staging / CloudSavePaths::LocalCoverFilename));
        // The profile is checked and written to a temporary file before any of the user's files
        // move, so a bad profile cannot disturb the old save.
        auto document = JsonUtils::Parse(StripBom(profileJson));
        if (!document) {
            dropStaging();
            return "Corrupt profile JSON";
        }
        auto record = UserProgressData::ParseFromJson(&*document);
        if (!record || record->version.empty()) {
            dropStaging();
            return "Invalid profile data";
        }
        Check(Storage::CreateFolders(CloudSavePaths::UsersRoot()));
        fs::path profilePath = CloudSavePaths::ProfilePath(userId, useBinaryLocalFiles);
        fs::path tempProfile = WithSuffix(profilePath, ".tmp");
        WriteProfileFile(*record, tempProfile, useBinaryLocalFiles);

        fs::path world = CloudSavePaths::WorldFolder(userId);
        fs::path worldBackup = WithSuffix(world, "_bak_" + NewId());
        fs::path profileBackup = WithSuffix(profilePath, "_bak_" + NewId());
        // Each flag is set right after its move succeeds, so the rollback undoes only what was
        // done.
        bool worldMoved = false, profileMoved = false, stagedIn = false;
        try {
            if (Storage::Exists(world)) {
                MoveDirectoryWithRetry(world, worldBackup);
                worldMoved = true;
            }
            if (Storage::Exists(profilePath)) {
                MoveFileWithRetry(profilePath, profileBackup);
                profileMoved = true;
            }
            // The old folder has to be out of the way first, as staging takes over its name. The
            // new profile goes in last, and once it is in place the swap is complete.
            MoveDirectoryWithRetry(staging, world);
            stagedIn = true;
            MoveFileWithRetry(tempProfile, profilePath);
        } catch (...) {
            // Everything moved so far goes back, the first moves included, so the old save stays whole.
            if (stagedIn) (void)Storage::DeleteFolder(world);
            // The backup can return only when its name is free, which is why the new world folder
            // is deleted before this.
            if (worldMoved && !Storage::Exists(world)) (void)Storage::Rename(worldBackup, world);
            if (profileMoved && !Storage::Exists(profilePath)) (void)Storage::Rename(profileBackup, profilePath);
            (void)Storage::Delete(tempProfile);
            // Goes on to the outer catch, which drops any staging folder left and returns the
            // error text.
            throw;
        }
        // The new save is already in place, so a failure in here is only logged and the apply
        // still counts as a success.
        try {
            if (worldMoved) Check(Storage::DeleteFolder(worldBackup));
            if (profileMoved) Check(Storage::Delete(profileBackup));
            // A leftover profile in the other form holds the old save, and ReadProfileJson could
            // later fall back to it.
            fs::path otherForm = CloudSavePaths::ProfilePath(userId, !useBinaryLocalFiles);
            if (Storage::Exists(otherForm)) Check(Storage::Delete(otherForm));
        } catch (const std::exception& e) {
            Log::Warning("[CloudSave] Cleanup after apply: {}", e.what());
        }
        return std::nullopt;
    } catch (const std::exception& e) {
        dropStaging();
        return std::string(e.what());
    }
}

void CleanupExtract(const fs::path& extractDir) {
    if (extractDir.empty()) return;
    (void)Storage::DeleteFolder(extractDir);
}

// Every std::exception, such as a Failure from an unreadable file, ends as 0, so a caller cannot
// tell an error from a play time of zero.
float PeekLocalPlayTime(const std::string& userId, bool useBinaryLocalFiles) {
    try {
        auto text = ReadProfileJson(userId, useBinaryLocalFiles);
        if (!text) return 0;
        auto document = JsonUtils::Parse(*text);
        if (!document) return 0;
        auto record = UserProgressData::ParseFromJson(&*document);
        auto stats = record ? record->GetFeatureProgressData<UserStatsProgressData>(FeatureId::UserStats) : nullptr;
        return stats ? stats->playTime : 0;
    } catch (const std::exception&) {
        return 0;
    }
}

// In binary mode a plain profile counts as well, in line with the fallback of ReadProfileJson.
// Only existence is checked, not whether the file can be read.
bool LocalProfileExists(const std::string& userId, bool useBinaryLocalFiles) {
    return Storage::Exists(CloudSavePaths::ProfilePath(userId, useBinaryLocalFiles)) ||
           (useBinaryLocalFiles && Storage::Exists(CloudSavePaths::ProfilePath(userId, false)));
}

}  // namespace CloudSaveArchive
