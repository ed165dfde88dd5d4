#include <gtest/gtest.h>

#include "App/Story/StoryFixture.h"
#include "LogGuard.h"

namespace {

// A small story: a first quest open to all, quests behind it, a quest behind a discovery, two kill quests sharing
// one counter, a kill-by-kind quest, the named wreck quest and a few goals.
constexpr const char* Quests = R"({"quests": [
  {"id": "harvest", "giver": "Mechanic", "condition": "materials",
   "costs": [{"resource": "Iron", "amount": 30}, {"resource": "Copper", "amount": 0}],
   "offer": [{"speaker": "Mechanic", "text": "a"}, {"speaker": "Driver", "text": "b"}, {"speaker": "Mechanic", "text": "c"}],
   "rewards": [{"bits": 10}, {"resource": "Copper", "fixedAmount": 20}, {"module": "drill"}, {"kit": "ore_storage"}]},
  {"id": "after_harvest", "giver": "Chief", "condition": "kills", "amount": 3, "prerequisite": "harvest"},
  {"id": "both", "giver": "Chief", "condition": "kills", "amount": 5, "prerequisite": "missing",
   "prerequisites": ["harvest"]},
  {"id": "guards", "giver": "Soldier", "condition": "kill_type", "targetId": "iron_golem", "amount": 2,
   "prerequisite": "harvest"},
  {"id": "survey_wreck", "giver": "Scientist", "condition": "wreck3", "discovery": "wreck"},
  {"id": "late", "giver": "Chief", "condition": "upgrade", "unlockLevel": 20},
  {"id": "growing", "giver": "Mechanic", "condition": "upgrade", "prerequisite": "harvest",
   "rewards": [{"resource": "Iron", "multiplier": 2}]},
  {"id": "empty", "giver": "Mechanic", "condition": "building", "prerequisite": "harvest",
   "rewards": [{"module": "thresher"}]}
]})";

// A quest the story no longer offers between the first quest and the next, kept for the saves that hold it.
constexpr const char* WithRetired = R"({"quests": [
  {"id": "first", "giver": "Mechanic", "condition": "materials", "costs": [{"resource": "Iron", "amount": 1}]},
  {"id": "old", "giver": "Mechanic", "condition": "materials", "prerequisite": "first", "retired": true,
   "costs": [{"resource": "Iron", "amount": 1}]},
  {"id": "next", "giver": "Mechanic", "condition": "materials", "prerequisites": ["first", "old"],
   "costs": [{"resource": "Iron", "amount": 1}]}
]})";

// Every site is built at the origin; how far the vehicle is from it comes from world->distances,
// keyed by the site's id.
StorySite Site(const char* id, const char* kind) { return StorySite(id, kind, Vec2(0, 0), 1); }

}  // namespace

class StoryQuests : public StoryTest {
public:
    void Heard(const IEvent&) { ++changes; }
    // Accepts and submits the quest, whose goal holds.
    void Complete(const std::string& id) {
        // ASSERT_TRUE returns only from this helper, so after a failure here the calling test
        // still goes on to its next line.
        ASSERT_TRUE(Accept(id));
        ASSERT_TRUE(Submit(id));
    }
    int changes = 0;
};

TEST_F(StoryQuests, BeforeConnectingEveryQuestIsLockedAndNothingIsSavedButAPurchaseIsKept) {
    Make(Quests);
    EXPECT_EQ(story->Quests().size(), 8u);
    EXPECT_EQ(StateOf("harvest"), StoryQuestState::Locked);
    EXPECT_EQ(story->Tracked(), nullptr);
    EXPECT_EQ(story->ProgressFraction(Quest("harvest")), 0);
    EXPECT_FALSE(Accept("harvest"));
    EXPECT_FALSE(Submit("harvest"));
    EXPECT_FALSE(story->Inspect(Site("w1", "wreck")));
    // The thresher leaves the flag unset while the radar sets it, and this works before Connect.
    // The flag is what lets a quest with the "upgrade" condition be submitted later.
    story->OnModulePurchased("thresher", 2);
    EXPECT_FALSE(story->Progress->purchasedOtherUpgrade);
    story->OnModulePurchased("radar", 2);
    EXPECT_TRUE(story->Progress->purchasedOtherUpgrade);
    // Although the flag above is now set, the saved data has no story section until the feature is
    // connected.
    EXPECT_EQ(Section(Saved()), nullptr);
}

TEST_F(StoryQuests, ConnectingUnlocksTheOpenQuestsTracksTheFirstAndShowsNoBanner) {
    Make(Quests);
    // The listener goes in before Connect, so the changes raised while the first quests unlock are
    // counted too.
    story->Events()->AddListener(StoryQuestFeature::Changed, this, &StoryQuests::Heard);
    Connect();
    EXPECT_TRUE(story->Ready);
    EXPECT_EQ(StateOf("harvest"), StoryQuestState::Available);
    EXPECT_EQ(StateOf("after_harvest"), StoryQuestState::Locked);
    EXPECT_EQ(StateOf("late"), StoryQuestState::Locked);  // level 13 is below its unlock level
    EXPECT_EQ(StateOf("survey_wreck"), StoryQuestState::Locked);
    EXPECT_EQ(story->Tracked(), Quest("harvest"));
    EXPECT_EQ(story->Progress->trackedQuest, "harvest");
    EXPECT_GT(changes, 0);
    // 20 is exactly the quest's unlockLevel, so the limit is inclusive. The new level takes effect
    // through RefreshProgress.
    session->level = 20;
    story->RefreshProgress();
    EXPECT_EQ(StateOf("late"), StoryQuestState::Available);
}

TEST_F(StoryQuests, AHalfReadOfferResumesAfterARestartAndOnlyTheLastLineAccepts) {
    Make(Quests);
    Connect();
    // The offer has three lines, so stage 2 is one short of the end and must not accept the quest.
    story->SetDialogueStage("offer:harvest", 2);
    // The progress goes through its text form and back, so the test also covers writing and
    // parsing the dialogue stage.
    auto node = JsonUtils::Parse(Saved().Serialize());
    ASSERT_TRUE(node);
    auto saved = UserProgressData::ParseFromJson(&*node);
    ASSERT_TRUE(saved);

    story->Dispose();
    Frames(1);
    // With no document given, the feature reads the Content/StoryQuests.json that the first Make
    // left in place.
    Make(nullptr, *saved);
    Connect();
    EXPECT_EQ(story->Progress->dialogueStages["offer:harvest"], 2);
    EXPECT_EQ(StateOf("harvest"), StoryQuestState::Available);
    EXPECT_FALSE(story->IsAccepted(Quest("harvest")));
    // Stage 3 equals the number of offer lines. Reaching it accepts the quest with no separate
    // call to Accept.
    story->SetDialogueStage("offer:harvest", 3);
    EXPECT_TRUE(story->IsAccepted(Quest("harvest")));
}

TEST_F(StoryQuests, AcceptingNeedsTheGiverNearAndMarksAnImportantChange) {
    auto& user = registry->AddFeature<UserProgressFeature>(false);
    Make(Quests);
    Connect();
    // Two separate conditions are tested one at a time: the giver must be near, and the giver must
    // be available. Each refusal has just one of them unmet.
    world->near.clear();
    EXPECT_FALSE(Accept("harvest"));
    world->near.insert("Mechanic");
    world->available.clear();
    EXPECT_FALSE(Accept("harvest"));
    world->available.insert("Mechanic");
    // Clears what connecting may have marked, so the flag read below can only come from Accept.
    user.ResetChangedFlag();
    ASSERT_TRUE(Accept("harvest"));
    EXPECT_TRUE(user.hasImportantChange);
    // Accepting directly also stores the offer as fully read, 3 of 3 lines, the same stage that
    // reading to the end would leave.
    EXPECT_EQ(story->Progress->dialogueStages["offer:harvest"], 3);
    EXPECT_EQ(StateOf("harvest"), StoryQuestState::Active);
    EXPECT_FALSE(Accept("harvest"));
}

TEST_F(StoryQuests, SubmittingSpendsOnceGrantsOnceAndUnlocksTheNextQuests) {
    auto& user = registry->AddFeature<UserProgressFeature>(false);
    Make(Quests);
    Connect();
    IGameInventory& items = *inventory->Inventory();
    ASSERT_TRUE(Accept("harvest"));
    items.Add("Iron", 25);
    EXPECT_EQ(StateOf("harvest"), StoryQuestState::Active);
    // The Copper cost of 0 takes no part in the fraction. Were it averaged in as a filled line,
    // the result would be (25/30 + 1) / 2, about 0.92, instead of 0.83.
    EXPECT_NEAR(story->ProgressFraction(Quest("harvest")), 25.0f / 30, 1e-6);
    EXPECT_FALSE(Submit("harvest"));
    // Now 35 Iron are held against a cost of 30, so the submission must leave exactly 5 and not
    // empty the stock.
    items.Add("Iron", 10);
    EXPECT_EQ(StateOf("harvest"), StoryQuestState::Ready);
    int bitsBefore = wallet->GetAmount("Bits");

    user.ResetChangedFlag();
    ASSERT_TRUE(Submit("harvest"));
    EXPECT_TRUE(user.hasImportantChange);
    EXPECT_EQ(items.GetAmount("Iron"), 5);
    EXPECT_EQ(items.GetAmount("Copper"), 20);
    EXPECT_EQ(wallet->GetAmount("Bits"), bitsBefore + 10);
    EXPECT_EQ(world->applied, std::vector<std::string>{"drill"});
    EXPECT_EQ(StateOf("harvest"), StoryQuestState::Completed);
    EXPECT_EQ(StateOf("after_harvest"), StoryQuestState::Available);
    EXPECT_EQ(StateOf("both"), StoryQuestState::Available);  // its prerequisites win over its prerequisite
    // Tracking passes from the completed quest to the earliest one in the document among those it
    // has just opened.
    EXPECT_EQ(story->Tracked(), Quest("after_harvest"));
    // One record per reward, in the document's order. The kit names no amount in the story and is
    // recorded as 1.
    ASSERT_EQ(story->Progress->awarded["harvest"].size(), 4u);
    EXPECT_EQ(story->Progress->awarded["harvest"][3], (StoryGrantedReward{"", "", "ore_storage", 1}));

    // Shown once in the popup, never paid again and never doubled.
    EXPECT_TRUE(rewards->HasPendingRewards());
    Tick(3);
    EXPECT_EQ(items.GetAmount("Copper"), 20);
    EXPECT_EQ(wallet->GetAmount("Bits"), bitsBefore + 10);
    EXPECT_FALSE(Submit("harvest"));
    EXPECT_EQ(items.GetAmount("Iron"), 5);
}

TEST_F(StoryQuests, ASubmissionThatCannotFinishChangesNothingOrGivesTheMaterialsBack) {
    Make(Quests);
    Connect();
    IGameInventory& items = *inventory->Inventory();
    ASSERT_TRUE(Accept("harvest"));
    items.Add("Iron", 30);

    // The world says the upgrade cannot be taken, so the submission is refused and the 30 Iron
    // stay.
    world->upgradeAnswers["drill"] = UpgradeResult::NotOwned;
    EXPECT_FALSE(Submit("harvest"));
    EXPECT_EQ(items.GetAmount("Iron"), 30);

    world->upgradeAnswers.clear();
    // Here the upgrade's answer raises no objection but applying it fails, so the refusal comes
    // later in the submission. The Iron must still be whole afterwards and the quest still Ready,
    // so that the player can try again.
    world->failApply.insert("drill");
    EXPECT_FALSE(Submit("harvest"));
    EXPECT_EQ(items.GetAmount("Iron"), 30);
    EXPECT_EQ(StateOf("harvest"), StoryQuestState::Ready);

    // The failure set above is removed as well, which leaves the absent giver as the only reason
    // for the refusal.
    world->near.clear();
    world->failApply.clear();
    EXPECT_FALSE(Submit("harvest"));
    EXPECT_EQ(items.GetAmount("Iron"), 30);
}

TEST_F(StoryQuests, KillsCountOnlyForAcceptedQuestsAndStayWithinTheirGoals) {
    Make(Quests);
    Connect();
    inventory->Inventory()->Add("Iron", 30);
    ASSERT_TRUE(Accept("harvest"));
    ASSERT_TRUE(Submit("harvest"));

    story->OnEnemyKilled("iron_golem_big", "", "");
    EXPECT_EQ(story->Progress->securityKills, 0);  // nothing accepted yet
    ASSERT_TRUE(Accept("guards"));
    ASSERT_TRUE(Accept("after_harvest"));
    ASSERT_TRUE(Accept("both"));
    EXPECT_EQ(story->Progress->objectiveKills["guards"], 0);
    // A target matches its own name or that name followed by an underscore: "iron_golem_big"
    // counts for "iron_golem", "iron_golemite" does not. The shared counter ignores the kind, so
    // these three kills make it 3, which finishes after_harvest (3 of 3) and gives both 3 of 5, or
    // 0.6.
    for (const char* enemy : {"iron_golem_big", "iron_golemite", "copper_golem_big"})
        story->OnEnemyKilled(enemy, "", "");
    EXPECT_EQ(story->ObjectiveKills(Quest("guards")), 1);  // "iron_golemite" is another kind
    EXPECT_EQ(story->Progress->securityKills, 3);          // one counter, capped by the first quest's 3
    EXPECT_EQ(StateOf("after_harvest"), StoryQuestState::Ready);
    EXPECT_EQ(StateOf("both"), StoryQuestState::Active);
    EXPECT_FLOAT_EQ(story->ProgressFraction(Quest("both")), 0.6f);
    // Both kills match the guards' target, so 1 + 2 would be 3, but the count stops at the goal of
    // 2. For the shared counter they are the fourth and fifth kills, which completes "both".
    for (const char* enemy : {"iron_golem", "iron_golem_small"}) story->OnEnemyKilled(enemy, "", "");
    EXPECT_EQ(story->ObjectiveKills(Quest("guards")), 2);  // never beyond its goal
    EXPECT_EQ(StateOf("both"), StoryQuestState::Ready);
    EXPECT_EQ(Section(Saved())->objectiveKills["guards"], 2);
}

TEST_F(StoryQuests, AWreckIsDiscoveredAt25MetresAndInspectedAt10) {
    Make(Quests);
    Connect();
    world->sites = {Site("w1", "wreck"), Site("w2", "wreck"), Site("Mechanic", "npc")};
    // 25.5 lies just outside the discovery range. The Mechanic at distance 0 shows that its kind,
    // not its distance, keeps it from being discovered.
    world->distances = {{"w1", 25.5f}, {"w2", 40}, {"Mechanic", 0}};
    Tick(10);
    EXPECT_TRUE(story->Progress->discovered.empty());  // characters are never discovered
    EXPECT_EQ(StateOf("survey_wreck"), StoryQuestState::Locked);

    // An inspection without a discovery does not unlock the quest; and the quest must be active to inspect.
    EXPECT_FALSE(story->Inspect(world->sites[0]));
    // Exactly 25 already counts, so the discovery range is inclusive; the same holds for 10 and
    // the inspection below.
    world->distances["w1"] = 25;
    Tick(10);
    EXPECT_EQ(story->Progress->discovered, StoryIdSet{"w1"});
    EXPECT_EQ(story->Progress->siteKinds["w1"], "wreck");
    EXPECT_EQ(StateOf("survey_wreck"), StoryQuestState::Available);
    // A discovered site belongs to no quest until the quest that asks for it has been accepted.
    EXPECT_EQ(story->QuestForSite(&world->sites[0]), nullptr);
    ASSERT_TRUE(Accept("survey_wreck"));
    EXPECT_EQ(story->QuestForSite(&world->sites[0]), Quest("survey_wreck"));
    EXPECT_EQ(story->InspectionLines(world->sites[0]).size(), 0u);  // no encounter lines and no offer

    EXPECT_FALSE(story->Inspect(world->sites[0]));  // 25 m is too far to inspect
    world->distances["w1"] = 10;
    EXPECT_TRUE(story->Inspect(world->sites[0]));
    // A site can be inspected once; the second call is refused and the count stays at 1.
    EXPECT_FALSE(story->Inspect(world->sites[0]));
    EXPECT_EQ(story->InspectedCount("wreck"), 1);
    EXPECT_EQ(story->Objective(Quest("survey_wreck")), "ui/dravik_story/inspect_count");
    // The "wreck3" goal starts counting after the first wreck, so one inspected wreck is still 0
    // of 2 and the fraction is 0.
    EXPECT_EQ(story->ProgressFraction(Quest("survey_wreck")), 0);
}

TEST_F(StoryQuests, RewardsFollowTheLevelUntilGrantedAndOwnedModulesResolveToNothing) {
    Make(Quests);
    Connect();
    inventory->Inventory()->Add("Iron", 30);
    ASSERT_TRUE(Accept("harvest"));
    ASSERT_TRUE(Submit("harvest"));
    Tick(3);

    // Until the quest is submitted its reward is worked out anew from the current level at each
    // call, so 5 and 40 give different amounts.
    session->level = 5;
    int low = story->ResolveRewards(Quest("growing"))[0].amount;
    session->level = 40;
    int high = story->ResolveRewards(Quest("growing"))[0].amount;
    EXPECT_GT(high, low);
    EXPECT_GE(low, 1);

    ASSERT_TRUE(Accept("growing"));
    // This purchase meets the "upgrade" goal; without it the submission below would be refused.
    story->OnModulePurchased("radar", 2);
    ASSERT_TRUE(Submit("growing"));
    // The submission happened at level 40 and fixed the amount, so dropping back to level 5 no
    // longer changes it.
    session->level = 5;
    EXPECT_EQ(story->ResolveRewards(Quest("growing"))[0].amount, high);

    // The thresher is owned: the quest's only reward is nothing, and it completes without a popup.
    world->snapshot.moduleTiers["thresher"] = 1;
    Tick(3);
    EXPECT_TRUE(story->ResolveRewards(Quest("empty")).empty());
    ASSERT_TRUE(Accept("empty"));
    EXPECT_EQ(StateOf("empty"), StoryQuestState::Ready);  // a building goal without lines holds at once
    ASSERT_TRUE(Submit("empty"));
    EXPECT_FALSE(rewards->HasPendingRewards());
    EXPECT_EQ(story->Tracked(), Quest("after_harvest"));
}

TEST_F(StoryQuests, CompletingTheUfoSiteDiscoversTheShipWhereverTheVehicleIs) {
    Make(Quests);
    Connect();
    world->sites = {Site("Ufo", "ufo")};
    story->OnConstructionSiteCompleted("Other");
    EXPECT_TRUE(story->Progress->discovered.empty());
    // The ship has no distance set and no tick runs in between, so the discovery comes from the
    // completed construction site alone.
    story->OnConstructionSiteCompleted("Ufo");
    EXPECT_EQ(story->Progress->discovered, StoryIdSet{"Ufo"});
    EXPECT_EQ(story->Progress->siteKinds["Ufo"], "ufo");
}

TEST_F(StoryQuests, TheShippedStoryLoadsThroughTheRealLoader) {
    CopySource("Content/StoryQuests.json");
    Make(nullptr);
    // A lower bound rather than an exact number, so quests can be added to the shipped story
    // without touching this test.
    ASSERT_GE(story->Quests().size(), 25u);
    const StoryQuestDefinition& first = story->Quests().front();
    EXPECT_EQ(first.giver, "Mechanic");
    EXPECT_FALSE(first.offer.empty());
    // Renaming or removing one of these ids in the shipped document fails here, and the message
    // says which one.
    for (const char* named : {"survey_wreck", "read_marks", "leave_memorial", "equip_outpost", "signal_in_the_ice"})
        EXPECT_NE(Quest(named), nullptr) << named;
    Connect();
    EXPECT_EQ(StateOf(first.id), StoryQuestState::Available);
}

TEST_F(StoryQuests, AMissingOrMalformedDocumentStopsTheStart) {
    Write("Content/StoryCharacters.json", "{\"characters\": []}");
    // This is valid JSON, but an array instead of an object with a list of quests. The characters
    // document is well formed, so the throw comes from the quests.
    Write("Content/StoryQuests.json", "[1, 2]");
    EXPECT_THROW(registry->AddFeature<StoryQuestFeature>(true), std::runtime_error);
}

TEST_F(StoryQuests, ARetiredQuestNeverOpensAnewAndTheQuestAfterItWaitsForItOnlyWhereASaveHoldsIt) {
    // A save that holds the retired quest open, as one written while the story still offered it.
    auto held = std::make_shared<StoryQuestProgressData>();
    StoryIds::Insert(held->completed, "first");
    // The active list holds quests that are open, not quests that were accepted: below, this one
    // reads Available until Complete accepts it.
    StoryIds::Insert(held->active, "old");
    UserProgressData data;
    data.SetFeatureProgressData(StoryQuestProgressData::SectionType, held);
    Make(WithRetired, data);
    Connect();
    inventory->Inventory()->Add("Iron", 10);
    EXPECT_EQ(StateOf("old"), StoryQuestState::Available);
    // "next" lists both "first" and "old". Because this save holds "old", its completion is
    // awaited like that of any other prerequisite.
    EXPECT_EQ(StateOf("next"), StoryQuestState::Locked);
    Complete("old");
    EXPECT_EQ(StateOf("next"), StoryQuestState::Available);
    EXPECT_FALSE(story->IsTold());
    Complete("next");
    EXPECT_TRUE(story->IsTold());
}

TEST_F(StoryQuests, ANewSaveSkipsTheRetiredQuestAndIsToldWithoutIt) {
    Make(WithRetired);
    Connect();
    inventory->Inventory()->Add("Iron", 10);
    Complete("first");
    EXPECT_EQ(StateOf("old"), StoryQuestState::Locked);
    // The same document as above, but this save never held "old", so completing "first" alone is
    // enough to open "next".
    EXPECT_EQ(StateOf("next"), StoryQuestState::Available);
    Complete("next");
    EXPECT_EQ(StateOf("old"), StoryQuestState::Locked);
    // The retired quest is still Locked here, and the story counts as told all the same.
    EXPECT_TRUE(story->IsTold());
}
