// The user's progress record: a few root values and one section per storable feature, keyed by the section's type.
// It is what the profile files hold and what every storable feature reads at load and writes at each save.
// Rule: sections are found by key and class; a section that no running feature writes is carried over unchanged.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "App/Data/SaveJson.h"
#include "Vantle/Core/Collections/OrderedMap.h"
#include "Vantle/Json/JsonUtils.h"

// The base of every saved section. `type` is the section's key, also written into the section itself.
struct FeatureProgressData {
    std::string type;
    // The list and map entries the read could not take, by the JSON pointer of their container in the section;
    // written back beside the section's own members, and carried over to the section that replaces this one.
    std::shared_ptr<const JsonNode> kept;

    virtual ~FeatureProgressData() = default;
    // A deep copy.
    virtual std::shared_ptr<FeatureProgressData> MakeClone() const = 0;
    // Copies the base's `type`; a section that overrides it copies its own fields as well.
    virtual void CopyPropertiesTo(FeatureProgressData& target) const { target.type = type; }
    // The section's own members in the save dialect ("type" is added by the record's writer).
    virtual void WriteMembers(JsonNode& out) const = 0;
    // Every entry carried unread, by the JSON pointer of its container in the section (or of a member carried
    // whole): those of `kept` and those that records within the section carry with them.
    virtual JsonNode KeptEntries() const { return kept ? *kept : JsonNode::object(); }
    // Once the content is at hand: the entries of the map member whose key names nothing the content knows (a key
    // renamed) are noted as carried unread, so that the file they came from is kept aside once and a copy that
    // holds them counts as that copy. The feature holds them as read and writes them back as they were. One line
    // for the member, naming the field and what the key should name ("... names no quest ..."): the key itself, or
    // for several their count and the first few.
    std::vector<std::string> CarryUnknownKeys(std::string_view member,
                                              const std::function<bool(const std::string&)>& known,
                                              std::string_view names);
    // The keys of the map member carried unread. The feature takes them out of the map it plays with, so that no
    // rollover, payout or list acts on a key it cannot give a meaning to: the key is written back where it was read.
    std::vector<std::string> CarriedKeys(std::string_view member) const;
};

// The one line for the keys of one map carried unread, `field` the map's path ("features.Vip.dividendAccrual") and
// `names` what they fail to name ("no resource"): the key itself for one, for several their count and the first few,
// as a map may hold thousands of them.
std::string CarriedKeysLine(std::string_view field, const std::vector<std::string>& keys, std::string_view names);

// A section that could not be read (not an object, or of a type without a reader): written back as it was.
struct RawFeatureProgressData : FeatureProgressData {
    std::shared_ptr<const JsonNode> raw;

    std::shared_ptr<FeatureProgressData> MakeClone() const override;
    void WriteMembers(JsonNode& out) const override;
};

using FeatureSection = std::shared_ptr<FeatureProgressData>;
using FeatureSections = OrderedMap<std::string, FeatureSection>;

// The section keys.
namespace FeatureId {
inline constexpr const char* Game = "Game";
inline constexpr const char* GameInventory = "GameInventory";
inline constexpr const char* Resources = "Resources";
inline constexpr const char* UserStats = "UserStats";
inline constexpr const char* Unlocks = "Unlocks";
inline constexpr const char* Rewards = "Rewards";
inline constexpr const char* Market = "Market";
inline constexpr const char* Vip = "Vip";
inline constexpr const char* BattlePass = "BattlePass";
inline constexpr const char* Notebook = "Notebook";
inline constexpr const char* StoryQuests = "StoryQuests";
inline constexpr const char* Ads = "Ads";
inline constexpr const char* RateUs = "RateUs";
inline constexpr const char* DailyTasks = "DailyTasks";
}  // namespace FeatureId

class UserProgressData {
public:
    std::string version;
    int32_t revision = 0;
    int32_t pendingMigrationCompensationHours = 0;
    std::optional<FeatureSections> features;
    // The members of the root that no reader knows (one renamed, or one a newer build added), as they were: written
    // back after the others.
    std::shared_ptr<const JsonNode> rootKept;

    // The section under the key when it is a T; none otherwise.
    template <class T>
    std::shared_ptr<T> GetFeatureProgressData(const std::string& key) const {
        if (!features) return nullptr;
        const FeatureSection* found = features->Find(key);
        return found ? std::dynamic_pointer_cast<T>(*found) : nullptr;
    }
    // Replaces the section under the key (none removes it); fixes a section whose own type differs from the key.
    // The entries that the replaced section kept unread pass to the new one.
    void SetFeatureProgressData(const std::string& key, FeatureSection section);

    // Set when the version reset rewrote the profile as it was read; never written.
    void SetChanged(bool changed) { isChanged = changed; }
    bool IsChanged() const { return isChanged; }
    // Notes a value that the read of the file had to mend outside the record's own readers (a list refused).
    void NoteRepair(std::string what) { readLog.repaired.push_back(std::move(what)); }
    // Notes an entry that a feature found unreadable once the content naming it was at hand, and carries unread.
    void NoteKept(std::string what) { readLog.kept.push_back(std::move(what)); }

    // The profile JSON: root values left out at their defaults, "features" whenever the map exists.
    JsonNode ToJson() const;
    // The profile text as the save files hold it, indented by two spaces.
    std::string Serialize() const;
    // The record reader: every section through the section dispatcher; none for a node that is not an object.
    static std::shared_ptr<UserProgressData> ParseFromJson(const JsonNode* node);
    // What the read repaired and kept, each naming its field; empty for a record read whole. Never written.
    const SaveReadLog& ReadLog() const { return readLog; }

private:
    bool isChanged = false;
    SaveReadLog readLog;
};

namespace FeatureSectionJson {

// The section as an object with its members and its "type".
JsonNode Write(const FeatureProgressData& section);
// Reads a section by its own "type"; logs "Unknown feature " + type and gives none for a type without a reader.
FeatureSection Read(const JsonNode* node);
// Whether the key is a section key with a reader.
bool HasReader(const std::string& key);
// Reads the section stored under the name. A known section key selects the reader (a "type" that differs is
// repaired); under another name, a section renamed from its key (the profile holds none under the key its "type"
// names) is read by that "type", noted as repaired. Any other section, and one that still cannot be read, is kept raw.
FeatureSection Read(const JsonNode* node, const std::string& name, SaveReadLog& log, bool renamed = false);

}  // namespace FeatureSectionJson
