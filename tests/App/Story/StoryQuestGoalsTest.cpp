/*
 * Checks how each kind of quest goal is measured and worded. Every test starts connected, with the
 * shipped texts loaded, accepts a quest and then edits the world's snapshot, the inventory or the
 * progress data directly. State, fraction and objective are read straight afterwards, without a
 * tick, so the tests also hold the feature to working these out from the current data on each
 * call.
 */
#include <gtest/gtest.h>

#include "App/Story/StoryFixture.h"

namespace {

// None of these quests has a prerequisite or an unlock level, so each can be accepted as soon as
// the feature is connected. The "riddle" condition stands for a goal the feature does not know.
constexpr const char* Quests = R"({"quests": [
  {"id": "houses", "giver": "Chief", "condition": "building", "moduleLineIds": ["", "hab", "farm"], "amount": 2},
  {"id": "wrecks", "giver": "Scientist", "condition": "wreck3"},
  {"id": "one_wreck", "giver": "Scientist", "condition": "wreck1"},
  {"id": "outpost", "giver": "Chief", "condition": "base"},
  {"id": "frame", "giver": "Mechanic", "condition": "module_tier", "moduleLineId": "chassis", "amount": 3},
  {"id": "iron", "giver": "Mechanic", "condition": "materials",
   "costs": [{"resource": "Iron", "amount": 10}, {"resource": "Copper", "amount": 4}]},
  {"id": "boss", "giver": "Soldier", "condition": "kill_boss", "targetId": "world_boss_01"},
  {"id": "riddle", "giver": "Soldier", "condition": "riddle"},
  {"id": "ice", "giver": "Chief", "condition": "ice_passage"},
  {"id": "pay", "giver": "Chief", "condition": "upgrade",
   "rewards": [{"module": "drill"}, {"kit": "farm", "amount": 2}, {"bits": 5}, {"resource": "Water", "fixedAmount": 7}]}
]})";

}  // namespace

class StoryGoals : public StoryTest {
protected:
    void SetUp() override {
        StoryTest::SetUp();
        CopySource("Localization");
        ASSERT_TRUE(localization.Load(folder / "Localization", Preferences::Shared()).Ok());
        // The texts must be in place before the objectives are read. The characters' names have no
        // English entry, so they show up as their keys in the expected strings.
        Loc::SetService(&localization);
        Make(Quests);
        Connect();
    }
    // Writes the inspection straight into the progress data, past the checks for distance and for
    // an active quest. The kind is kept apart from the id, and a site without a kind counts for no
    // goal.
    void Inspected(const char* id, const char* kind) {
        story->Progress->inspected.push_back(id);
        story->Progress->siteKinds[id] = kind;
    }
    std::string Objective(const char* id) { return story->Objective(Quest(id)); }
    float Fraction(const char* id) { return story->ProgressFraction(Quest(id)); }
};

TEST_F(StoryGoals, AnOfferedQuestReadsTalkToItsGiverWhateverItsGoal) {
    // Tier 3 already meets the goal, yet an offered quest still reads as an offer with a fraction
    // of 0.
    world->snapshot.chassisTier = 3;
    EXPECT_EQ(Objective("frame"), "Talk to ui/dravik_story/characters/mechanic");
    EXPECT_EQ(story->Status(Quest("frame")), Objective("frame"));
    EXPECT_EQ(Fraction("frame"), 0);
    ASSERT_TRUE(Accept("frame"));
    EXPECT_EQ(StateOf("frame"), StoryQuestState::Ready);
    EXPECT_EQ(Objective("frame"), "Return to ui/dravik_story/characters/mechanic");
    // Ready is not a lasting state: when the tier drops to 2 the quest goes back to its goal, at 2
    // of 3.
    world->snapshot.chassisTier = 2;
    EXPECT_EQ(Objective("frame"), "Upgrade Chassis to tier 3");
    EXPECT_NEAR(Fraction("frame"), 2.0f / 3, 1e-6);
}

TEST_F(StoryGoals, BuildingGoalsAverageTheirLinesAndNameTheFirstOneShort) {
    ASSERT_TRUE(Accept("houses"));
    world->snapshot.baseLoadoutTiers.resize(2);
    world->snapshot.baseLoadoutTiers[0]["hab"] = 1;
    world->snapshot.baseLoadoutTiers[1]["hab"] = 2;
    world->snapshot.baseLoadoutTiers[1]["farm"] = 1;
    // "hab" reaches tier 2 in the second loadout and counts 1; "farm" has 1 of 2 and counts 0.5;
    // the average is 0.75. The blank line id is left out, as counting it as unmet would give 1.5 /
    // 3 = 0.5.
    EXPECT_FLOAT_EQ(Fraction("houses"), 0.75f);
    EXPECT_EQ(Objective("houses"), "Upgrade Farm to tier 2");
    // The two lines are now met in different loadouts, "farm" in the first and "hab" in the
    // second, and that is enough.
    world->snapshot.baseLoadoutTiers[0]["farm"] = 3;
    EXPECT_EQ(StateOf("houses"), StoryQuestState::Ready);
}

TEST_F(StoryGoals, InspectionGoalsCountOnlyInspectedSitesOfTheirKind) {
    ASSERT_TRUE(Accept("wrecks"));
    ASSERT_TRUE(Accept("one_wreck"));
    EXPECT_EQ(Objective("wrecks"), "Inspect up close: 0/2");
    Inspected("w1", "wreck");
    Inspected("a1", "artifact");
    story->Progress->inspected.push_back("w9");  // no recorded kind: does not count
    Inspected("w2", "wreck");
    EXPECT_EQ(StateOf("one_wreck"), StoryQuestState::Ready);
    EXPECT_EQ(StateOf("wrecks"), StoryQuestState::Active);
    // Two wrecks are inspected, but "wreck3" leaves the first to the "wreck1" goal and shows 1 of
    // 2.
    EXPECT_EQ(Objective("wrecks"), "Inspect up close: 1/2");
    EXPECT_FLOAT_EQ(Fraction("wrecks"), 0.5f);

    ASSERT_TRUE(Accept("outpost"));
    // A "base" goal has two halves: the outpost must be built, which gives 0.5, and then
    // inspected.
    world->snapshot.completedConstructionSiteIds = {"FarOutpostA"};
    EXPECT_FLOAT_EQ(Fraction("outpost"), 0.5f);
    EXPECT_EQ(StateOf("outpost"), StoryQuestState::Active);
    Inspected("FarOutpostA", "base");
    EXPECT_EQ(StateOf("outpost"), StoryQuestState::Ready);
}

TEST_F(StoryGoals, MaterialsShowWhatIsHeldAndTurnReadyOnceAffordable) {
    ASSERT_TRUE(Accept("iron"));
    inventory->Inventory()->Add("Iron", 15);
    // The 15 Iron held are shown as 10/10, never above the cost. The fraction averages the two
    // lines: (1 + 0) / 2.
    EXPECT_EQ(Objective("iron"), "Bring Iron 10/10, Copper 0/4");
    EXPECT_FLOAT_EQ(Fraction("iron"), 0.5f);
    inventory->Inventory()->Add("Copper", 4);
    EXPECT_EQ(StateOf("iron"), StoryQuestState::Ready);
    EXPECT_EQ(Objective("iron"), "Return to ui/dravik_story/characters/mechanic");
    inventory->Inventory()->SpendUpTo("Copper", 1);
    EXPECT_EQ(StateOf("iron"), StoryQuestState::Active);
}

TEST_F(StoryGoals, BossesAndPassagesCountFromTheWorldAndUnknownGoalsNeverComplete) {
    // The boss falls before the quest is accepted and still counts.
    world->defeated.insert("world_boss_01");
    ASSERT_TRUE(Accept("boss"));
    EXPECT_EQ(StateOf("boss"), StoryQuestState::Ready);

    ASSERT_TRUE(Accept("ice"));
    world->snapshot.openedWallPassageIds = {1, 2, 3, 7};
    EXPECT_EQ(StateOf("ice"), StoryQuestState::Active);
    world->snapshot.openedWallPassageIds.push_back(9);
    EXPECT_EQ(StateOf("ice"), StoryQuestState::Ready);

    // An unknown condition is no error: the quest can be accepted, stays at 0 and shows its key as
    // the objective.
    ASSERT_TRUE(Accept("riddle"));
    EXPECT_EQ(StateOf("riddle"), StoryQuestState::Active);
    EXPECT_EQ(Fraction("riddle"), 0);
    EXPECT_EQ(Objective("riddle"), "ui/dravik_story/riddle");
}

TEST_F(StoryGoals, TheRewardSummaryNamesEachReward) {
    // The rewards keep the document's order, and the resource with the id Water appears under its
    // display name, Ice.
    EXPECT_EQ(story->RewardSummary(Quest("pay")), "New module: Drill\nFarm 2\nBits 5\nIce 7");
}

TEST_F(StoryGoals, TheGiverIsAddressedInTheCharactersOwnWordingWhereTheLanguageHasOne) {
    // The Mechanic has a wording of each phrase of its own; the Chief only a name, which the phrase takes.
    Write("Localization/fr/Characters.json", R"({
        "ui/dravik_story/characters/mechanic": "Mécanicien",
        "ui/dravik_story/characters/mechanic/npc_talk": "Parle au Mécanicien",
        "ui/dravik_story/characters/mechanic/return_to": "Retourne voir le Mécanicien",
        "ui/dravik_story/characters/chief": "Cheffe"})");
    // The texts are loaded again because the French file was written after SetUp had loaded them.
    ASSERT_TRUE(localization.Load(folder / "Localization", Preferences::Shared()).Ok());
    ASSERT_TRUE(localization.SetLanguage("fr"));
    world->snapshot.chassisTier = 3;
    EXPECT_EQ(Objective("frame"), "Parle au Mécanicien");
    EXPECT_EQ(story->Status(Quest("outpost")), "Parle à Cheffe");
    ASSERT_TRUE(Accept("frame"));
    EXPECT_EQ(story->Status(Quest("frame")), "Retourne voir le Mécanicien");
    // Puts the language back, as the texts were loaded with the shared preferences.
    localization.SetLanguage("en");
}
