/*
 * Turns the profile JSON into one record with a section per feature, and back again, carrying
 * unread entries along. ParseFromJson reads the root values, pairs misplaced sections with their
 * proper keys and passes each member of "features" to FeatureSectionJson::Read, which picks a
 * reader from a table or falls back to a raw copy. ToJson goes the other way through
 * FeatureSectionJson::Write. Unread entries travel in `kept` on a section and in `rootKept` on the
 * record, while notes on repairs gather in the record's read log.
 */
#include "App/Data/UserProgressData.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <map>
#include <utility>

#include "App/Data/FeatureSections.h"
#include "App/Data/GameProgressData.h"
#include "App/Data/SaveJson.h"
#include "Engine/Core/Log.h"
#include "Vantle/Core/DebugUtils.h"

namespace {

// The run-time type of a section, taken from a plain reference so that typeid reads no call's result.
std::string TypeNameOf(const FeatureProgressData& section) { return DebugUtils::ShortTypeName(typeid(section)); }

// The sections that are read under another key than their own, by their own key.
std::map<std::string, std::string> RenamedSections(const JsonNode& sections);

}  // namespace

// The copy shares the `raw` and `kept` trees instead of duplicating them. Both are pointers to
// const, so new content must come by replacing a pointer, which leaves the other holder untouched.
std::shared_ptr<FeatureProgressData> RawFeatureProgressData::MakeClone() const {
    return std::make_shared<RawFeatureProgressData>(*this);
}

// Replaces the whole of `out` rather than adding members, so anything put there before is lost;
// without `raw`, `out` stays as it is.
void RawFeatureProgressData::WriteMembers(JsonNode& out) const {
    if (raw) out = *raw;
}

// Looks at the JSON from WriteMembers instead of the typed map, so it needs no knowledge of the
// section's map type. The map itself is not changed here; CarriedKeys tells the feature afterwards
// which keys to take out.
std::vector<std::string> FeatureProgressData::CarryUnknownKeys(std::string_view member,
                                                               const std::function<bool(const std::string&)>& known,
                                                               std::string_view names) {
    JsonNode written = JsonNode::object();
    WriteMembers(written);
    const JsonNode* map = JsonUtils::GetNode(&written, member);
    std::vector<std::string> lines;
    if (!JsonUtils::IsObject(map)) return lines;
    // The old tree may be shared with a clone or with the section this one replaced, so entries
    // are added to a copy and the pointer is swapped at the end.
    JsonNode carried = kept ? *kept : JsonNode::object();
    // The pointer text serves as a plain key: "siteKinds" becomes "/siteKinds", and a slash within
    // a name would be escaped. CarriedKeys has to build the same text to find the entries again.
    std::string at = (JsonNode::json_pointer() / std::string(member)).to_string();
    std::vector<std::string> unknown;
    for (const auto& [key, value] : map->items()) {
        if (known(key)) continue;
        carried[at][key] = value;
        unknown.push_back(key);
    }
    if (unknown.empty()) return lines;
    kept = std::make_shared<const JsonNode>(std::move(carried));
    lines.push_back(CarriedKeysLine(fmt::format("features.{}.{}", type, member), unknown, fmt::format("no {}", names)));
    return lines;
}

std::string CarriedKeysLine(std::string_view field, const std::vector<std::string>& keys, std::string_view names) {
    if (keys.size() == 1) return fmt::format("{}.{} names {} and is kept as it was", field, keys[0], names);
    // Seven keys a to g give "has 7 keys that name ... (a, b, c, d, e, ...)"; exactly five are
    // listed in full without the trailing dots.
    constexpr size_t Shown = 5;
    std::string first;
    for (size_t i = 0; i < std::min(keys.size(), Shown); ++i) first += (i ? ", " : "") + keys[i];
    return fmt::format("{} has {} keys that name {} ({}{}), kept as they were", field, keys.size(), names, first,
                       keys.size() > Shown ? ", ..." : "");
}

std::vector<std::string> FeatureProgressData::CarriedKeys(std::string_view member) const {
    std::vector<std::string> keys;
    std::string at = (JsonNode::json_pointer() / std::string(member)).to_string();
    if (const JsonNode* map = kept ? JsonUtils::GetNode(kept.get(), at) : nullptr; JsonUtils::IsObject(map))
        for (const auto& [key, value] : map->items()) keys.push_back(key);
    return keys;
}

// An empty key is refused and leaves the record unchanged. The section is shared with the caller,
// so the type correction below also shows in the caller's object.
void UserProgressData::SetFeatureProgressData(const std::string& key, FeatureSection section) {
    if (key.empty()) {
        DebugUtils::LogError("Invalid type " + (section ? TypeNameOf(*section) : "null"));
        return;
    }
    if (features) {
        // This must come before the erase, since `old` points into the map. Kept entries are
        // inherited only when the new section has none of its own; the two sets are not merged.
        if (const FeatureSection* old = features->Find(key); section && old && *old && (*old)->kept && !section->kept)
            section->kept = (*old)->kept;
        features->Erase(key);
    }
    // The old section is already gone, so a null section works as removal. The map stays even if
    // now empty, and ToJson then writes an empty "features".
    if (!section) return;
    if (section->type != key) {
        section->type = key;
        DebugUtils::LogWarning("Type fixed " + key + " " + TypeNameOf(*section));
    }
    if (!features) features.emplace();
    features->Set(key, std::move(section));
}

JsonNode UserProgressData::ToJson() const {
    JsonNode root = JsonNode::object();
    SaveJson::PutText(root, "version", version);
    SaveJson::PutInt(root, "revision", revision);
    SaveJson::PutInt(root, "pendingMigrationCompensationHours", pendingMigrationCompensationHours);
    if (features) {
        JsonNode sections = JsonNode::object();
        for (const auto& [key, section] : *features)
            if (section) sections[key] = FeatureSectionJson::Write(*section);
        root["features"] = std::move(sections);
    }
    // Carried members go in last and only under free names, so a value the record wrote itself
    // wins over a carried one.
    if (rootKept && rootKept->is_object())
        for (const auto& [name, value] : rootKept->items())
            if (!root.contains(name)) root[name] = value;
    return root;
}

std::string UserProgressData::Serialize() const { return JsonUtils::Serialize(ToJson(), true); }

std::shared_ptr<UserProgressData> UserProgressData::ParseFromJson(const JsonNode* node) {
    if (!JsonUtils::IsObject(node)) return nullptr;
    auto record = std::make_shared<UserProgressData>();
    // The reader notes into the log inside the record itself, so the notes stay with the record
    // that is returned.
    SaveReader in(node, {}, &record->readLog);
    record->version = in.Text("version");
    record->revision = in.Int("revision", 0);
    record->pendingMigrationCompensationHours = in.Int("pendingMigrationCompensationHours", 0);
    // The version reset grants at most a day of hours, one upgrade each; more can only be damage.
    if (record->pendingMigrationCompensationHours < 0 || record->pendingMigrationCompensationHours > 24) {
        // The note quotes the bad number, so it is written before the reset. A value of 30 is
        // noted and becomes 0, not 24; 24 itself passes.
        in.Repaired("pendingMigrationCompensationHours",
                    fmt::format("{} is outside 0 to 24", record->pendingMigrationCompensationHours));
        record->pendingMigrationCompensationHours = 0;
    }
    const JsonNode* sections = in.Get("features");
    // Names gathered at the root are dropped here, and FeatureSectionJson::Read clears the list
    // again before it reads a section, so none starts with another's names.
    record->readLog.named.clear();
    // A root member no reader asks for is carried through as it was.
    JsonNode kept = JsonNode::object();
    for (const auto& [name, value] : node->items()) {
        if (name == "version" || name == "revision" || name == "pendingMigrationCompensationHours" ||
            name == "features")
            continue;
        Log::Warning("[UserData] {} is read by no field and is kept as it was", name);
        record->readLog.kept.push_back(name + ": read by no field");
        kept[name] = value;
    }
    if (!kept.empty()) record->rootKept = std::make_shared<const JsonNode>(std::move(kept));
    // Only a value of the wrong kind is noted, not a missing one. In both cases `features` stays
    // unset and ToJson writes no such member.
    if (sections && !sections->is_object()) in.Repaired("features", "not an object");
    if (!JsonUtils::IsObject(sections)) return record;
    std::map<std::string, std::string> renamed = RenamedSections(*sections);
    for (const auto& [name, section] : sections->items()) {
        auto to = renamed.find(name);
        // `renamed` can hold both directions of a swap, so being found there is not enough: only
        // the name without a reader is read by its "type".
        auto read = FeatureSectionJson::Read(&section, name, record->readLog,
                                             to != renamed.end() && !FeatureSectionJson::HasReader(name));
        if (!read) continue;
        std::string key = to == renamed.end() ? name : to->second;
        // A raw section comes back typed with the name it was stored under, which differs from its
        // key after a swap.
        read->type = key;
        if (!record->features) record->features.emplace();
        record->features->Set(key, std::move(read));
    }
    return record;
}

namespace {

// A section's reader, as one signature for every kind of section.
template <class Section>
FeatureSection ReadSection(const SaveReader& in) {
    return Section::ParseFromJson(in);
}

// The section keys that have a reader, each with it.
const std::pair<const char*, FeatureSection (*)(const SaveReader&)> SectionReaders[] = {
    {FeatureId::Game, ReadSection<GameProgressData>},
    {FeatureId::BattlePass, ReadSection<BattlePassProgressData>},
    {FeatureId::Notebook, ReadSection<NotebookProgressData>},
    {FeatureId::StoryQuests, [](const SaveReader& in) -> FeatureSection { return StoryQuestProgressData::Parse(in); }},
    {FeatureId::Market, ReadSection<MarketData>},
    {FeatureId::GameInventory, ReadSection<GameInventoryProgressData>},
    {FeatureId::Resources, ReadSection<ResourcesProgressData>},
    {FeatureId::Rewards, ReadSection<RewardsProgressData>},
    {FeatureId::Unlocks, ReadSection<UnlocksProgressData>},
    {FeatureId::UserStats, ReadSection<UserStatsProgressData>},
    {FeatureId::Ads, ReadSection<AdsProgressData>},
    {FeatureId::RateUs, ReadSection<RateUsProgressData>},
    {FeatureId::Vip, ReadSection<VipProgressData>},
};

// A section under a key no reader knows whose "type" names a section is that section renamed: the first such one is
// read under the section's key when the profile holds no object there, and what it holds there instead (no section)
// is carried under the renamed key in its place. Any other is carried as it was.
std::map<std::string, std::string> RenamedSections(const JsonNode& sections) {
    std::map<std::string, std::string> keys;
    for (const auto& [name, section] : sections.items()) {
        std::string type = JsonUtils::GetString(&section, "type");
        const JsonNode* own = JsonUtils::GetNode(&sections, type);
        // With two unknown keys both typed "Vip", the first in iteration order takes the key and
        // the second stays where it was.
        bool taken = std::ranges::any_of(keys, [&](const auto& key) { return key.second == type; });
        if (FeatureSectionJson::HasReader(name) || !JsonUtils::IsObject(&section) ||
            !FeatureSectionJson::HasReader(type) || taken || JsonUtils::IsObject(own))
            continue;
        keys[name] = type;
        // Suppose "OldVip" holds a Vip object and "Vip" holds the number 5. The object moves to
        // "Vip" and the 5 to "OldVip"; without this second entry both would land on "Vip" and one
        // would overwrite the other.
        if (own) keys[type] = name;
    }
    return keys;
}

// The reader of a section key; none for a key without one.
FeatureSection ReadAs(const std::string& type, const SaveReader& in) {
    for (const auto& [key, read] : SectionReaders)
        if (type == key) return read(in);
    return nullptr;
}

}  // namespace

namespace FeatureSectionJson {

JsonNode Write(const FeatureProgressData& section) {
    // Raw sections leave before "type" is added, because their value may be a number or a list
    // that cannot take members.
    if (auto* raw = dynamic_cast<const RawFeatureProgressData*>(&section)) return raw->raw ? *raw->raw : JsonNode();
    JsonNode out = JsonNode::object();
    section.WriteMembers(out);
    SaveJson::PutText(out, "type", section.type);
    if (section.kept) SaveJson::PutKept(out, *section.kept);
    return out;
}

bool HasReader(const std::string& key) {
    return std::ranges::any_of(SectionReaders, [&](const auto& reader) { return key == reader.first; });
}

FeatureSection Read(const JsonNode* node, const std::string& name, SaveReadLog& log, bool renamed) {
    std::string path = "features." + name;
    log.named.clear();
    SaveReader in(node, path, &log);
    std::string type = JsonUtils::GetString(node, "type");
    bool knownName = HasReader(name);
    // Collects what the section's reader could not take. It is used only when a section results,
    // as a raw one already holds the whole node.
    JsonNode kept = JsonNode::object();
    FeatureSection section;
    if (JsonUtils::IsObject(node) && (knownName || renamed)) {
        std::string readAs = knownName ? name : type;
        section = ReadAs(readAs, SaveReader(node, path, &log, &kept));
        // Can differ only under a known key, as a renamed section is read by its own "type". Under
        // "Vip", a "type" of "Market" is noted and the Vip reader is used all the same.
        if (const JsonNode* stored = in.Get("type"); section && type != readAs)
            in.Repaired("type", (stored ? JsonUtils::Serialize(*stored, false) : "none") + " is not the section's key",
                        "read by its key");
        if (section && renamed) {
            log.repaired.push_back(fmt::format("{}: a {} section under a key no reader knows", path, type));
            Log::Warning("[UserData] {}, read as features.{}", log.repaired.back(), type);
        }
        if (section) section->type = readAs;
    }
    if (!section) {
        // Reached by a non-object, an unknown key that is not renamed, or a reader that gave
        // nothing. The log files it under repaired for a known key and under kept for any other,
        // but the value is written back alike.
        auto raw = std::make_shared<RawFeatureProgressData>();
        raw->raw = node ? std::make_shared<JsonNode>(*node) : nullptr;
        raw->type = name;
        if (!knownName && HasReader(type))
            Log::Warning("[UserData] A second {} section in {}, beside features.{}: kept as it was", type, path, type);
        else
            Log::Warning("[UserData] Unknown feature {} in {}: kept as it was", type, path);
        (knownName ? log.repaired : log.kept).push_back(path + ": not a section");
        return raw;
    }
    // The order matters: this runs after the section's reader has finished and before the gathered
    // names are cleared.
    SaveReader(node, path, &log, &kept).KeepUnread();
    log.named.clear();
    // Left null when nothing was kept, which is what lets SetFeatureProgressData hand down an
    // older section's entries.
    if (!kept.empty()) section->kept = std::make_shared<JsonNode>(std::move(kept));
    return section;
}

// Unlike the named read, this one has no raw fallback, collects no kept entries and does not
// correct the type, so callers must expect null.
FeatureSection Read(const JsonNode* node) {
    std::string type = JsonUtils::GetString(node, "type");
    FeatureSection section = JsonUtils::IsObject(node) ? ReadAs(type, SaveReader(node)) : nullptr;
    if (!section) Log::Error("Unknown feature {}", type);
    return section;
}

}  // namespace FeatureSectionJson
