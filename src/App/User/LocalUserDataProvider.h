// The user's progress record on the device: one profile per user id in "Users" of the data folder, beside
// "LastUser.txt" with the last user id. A profile is written to ".tmp" and swapped in with the old one kept as
// ".bak". A profile that cannot be read is renamed aside (".damaged-" and the time) and the backup is read in its
// place; one that reads only with repairs is copied aside, once, before anything can write over it. A profile whose
// bytes the disk does not give is left where it is, and the backup is read for the play.
// Rule: a load that fails on an input/output error is not "no save": the caller must not write over it.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "App/Data/UserProgressData.h"
#include "App/User/UserDataValidation.h"
#include "Engine/Storage/Storage.h"
#include "Engine/Storage/WriteQueue.h"
#include "Vantle/Core/Utils.h"

// The format of the local files.
enum class DataSaveLoadMode {
    Binary = 0,  // encrypted ".bin"
    Json = 1,    // plain ".json"
    Both = 2,    // encrypted ".bin", read as plain text when it does not decrypt
};

// The mode the application uses.
inline constexpr DataSaveLoadMode AppDataSaveLoadMode = DataSaveLoadMode::Both;

// How a load went.
enum class LoadState {
    Clean,     // the record as saved, or a new user without any file
    Repaired,  // read, but mended or taken from the backup; the damaged bytes were kept aside first
    Failed,    // nothing could be read
};

// What became of the profile file itself at a load.
enum class ProfileFile {
    Read,         // read, or there is none and no backup either (a new user)
    Missing,      // not there: the backup was tried
    Damaged,      // its bytes are no profile: they were kept aside and the backup was tried
    Unreachable,  // the disk did not give its bytes: it stays as it is, and nothing is saved over it in this run
};

// The outcome of a load: a record, none (a new user), or a failure.
struct UserLoadResult {
    std::shared_ptr<UserProgressData> record;
    LoadState state = LoadState::Clean;
    std::string error;             // why the load failed
    bool fromBackup = false;       // the record is the backup's: the profile itself could not be read
    bool filesUntouched = false;   // failed on an input/output error: the files are left to a later run
    std::filesystem::path source;  // the file the record was read from; empty for a new user
    ProfileFile profile = ProfileFile::Read;
    bool backupDamaged = false;  // the backup was tried and its bytes are no profile: they were kept aside

    bool Failed() const { return state == LoadState::Failed; }
    // Both copies were there but neither could be read (their bytes are kept aside): the user starts afresh and
    // is told so.
    bool Lost() const { return Failed() && !filesUntouched; }
};

class IUserDataProvider : public IDisposable {
public:
    // The last user id, empty when none is remembered.
    virtual const std::string& LastUserId() const = 0;
    // Whether the last user file exists but could not be read: then no one knows whose save is the device's, so
    // nothing may be loaded or written in this run.
    virtual bool LastUserUnknown() const = 0;
    virtual void Init() = 0;
    virtual IoStatus SetLastUserId(const std::string& userId) = 0;
    virtual UserLoadResult Load(const std::string& userId) = 0;
    // The save of the record made ready: its bytes and paths taken now, the writes left to run on any thread.
    virtual PreparedWrite PrepareSave(const std::string& userId, const UserProgressData& data) = 0;
    // Writes the record now.
    IoStatus Save(const std::string& userId, const UserProgressData& data);
    // Copies the file a record was read from aside, once, before anything writes over it: a value of the record
    // turned out damaged only once the content that names it was at hand. With the record, when what it carries
    // unread is all the damage: no copy when one kept earlier already holds that.
    virtual IoStatus KeepAside(const std::filesystem::path& source, const UserProgressData* carrying = nullptr) = 0;
};

class LocalUserDataProvider : public IUserDataProvider {
public:
    static constexpr const char* BackupExtension = ".bak";

    explicit LocalUserDataProvider(DataSaveLoadMode mode = AppDataSaveLoadMode) : dataSaveLoadMode(mode) {}

    const std::string& LastUserId() const override { return lastUserId; }
    bool LastUserUnknown() const override { return !lastUserError.empty(); }
    // Reads "LastUser.txt"; its text, trimmed, is the last user id when that user has a save or is the one signed
    // in on this device. A file that is missing, too large, holds no plausible id or names another user gives way to
    // the most recently saved profile in the folder.
    void Init() override;
    // Writes "LastUser.txt" safely, only when the id changes; refused while the last user is unknown.
    IoStatus SetLastUserId(const std::string& userId) override;
    // Reads the profile, or its backup when the profile cannot be read.
    UserLoadResult Load(const std::string& userId) override;
    // Writes the profile, then remembers the user: the profile's write alone decides whether the save succeeded, and
    // a last user file that could not be written is logged and written again at the next save.
    PreparedWrite PrepareSave(const std::string& userId, const UserProgressData& data) override;
    IoStatus KeepAside(const std::filesystem::path& source, const UserProgressData* carrying = nullptr) override {
        if (carrying && CarriedByEarlierCopy(source, *carrying)) return {};
        return SetAside(source, true);
    }
    void Dispose() override {}

    std::filesystem::path ProfilePath(const std::string& userId) const;
    static std::filesystem::path LastUserPath();

    // The most bytes of "LastUser.txt" that are read; an id is far shorter.
    static constexpr size_t MaxLastUserBytes = 1024;

private:
    enum class ReadOutcome { Loaded, Missing, Unreadable, IoFailed };
    struct FileRead {
        ReadOutcome outcome = ReadOutcome::Missing;
        std::shared_ptr<UserProgressData> record;
        std::string error;
    };

    static constexpr const char* KeptAsideInfix = ".damaged-";

    FileRead ReadFile(const std::filesystem::path& path);
    FileRead ParseText(const std::string& text);
    // The result for a record read from the file; one with repairs has the file's bytes kept aside first.
    UserLoadResult Loaded(const std::filesystem::path& path, std::shared_ptr<UserProgressData> record, bool fromBackup);
    // Whether the user has a profile or a backup that Load reads: one of this save mode.
    bool HasSave(const std::string& userId) const;
    // The profile document of the file, deciphered and parsed; none when it cannot be read. Logs nothing.
    std::optional<JsonNode> Document(const std::filesystem::path& path) const;
    // Whether a copy of the profile or of its backup kept aside earlier holds every section and entry the record
    // carries unread.
    bool CarriedByEarlierCopy(const std::filesystem::path& path, const UserProgressData& record) const;
    // The copies of the file kept aside so far.
    static std::vector<std::filesystem::path> KeptAside(const std::filesystem::path& path);
    // The copies kept aside so far of the profile the file is a copy of, or of its backup. A start that reads one of
    // the two writes the other, so a damage either held is kept once whichever copy now holds it.
    static std::vector<std::filesystem::path> KeptAsideOfEither(const std::filesystem::path& path);
    // Renames the file aside, as one that cannot be read, or copies it when `copy`, as one read with repairs (once: a
    // kept copy of the profile or its backup with the same bytes is enough).
    IoStatus SetAside(const std::filesystem::path& path, bool copy = false);
    // The user of the most recently saved profile in the users' folder that this save mode loads (a ".bin" or a
    // ".json" one, with its backup); empty when there is none.
    std::string MostRecentUser() const;
    bool Encrypted() const { return dataSaveLoadMode != DataSaveLoadMode::Json; }

    std::string lastUserId;
    std::string lastUserOnDisk;
    bool lastUserWriteFailing = false;  // the latest save could not write the last user file
    std::string lastUserError;          // the read error of an existing last user file
    DataSaveLoadMode dataSaveLoadMode;
    UserDataValidation dataValidation;
};
