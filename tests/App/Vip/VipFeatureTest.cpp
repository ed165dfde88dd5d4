/*
 * Tests the VIP feature on the economy fixture, from points and levels to the perks, dividends and
 * warm-up that a level brings. The dividend tests accrue resources, move the UTC clock on by a day
 * and then claim at the percentage of the level held at that moment. Clearing session->ready first
 * keeps the claimed reward in the rewards queue, where its amounts can be read.
 */
#include <gtest/gtest.h>

#include "../Rewards/EconomyFixture.h"
#include "App/Vip/VipPopup.h"
#include "LogGuard.h"
#include "Vantle/Core/Events/SimpleEvent.h"

namespace {

// Clock ticks in a day, for moving the UTC clock; the LL suffix keeps the product in 64 bits.
constexpr int64_t Day = 86400LL * Clock::TicksPerSecond;

class Vip : public EconomyTest {
protected:
    const VipTierTemplate& Tier(int level) { return *vip->GetTier(level); }
};

}  // namespace

TEST_F(Vip, ALevelIsReachedExactlyAtItsThreshold) {
    EXPECT_EQ(vip->Level(), 0);
    EXPECT_EQ(vip->MaxLevel(), 10);
    // One point short of tier 3 still counts as level 2, and the single point added next tips it
    // over.
    vip->AddPoints(Tier(3).pointsThreshold - 1, VipPointReason::Debug);
    EXPECT_EQ(vip->Level(), 2);
    vip->AddPoints(1, VipPointReason::Debug);
    EXPECT_EQ(vip->Level(), 3);
    // Levels out of range are pulled back to the nearest end: 99 becomes 10, and -1 becomes level
    // 0 with no points.
    vip->DebugSetLevel(99);
    EXPECT_EQ(vip->Level(), 10);
    vip->DebugSetLevel(-1);
    EXPECT_EQ(vip->TotalPoints(), 0);
}

TEST_F(Vip, ProductPointsRoundHalfToEven) {
    StaticAppData content;
    for (auto [id, usd] : {std::pair{"a", 0.025f}, {"b", 0.035f}, {"c", 0.994f}}) content.products[id] = {id, usd};
    // At 100 points per unit of price these come to 2.5, 3.5 and 99.4, giving 2, 4 and 99.
    // Rounding halves up would make the first one 3.
    EXPECT_EQ(VipFeature::ComputePointsForProduct(&content, "a"), 2);
    EXPECT_EQ(VipFeature::ComputePointsForProduct(&content, "b"), 4);
    EXPECT_EQ(VipFeature::ComputePointsForProduct(&content, "c"), 99);
    // An unknown product or absent content is worth 0 points and is not an error.
    EXPECT_EQ(VipFeature::ComputePointsForProduct(&content, "missing"), 0);
    EXPECT_EQ(VipFeature::ComputePointsForProduct(nullptr, "a"), 0);
}

TEST_F(Vip, BuyingAProductRaisesTheLevelOnceAndHandsThePerksOn) {
    std::vector<std::pair<int, int>> changes;
    vip->Events()->AddListener(static_cast<int32_t>(VipEventType::LevelUp),
                               EventDelegate(this, nullptr, [&](const IEvent& e) {
                                   // The event carries the old level and the new one.
                                   auto* change = e.As<SimpleEvent<int, int>>();
                                   changes.emplace_back(change->value, change->value2);
                               }));
    wallet->Add("Bits", 1000);
    OfferPtr crate;
    for (const OfferPtr& offer : market->GetAvailableOffers())
        if (offer->id == "vip_crate_medium") crate = offer;
    ASSERT_TRUE(crate);
    market->PurchaseOffer(crate, nullptr);
    // Gives the purchase and its rewards some frames to run through before the results are read.
    Frames(20);
    EXPECT_EQ(vip->TotalPoints(), 499);
    // 499 points pass two thresholds at once, and that is reported as one change from 0 to 2, not
    // as one event per level.
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0], std::make_pair(0, 2));
    EXPECT_FLOAT_EQ(vip->BuildGamePerks().doubleLootChancePercent, Tier(2).doubleLootChancePercent);
}

TEST_F(Vip, YesterdaysCollectionBecomesAClaimableDividendAtTheClaimTimePercent) {
    vip->AccrueDividend(GameResourceType::Iron, 1000);
    vip->AccrueDividend("Water", 30);
    Clock::AdvanceUtc(Day);
    EXPECT_FALSE(vip->HasClaimableDividend());  // level 0 pays nothing, but the count is kept
    vip->DebugSetLevel(5);                      // 5 percent
    ASSERT_TRUE(vip->HasClaimableDividend());
    // Holds the reward back in the queue, so that its items can be inspected after the claim.
    session->ready = false;
    EXPECT_TRUE(vip->ClaimDividend());
    EXPECT_FALSE(vip->HasClaimableDividend());
    ASSERT_EQ(RewardsFeatureProbe::Queue(*rewards).size(), 1u);
    const auto& items = RewardsFeatureProbe::Queue(*rewards)[0].reward()->items;
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(static_cast<const ResourceRewardData&>(*items[0]).value, 50);
    EXPECT_EQ(static_cast<const ResourceRewardData&>(*items[1]).value, 2);  // 1.5, half to even
    // The raw amounts are 0.5, 0.45, 1.5 and 2.5. The exact halves go to the even neighbour, so
    // both 1.5 and 2.5 end at 2.
    for (auto [accrual, percent, expected] : {std::tuple{10, 5.0f, 0}, {9, 5.0f, 0}, {30, 5.0f, 2}, {50, 5.0f, 2}})
        EXPECT_EQ(VipFeature::DividendAmount(accrual, percent), expected) << accrual;
}

TEST_F(Vip, ADividendThatRoundsToNothingIsNotOfferedAndKeepsCounting) {
    vip->DebugSetLevel(3);  // 3 percent
    vip->AccrueDividend(GameResourceType::Iron, 3);
    Clock::AdvanceUtc(Day);
    EXPECT_FALSE(vip->HasClaimableDividend()) << "3 iron at 3 percent pays 0";
    // A claim with nothing to pay is refused and must not clear the count.
    EXPECT_FALSE(vip->ClaimDividend());
    EXPECT_EQ(*vip->ClaimableDividendAccrual()->Find("Iron"), 3) << "the count is kept";
    vip->AccrueDividend(GameResourceType::Iron, 30);
    Clock::AdvanceUtc(Day);
    ASSERT_TRUE(vip->HasClaimableDividend());  // 33 at 3 percent is 0.99, which rounds to 1
    session->ready = false;
    EXPECT_TRUE(vip->ClaimDividend());
    ASSERT_EQ(RewardsFeatureProbe::Queue(*rewards).size(), 1u);
    EXPECT_EQ(static_cast<const ResourceRewardData&>(*RewardsFeatureProbe::Queue(*rewards)[0].reward()->items[0]).value,
              1);
}

TEST_F(Vip, TheWarmUpIsTakenOncePerUtcDay) {
    vip->DebugSetLevel(3);
    // One minute before midnight UTC, so the day changes after 60 seconds; a wait of 24 hours from
    // the first use would fail the last check.
    Clock::UseVirtual(DateTicks(2026, 3, 10) + Day - 60 * Clock::TicksPerSecond);  // 23:59
    EXPECT_TRUE(vip->IsWarmUpAvailableToday());
    EXPECT_FLOAT_EQ(vip->TryConsumeDailyWarmUp(), Tier(3).warmUpMinutes);
    EXPECT_EQ(vip->TryConsumeDailyWarmUp(), 0);
    EXPECT_NEAR(vip->TimeUntilWarmUpAvailable(), 60, 1e-6);
    Clock::Advance(60);
    EXPECT_GT(vip->TryConsumeDailyWarmUp(), 0);
}

TEST_F(Vip, ProgressSurvivesARestart) {
    vip->AddPoints(777, VipPointReason::Debug);
    vip->AccrueDividend(GameResourceType::Gold, 5);
    Load(Save());
    EXPECT_EQ(vip->TotalPoints(), 777);
    // Collected today, so it is still pending; it becomes claimable only once the day has passed.
    EXPECT_EQ(*vip->PendingDividendAccrual()->Find("Gold"), 5);
}

TEST_F(Vip, TheTierBrowserShowsADashForEveryBenefitATierLacks) {
    auto none = VipPopup::BonusRows(nullptr);
    // The number of rows is the same without a tier, so a row can be addressed by its index.
    ASSERT_EQ(none.size(), 9u);
    for (const auto& [name, value] : none) EXPECT_EQ(value, "-") << name;
    auto tier3 = VipPopup::BonusRows(vip->GetTier(3));
    EXPECT_EQ(tier3[0].second, "+3%");                  // dividends
    EXPECT_EQ(tier3[4].second, "+50% for 10 min/day");  // warm-up
    EXPECT_EQ(tier3[5].second, "+1");                   // free market offers
    EXPECT_EQ(tier3[7].second, "-");                    // food production is not a perk of this content
    // One decimal, halves away from zero on the float's own digits, as every number text of the game.
    VipTierTemplate halves;
    // 2.25 and 7.25 are exact in binary, so they are true halves; rounding to even would show 2.2
    // and 7.2.
    halves.dividendPercent = 2.25f;
    halves.warmUpMinutes = 7.25f;
    // As a float this lies just below 0.35. Rounding the stored value would give 0.3, while
    // rounding its shortest digits gives 0.4.
    halves.doubleLootChancePercent = 0.35f;
    auto rows = VipPopup::BonusRows(&halves);
    EXPECT_EQ(rows[0].second, "+2.3%");
    EXPECT_EQ(rows[2].second, "+0.4%");
    EXPECT_EQ(rows[4].second, "+50% for 7.3 min/day");
}
