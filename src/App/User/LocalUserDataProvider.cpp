#include "App/User/LocalUserDataProvider.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <optional>
#include <stdexcept>

#include "App/AppVersion.h"
#include "App/Auth/AuthProviders.h"
#include "App/Data/CloudSavePaths.h"
#include "App/User/SimplerAES.h"
#include "Engine/Core/Clock.h"
#include "Engine/Core/Log.h"
#include "GameCore/SavedListBound.h"
#include "Vantle/Core/Data/ValueTypes.h"
#include "Vantle/Json/JsonKeysTwice.h"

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

UserLoadResult Untouched(std::string error) { return {nullptr, LoadState::Failed, std::move(error), false, true}; }

UserLoadResult Lost(std::string error) { return {nullptr, LoadState::Failed, std::move(error)}; }

// User ids are numeric guest ids or a games service's player ids: short, printable and without blanks.
bool PlausibleUserId(const std::string& id) {
    return !id.empty() && id.size() <= 128 &&
           std::ranges::all_of(id, [](char c) { return c > ' ' && c < 0x7f && c != '/' && c != '\\'; });
}

// Pending rewards and the items of one reward are shown one by one, so their bound is lower than other lists'.
constexpr size_t MaxSavedEntries = SavedListBound::MaxEntries;
constexpr size_t MaxRewardEntries = 1000;
// The most items all pending rewards together may hold: every reward is shown and granted one by one, and the queue
// is written at every save, so the queue as a whole is bounded too, not only each reward in it.
constexpr size_t MaxPendingRewardItems = 10 * MaxRewardEntries;

// How many items the pending reward's reward holds.
size_t ItemsOf(const JsonNode& pending) {
    const JsonNode* items = JsonUtils::GetNode(JsonUtils::GetNode(&pending, "reward"), "items");
    return items && (items->is_array() || items->is_object()) ? items->size() : 0;
}

// Empties every list or map of the document that is longer than its bound, and says where.
void RefuseOversizedLists(JsonNode& node, const std::string& where, std::vector<std::string>& refused) {
    if (!node.is_array() && !node.is_object()) return;
    std::string key = where.substr(where.rfind('.') + 1);
    // The items of a pending reward, at any depth of it; any other list named so (the hold's items) is a list.
    bool inReward = where.find(".pendingRewards[") != std::string::npos ||
                    where.find(".pendingAdRewardIntent.") != std::string::npos;
    size_t bound = key == "pendingRewards" || (key == "items" && inReward) ? MaxRewardEntries : MaxSavedEntries;
    auto refuse = [&refused](const std::string& what, size_t size, size_t limit) {
        refused.push_back(SavedListBound::Refused(what, size, limit));
        Log::Warning("[UserData] {}", refused.back());
    };
    if (node.size() > bound) {
        refuse(where, node.size(), bound);
        node = node.is_array() ? JsonNode::array() : JsonNode::object();
        return;
    }
    // A pending reward whose items are past the bound goes whole: without them it could never be granted. So do
    // the rewards from the one whose items take the queue's items past their bound in all.
    if (key == "pendingRewards" && node.is_array()) {
        for (size_t i = node.size(); i-- > 0;) {
            if (ItemsOf(node[i]) <= MaxRewardEntries) continue;
            refuse(fmt::format("{}[{}].reward.items", where, i), ItemsOf(node[i]), MaxRewardEntries);
            node.erase(i);
        }
        size_t total = 0, kept = 0;
        while (kept < node.size() && total + ItemsOf(node[kept]) <= MaxPendingRewardItems)
            total += ItemsOf(node[kept++]);
        if (kept < node.size()) {
            size_t all = total;
            for (size_t i = kept; i < node.size(); ++i) all += ItemsOf(node[i]);
            refused.push_back(fmt::format("{}: {} items in all, more than {}; the {} rewards from [{}] refused", where,
                                          all, MaxPendingRewardItems, node.size() - kept, kept));
            Log::Warning("[UserData] {}", refused.back());
            node.erase(node.begin() + static_cast<std::ptrdiff_t>(kept), node.end());
        }
    }
    // So does the ad's reward whose items are past the bound, as a pending reward of the queue does.
    if (auto intent = node.find("pendingAdRewardIntent");
        node.is_object() && intent != node.end() && ItemsOf(*intent) > MaxRewardEntries) {
        refuse(where + ".pendingAdRewardIntent.reward.items", ItemsOf(*intent), MaxRewardEntries);
        node.erase(intent);
    }
    if (node.is_object())
        for (auto& [name, child] : node.items()) RefuseOversizedLists(child, where + "." + name, refused);
    else
        for (size_t i = 0; i < node.size(); ++i)
            RefuseOversizedLists(node[i], fmt::format("{}[{}]", where, i), refused);
}

// Whether two values are the same whatever the order of their members: a copy aside holds the members in the
// order its writer gave them, a carried entry in the order this build writes.
bool SameValue(const JsonNode& a, const JsonNode& b) {
    if (!a.is_structured() || !b.is_structured()) return a == b;
    if (a.is_object() != b.is_object() || a.size() != b.size()) return false;
    if (a.is_array()) {
        for (size_t i = 0; i < a.size(); ++i)
            if (!SameValue(a[i], b[i])) return false;
        return true;
    }
    for (const auto& [name, value] : a.items())
        if (!b.contains(name) || !SameValue(value, b[name])) return false;
    return true;
}

// Whether the record is the one saved, or one the game built of it: a reward granted without the items it could not
// read, which then stay in a reward of its own that the game writes with every member the saved one has, each the
// same, and each list holding only entries of the saved one's. A record carried whole as it was holds its damage in
// one of its members, so it is neither.
bool BuiltOf(const JsonNode& record, const JsonNode& saved) {
    if (SameValue(record, saved)) return true;
    if (record.is_array() && saved.is_array())
        return std::ranges::all_of(record, [&saved](const JsonNode& entry) {
            return std::ranges::any_of(saved, [&entry](const JsonNode& other) { return SameValue(entry, other); });
        });
    if (!record.is_object() || !saved.is_object() || record.size() != saved.size()) return false;
    for (const auto& [name, value] : record.items())
        if (!saved.contains(name) || !BuiltOf(value, saved[name])) return false;
    return true;
}

// Whether a record holds something the game keeps for a reward of its own once the rest is granted: an item, or a
// member of the record or of its reward that the game does not write. The game builds that reward only then, so a
// record that holds nothing of the kind was not built by it: its items are gone by damage.
bool HoldsSomethingKept(const JsonNode& record) {
    if (!record.is_object()) return false;
    auto other = [](const JsonNode& object, std::initializer_list<std::string_view> written) {
        return std::ranges::any_of(object.items(), [&written](const auto& member) {
            return std::ranges::none_of(written, [&member](std::string_view name) { return member.key() == name; });
        });
    };
    if (other(record, {"reward", "addToUser", "allowDoubleByAd", "adPlacement"})) return true;
    const JsonNode* reward = JsonUtils::GetNode(&record, "reward");
    if (!JsonUtils::IsObject(reward)) return false;
    const JsonNode* items = JsonUtils::GetNode(reward, "items");
    return (items && !(items->is_array() && items->empty())) || other(*reward, {"items", "type"});
}

// The pending rewards that the places hold: the queue's entries and the ad's reward.
std::vector<const JsonNode*> PendingRecords(const std::vector<const JsonNode*>& places) {
    std::vector<const JsonNode*> records;
    for (const JsonNode* place : places)
        if (place->is_array())
            for (const JsonNode& entry : *place) records.push_back(&entry);
        else
            records.push_back(place);
    return records;
}

// Whether one of the places holds what a pending reward carries at `where` (a pointer into its section): a record
// carried whole as one of the pending rewards or one the game built of it; the members no field reads of a record,
// or an entry or member carried inside one, in the same place of one of them, whichever pending reward that now is.
// The damaged value itself is compared, its texts and numbers included, and only where a pending reward keeps it.
bool HeldIn(const std::vector<const JsonNode*>& places, const std::string& where, const JsonNode& carried) {
    auto rest = [&where](std::string_view place) -> std::optional<std::string> {
        if (!where.starts_with(place) || (where.size() > place.size() && where[place.size()] != '/'))
            return std::nullopt;
        return where.substr(place.size());
    };
    // Where a record keeps it: none for the record itself, or a pointer inside it.
    std::string inside;
    bool wholeOnly = false;  // the queue's list holds whole records, never their members
    if (auto queued = rest("/pendingRewards")) {
        wholeOnly = queued->empty();
        if (!wholeOnly) {
            size_t next = queued->find('/', 1);  // past the record's index in the queue
            inside = next == std::string::npos ? std::string() : queued->substr(next);
        }
    } else if (auto intent = rest("/pendingAdRewardIntent")) {
        inside = *intent;
    } else {
        return false;
    }
    // The members no field reads bear no name a record writes; a record carried whole bears them.
    bool ownMembers = carried.is_object() && !carried.empty() && !wholeOnly &&
                      (!inside.empty() || std::ranges::none_of(carried.items(), [](const auto& member) {
                          for (std::string_view own : {"reward", "addToUser", "allowDoubleByAd", "adPlacement"})
                              if (member.key() == own) return true;
                          return false;
                      }));
    for (const JsonNode* saved : PendingRecords(places)) {
        if (inside.empty() && (SameValue(carried, *saved) || (HoldsSomethingKept(carried) && BuiltOf(carried, *saved))))
            return true;
        if (wholeOnly || !saved->is_object()) continue;
        JsonNode::json_pointer pointer(inside);
        if (!saved->contains(pointer)) continue;
        const JsonNode& container = saved->at(pointer);
        if (container.is_array() && !carried.is_array()) {
            if (std::ranges::any_of(container, [&carried](const JsonNode& entry) { return SameValue(entry, carried); }))
                return true;
        } else if (container.is_object() && ownMembers) {
            if (std::ranges::all_of(carried.items(), [&container](const auto& member) {
                    return container.contains(member.key()) && SameValue(container[member.key()], member.value());
                }))
                return true;
        } else if (!inside.empty() && BuiltOf(carried, container)) {
            return true;
        }
    }
    return false;
}

// The places of the copy that a pending reward is saved in. The game's own write moves a reward between them: the
// ad's reward left pending joins the queue at the start, each reward moves up once one before it is granted, and a
// granted reward leaves what it could not read in a reward of its own.
std::vector<const JsonNode*> PendingRewardPlaces(const JsonNode* sections) {
    std::vector<const JsonNode*> places;
    for (const char* at : {"/Rewards/pendingRewards", "/Ads/pendingAdRewardIntent"})
        if (sections && sections->contains(JsonNode::json_pointer(at)))
            places.push_back(&sections->at(JsonNode::json_pointer(at)));
    return places;
}

// The copy's section under the key or, when it holds none there, one under another key whose "type" is the key: the
// section renamed, which the start read by its type and wrote back under its key.
const JsonNode* SectionOf(const JsonNode* sections, const std::string& key) {
    if (const JsonNode* saved = JsonUtils::GetNode(sections, key); saved || !JsonUtils::IsObject(sections))
        return saved;
    for (const auto& [name, section] : sections->items())
        if (JsonUtils::IsObject(&section) && JsonUtils::GetString(&section, "type") == key) return &section;
    return nullptr;
}

}  // namespace

std::filesystem::path LocalUserDataProvider::LastUserPath() { return CloudSavePaths::UsersRoot() / "LastUser.txt"; }

std::filesystem::path LocalUserDataProvider::ProfilePath(const std::string& userId) const {
    return CloudSavePaths::ProfilePath(userId, Encrypted());
}

void LocalUserDataProvider::Init() {
    std::string damage = "it is missing";
    if (Storage::Exists(LastUserPath())) {
        auto text = Storage::ReadText(LastUserPath(), MaxLastUserBytes);
        if (!text) {
            lastUserError = text.error;
            Log::Warning("[UserData] The last user is unknown: {}", text.error);
            return;
        }
        std::string id = Trim(*text);
        if (text->size() > MaxLastUserBytes) {
            damage = fmt::format("it holds more than {} bytes", MaxLastUserBytes);
        } else if (!PlausibleUserId(id)) {
            damage = "it holds no user id";
        } else {
            lastUserOnDisk = lastUserId = id;
            // The id as it stands when it has a save, or when it is the account signed in on this device (a new
            // account that quit before its first save goes on as itself); any other id is damage, and the device's
            // player is one of its profiles.
            if (HasSave(id) || AuthCache::Load().authUserId == id) return;
            damage = "its user has no save and is not the one signed in here";
        }
    }
    // While profiles exist, the device's player is one of them: the one saved last.
    std::string recent = MostRecentUser();
    if (recent.empty()) return;
    Log::Warning("[UserData] LastUser.txt is not usable ({}); continuing with the most recently saved profile, {}",
                 damage, recent);
    lastUserId = recent;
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

IoStatus IUserDataProvider::Save(const std::string& userId, const UserProgressData& data) {
    PreparedWrite prepared = PrepareSave(userId, data);
    IoStatus status = prepared.write ? prepared.write() : IoStatus{};
    if (prepared.written) prepared.written(status);
    return status;
}

PreparedWrite LocalUserDataProvider::PrepareSave(const std::string& userId, const UserProgressData& data) {
    const SimplerAES* cipher = SimplerAES::Instance();
    if (Encrypted() && !cipher) return {[] { return IoStatus{"no save cipher is set"}; }, {}};
    auto path = ProfilePath(userId);
    std::string text = data.Serialize();
    std::string bytes = Encrypted() ? cipher->Encrypt(text) : text;
    // The last user as SetLastUserId would write it, decided now so that the write needs nothing of this object.
    std::string lastUserRefused = LastUserUnknown() ? "the last user file could not be read: " + lastUserError : "";
    bool writeLastUser = lastUserRefused.empty() && userId != lastUserOnDisk;
    auto profileWritten = std::make_shared<bool>(false);
    auto lastUserStatus = std::make_shared<IoStatus>();
    PreparedWrite prepared;
    prepared.write = [path, bytes = std::move(bytes), userId, writeLastUser, profileWritten, lastUserStatus,
                      usersRoot = CloudSavePaths::UsersRoot(), lastUserPath = LastUserPath()]() -> IoStatus {
        if (IoStatus status = Storage::CreateFolders(path.parent_path()); !status) return status;
        auto temporary = WithSuffix(path, ".tmp");
        if (IoStatus status = Storage::WriteText(temporary, bytes); !status) return status;
        if (IoStatus status = Storage::Replace(temporary, path, WithSuffix(path, BackupExtension)); !status)
            return status;
        *profileWritten = true;
        // The profile is saved: the last user file beside it is remembered apart, and its failure is no failed save.
        if (!writeLastUser) return {};
        *lastUserStatus = Storage::CreateFolders(usersRoot);
        if (*lastUserStatus) *lastUserStatus = Storage::WriteText(lastUserPath, userId);
        return {};
    };
    prepared.written = [this, path, userId, remember = lastUserRefused.empty(), writeLastUser, profileWritten,
                        lastUserStatus, kilobytes = static_cast<double>(text.size()) / 1024.0](const IoStatus&) {
        if (!*profileWritten) return;
        Log::Info("UserData saved to {} ({:.2f}Kb)", path.string(), kilobytes);
        if (remember) lastUserId = userId;
        if (!writeLastUser) return;
        if (*lastUserStatus) lastUserOnDisk = userId;
        // Said once while it keeps failing: every save tries again.
        if (!*lastUserStatus && !lastUserWriteFailing)
            Log::Warning(
                "[UserData] The profile is saved, but the last user file could not be written; it is tried "
                "again at every save: {}",
                lastUserStatus->error);
        lastUserWriteFailing = !*lastUserStatus;
    };
    return prepared;
}

UserLoadResult LocalUserDataProvider::Load(const std::string& userId) {
    if (Encrypted() && !SimplerAES::Instance()) return Untouched("no save cipher is set");
    if (LastUserUnknown()) return Untouched("the last user file could not be read: " + lastUserError);
    auto path = ProfilePath(userId);
    FileRead primary = ReadFile(path);
    if (primary.outcome == ReadOutcome::Loaded) return Loaded(path, primary.record, false);
    ProfileFile profile = primary.outcome == ReadOutcome::Missing    ? ProfileFile::Missing
                          : primary.outcome == ReadOutcome::IoFailed ? ProfileFile::Unreachable
                                                                     : ProfileFile::Damaged;
    if (profile == ProfileFile::Damaged)
        if (IoStatus status = SetAside(path); !status) return Untouched(status.error);
    auto lost = [profile](std::string error, bool backupDamaged) {
        UserLoadResult result = Lost(std::move(error));
        result.profile = profile;
        result.backupDamaged = backupDamaged;
        return result;
    };

    auto backup = WithSuffix(path, BackupExtension);
    if (!Storage::Exists(backup)) {
        if (profile == ProfileFile::Unreachable) return Untouched(primary.error);
        if (profile == ProfileFile::Damaged) return lost("the profile cannot be read: " + primary.error, false);
        // Copies kept aside with no profile left beside them: an earlier launch could not read or play either.
        if (!KeptAside(path).empty() || !KeptAside(backup).empty())
            return lost("the profile and its backup were kept aside as unreadable", false);
        return {};
    }
    Log::Warning("LocalUserDataProvider: primary save unreadable for '{}' - falling back to backup ({}).", userId,
                 backup.string());
    FileRead fallback = ReadFile(backup);
    if (fallback.outcome == ReadOutcome::Loaded) {
        // Written back at the first check, so that a good primary exists again; not over one the disk did not give.
        if (profile != ProfileFile::Unreachable) fallback.record->SetChanged(true);
        UserLoadResult result = Loaded(backup, fallback.record, true);
        result.profile = profile;
        return result;
    }
    // Neither copy to play, and a profile that may still be whole: both stay as they are for a later run.
    if (fallback.outcome == ReadOutcome::IoFailed || profile == ProfileFile::Unreachable)
        return Untouched(profile == ProfileFile::Unreachable ? primary.error : fallback.error);
    if (IoStatus status = SetAside(backup); !status) return Untouched(status.error);
    return lost("neither the profile nor its backup can be read: " + fallback.error, true);
}

UserLoadResult LocalUserDataProvider::Loaded(const std::filesystem::path& path,
                                             std::shared_ptr<UserProgressData> record, bool fromBackup) {
    bool repaired = !record->ReadLog().repaired.empty() || !record->ReadLog().kept.empty();
    // The mended record is written at the first check, so the bytes it came from are kept first. What was only
    // carried through unread is written back as it was, so a copy that already holds it keeps this damage: each
    // start would otherwise keep the same damage again, under a new save count.
    bool keptBefore = record->ReadLog().repaired.empty() && CarriedByEarlierCopy(path, *record);
    if (repaired && !keptBefore)
        if (IoStatus status = SetAside(path, true); !status) return Untouched(status.error);
    if (repaired) record->SetChanged(true);
    LoadState state = repaired || fromBackup ? LoadState::Repaired : LoadState::Clean;
    return {std::move(record), state, {}, fromBackup, false, path};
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
            Log::Warning("File is corrupted");
        if (text.empty() && dataSaveLoadMode == DataSaveLoadMode::Both) text = *raw;
    } else {
        text = *raw;
    }
    try {
        return ParseText(text);
    } catch (const std::exception& e) {
        Log::Warning("UserData unreadable in {}: {}", path.string(), e.what());
        return {ReadOutcome::Unreadable, nullptr, e.what()};
    }
}

LocalUserDataProvider::FileRead LocalUserDataProvider::ParseText(const std::string& text) {
    if (text.empty()) return {ReadOutcome::Unreadable, nullptr, "empty"};
    std::vector<std::string> twice;
    auto document = JsonUtils::Parse(text, twice);
    if (!document) {
        Log::Warning("File is corrupted");
        return {ReadOutcome::Unreadable, nullptr, "not JSON"};
    }
    // Every profile ever written holds its sections; one without them has lost the player's progress.
    if (!JsonUtils::IsObject(JsonUtils::GetNode(&*document, "features"))) {
        Log::Warning("UserData invalid: no sections");
        return {ReadOutcome::Unreadable, nullptr, "the profile holds no sections"};
    }
    std::vector<std::string> refused;
    RefuseOversizedLists(*document, "profile", refused);
    std::string oldVersion = JsonUtils::GetString(&*document, "version");
    bool reset = dataValidation.ValidateUserProgress(*document);
    if (reset) Log::Warning("User data migrated from {} to {}", oldVersion, AppVersion);
    auto record = UserProgressData::ParseFromJson(&*document);
    if (!record || record->version.empty()) {
        Log::Warning("UserData invalid");
        return {ReadOutcome::Unreadable, nullptr, "invalid"};
    }
    for (std::string& what : refused) record->NoteRepair(std::move(what));
    // This build writes each key once: a key written twice is damage. Its first copy is read, as a reader that stops
    // at the first would, and the later ones are kept only in the damaged file, which goes aside before any save.
    for (const std::string& key : twice) {
        record->NoteRepair(fmt::format("profile.{} is written twice", key));
        Log::Warning("[UserData] {}; its first value is read and the file is kept aside",
                     record->ReadLog().repaired.back());
    }
    // Every build writes its version as numbers parted by dots; any other text is damage, read as a version of no
    // window and kept aside before the running version is written over it.
    try {
        VersionData{record->version};
    } catch (const std::invalid_argument&) {
        record->NoteRepair(fmt::format("version \"{}\" is no version text", record->version));
        Log::Warning("[UserData] {}, read as it is", record->ReadLog().repaired.back());
    }
    // The reset empties most of the profile, so its bytes are kept aside first like those of any mended record: a
    // version damaged into that range costs nothing for good.
    if (reset) {
        record->NoteRepair(fmt::format("version {}: the progress of that version was reset", oldVersion));
        record->SetChanged(true);
    }
    return {ReadOutcome::Loaded, record, {}};
}

bool LocalUserDataProvider::HasSave(const std::string& userId) const {
    auto path = ProfilePath(userId);
    return Storage::Exists(path) || Storage::Exists(WithSuffix(path, BackupExtension));
}

std::string LocalUserDataProvider::MostRecentUser() const {
    auto entries = Storage::ListFolder(CloudSavePaths::UsersRoot());
    if (!entries) return {};
    // Only a profile that Load reads: a file of the other save mode would open a new empty profile in its place.
    const std::string_view extension = Encrypted() ? ".bin" : ".json";
    const FolderEntry* recent = nullptr;
    std::string recentUser;
    for (const FolderEntry& entry : *entries) {
        std::string name = entry.name;
        if (entry.isFolder || name.starts_with("_")) continue;
        if (name.ends_with(BackupExtension)) name.resize(name.size() - std::string_view(BackupExtension).size());
        if (name.size() > extension.size() && name.ends_with(extension) &&
            (!recent || entry.modified > recent->modified)) {
            recent = &entry;
            recentUser = name.substr(0, name.size() - extension.size());
        }
    }
    return recentUser;
}

std::optional<JsonNode> LocalUserDataProvider::Document(const std::filesystem::path& path) const {
    auto raw = Storage::ReadText(path);
    if (!raw) return std::nullopt;
    std::optional<std::string> plain;
    if (Encrypted()) plain = SimplerAES::Instance()->Decrypt(Trim(*raw));
    if (!plain && dataSaveLoadMode != DataSaveLoadMode::Binary) plain = std::move(*raw);
    // Read as the load reads a profile: a key written twice is its first copy. A copy kept aside as unreadable stays
    // so, and its parse error was logged once, when it was set aside.
    std::vector<std::string> twice;
    std::string error;
    return plain ? JsonUtils::Parse(*plain, twice, error) : std::nullopt;
}

bool LocalUserDataProvider::CarriedByEarlierCopy(const std::filesystem::path& path,
                                                 const UserProgressData& record) const {
    if (record.ReadLog().kept.empty() || !record.features) return false;
    // Whether the copy holds, where the record found it, every section and entry that the record carries unread.
    auto holds = [&record](const JsonNode& copy) {
        if (record.rootKept)
            for (const auto& [name, value] : record.rootKept->items())
                if (const JsonNode* saved = JsonUtils::GetNode(&copy, name); !saved || *saved != value) return false;
        const JsonNode* sections = JsonUtils::GetNode(&copy, "features");
        if (!JsonUtils::IsObject(sections)) return false;
        for (const auto& [key, section] : *record.features) {
            if (!section) continue;
            const JsonNode* saved = SectionOf(sections, key);
            if (auto* raw = dynamic_cast<const RawFeatureProgressData*>(section.get())) {
                if (!saved || !raw->raw || *saved != *raw->raw) return false;
                continue;
            }
            JsonNode carried = section->KeptEntries();
            if (carried.empty()) continue;
            // What a pending reward carries is looked for wherever a pending reward may have been saved.
            std::vector<const JsonNode*> moved;
            if (key == FeatureId::Rewards || key == FeatureId::Ads) moved = PendingRewardPlaces(sections);
            for (const auto& [where, entries] : carried.items()) {
                auto held = [&moved, &where](const JsonNode& entry) { return HeldIn(moved, where, entry); };
                JsonNode::json_pointer pointer(where);
                const JsonNode* container =
                    JsonUtils::IsObject(saved) && saved->contains(pointer) ? &saved->at(pointer) : nullptr;
                if (entries.is_array() && (!container || container->is_array())) {
                    for (const auto& entry : entries)
                        if ((!container ||
                             std::find(container->begin(), container->end(), entry) == container->end()) &&
                            !held(entry))
                            return false;
                } else if (entries.is_object() && container && container->is_object()) {
                    for (const auto& [name, value] : entries.items())
                        if (!container->contains(name) || !SameValue((*container)[name], value)) return false;
                } else if ((!container || *container != entries) && !held(entries)) {
                    return false;  // a member carried whole, as it was
                }
            }
        }
        return true;
    };
    for (const auto& earlier : KeptAsideOfEither(path))
        if (auto copy = Document(earlier); copy && holds(*copy)) return true;
    return false;
}

std::vector<std::filesystem::path> LocalUserDataProvider::KeptAside(const std::filesystem::path& path) {
    std::vector<std::filesystem::path> kept;
    auto entries = Storage::ListFolder(path.parent_path());
    if (!entries) return kept;
    std::string prefix = path.filename().string() + KeptAsideInfix;
    for (const FolderEntry& entry : *entries)
        if (!entry.isFolder && entry.name.starts_with(prefix)) kept.push_back(path.parent_path() / entry.name);
    return kept;
}

std::vector<std::filesystem::path> LocalUserDataProvider::KeptAsideOfEither(const std::filesystem::path& path) {
    std::filesystem::path profile = path;
    if (std::string name = path.filename().string(); name.ends_with(BackupExtension))
        profile.replace_filename(name.substr(0, name.size() - std::string_view(BackupExtension).size()));
    std::vector<std::filesystem::path> kept = KeptAside(profile);
    for (auto& copy : KeptAside(WithSuffix(profile, BackupExtension))) kept.push_back(std::move(copy));
    return kept;
}

IoStatus LocalUserDataProvider::SetAside(const std::filesystem::path& path, bool copy) {
    if (copy)
        if (auto kept = KeptAsideOfEither(path); !kept.empty()) {
            auto bytes = Storage::ReadBytes(path);
            if (!bytes) return {bytes.error};
            for (const auto& earlier : kept)
                if (auto old = Storage::ReadBytes(earlier); old && *old == *bytes) return {};
        }
    auto base = WithSuffix(path, KeptAsideInfix + std::to_string(Clock::UtcTicks()));
    auto aside = base;
    for (int n = 2; Storage::Exists(aside); ++n) aside = WithSuffix(base, "-" + std::to_string(n));
    IoStatus status = copy ? Storage::Copy(path, aside) : Storage::Rename(path, aside);
    if (status && copy)
        Log::Warning("[UserData] {} was read with repairs; its bytes as they were are kept aside as {}", path.string(),
                     aside.string());
    else if (status)
        Log::Warning("[UserData] {} cannot be read and is kept aside as {}", path.string(), aside.string());
    return status;
}
