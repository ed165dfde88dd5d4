#include "App/User/LocalUserDataProvider.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "App/AppVersion.h"
#include "App/Data/CloudSavePaths.h"
#include "App/User/SimplerAES.h"
#include "Engine/Core/Clock.h"
#include "Engine/Core/Log.h"

namespace {

std::string Trim(const std::string& text) {
    const char* space = " \t\r\n\xEF\xBB\xBF";
    size_t first = text.find_first_not_of(space);
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}

std::filesystem::path WithSuffix(std::filesystem::path path, const std::string& suffix) {
    path += suffix;
    return path;
}

}  // namespace

std::filesystem::path LocalUserDataProvider::LastUserPath() { return CloudSavePaths::UsersRoot() / "LastUser.txt"; }

std::filesystem::path LocalUserDataProvider::ProfilePath(const std::string& userId) const {
    return CloudSavePaths::ProfilePath(userId, Encrypted());
}

void LocalUserDataProvider::Init() {
    if (!Storage::Exists(LastUserPath())) return;
    auto text = Storage::ReadText(LastUserPath());
    if (!text) {
        lastUserError = text.error;
        Log::Warning("[UserData] The last user is unknown: {}", text.error);
        return;
    }
    lastUserOnDisk = Trim(*text);
    if (!lastUserOnDisk.empty()) lastUserId = lastUserOnDisk;
}

IoStatus LocalUserDataProvider::SetLastUserId(const std::string& userId) {
    if (LastUserUnknown()) return {"the last user file could not be read: " + lastUserError};
    lastUserId = userId;
    if (userId == lastUserOnDisk) return {};
    if (IoStatus status = Storage::CreateFolders(CloudSavePaths::UsersRoot()); !status) return status;
    IoStatus status = Storage::WriteText(LastUserPath(), userId);
    if (status) lastUserOnDisk = userId;
    return status;
}

IoStatus LocalUserDataProvider::Save(const std::string& userId, const UserProgressData& data) {
    const SimplerAES* cipher = SimplerAES::Instance();
    if (Encrypted() && !cipher) return {"no save cipher is set"};
    auto path = ProfilePath(userId);
    std::string text = data.Serialize();
    if (IoStatus status = Storage::CreateFolders(path.parent_path()); !status) return status;
    auto temporary = WithSuffix(path, ".tmp");
    if (IoStatus status = Storage::WriteText(temporary, Encrypted() ? cipher->Encrypt(text) : text); !status)
        return status;
    if (IoStatus status = Storage::Replace(temporary, path, WithSuffix(path, BackupExtension)); !status) return status;
    Log::Info("UserData saved to {} ({:.2f}Kb)", path.string(), static_cast<double>(text.size()) / 1024.0);
    return SetLastUserId(userId);
}

UserLoadResult LocalUserDataProvider::Load(const std::string& userId) {
    if (Encrypted() && !SimplerAES::Instance()) return {nullptr, "no save cipher is set"};
    if (LastUserUnknown()) return {nullptr, "the last user file could not be read: " + lastUserError};
    auto path = ProfilePath(userId);
    FileRead primary = ReadFile(path);
    if (primary.outcome == ReadOutcome::Loaded) return {primary.record, {}};
    if (primary.outcome == ReadOutcome::IoFailed) return {nullptr, primary.error};
    if (primary.outcome == ReadOutcome::Unreadable)
        if (IoStatus status = SetAside(path); !status) return {nullptr, status.error};

    auto backup = WithSuffix(path, BackupExtension);
    if (!Storage::Exists(backup)) return {};
    Log::Warning("LocalUserDataProvider: primary save unreadable for '{}' - falling back to backup ({}).", userId,
                 backup.string());
    FileRead fallback = ReadFile(backup);
    if (fallback.outcome == ReadOutcome::Loaded) {
        // Written back at the first check, so that a good primary exists again.
        fallback.record->SetChanged(true);
        return {fallback.record, {}};
    }
    if (fallback.outcome == ReadOutcome::IoFailed) return {nullptr, fallback.error};
    if (fallback.outcome == ReadOutcome::Unreadable)
        if (IoStatus status = SetAside(backup); !status) return {nullptr, status.error};
    return {};
}

LocalUserDataProvider::FileRead LocalUserDataProvider::ReadFile(const std::filesystem::path& path) {
    Log::Info("Load UserData from {}", path.string());
    if (!Storage::Exists(path)) {
        if (!Encrypted() || dataSaveLoadMode == DataSaveLoadMode::Both) Log::Warning("File not exists");
        return {};
    }
    auto raw = Storage::ReadText(path);
    if (!raw) return {ReadOutcome::IoFailed, nullptr, raw.error};
    std::string text;
    if (Encrypted()) {
        auto plain = SimplerAES::Instance()->Decrypt(Trim(*raw));
        if (plain)
            text = std::move(*plain);
        else
            Log::Error("File is corrupted");
        if (text.empty() && dataSaveLoadMode == DataSaveLoadMode::Both) text = *raw;
    } else {
        text = *raw;
    }
    try {
        return ParseText(path, text);
    } catch (const std::exception& e) {
        Log::Error("UserData unreadable in {}: {}", path.string(), e.what());
        return {ReadOutcome::Unreadable, nullptr, e.what()};
    }
}

LocalUserDataProvider::FileRead LocalUserDataProvider::ParseText(const std::filesystem::path&,
                                                                 const std::string& text) {
    if (text.empty()) return {ReadOutcome::Unreadable, nullptr, "empty"};
    auto document = JsonUtils::Parse(text);
    if (!document) {
        Log::Error("File is corrupted");
        return {ReadOutcome::Unreadable, nullptr, "not JSON"};
    }
    std::string oldVersion = JsonUtils::GetString(&*document, "version");
    bool reset = dataValidation.ValidateUserProgress(*document);
    if (reset) Log::Warning("User data migrated from {} to {}", oldVersion, AppVersion);
    auto record = UserProgressData::ParseFromJson(&*document);
    if (!record || record->version.empty()) {
        Log::Error("UserData invalid");
        return {ReadOutcome::Unreadable, nullptr, "invalid"};
    }
    if (reset) record->SetChanged(true);
    return {ReadOutcome::Loaded, record, {}};
}

IoStatus LocalUserDataProvider::SetAside(const std::filesystem::path& path) {
    auto aside = WithSuffix(path, ".corrupt-" + std::to_string(Clock::UtcTicks()));
    IoStatus status = Storage::Rename(path, aside);
    if (status) Log::Warning("Unreadable save kept as {}", aside.string());
    return status;
}
