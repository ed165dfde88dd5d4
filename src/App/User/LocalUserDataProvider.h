// The user's progress record on the device: one profile per user id in "Users" of the data folder, beside
// "LastUser.txt" with the last user id. A profile is written to ".tmp" and swapped in with the old one kept as
// ".bak"; an unreadable profile is renamed aside (".corrupt-" and the time) before anything else is written, and
// the backup is read in its place.
// Rule: a load that fails on an input/output error is not "no save": the caller must not write over it.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "App/Data/UserProgressData.h"
#include "App/User/UserDataValidation.h"
#include "Engine/Storage/Storage.h"
#include "Vantle/Core/Utils.h"

// The format of the local files.
enum class DataSaveLoadMode {
    Binary = 0,  // encrypted ".bin"
    Json = 1,    // plain ".json"
    Both = 2,    // encrypted ".bin", read as plain text when it does not decrypt
};

// The mode the application uses.
inline constexpr DataSaveLoadMode AppDataSaveLoadMode = DataSaveLoadMode::Both;

// The outcome of a load: a record, none (a new user), or a failure that leaves the files to a later run.
struct UserLoadResult {
    std::shared_ptr<UserProgressData> record;
    std::string error;  // not empty when the load failed

    bool Failed() const { return !error.empty(); }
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
    virtual IoStatus Save(const std::string& userId, const UserProgressData& data) = 0;
};

class LocalUserDataProvider : public IUserDataProvider {
public:
    static constexpr const char* BackupExtension = ".bak";

    explicit LocalUserDataProvider(DataSaveLoadMode mode = AppDataSaveLoadMode) : dataSaveLoadMode(mode) {}

    const std::string& LastUserId() const override { return lastUserId; }
    bool LastUserUnknown() const override { return !lastUserError.empty(); }
    // Reads "LastUser.txt"; its text, trimmed, is the last user id.
    void Init() override;
    // Writes "LastUser.txt" safely, only when the id changes; refused while the last user is unknown.
    IoStatus SetLastUserId(const std::string& userId) override;
    UserLoadResult Load(const std::string& userId) override;
    // Writes the profile, then remembers the user.
    IoStatus Save(const std::string& userId, const UserProgressData& data) override;
    void Dispose() override {}

    std::filesystem::path ProfilePath(const std::string& userId) const;
    static std::filesystem::path LastUserPath();

private:
    enum class ReadOutcome { Loaded, Missing, Unreadable, IoFailed };
    struct FileRead {
        ReadOutcome outcome = ReadOutcome::Missing;
        std::shared_ptr<UserProgressData> record;
        std::string error;
    };

    FileRead ReadFile(const std::filesystem::path& path);
    FileRead ParseText(const std::filesystem::path& path, const std::string& text);
    IoStatus SetAside(const std::filesystem::path& path);
    bool Encrypted() const { return dataSaveLoadMode != DataSaveLoadMode::Json; }

    std::string lastUserId;
    std::string lastUserOnDisk;
    std::string lastUserError;  // the read error of an existing last user file
    DataSaveLoadMode dataSaveLoadMode;
    UserDataValidation dataValidation;
};
