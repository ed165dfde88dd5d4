/*
 * Checks that a story quest record survives loading and saving: mistyped values fall back to
 * defaults without spoiling the rest, keys the record does not know are carried through, and a
 * copy is independent of its source. The tests parse a section from text, then inspect, change or
 * write the record, and parse the written form again for the round trip.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "App/Data/StoryQuestProgressData.h"
#include "LogGuard.h"

namespace {

// The node is gone when this returns, so the record must own whatever it keeps, the unknown keys
// included.
std::shared_ptr<StoryQuestProgressData> Read(const char* text) {
    JsonNode node = JsonNode::parse(text);
    return StoryQuestProgressData::Parse(&node);
}

JsonNode Written(const StoryQuestProgressData& record) { return FeatureSectionJson::Write(record); }

}  // namespace

TEST(StoryQuestProgressData, ABareSectionReadsAsAnEmptyRecord) {
    auto record = Read(R"({"type": "StoryQuests"})");
    EXPECT_EQ(record->type, "StoryQuests");
    EXPECT_FALSE(record->trackedQuest);
    EXPECT_TRUE(record->active.empty() && record->completed.empty() && record->discovered.empty() &&
                record->inspected.empty() && record->siteKinds.Empty() && record->dialogueStages.Empty() &&
                record->awarded.Empty() && record->objectiveKills.Empty());
    // A null node gives an empty record with its type set, not a null record.
    EXPECT_EQ(StoryQuestProgressData::Parse(nullptr)->type, "StoryQuests");
}

TEST(StoryQuestProgressData, AMistypedValueReadsAsItsDefaultAndTheRestIsKept) {
    auto record = Read(R"({"type": "StoryQuests", "trackedQuest": 7, "active": "first", "completed": ["a", 3, "a"],
        "securityKills": "many", "weaponTestKills": 2.5, "purchasedOtherUpgrade": [true],
        "dialogueStages": {"offer:a": "two", "offer:b": 2}, "siteKinds": [1], "awarded": {"a": 5},
        "objectiveKills": null, "discovered": ["w1"]})");
    EXPECT_FALSE(record->trackedQuest);
    EXPECT_TRUE(record->active.empty());
    // The number is dropped and the repeated id is kept once, so ["a", 3, "a"] reads as one id.
    EXPECT_EQ(record->completed, StoryIdSet{"a"});
    EXPECT_EQ(record->securityKills, 0);
    EXPECT_FALSE(record->purchasedOtherUpgrade);
    // A bad entry does not cost the map its good ones: offer:b keeps its 2 beside the mistyped
    // offer:a.
    EXPECT_EQ(record->dialogueStages["offer:b"], 2);
    EXPECT_TRUE(record->siteKinds.Empty());
    EXPECT_TRUE(record->objectiveKills.Empty());
    EXPECT_EQ(record->discovered, StoryIdSet{"w1"});
}

TEST(StoryQuestProgressData, UnknownKeysAndZeroEntriesSurviveALoadAndASave) {
    auto record = Read(R"({"type": "StoryQuests", "stage": 3, "notes": {"x": [1]}, "completed": ["a"],
        "objectiveKills": {"guards": 0}, "dialogueStages": {"offer:a": 0},
        "awarded": {"a": [{"resource": "Bits", "amount": 10}, {"module": "drill", "amount": 1}]}})");
    JsonNode out = Written(*record);
    EXPECT_EQ(out["stage"], 3);
    EXPECT_EQ(out["notes"]["x"][0], 1);
    EXPECT_EQ(out["type"], "StoryQuests");
    // A stored zero differs from an absent entry, so the writer must not leave it out as a
    // default.
    EXPECT_EQ(out["objectiveKills"]["guards"], 0);
    EXPECT_EQ(out["dialogueStages"]["offer:a"], 0);
    auto back = StoryQuestProgressData::Parse(&out);
    EXPECT_EQ(back->awarded["a"][1], (StoryGrantedReward{"", "drill", "", 1}));
    EXPECT_EQ(back->completed, StoryIdSet{"a"});
    // Writing the record read back must give the same JSON, so repeated loads and saves do not
    // drift.
    EXPECT_EQ(Written(*back), out);
}

TEST(StoryQuestProgressData, ACopySharesNothingWithItsSource) {
    auto record = Read(R"({"type": "StoryQuests", "extra": 1, "active": ["a"], "siteKinds": {"w": "wreck"}})");
    auto copy = std::static_pointer_cast<StoryQuestProgressData>(record->MakeClone());
    copy->active.push_back("b");
    copy->siteKinds["v"] = "wreck";
    copy->awarded["a"].push_back({"Bits", "", "", 1});
    (*copy->extra)["extra"] = 2;
    EXPECT_EQ(record->active, StoryIdSet{"a"});
    EXPECT_EQ(record->siteKinds.Size(), 1u);
    EXPECT_TRUE(record->awarded.Empty());
    // The first extra is the member that holds unknown keys; the second is a key in it that
    // happens to have the same name.
    EXPECT_EQ((*record->extra)["extra"], 1);
}
