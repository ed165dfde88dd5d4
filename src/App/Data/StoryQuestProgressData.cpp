#include "App/Data/StoryQuestProgressData.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <utility>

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

// A granted reward as written: an object of these members alone, whose texts are text, one of them set, and whose
// amount is a whole number.
bool IsWrittenReward(const JsonNode& entry) {
    if (!entry.is_object()) return false;
    for (const auto& [name, value] : entry.items())
        if (name != "resource" && name != "module" && name != "kit" && name != "amount") return false;
    bool named = false;
    for (const char* text : {"resource", "module", "kit"}) {
        const JsonNode* value = JsonUtils::GetNode(&entry, text);
        if (value && !value->is_string()) return false;
        if (value && !value->get_ref<const std::string&>().empty()) named = true;
    }
    const JsonNode* amount = JsonUtils::GetNode(&entry, "amount");
    if (amount && !(amount->is_number_integer() &&
                    (amount->is_number_unsigned() ? amount->get<uint64_t>() <= uint64_t(INT32_MAX)
                                                  : std::in_range<int32_t>(amount->get<int64_t>()))))
        return false;
    return named;
}

// Site kinds read again: a map of another kind is noted, an entry that is not text is kept as it was.
void ReadSiteKinds(const SaveReader& in, OrderedMap<std::string, std::string>& kinds) {
    const JsonNode* node = in.Get("siteKinds");
    if (!node) return;
    kinds.Clear();
    if (!node->is_object()) return in.Repaired("siteKinds", "not a map");
    for (const auto& [site, kind] : node->items()) {
        if (kind.is_string() && !kind.get_ref<const std::string&>().empty())
            kinds.Set(site, kind.get<std::string>());
        else
            in.Keep("siteKinds", kind, &site);
    }
}

// Granted rewards read again: an entry of a quest's list that is not a written reward is kept as it was, so that no
// reward of it is dropped or changed, and the quest's other rewards are read; a quest whose rewards are not a list is
// kept whole.
void ReadAwarded(const SaveReader& in, OrderedMap<std::string, std::vector<StoryGrantedReward>>& awarded) {
    const JsonNode* node = in.Get("awarded");
    if (!node) return;
    if (!node->is_object()) {
        awarded.Clear();
        return in.Repaired("awarded", "not a map");
    }
    SaveReader quests = in.Child("awarded");
    for (const auto& [quest, rewards] : node->items()) {
        if (!rewards.is_array()) {
            awarded.Erase(quest);
            in.Keep("awarded", rewards, &quest);
            continue;
        }
        if (std::all_of(rewards.begin(), rewards.end(), IsWrittenReward)) continue;
        std::vector<StoryGrantedReward> read;
        for (const JsonNode& entry : rewards) {
            if (!IsWrittenReward(entry)) {
                quests.Keep(quest, entry);
                continue;
            }
            StoryGrantedReward& reward = read.emplace_back();
            JsonRecord::Read(&entry, reward);
        }
        awarded.Set(quest, std::move(read));
    }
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
    if (section->trackedQuest && section->trackedQuest->empty()) {
        // Mistyped (noted by the read) or blank: no quest is tracked.
        if (in.Get("trackedQuest")->is_string()) in.Repaired("trackedQuest", "empty");
        section->trackedQuest.reset();
    }
    for (auto [name, set] :
         {std::pair{"active", &section->active}, std::pair{"completed", &section->completed},
          std::pair{"discovered", &section->discovered}, std::pair{"inspected", &section->inspected}})
        *set = in.IdSet(name).value_or(StoryIdSet{});
    section->dialogueStages = in.IntMapOf("dialogueStages").value_or(IntMap{});
    ReadSiteKinds(in, section->siteKinds);
    ReadAwarded(in, section->awarded);
    section->objectiveKills = in.IntMapOf("objectiveKills").value_or(IntMap{});
    section->materialsCollected = in.Bool("materialsCollected", false);
    section->purchasedOtherUpgrade = in.Bool("purchasedOtherUpgrade", false);
    section->weaponTestKills = in.Int("weaponTestKills", 0);
    section->securityKills = in.Int("securityKills", 0);
    for (const auto& [name, value] : node->items()) {
        if (IsFieldKey(name)) continue;
        if (!section->extra) section->extra = std::make_shared<JsonNode>(JsonNode::object());
        (*section->extra)[name] = value;
    }
    return section;
}
