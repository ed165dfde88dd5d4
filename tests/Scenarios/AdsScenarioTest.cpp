#include <gtest/gtest.h>

#include "../App/Analytics/FakeAnalyticsSdks.h"
#include "App/Ads/AdOfferView.h"
#include "App/Ads/AdOffersFeature.h"
#include "App/Ads/AdsFeature.h"
#include "App/Common/GameInventoryFeature.h"
#include "App/Common/UserStatsFeature.h"
#include "App/RateUs/RateUsFeature.h"
#include "App/Rewards/RewardsFeature.h"
#include "Engine/Ui/Control.h"
#include "RealApplication.h"

// The tests' view of the deals: the deal's view and the opened reward of the deal on screen.
struct AdOffersFeatureProbe {
    static AdOfferView* OfferView(const AdOffersFeature& offers) { return offers.offerView.Get(); }
    static const OpenedRewardData* ActiveReward(const AdOffersFeature& offers) { return offers.activeReward.get(); }
};

// The tests' view of the rating prompt: whether it is showing.
struct RateUsFeatureProbe {
    static bool IsShowing(const RateUsFeature& o) { return o.isShowing; }
};

namespace {

class AdsScenario : public RealApplicationTest {
protected:
    // The deals count play time, not pictures: a minute of play is run with one frame in thirty drawn.
    AdsScenario() { drawEvery = 30; }
    static AdOffersFeature& Offers() { return *Features().GetAppFeature<AdOffersFeature>(); }
    // Whether a button whose path ends in the name can be tapped on screen.
    bool CanTap(const std::string& name) {
        std::vector<nlohmann::json> ui = Run("ui\n");
        for (const auto& button : ui.at(0)["buttons"])
            if (std::string path = button.get<std::string>(); path == name || path.ends_with("/" + name)) return true;
        return false;
    }
    // Whether the deal is on screen.
    static bool DealShown() { return AdOffersFeatureProbe::OfferView(Offers())->Object().ActiveInHierarchy(); }
    // The deal's timer bar: the share of its lifetime left.
    static float TimerLeft() { return AdOffersFeatureProbe::OfferView(Offers())->timerFill->fillAmount; }
    static int Owned(const std::string& id) {
        return Features().GetAppFeature<IGameInventoryFeature>()->Inventory()->GetAmount(id);
    }
    // Whether the rating prompt's stars can be tapped on screen.
    bool PromptOnScreen() { return CanTap("Rating/Stars"); }
    // The cheats panel raises the vehicle by its level list's option, then closes.
    void LevelUp(int option) {
        Run(fmt::format("tap Open\ntap CheatsTab\nwait 0.5\ntap LevelDropdown\ntap Item {}\ntap LevelUp\n", option));
        Run("tap Sheet/Close\nwait 1\n");
    }
    // Starts with the cheats, passes the first threshold within the first ten minutes of play, then reaches the
    // second after them: the prompt opens by itself.
    void ReachTheSecondThresholdAfterTenMinutes() {
        TheApp::SetDebugFeatures(true);  // the cheats reach any level
        Start();
        Run("ready\n");
        auto& rateUs = *Features().GetAppFeature<RateUsFeature>();
        LevelUp(1);
        ASSERT_GE(rateUs.DravikLevel(), 15);
        EXPECT_FALSE(PromptOnScreen()) << "reached within the first ten minutes: passed over";
        Features().GetAppFeature<UserStatsFeature>()->playTime = 600;  // the minutes are moved on, not played out
        LevelUp(2);
        ASSERT_GE(rateUs.DravikLevel(), 25);
        ASSERT_TRUE(PromptOnScreen()) << "the prompt waits for the cheats panel to close, then opens";
    }
    // After a rating: the last threshold passes without a prompt, and the next run, which checks the thresholds
    // once its session has started, asks again for nothing.
    void ExpectNoPromptAtTheLastThresholdNorAfterARestart(const std::string& rating) {
        LevelUp(3);
        ASSERT_GE(Features().GetAppFeature<RateUsFeature>()->DravikLevel(), 35);
        EXPECT_FALSE(PromptOnScreen()) << rating << " end the prompting: the last threshold passes without one";
        SavesLanded();
        Stop();
        Start();
        Run("ready\nwait 2\n");
        EXPECT_FALSE(PromptOnScreen()) << rating << ": the ended prompting is saved";
    }
    // The deal's single item.
    static std::pair<std::string, int> DealItem() {
        auto* item =
            dynamic_cast<const ResourceRewardData*>(AdOffersFeatureProbe::ActiveReward(Offers())->items.at(0).get());
        return item ? std::pair{item->itemId, item->value} : std::pair{std::string(), 0};
    }
};

}  // namespace

TEST_F(AdsScenario, ADealAppearsAfterAMinuteOfPlayForTwentyFiveSecondsAndAClaimPaysOnce) {
    Start();
    Run("ready\nwait 55\n");
    EXPECT_FALSE(DealShown());
    Run("wait 6\n");
    ASSERT_TRUE(DealShown());
    float left = TimerLeft();
    EXPECT_GT(left, 0.75f);  // up at most 6 s ago
    Run("wait 5\n");
    EXPECT_NEAR(left - TimerLeft(), 5.0f / 25, 0.01f) << "a 25 s lifetime";
    auto [id, amount] = DealItem();
    ASSERT_GT(amount, 0);
    int before = Owned(id);
    Run("tap AdOfferButton/AdDeal\nwait 2\ntap RewardPopup/Panel/Content/Ok\nwait 2\n");
    EXPECT_EQ(Owned(id), before + amount);
    EXPECT_FALSE(Features().GetAppFeature<RewardsFeature>()->HasPendingRewards());
    EXPECT_FALSE(DealShown());
}

TEST_F(AdsScenario, ADealWhoseAdIsCutShortByTheEndOfTheProcessPaysExactlyOnceAtTheNextStart) {
    Start();
    Run("ready\n");
    Offers().ForceShowOffer();
    auto [id, amount] = DealItem();
    Run("wait 0.5\n");
    int before = Owned(id);
    // The claim starts the ad; the process ends in the same frame, before the ad reports.
    Run("tap AdOfferButton/AdDeal\n");
    Stop();
    Start();
    Run("ready\nwait 2\ntap RewardPopup/Panel/Content/Ok\nwait 2\n");
    EXPECT_EQ(Owned(id), before + amount);
    Stop();
    Start();
    Run("ready\nwait 3\n");
    EXPECT_EQ(Owned(id), before + amount);
    EXPECT_FALSE(Features().GetAppFeature<RewardsFeature>()->HasPendingRewards());
}

TEST_F(AdsScenario, FiveStarsAskTheStoreAndTwoStarsTakeFeedbackAndEitherEndsThePromptingAndAllIsReported) {
    FakeAnalyticsSdks sdks;
    Start();
    Run("ready\n");
    auto& rateUs = *Features().GetAppFeature<RateUsFeature>();
    const int level = rateUs.DravikLevel(), minutes = rateUs.PlayTimeMinutes();
    auto reported = [&] {
        std::vector<std::string> lines = sdks.journal.Of("social RateUs");
        sdks.journal.lines.clear();
        return lines;
    };
    reported();
    rateUs.ShowWindow(15, true);
    Run("wait 1\ntap Stars/Star5\ntap Rating/Submit\nwait 1\n");
    EXPECT_FALSE(RateUsFeatureProbe::IsShowing(rateUs));
    EXPECT_EQ(reported(),
              (std::vector<std::string>{
                  fmt::format("social RateUsPromptShown dravik_level={},playtime={}", level, minutes),
                  "social RateUsRatingSelected rating=5",
                  fmt::format("social RateUsStoreOpened dravik_level={},playtime={},rating=5", level, minutes)}));

    rateUs.ShowWindow(25, false);
    Run("wait 1\ntap Stars/Star2\ntap Rating/Submit\nwait 0.5\ntap Feedback/Input\ntype   short  \n");
    EXPECT_FALSE(CanTap("Feedback/Submit"));
    Run("type  but the lava levels are too dark\nwait 0.5\ntap Feedback/Submit\nwait 1\n");
    EXPECT_EQ(reported(), (std::vector<std::string>{
                              fmt::format("social RateUsPromptShown dravik_level={},playtime={}", level, minutes),
                              "social RateUsRatingSelected rating=2",
                              "social RateUsFeedback rating=2,feedback='short   but the lava levels are too dark'"}));
    EXPECT_FALSE(RateUsFeatureProbe::IsShowing(rateUs));
}

TEST_F(AdsScenario, InterstitialsWaitForTheRunsGraceAndTheFirstPlayTimeThenKeepTheirIntervalInPlay) {
    Start();
    Run("ready\n");
    auto& ads = *Features().GetAppFeature<AdsFeature>();
    auto& stats = *Features().GetAppFeature<UserStatsFeature>();
    std::vector<double> shownAt;  // lifetime play time at each interstitial's start
    ads.Events()->AddListener(
        static_cast<int32_t>(AdsEventType::InterstitialStarted),
        EventDelegate(&shownAt, &shownAt, [&](const IEvent&) { shownAt.push_back(stats.playTime); }));
    // Closing the last window runs the check. The counters are moved on instead of playing the minutes out.
    auto closeAWindow = [&] { Run("tap Buttons/Settings\nwait 0.5\ntap AppSettingsWindow/Panel/Close\nwait 0.5\n"); };
    stats.playTime = 119;
    stats.sessionTime = 299.5;
    closeAWindow();
    EXPECT_TRUE(shownAt.empty()) << "not within the first 300 s of a run";
    Run("wait 1\n");
    closeAWindow();
    ASSERT_EQ(shownAt.size(), 1u) << "due once 120 s of lifetime play are behind";
    EXPECT_GE(shownAt[0], 120);
    stats.playTime = shownAt[0] + 179;
    closeAWindow();
    EXPECT_EQ(shownAt.size(), 1u) << "the next waits 180 s of play";
    Run("wait 1\n");
    closeAWindow();
    ASSERT_EQ(shownAt.size(), 2u);
    EXPECT_GE(shownAt[1] - shownAt[0], 180);
    ads.Events()->RemoveListener(static_cast<int32_t>(AdsEventType::InterstitialStarted),
                                 EventDelegate(&shownAt, &shownAt, nullptr));
}

TEST_F(AdsScenario, TheRatingPromptOpensByItselfOnceTheVehicleReachesAThresholdAfterTenMinutesOfPlay) {
    ReachTheSecondThresholdAfterTenMinutes();
    if (HasFatalFailure()) return;
    Run("tap Stars/Star5\ntap Rating/Submit\nwait 1\n");
    EXPECT_FALSE(PromptOnScreen());
    ExpectNoPromptAtTheLastThresholdNorAfterARestart("five stars");
}

TEST_F(AdsScenario, AFeedbackRatingEndsThePromptingAsFiveStarsDo) {
    ReachTheSecondThresholdAfterTenMinutes();
    if (HasFatalFailure()) return;
    Run("tap Stars/Star2\ntap Rating/Submit\nwait 0.5\ntap Feedback/Input\ntype the lava levels are too dark\n"
        "wait 0.5\ntap Feedback/Submit\nwait 1\n");
    EXPECT_FALSE(PromptOnScreen());
    ExpectNoPromptAtTheLastThresholdNorAfterARestart("two stars with feedback");
}
