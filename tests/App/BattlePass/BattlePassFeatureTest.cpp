/*
 * Checks the battle pass from season arithmetic and point intake through claims and season
 * rollover to the texts and colours of its popup. The feature tests run on the economy fixture
 * with its fixed clock, feed in points or a saved section, and then read the rewards queue and the
 * stored season record. A saved section of another season is the way into the rollover, which pays
 * out open rewards and starts a new record.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "../Rewards/EconomyFixture.h"
#include "App/BattlePass/BattlePassPopup.h"
#include "LogGuard.h"

// The tests' view of the battle pass: the stored season record.
struct BattlePassFeatureProbe {
    // Lends a pointer into the feature. Fetch it again after a load, which may put another record
    // in its place.
    static const BattlePassProgressData* Progress(const BattlePassFeature& f) { return f.progress.get(); }
};

namespace {

// In clock ticks, the unit of epochUtc, so whole days can be added to it directly.
constexpr int64_t Day = 86400LL * Clock::TicksPerSecond;
// The fixture's clock reads 2026-03-10, 799 days after the epoch of 2024-01-01: season 28 of 28-day seasons.
constexpr int ThisSeason = 28;

class BattlePass : public EconomyTest {
protected:
    // A saved section of an earlier season with points and claims.
    UserProgressData EarlierSeason(int points, bool premium, std::vector<int32_t> claimedFree) {
        // One season behind the clock, so loading this section triggers the rollover.
        auto section = std::make_shared<BattlePassProgressData>();
        section->type = "BattlePass";
        section->seasonIndex = ThisSeason - 1;
        section->points = points;
        section->premiumUnlocked = premium;
        section->claimedFreeTiers = std::move(claimedFree);
        UserProgressData data;
        data.SetFeatureProgressData("BattlePass", section);
        return data;
    }
};

}  // namespace

TEST_F(BattlePass, TheSeasonIsCountedInWholeDaysFromTheEpoch) {
    const BattlePassConfig& config = staticData->staticAppData()->battlePassConfig;
    // A fresh start saves the season of the clock, begun on day 784.
    EXPECT_EQ(BattlePassFeatureProbe::Progress(*battlePass)->seasonIndex, ThisSeason);
    // 28 seasons of 28 days are 784 days; the clock's day 799 is 15 days into that season.
    EXPECT_EQ(battlePass->ComputeSeasonStartUtc(28), config.epochUtc + 784 * Day);
    // The plain % operator gives -1 here, which could not serve as an index into the reward pool.
    EXPECT_EQ(BattlePassFeature::Mod(-1, 3), 2);
    // The pool repeats: with two sets, season 3 uses index 3 mod 2 = 1.
    EXPECT_EQ(battlePass->ResolveRewardSet(3), &config.rewardSetPool[1]);
}

TEST_F(BattlePass, KillsFillTheTiersAndBothTracksAreClaimedOnce) {
    // The tests that count queued rewards first mark the session as not ready.
    session->ready = false;
    ISeasonPointsSink* sink = battlePass->PointsSink();
    EXPECT_EQ(battlePass->GetTierState(0, BattlePassTrack::Free), BattlePassTierState::Claimable);  // threshold 0
    for (int i = 0; i < 10; ++i) sink->AddPoints(5, SeasonPointReason::KillEnemy);
    EXPECT_EQ(battlePass->Points(), 50);
    // 50 points reach tiers 0 and 1. The stage number is one more than the completed steps, and
    // the fraction counts steps out of 20, not points.
    EXPECT_EQ(battlePass->GetCompletedStepCount(), 2);
    EXPECT_EQ(battlePass->GetCurrentStageNumber(), 3);
    EXPECT_FLOAT_EQ(battlePass->GetProgressFraction(), 2.0f / 20);

    EXPECT_FALSE(battlePass->ClaimTier(1, BattlePassTrack::Premium));
    EXPECT_TRUE(battlePass->ClaimTier(1, BattlePassTrack::Free));
    EXPECT_FALSE(battlePass->ClaimTier(1, BattlePassTrack::Free));
    battlePass->UnlockPremiumForActiveSeason();
    // Counts tiers, not rewards: free 0, premium 0 and premium 1 are open, but they lie on two
    // tiers.
    EXPECT_EQ(battlePass->GetUnclaimedTierCount(), 2);
    EXPECT_TRUE(battlePass->ClaimTier(1, BattlePassTrack::Premium));
    EXPECT_EQ(battlePass->GetTierState(1, BattlePassTrack::Premium), BattlePassTierState::Claimed);
    // One entry for each successful claim, free first and premium second; the refused claims added
    // nothing.
    EXPECT_EQ(RewardsFeatureProbe::Queue(*rewards).size(), 2u);
    // The premium reward and its Bits come as one reward.
    EXPECT_EQ(RewardsFeatureProbe::Queue(*rewards)[1].reward()->items.size(), 2u);
}

TEST_F(BattlePass, TheVipBonusIsAddedToEveryReport) {
    vip->DebugSetLevel(4);  // 10 percent
    // With 10 percent, 5 becomes 5.5 and 50 becomes 55, while 0 stays 0. The half point is not
    // counted, so the total is 60; rounding it up would give 61.
    battlePass->AddPoints(5, SeasonPointReason::KillEnemy);
    battlePass->AddPoints(50, SeasonPointReason::KillBigEnemy);
    battlePass->AddPoints(0, SeasonPointReason::KillBoss);
    EXPECT_EQ(battlePass->Points(), 60);
}

TEST_F(BattlePass, ANewSeasonPaysWhatWasUnclaimedAndStartsAgain) {
    session->ready = false;
    Load(EarlierSeason(150, true, {0}));
    // Tiers 0..2 reached: free 1 and 2 unclaimed, premium 0..2 unclaimed.
    EXPECT_EQ(RewardsFeatureProbe::Queue(*rewards).size(), 5u);
    // The payout uses the old points and premium flag, but neither they nor the old claims pass
    // into the new record.
    EXPECT_EQ(battlePass->Points(), 0);
    EXPECT_FALSE(battlePass->PremiumUnlocked());
    EXPECT_EQ(BattlePassFeatureProbe::Progress(*battlePass)->seasonIndex, ThisSeason);
    EXPECT_TRUE(BattlePassFeatureProbe::Progress(*battlePass)->claimedFreeTiers.empty());
}

TEST_F(BattlePass, ARolloverSkipsTierRewardsThatHoldNothing) {
    session->ready = false;
    // An earlier season whose set has a tier whose reward opens to nothing.
    auto& config = const_cast<StaticAppData*>(staticData->staticAppData())->battlePassConfig;
    int earlier = ThisSeason - 1;
    // Season 27 uses set 27 mod 2 = 1, so the edit has to go into that one.
    auto& tier = config.rewardSetPool[static_cast<size_t>(BattlePassFeature::Mod(earlier, 2))].tiers[0];
    tier.freeReward = std::make_shared<CompositeRewardData>();
    // Zero points reach only tier 0 and premium is locked, which leaves the emptied free reward as
    // the sole candidate for the payout.
    Load(EarlierSeason(0, false, {}));
    EXPECT_TRUE(RewardsFeatureProbe::Queue(*rewards).empty());
    EXPECT_EQ(BattlePassFeatureProbe::Progress(*battlePass)->seasonIndex, ThisSeason);
}

TEST_F(BattlePass, WithoutContentSavedPointsAndPremiumAreKept) {
    // The config is edited in place behind its const pointer, and ResolveActiveSeason then runs
    // again on the empty pool. Season 5 is not the clock's season, yet without reward sets the
    // load must not roll it over, or the player's points and premium would be lost.
    auto& config = const_cast<StaticAppData*>(staticData->staticAppData())->battlePassConfig;
    config.rewardSetPool.clear();
    battlePass->ResolveActiveSeason();
    auto section = std::make_shared<BattlePassProgressData>();
    section->type = "BattlePass";
    section->seasonIndex = 5;
    section->points = 400;
    section->premiumUnlocked = true;
    UserProgressData data;
    data.SetFeatureProgressData("BattlePass", section);
    battlePass->LoadData(data);
    EXPECT_EQ(battlePass->Points(), 400);
    EXPECT_TRUE(battlePass->PremiumUnlocked());
    EXPECT_EQ(BattlePassFeatureProbe::Progress(*battlePass)->seasonIndex, 5);
}

TEST(BattlePassRows, TheHueWalksOnceRoundTheWheelAndACompositeShowsItsFirstNonCurrencyItem) {
    // Turns a colour back into a hue from 0 to 1: pure blue gives 4 / 6, about 0.667. When red is
    // largest and blue exceeds green the result is negative, hence the added turn. A grey would
    // divide by zero, so only saturated colours can be passed.
    auto hueOf = [](Color c) {
        float max = std::max({c.r, c.g, c.b}), min = std::min({c.r, c.g, c.b}), d = max - min;
        float h = max == c.r   ? std::fmod((c.g - c.b) / d, 6.0f)
                  : max == c.g ? (c.b - c.r) / d + 2
                               : (c.r - c.g) / d + 4;
        h /= 6;
        return h < 0 ? h + 1 : h;
    };
    EXPECT_NEAR(hueOf(BattlePassTierItemView::GradientColorFor(0, 10)), 0.78f, 1e-3);
    // The step is 1 / (count - 1), so the last of ten rows has gone 9 / 9 of the wheel and is back
    // at the start. Row 5 is at 0.78 + 0.556 - 1, about 0.336.
    EXPECT_NEAR(hueOf(BattlePassTierItemView::GradientColorFor(9, 10)), 0.78f, 1e-3);
    EXPECT_NEAR(hueOf(BattlePassTierItemView::GradientColorFor(5, 10)), 0.78f + 5.0f / 9 - 1, 1e-3);
    // A single row has count - 1 = 0 and must keep the starting hue instead of dividing by it.
    EXPECT_NEAR(hueOf(BattlePassTierItemView::GradientColorFor(0, 1)), 0.78f, 1e-3);
    EXPECT_FLOAT_EQ(BattlePassTierItemView::GradientColorFor(3, 10).a, 0.75f);

    auto bits = std::make_shared<ResourceRewardData>();
    bits->itemId = "Bits";
    auto kit = std::make_shared<ModuleUpgradeRewardData>();
    auto mixed = std::make_shared<CompositeRewardData>();
    mixed->items = {bits, kit};
    EXPECT_EQ(BattlePassTierItemView::DisplayLeaf(mixed), kit);
    auto onlyBits = std::make_shared<CompositeRewardData>();
    onlyBits->items = {bits};
    // With nothing but currency inside, the currency itself is shown.
    EXPECT_EQ(BattlePassTierItemView::DisplayLeaf(onlyBits), bits);
    EXPECT_EQ(BattlePassTierItemView::DisplayLeaf(nullptr), nullptr);
}

TEST_F(BattlePass, TheTimeLeftReadsInDaysOrInHoursAndMinutes) {
    CopySource("Localization");
    ASSERT_TRUE(localization.Load(folder / "Localization", Preferences::Shared()).Ok());
    Loc::SetService(&localization);
    // From one day up, only whole days are shown: the 3 hours beyond 24 are dropped. The next case
    // lies one minute below a day and switches to hours and minutes, and a time already past reads
    // as zero.
    EXPECT_EQ(BattlePassPopup::FormatTimeRemaining(27 * 3600.0), "1d left");
    EXPECT_EQ(BattlePassPopup::FormatTimeRemaining(23 * 3600.0 + 59 * 60), "23h 59m left");
    EXPECT_EQ(BattlePassPopup::FormatTimeRemaining(-5), "0h 0m left");
}
