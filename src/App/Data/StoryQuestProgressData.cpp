#include "App/Data/StoryQuestProgressData.h"

#include <nlohmann/json.hpp>

#include <algorithm>

#include "Vantle/Json/JsonRecord.h"

namespace {

// The keys that have a field; every other key of a read section goes to `extra`.
constexpr const char* FieldKeys[] = {"type",
                                     "trackedQuest",
                                     "active",
                                     "completed",
                                     "discovered",
                                     "inspected",
                                     "siteKinds",
                                     "dialogueStages",
                                     "awarded",
                                     "materialsCollected",
                                     "purchasedOtherUpgrade",
                                     "weaponTestKills",
                                     "securityKills",
                                     "objectiveKills"};

bool IsFieldKey(const std::string& key) {
    return std::any_of(std::begin(FieldKeys), std::end(FieldKeys), [&](const char* name) { return key == name; });
}

// A set read from a list keeps each id once, at its first place; unreadable entries read empty and are dropped.
void Deduplicate(StoryIdSet& set) {
    StoryIdSet unique;
    for (const std::string& id : set)
        if (!id.empty()) StoryIds::Insert(unique, id);
    set = std::move(unique);
}

}  // namespace

void StoryGrantedReward::Describe(JsonFields& fields) {
    fields("resource", resource)("module", module)("kit", kit)("amount", amount);
}

namespace StoryIds {

bool Contains(const StoryIdSet& set, const std::string& id) {
    return std::find(set.begin(), set.end(), id) != set.end();
}

bool Insert(StoryIdSet& set, const std::string& id) {
    if (Contains(set, id)) return false;
    set.push_back(id);
    return true;
}

bool Erase(StoryIdSet& set, const std::string& id) {
    auto found = std::find(set.begin(), set.end(), id);
    if (found == set.end()) return false;
    set.erase(found);
    return true;
}

}  // namespace StoryIds

void StoryQuestProgressData::Describe(JsonFields& fields) {
    fields("trackedQuest", trackedQuest)("active", active)("completed", completed)("discovered", discovered)(
        "inspected", inspected)("siteKinds", siteKinds)("dialogueStages", dialogueStages)("awarded", awarded)(
        "materialsCollected", materialsCollected)("purchasedOtherUpgrade", purchasedOtherUpgrade)(
        "weaponTestKills", weaponTestKills)("securityKills", securityKills)("objectiveKills", objectiveKills);
}

std::shared_ptr<FeatureProgressData> StoryQuestProgressData::MakeClone() const {
    JsonNode tree = JsonNode::object();
    tree["type"] = type;
    WriteMembers(tree);
    return Parse(&tree);
}

void StoryQuestProgressData::CopyPropertiesTo(FeatureProgressData& target) const {
    auto* same = dynamic_cast<StoryQuestProgressData*>(&target);
    if (!same) {
        FeatureProgressData::CopyPropertiesTo(target);
        return;
    }
    *same = *std::static_pointer_cast<StoryQuestProgressData>(MakeClone());
}

void StoryQuestProgressData::WriteMembers(JsonNode& out) const {
    // Unknown keys first, so that a field of the same name can never be shadowed by a stale copy.
    if (extra && extra->is_object())
        for (const auto& [name, value] : extra->items())
            if (!IsFieldKey(name)) out[name] = value;
    JsonNode fields = JsonNode::object();
    JsonRecord::Write(*this, fields);
    for (auto& [name, value] : fields.items()) out[name] = std::move(value);
}

std::shared_ptr<StoryQuestProgressData> StoryQuestProgressData::Parse(const JsonNode* node) {
    return Parse(SaveReader(node));
}

std::shared_ptr<StoryQuestProgressData> StoryQuestProgressData::Parse(const SaveReader& in) {
    auto section = std::make_shared<StoryQuestProgressData>();
    const JsonNode* node = in.Node();
    if (!node || !node->is_object()) return section;
    section->type = JsonUtils::GetString(node, "type", SectionType);
    JsonRecord::Read(node, *section);
    // The values a damaged save can hold read again one by one, so that each mistyped one is named and each
    // unreadable id or count is kept.
    if (in.Has("trackedQuest")) section->trackedQuest = in.Text("trackedQuest");
    if (section->trackedQuest && section->trackedQuest->empty()) section->trackedQuest.reset();  // mistyped or blank
    for (auto [name, set] : {std::pair{"active", &section->active}, std::pair{"completed", &section->completed},
                             std::pair{"discovered", &section->discovered}, std::pair{"inspected", &section->inspected}})
        *set = in.TextList(name, false).value_or(StoryIdSet{});
    section->dialogueStages = in.IntMapOf("dialogueStages").value_or(IntMap{});
    section->objectiveKills = in.IntMapOf("objectiveKills").value_or(IntMap{});
    section->materialsCollected = in.Bool("materialsCollected", false);
    section->purchasedOtherUpgrade = in.Bool("purchasedOtherUpgrade", false);
    section->weaponTestKills = in.Int("weaponTestKills", 0);
    section->securityKills = in.Int("securityKills", 0);
    for (StoryIdSet* set : {&section->active, &section->completed, &section->discovered, &section->inspected})
        Deduplicate(*set);
    for (const auto& [name, value] : node->items()) {
        if (IsFieldKey(name)) continue;
        if (!section->extra) section->extra = std::make_shared<JsonNode>(JsonNode::object());
        (*section->extra)[name] = value;
    }
    return section;
}
