/*
 * Tests the quest notebook: how reports from the game complete quests, and how a completed quest
 * is claimed and paid. A test usually swaps in a few quests, reconciles with a world snapshot,
 * sends reports such as kills or upgrades, and then reads quest states and the ids heard through
 * the two notebook events. Completions and claims are kept in the progress record, while the world
 * view is patched by the reports. Claimed rewards go through the shared reward queue, and the
 * user's changed flag shows whether a step asked for a save.
 */
#include <gtest/gtest.h>

#include "../Analytics/FakeAnalyticsSdks.h"
#include "../Rewards/EconomyFixture.h"
#include "App/Analytics/AnalyticsFeature.h"
#include "App/Analytics/CloudSdkFeature.h"
#include "App/Analytics/SocialSdkFeature.h"
#include "App/Notebook/NotebookFeature.h"
#include "App/User/UserProgressFeature.h"
#include "LogGuard.h"
#include "NotebookFeatureProbe.h"
#include "Vantle/Core/Events/SimpleEvent.h"

namespace {

// Completed and claimed events land in the same list, so a quest that is completed and then
// claimed appears in it twice.
class Notebook : public EconomyTest {
protected:
    void SetUp() override {
        EconomyTest::SetUp();
        user = &registry->AddFeature<UserProgressFeature>(false);
        notebook = &registry->AddFeature<NotebookFeature>(true);
        // Set before the progress is loaded, so the evaluator is in place from the first look at
        // the quests. It reads the fixture's own inventory.
        notebook->SetConditionEvaluator(std::make_shared<DravikQuestConditionEvaluator>(inventory));
        if (loadProgress) notebook->LoadData(UserProgressData{});
        // The listeners are added after the load, so the list holds what the test itself causes.
        for (auto type : {NotebookEventType::QuestCompleted, NotebookEventType::QuestClaimed})
            notebook->Events()->AddListener(static_cast<int32_t>(type),
                                            EventDelegate(this, this, [this](const IEvent& e) {
                                                // Both event types carry just the quest id as a
                                                // string, which makes this cast valid for either.
                                                heard.push_back(static_cast<const SimpleEvent<std::string>&>(e).value);
                                            }));
        // Setting up may mark the save as changed. Clearing the flag lets a test see its own
        // changes alone.
        user->ResetChangedFlag();
    }

    // Replaces the content with these quests.
    void UseQuests(std::vector<QuestTemplate> quests) {
        // Casts away const to change the content shared by the features. References into the
        // earlier quest list are no longer valid afterwards.
        const_cast<StaticAppData*>(staticData->staticAppData())->notebookConfig.quests = std::move(quests);
    }
    // Fills the fields that most tests need. Others, such as the enemy family or the site, are set
    // on the quest afterwards.
    static QuestTemplate Quest(std::string id, std::string condition, RewardPtr reward, int amount = 0) {
        QuestTemplate quest;
        quest.id = std::move(id);
        quest.condition = std::move(condition);
        quest.amount = amount;
        quest.reward = std::move(reward);
        return quest;
    }
    static RewardPtr Bits(int value) {
        auto bits = std::make_shared<ResourceRewardData>();
        bits->itemId = "Bits";
        bits->value = value;
        return bits;
    }
    bool Listed(const std::vector<std::string>& list, const std::string& id) {
        return std::find(list.begin(), list.end(), id) != list.end();
    }

    bool loadProgress = true;
    UserProgressFeature* user = nullptr;
    NotebookFeature* notebook = nullptr;
    std::vector<std::string> heard;
};

// The notebook before the profile's section has been read.
class NotebookBeforeLoad : public Notebook {
protected:
    // Set in the constructor because the test framework runs SetUp after it, and SetUp reads this
    // flag.
    NotebookBeforeLoad() { loadProgress = false; }
};

}  // namespace

TEST_F(Notebook, TheShippedQuestsLoadThroughTheContentReader) {
    const auto& quests = notebook->Quests();
    // A lower bound, so quests can be added to the content without changing the test.
    ASSERT_GE(quests.size(), 40u);
    EXPECT_EQ(quests.front().id, "first_harvest");
    auto boss = std::find_if(quests.begin(), quests.end(), [](const QuestTemplate& q) { return q.id == "boss_06"; });
    ASSERT_NE(boss, quests.end());
    EXPECT_EQ(boss->bossId, "world_boss_06");
    EXPECT_EQ(boss->category, QuestCategory::Enemies);
    ASSERT_TRUE(boss->reward);

    StaticAppData parsed;
    // The first quest has a category in the wrong case, its amount as text and no reward. The
    // second has no id. The reader must keep both instead of dropping them or failing.
    auto odd = nlohmann::ordered_json::parse(
        R"({"quests":[{"id":"x","category":"planet","amount":"7","moduleLineIds":["a","b"]},{"category":"Planet"}]})");
    DravikQuestContent::ParseNotebookConfig(odd, parsed);
    ASSERT_EQ(parsed.notebookConfig.quests.size(), 2u);
    // The unmatched name falls back to FirstSteps, while the second quest with the right spelling
    // gets Planet.
    EXPECT_EQ(parsed.notebookConfig.quests[0].category, QuestCategory::FirstSteps);  // names are case-sensitive
    EXPECT_EQ(parsed.notebookConfig.quests[0].amount, 7);
    EXPECT_EQ(parsed.notebookConfig.quests[0].moduleLineIds, (std::vector<std::string>{"a", "b"}));
    EXPECT_FALSE(parsed.notebookConfig.quests[0].reward);
    EXPECT_EQ(parsed.notebookConfig.quests[1].category, QuestCategory::Planet);
}

TEST_F(Notebook, ACompletedQuestStaysClaimablePaysOnceAndCountsInTheBadgeUntilClaimed) {
    UseQuests({Quest("stock", "HarvestOneTypeTotal", Bits(7), 10), Quest("other", "KillAnyEnemy", Bits(1))});
    EXPECT_EQ(notebook->GetQuestState("stock"), QuestState::InProgress);
    // The inventory is filled before the report, since the condition is worked out from what it
    // holds when the report arrives.
    inventory->Inventory()->Add("Iron", 10);
    notebook->OnResourceCollected(GameResourceType::Iron, 10);
    EXPECT_EQ(heard, (std::vector<std::string>{"stock"}));
    EXPECT_TRUE(user->isChanged);
    EXPECT_EQ(notebook->GetUnclaimedCount(), 1);

    // Two iron are left of the ten, yet the progress below still reads 10 of 10: a completed quest
    // shows its target, not the present stock.
    inventory->Inventory()->SpendUpTo("Iron", 8);  // the condition no longer holds
    int current = 0, target = 0;
    notebook->GetQuestProgress("stock", current, target);
    EXPECT_EQ(current, 10);
    EXPECT_EQ(target, 10);
    EXPECT_EQ(notebook->GetQuestState("stock"), QuestState::Claimable);

    session->ready = true;
    // The first claim succeeds. The three after it are refused because the quest is already
    // claimed, not complete, or unknown, and the queue of one shows that none of them added a
    // reward.
    EXPECT_TRUE(notebook->ClaimQuest("stock"));
    EXPECT_FALSE(notebook->ClaimQuest("stock"));
    EXPECT_FALSE(notebook->ClaimQuest("other"));    // not complete
    EXPECT_FALSE(notebook->ClaimQuest("missing"));  // not in the content
    ASSERT_EQ(RewardsFeatureProbe::Queue(*rewards).size(), 1u);
    EXPECT_FALSE(RewardsFeatureProbe::Queue(*rewards)[0].allowDoubleByAd());  // no ads feature to allow it
    // The same id heard a second time, now from the claimed event.
    EXPECT_EQ(heard.back(), "stock");
    EXPECT_EQ(notebook->GetQuestState("stock"), QuestState::Claimed);
    EXPECT_EQ(notebook->GetUnclaimedCount(), 0);
    // A claim does not take the quest off the completed list.
    EXPECT_TRUE(Listed(NotebookFeatureProbe::Progress(*notebook)->completedQuestIds, "stock"));

    EXPECT_EQ(wallet->GetAmount("Bits"), 0);  // paid only when its popup closes
    Tick(3);
    EXPECT_EQ(wallet->GetAmount("Bits"), 7);
    EXPECT_FALSE(rewards->HasPendingRewards());

    // The claim survives a save and load.
    UserProgressData saved;
    notebook->SaveData(saved);
    // Loading what was just saved must bring the claim back, or the reward could be collected
    // again after each restart.
    notebook->LoadData(saved);
    EXPECT_FALSE(notebook->ClaimQuest("stock"));
    EXPECT_FALSE(rewards->HasPendingRewards());
}

TEST_F(Notebook, ARewardThatOpensToNothingIsClaimedWithoutQueueingAndAQuestWithoutRewardIsRefused) {
    UseQuests({Quest("empty", "KillAnyEnemy", std::make_shared<CompositeRewardData>()),
               Quest("none", "KillAnyEnemy", nullptr)});
    // Even an empty snapshot gives the notebook a world view. Without one a kill has no total to
    // raise, and the quests below would not complete.
    notebook->Reconcile(QuestWorldSnapshot{});
    notebook->OnEnemyKilled("iron_golem_small", "Game/Prefabs/Enemies/GolemSmall.prefab", "");
    ASSERT_EQ(notebook->GetQuestState("empty"), QuestState::Claimable);
    // Nothing is left to deliver, but the claim still counts. Otherwise the quest would stay
    // claimable, and in the badge, for good.
    EXPECT_TRUE(notebook->ClaimQuest("empty"));
    EXPECT_EQ(notebook->GetQuestState("empty"), QuestState::Claimed);
    EXPECT_FALSE(rewards->HasPendingRewards());
    // A quest with no reward at all is refused instead, and its state stays Claimable.
    EXPECT_FALSE(notebook->ClaimQuest("none"));
    EXPECT_EQ(notebook->GetQuestState("none"), QuestState::Claimable);
}

TEST_F(NotebookBeforeLoad, AClaimBeforeTheProgressIsReadIsRefusedAndRecordsNothing) {
    UseQuests({Quest("stock", "HarvestOneTypeTotal", Bits(7), 10)});
    inventory->Inventory()->Add("Iron", 10);
    session->ready = true;
    // The state is worked out from the live inventory, so it can read Claimable without a record.
    // A claim needs the record to write to and is refused until the load.
    ASSERT_EQ(notebook->GetQuestState("stock"), QuestState::Claimable);  // the condition holds in the game
    EXPECT_FALSE(notebook->ClaimQuest("stock"));
    EXPECT_FALSE(rewards->HasPendingRewards());
    notebook->LoadData(UserProgressData{});
    // Succeeds after the load, which shows that the refused attempt left no mark behind.
    EXPECT_TRUE(notebook->ClaimQuest("stock"));
}

TEST_F(Notebook, KillsAndBossesRecordTheirFamiliesOnce) {
    UseQuests({Quest("robot", "KillEnemyFamily", Bits(1))});
    // A reference into the current progress record. The load further down may replace that record,
    // so the later checks fetch the list through the probe again.
    const auto& families = NotebookFeatureProbe::Progress(*notebook)->killedFamilies;
    notebook->OnEnemyKilled("lava_crawler", "Game/Prefabs/Enemies/LavaCrawler.prefab", "");
    // With a meaningless prefab path the family is still found from the id, and lava is already
    // listed, so it is not added twice.
    notebook->OnEnemyKilled("lava_volcanite_big", "x", "");
    notebook->OnEnemyKilled("iron_golem_small", "x", "");
    notebook->OnEnemyKilled("robot_sentry", "Game/Prefabs/Enemies/MetalRobot.prefab", "");
    EXPECT_EQ(families, (std::vector<std::string>{"lava", "golem", "robot"}));
    EXPECT_EQ(NotebookFeatureProbe::World(*notebook), nullptr);  // kills before the first reconcile patch no world

    // Starts from an empty record, so the families noted above are gone and the next check sees
    // what the reconcile adds.
    notebook->LoadData(UserProgressData{});
    QuestWorldSnapshot snapshot;
    // A boss beaten earlier is known only from the snapshot. The reconcile derives its family from
    // it and records robot.
    snapshot.defeatedBossIds = {"world_boss_01"};
    notebook->Reconcile(snapshot);
    EXPECT_EQ(NotebookFeatureProbe::Progress(*notebook)->killedFamilies, (std::vector<std::string>{"robot"}));
    const_cast<QuestTemplate&>(notebook->Quests()[0]).enemyFamily = "robot";
    // Editing the quest does not evaluate it again by itself; this call does, and the robot family
    // recorded above then completes it.
    notebook->TouchProgress(false);
    EXPECT_EQ(notebook->GetQuestState("robot"), QuestState::Claimable);

    // The same boss is reported twice, once as a kill and once as defeated, and must be listed
    // once.
    notebook->OnEnemyKilled("boss_02", "Game/Prefabs/Enemies/Bosses/GolemBoss02.prefab", "world_boss_02");
    notebook->OnBossDefeated("world_boss_02");
    notebook->OnBossDefeated("lava_boss");  // a lava boss is no robot
    EXPECT_EQ(NotebookFeatureProbe::World(*notebook)->defeatedBossIds,
              (std::vector<std::string>{"world_boss_01", "world_boss_02", "lava_boss"}));
    // One, because the kill report raises the total and the boss reports do not.
    EXPECT_EQ(NotebookFeatureProbe::World(*notebook)->totalEnemiesKilled, 1);
    EXPECT_EQ(NotebookFeatureProbe::Progress(*notebook)->killedFamilies, (std::vector<std::string>{"robot"}));
}

TEST_F(Notebook, ReportsPatchTheWorldViewAndOnlyNewCompletionsMarkALoadoutChange) {
    UseQuests({Quest("hp", "MaxHpReached", Bits(1), 500), Quest("site", "CompleteConstruction", Bits(1))});
    // The site is set directly in the content, before the reconcile and the reports that depend on
    // it.
    const_cast<QuestTemplate&>(notebook->Quests()[1]).siteId = "Ufo";
    notebook->Reconcile(QuestWorldSnapshot{});
    EXPECT_TRUE(user->isChanged);  // a reconcile marks the save whatever changed
    user->ResetChangedFlag();

    // An empty line id stands for the chassis, so the 3 goes to the chassis tier. A named line, as
    // in the next report, gets its own entry among the module tiers.
    notebook->OnModuleUpgraded("", 3);
    EXPECT_EQ(NotebookFeatureProbe::World(*notebook)->chassisTier, 3);
    notebook->OnModuleUpgraded("drill", 2);
    EXPECT_EQ(*NotebookFeatureProbe::World(*notebook)->moduleTiers.Find("drill"), 2);
    EXPECT_TRUE(NotebookFeatureProbe::Progress(*notebook)->hasUpgradedAny);
    notebook->OnWallPassageOpened(4);
    // Reporting a passage that is already open must not list it twice.
    notebook->OnWallPassageOpened(4);
    EXPECT_EQ(NotebookFeatureProbe::World(*notebook)->openedWallPassageIds, (std::vector<int>{4}));
    // An empty site id is ignored, so it leaves no blank entry in the list.
    notebook->OnConstructionSiteCompleted("");
    EXPECT_TRUE(NotebookFeatureProbe::World(*notebook)->completedConstructionSiteIds.empty());

    user->ResetChangedFlag();
    notebook->OnLoadoutChanged();  // without a session nothing is copied and nothing completed
    EXPECT_FALSE(user->isChanged);
    // 520 is past the 500 the quest asks for. This new completion is what marks the save.
    notebook->OnMaxHpChanged(520);
    EXPECT_TRUE(user->isChanged);
    EXPECT_EQ(notebook->GetQuestState("hp"), QuestState::Claimable);
    notebook->OnConstructionSiteCompleted("Ufo");
    // The ids arrive in the order of completion. The tier, passage and loadout reports before them
    // completed nothing.
    EXPECT_EQ(heard, (std::vector<std::string>{"hp", "site"}));
}

TEST_F(Notebook, WithoutAnEvaluatorOnlyRecordedQuestsAreCompleteAndUnknownIdsReadAsNothing) {
    UseQuests({Quest("a", "KillAnyEnemy", Bits(1)), Quest("b", "KillAnyEnemy", Bits(1))});
    auto section = std::make_shared<NotebookProgressData>();
    section->type = "Notebook";
    // Quest a is recorded as complete and b is not, although both have the same condition. A
    // difference between them can then come only from the record.
    section->completedQuestIds = {"a"};
    UserProgressData data;
    data.SetFeatureProgressData("Notebook", section);
    notebook->LoadData(data);
    EXPECT_FALSE(user->isChanged);  // loading marks nothing
    notebook->SetConditionEvaluator(nullptr);
    QuestWorldSnapshot world;
    // Nine kills would meet the condition, but with no evaluator nothing can judge it, so b stays
    // in progress.
    world.totalEnemiesKilled = 9;
    notebook->Reconcile(world);
    EXPECT_EQ(notebook->GetQuestState("a"), QuestState::Claimable);
    EXPECT_EQ(notebook->GetQuestState("b"), QuestState::InProgress);

    // Set to 5 beforehand to show that both values are written for an unknown id. The target
    // becomes 1, not 0, so a progress bar can divide by it.
    int current = 5, target = 5;
    notebook->GetQuestProgress("nope", current, target);
    EXPECT_EQ(current, 0);
    EXPECT_EQ(target, 1);
    EXPECT_EQ(notebook->GetQuestState("nope"), QuestState::InProgress);
}

TEST_F(Notebook, AMarketPurchaseAndAFullyClaimedFreeTrackSetTheirFlagsOnce) {
    UseQuests({Quest("pass", "CompleteBattlePass", Bits(1)), Quest("shop", "MarketPurchaseAny", Bits(1))});
    OfferPtr offer;
    for (const OfferPtr& listed : market->GetAvailableOffers())
        if (listed->id == "no_ads") offer = listed;
    ASSERT_TRUE(offer);
    std::optional<bool> bought;
    market->PurchaseOffer(offer, [&](OfferPtr, bool success) { bought = success; });  // no Bits: fails
    Frames(20);
    // Compares the optional itself, so a callback that did not run fails here too, not just a
    // successful purchase.
    ASSERT_EQ(bought, false);
    EXPECT_FALSE(NotebookFeatureProbe::Progress(*notebook)->hasPurchasedFromMarket);
    wallet->Add("Bits", 1000);
    market->PurchaseOffer(offer, [&](OfferPtr, bool success) { bought = success; });
    Frames(20);
    ASSERT_EQ(bought, true);
    // The test does not call the notebook here: the market purchase reaches it by itself and
    // completes the quest.
    EXPECT_EQ(heard, (std::vector<std::string>{"shop"}));

    // Far more points than needed, meant to reach the last tier so that each one can be claimed.
    battlePass->AddPoints(1'000'000, SeasonPointReason::KillBoss);
    int tiers = battlePass->ActiveTierCount();
    ASSERT_GT(tiers, 1);
    // Stops one short of the last tier: with 10 tiers it would claim 0 to 8 and leave 9.
    for (int i = 0; i + 1 < tiers; ++i) ASSERT_TRUE(battlePass->ClaimTier(i, BattlePassTrack::Free));
    battlePass->UnlockPremiumForActiveSeason();
    // Claims the last tier on the premium track first, to show that it does not stand in for the
    // free one.
    ASSERT_TRUE(battlePass->ClaimTier(tiers - 1, BattlePassTrack::Premium));
    EXPECT_FALSE(
        NotebookFeatureProbe::Progress(*notebook)->hasCompletedBattlePass);  // the free track still lacks its last tier
    ASSERT_TRUE(battlePass->ClaimTier(tiers - 1, BattlePassTrack::Free));
    EXPECT_TRUE(NotebookFeatureProbe::Progress(*notebook)->hasCompletedBattlePass);
    EXPECT_EQ(heard, (std::vector<std::string>{"shop", "pass"}));

    user->ResetChangedFlag();
    // Both flags are already set, so marking them again must not ask for another save.
    notebook->MarkMarketPurchase();
    notebook->MarkBattlePassCompleted();
    EXPECT_FALSE(user->isChanged);
}

TEST_F(Notebook, ACompletionAndAClaimAreEachReportedOnce) {
    // Created before the SDK features are added, so the fakes are in place when those features
    // start.
    FakeAnalyticsSdks sdks;
    auto& social = registry->AddFeature<SocialSdkFeature>(false);
    auto& cloud = registry->AddFeature<CloudSdkFeature>(false);
    registry->InitializeFeatures();
    // The SDK features are initialised and started before the analytics feature is added, so it
    // finds both of them running.
    cloud.InitializeAsync(nullptr);
    social.InitializeAsync(nullptr);
    registry->AddFeature<AnalyticsFeature>(false);
    registry->InitializeFeatures();
    // Drops the lines written during start-up, so the journal holds what the quests cause.
    sdks.journal.lines.clear();

    UseQuests({Quest("kill", "KillAnyEnemy", Bits(1))});
    notebook->Reconcile(QuestWorldSnapshot{});
    notebook->OnEnemyKilled("iron_golem_small", "x", "");
    // The quest was completed by the first kill. The second must not report it again.
    notebook->OnEnemyKilled("iron_golem_small", "x", "");
    ASSERT_TRUE(notebook->ClaimQuest("kill"));
    EXPECT_FALSE(notebook->ClaimQuest("kill"));
    // The prefix picks the quest lines of one SDK from the journal. Two lines for two kills and
    // two claim attempts show that the repeats were not reported.
    EXPECT_EQ(sdks.journal.Of("social Quest"), (std::vector<std::string>{"social QuestCompleted questId='kill'",
                                                                         "social QuestRewardClaimed questId='kill'"}));
}
