// The player's story progress, saved as the section "StoryQuests": which quests are open and done, which story
// sites were found and inspected, how far each conversation was read, what each quest granted, and the kill
// counters of the kill goals. The story quest feature owns one record and saves deep copies of it.
// Rule: reading never throws; a mistyped member reads as its default and a missing collection as an empty one.
// Keys the record has no field for are kept in `extra` and written back beside the fields.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "App/Data/SaveJson.h"
#include "App/Data/UserProgressData.h"
#include "Vantle/Core/Collections/OrderedMap.h"

class JsonFields;

// One reward as resolved for the player and stored when granted. Exactly one of the texts is set: `module` with
// amount 1, `kit` with the number of kits, or `resource` (a resource type name or "Bits") with its amount.
struct StoryGrantedReward {
    std::string resource;
    std::string module;
    std::string kit;
    int32_t amount = 0;

    void Describe(JsonFields& fields);
    bool operator==(const StoryGrantedReward&) const = default;
};

// A list of ids kept in insertion order, each at most once.
using StoryIdSet = std::vector<std::string>;

namespace StoryIds {
bool Contains(const StoryIdSet& set, const std::string& id);
// Appends the id when it is not there yet; true when it was added.
bool Insert(StoryIdSet& set, const std::string& id);
// Removes the id; true when it was there.
bool Erase(StoryIdSet& set, const std::string& id);
}  // namespace StoryIds

struct StoryQuestProgressData : FeatureProgressData {
    static constexpr const char* SectionType = "StoryQuests";

    StoryQuestProgressData() { type = SectionType; }

    std::optional<std::string> trackedQuest;
    // Unlocked quests that are not completed: offered and accepted ones alike.
    StoryIdSet active;
    StoryIdSet completed;
    // Story sites found by proximity.
    StoryIdSet discovered;
    StoryIdSet inspected;
    // Site id -> kind, for every discovered or inspected site.
    OrderedMap<std::string, std::string> siteKinds;
    // "offer:" / "finish:" + quest id -> lines seen; an offer read to its last line means the quest was accepted.
    IntMap dialogueStages;
    OrderedMap<std::string, std::vector<StoryGrantedReward>> awarded;
    bool materialsCollected = false;  // carried through load and save only
    bool purchasedOtherUpgrade = false;
    int32_t weaponTestKills = 0;
    int32_t securityKills = 0;
    // Quest id -> kills counted for its kill goal.
    IntMap objectiveKills;
    // Every other key of the section as read.
    std::shared_ptr<JsonNode> extra;

    void Describe(JsonFields& fields);

    std::shared_ptr<FeatureProgressData> MakeClone() const override;
    void CopyPropertiesTo(FeatureProgressData& target) const override;
    void WriteMembers(JsonNode& out) const override;
    // The section reader. No node gives a new empty record; every missing collection is created empty.
    static std::shared_ptr<StoryQuestProgressData> Parse(const JsonNode* node);
    // The same, noting mistyped values and keeping unreadable ids and counts.
    static std::shared_ptr<StoryQuestProgressData> Parse(const SaveReader& in);
};
