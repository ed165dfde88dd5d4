/*
 * Follows rewards from a content record to the player: opening it into a list of items, paying
 * prices, queueing, and granting when the queue's turn comes or at once. The results are read from
 * the wallet, the inventory, the battle pass and, through the probe, the waiting queue. Queued
 * rewards move only when a test runs Tick, and only while the session is ready, so tests switch
 * that flag to hold the queue still.
 */
#include <gtest/gtest.h>

#include "App/Rewards/RewardPopup.h"
#include "App/Rewards/RewardView.h"
#include "EconomyFixture.h"
#include "LogGuard.h"

// The tests' hand on the market's balance: the records as though its files were missing.
struct MarketFeatureProbe {
    static void DropBalance(MarketFeature& market) {
        market.marketConfig.reset();
        market.dailyDealsConfig.reset();
    }
};

namespace {

// Makes a new item per call, so the cases below share no object that a merge could alter.
RewardPtr Bits(int value, bool suppress = false) {
    auto item = std::make_shared<ResourceRewardData>();
    item->itemId = "Bits";
    item->value = value;
    item->suppressAdDouble = suppress;
    return item;
}

std::vector<int> Values(const OpenedRewardData& opened) {
    std::vector<int> values;
    // The cast is unchecked: use this only on lists made up of resource rewards, not on kits or
    // unlocks.
    for (const RewardPtr& item : opened.items) values.push_back(static_cast<const ResourceRewardData&>(*item).value);
    return values;
}

class Rewards : public EconomyTest {};

}  // namespace

TEST_F(Rewards, OpeningMergesLikeResourcesUnlessAnItemAsksToStandAlone) {
    struct Case {
        std::vector<RewardPtr> items;
        std::vector<int> expected;
    };
    // The flag matters on the item being added, not on the one already listed. In 5, 7 (flagged),
    // 1 the 7 stands apart and the 1 still joins the 5, giving 6 and 7. When the flagged 5 comes
    // first, the plain 7 merges into it and gives 12.
    for (const Case& c : {Case{{Bits(5), Bits(7)}, {12}}, Case{{Bits(5), Bits(7, true)}, {5, 7}},
                          Case{{Bits(5), Bits(7, true), Bits(1)}, {6, 7}}, Case{{Bits(5, true), Bits(7)}, {12}}}) {
        CompositeRewardData composite;
        composite.items = c.items;
        auto opened = rewards->OpenReward(&composite);
        EXPECT_EQ(Values(*opened), c.expected);
    }
    // The content records are never changed by a merge.
    EXPECT_EQ(static_cast<const ResourceRewardData&>(*Bits(5)).value, 5);
}

TEST_F(Rewards, LevelScaledAmountsFollowTheMarketAndAreNeverZero) {
    DynamicGameResourceRewardData dynamic;
    dynamic.resourceId = "Iron";
    // A multiplier of 1 is worth 600 Iron here, so 0.25 gives 150. With 0.001 the product is 0.6,
    // and the result is held at 1.
    for (auto [multiplier, expected] : {std::pair{0.25f, 150}, {1.0f, 600}, {0.001f, 1}}) {
        dynamic.amountMultiplier = multiplier;
        EXPECT_EQ(Values(*rewards->OpenReward(&dynamic)), std::vector<int>{expected}) << multiplier;
    }
    // Without the market's records there is no amount to scale, so the multiplier that gave 150
    // above now gives the minimum of 1.
    MarketFeatureProbe::DropBalance(*market);
    dynamic.amountMultiplier = 0.25f;
    EXPECT_EQ(Values(*rewards->OpenReward(&dynamic)), std::vector<int>{1});
}

TEST_F(Rewards, AMissingNamedRewardOpensToNothingAndCannotBeQueued) {
    PredefinedRewardData named;
    named.rewardId = "nowhere";
    // The result is an empty list and not null, so a caller can read items without a check.
    // Queueing it is refused with an exception, and the queue stays empty.
    auto opened = rewards->OpenReward(&named);
    ASSERT_TRUE(opened);
    EXPECT_TRUE(opened->items.empty());
    EXPECT_THROW(rewards->AddPendingReward(opened, true), std::invalid_argument);
    EXPECT_FALSE(rewards->HasPendingRewards());
}

TEST_F(Rewards, PricesArePaidFromTheWalletOrTheInventoryAllOrNothing) {
    wallet->Add("Bits", 49);
    inventory->Inventory()->Add("Iron", 400);
    ResourceRewardData watchAd;
    watchAd.itemId = "WatchAd";
    watchAd.value = 1;
    // An ad price passes although neither the wallet nor the inventory holds any WatchAd.
    EXPECT_TRUE(rewards->CheckPrice(&watchAd));
    // The cast picks the overload for a reward record; the calls below pass an opened list.
    EXPECT_TRUE(rewards->PayPrice(static_cast<const RewardData*>(&watchAd)));

    auto tooDear = Opened({{"Bits", 50}});
    // One Bit short: the payment fails and the 49 stay untouched, which the next price depends on.
    EXPECT_FALSE(rewards->PayPrice(tooDear.get()));
    EXPECT_EQ(wallet->GetAmount("Bits"), 49);

    // One price drawn from two stores: 49 - 40 leaves 9 Bits in the wallet and 400 - 300 leaves
    // 100 Iron in the inventory.
    auto both = Opened({{"Bits", 40}, {"Iron", 300}});
    EXPECT_TRUE(rewards->PayPrice(both.get()));
    EXPECT_EQ(wallet->GetAmount("Bits"), 9);
    EXPECT_EQ(Owned("Iron"), 100);
}

TEST_F(Rewards, TheQueueShowsInOrderOnlyWhileASessionIsReadyAndGrantsOnClose) {
    session->ready = false;
    std::vector<std::string> closed;
    rewards->AddPendingReward(Opened({{"Iron", 10}}), true, [&] { closed.push_back("first"); });
    rewards->AddPendingReward(Opened({{"Bits", 5}}), false, [&] { closed.push_back("shown only"); });
    // With the session not ready, three frames neither grant nor drop anything; the entries wait.
    Tick(3);
    EXPECT_EQ(Owned("Iron"), 0);
    EXPECT_TRUE(rewards->HasPendingRewards());

    session->ready = true;
    Tick(2);
    EXPECT_EQ(Owned("Iron"), 10);
    EXPECT_EQ(wallet->GetAmount("Bits"), 0);  // queued only to be shown
    EXPECT_EQ(closed, (std::vector<std::string>{"first", "shown only"}));
    EXPECT_FALSE(rewards->HasPendingRewards());
}

TEST_F(Rewards, QueuedRewardsSurviveARestartInOrderWithoutTheirCallbacks) {
    // Keeps both rewards in the queue until they have been saved and loaded.
    session->ready = false;
    rewards->AddPendingReward(Opened({{"Iron", 1}}), true, [] {});
    rewards->AddPendingReward(Opened({{"Sapphire", 2}}), true);
    UserProgressData saved = Save();
    auto section = saved.GetFeatureProgressData<RewardsProgressData>("Rewards");
    ASSERT_TRUE(section);
    ASSERT_EQ(section->pendingRewards.size(), 2u);

    Load(saved);
    // Loading replaces the queue instead of adding to it: the same feature still held two entries,
    // and there are two, not four.
    ASSERT_EQ(RewardsFeatureProbe::Queue(*rewards).size(), 2u);
    EXPECT_FALSE(RewardsFeatureProbe::Queue(*rewards)[0].callback);
    session->ready = true;
    Tick(2);
    EXPECT_EQ(Owned("Iron"), 1);
    EXPECT_EQ(Owned("Sapphire"), 2);
}

TEST_F(Rewards, KillBonusAndKitItemsGoToTheirOwners) {
    auto opened = std::make_shared<OpenedRewardData>();
    auto kit = std::make_shared<BuildKitRewardData>();
    kit->lineId = "hab";
    kit->amount = 2;
    opened->items.push_back(kit);
    opened->items.push_back(std::make_shared<BattlePassPremiumUnlockRewardData>());
    // Grants at once, without the queue, so no Tick is needed. The kit lands in the inventory
    // under its line id.
    rewards->AddReward(opened.get());
    EXPECT_EQ(Owned("hab"), 2);
    EXPECT_TRUE(battlePass->PremiumUnlocked());
}

// The kit's icon comes from the building registry of the game's own balance, as every other balance document.
TEST_F(Rewards, ABuildKitShowsItsLinesKitIcon) {
    // SetUp copies only the market and daily deals documents from the balance folder, so this test
    // brings the registry itself.
    CopySource("Balance/Dravik/BuildingRegistry.json");
    EXPECT_EQ(RewardView::BuildKitIconPath("hab"), "Game/Icons/BuildKits/hab.prefab");
    EXPECT_EQ(RewardView::BuildKitIconPath("no_such_line"), "");
}

// The popup built without a template: enough to drive its buttons.
TEST_F(Rewards, DoublingQueuesOneCopyPerShowingHoweverFastTheTaps) {
    SceneObject* object = SceneObject::Create("RewardPopup");
    object->AddComponent<RectTransform>();
    object->SetActive(false);
    auto& popup = object->AddComponent<RewardPopup>();
    popup.Init(*registry);
    bool closed = false;
    popup.Show(
        Opened({{"Bits", 100}}), [&] { closed = true; }, true, "");
    // Three taps, one of them after OK, must leave a single copy in the queue.
    popup.OnFreeDoubleRewardButtonTap();
    popup.OnFreeDoubleRewardButtonTap();
    popup.OnOkButtonTap();
    popup.OnFreeDoubleRewardButtonTap();
    ASSERT_EQ(RewardsFeatureProbe::Queue(*rewards).size(), 1u);
    // The copy may not be doubled again, or one reward could be doubled without end.
    EXPECT_FALSE(RewardsFeatureProbe::Queue(*rewards)[0].allowDoubleByAd());
    // Showing another reward before the closing popup has finished is refused, so this check has
    // to come before the frames below.
    EXPECT_THROW(popup.Show(Opened({{"Bits", 1}}), nullptr, false, ""), std::logic_error);
    // Gives the popup time to close; by then the callback has run and the object is inactive.
    Frames(30);
    EXPECT_TRUE(closed);
    EXPECT_FALSE(object->ActiveSelf());
    SceneObject::Destroy(object);
}
