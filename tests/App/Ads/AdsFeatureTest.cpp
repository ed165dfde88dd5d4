/*
 * Checks ad showing at two depths: the ads feature with its dummy provider, and the first
 * mediation service driven by fake SDKs. Events land in a list of type numbers and results in a
 * list of flags, so a test can compare both order and count. Shows and retries move on only when a
 * test runs frames or calls a listener of a fake ad. A fake is handed over through
 * AdMediation::SetFirst before the service is initialised and taken out again afterwards. A last
 * test checks the length rule for rating feedback.
 */
#include <gtest/gtest.h>

#include <vector>

#include "../Rewards/EconomyFixture.h"
#include "App/Ads/AdsFeature.h"
#include "App/Ads/FirstMediationAdsService.h"
#include "App/Common/UserStatsFeature.h"
#include "App/RateUs/RateUsPopup.h"
#include "Engine/Scene/Time.h"
#include "GameCore/GameplayPause.h"
#include "Services/AdMediation.h"
#include "Vantle/Core/Events/SimpleEvent.h"

namespace {

// The ads feature over the shipped settings with the dummy provider, beside the economy's features.
class Ads : public EconomyTest {
protected:
    void SetUp() override {
        EconomyTest::SetUp();
        CopySource("Resources/AdsConfig.json");
        stats = &registry->AddFeature<UserStatsFeature>(true);
        ads = &registry->AddFeature<AdsFeature>(true);
        // The type number, cast to a pointer, is the delegate's second argument, so the six
        // delegates of this one owner differ. They all append to one list, which keeps the order
        // in which events came.
        for (int type = 2101; type <= 2106; ++type)
            ads->Events()->AddListener(type,
                                       EventDelegate(this, reinterpret_cast<const void*>(type),
                                                     [this](const IEvent& e) { raised.push_back(e.EventType()); }));
    }
    // Lifetime and current-run play seconds, then one pacing check and the frame that ends a dummy show.
    bool InterstitialShownAt(double playTime, double sessionTime) {
        // The times are written straight into the statistics, so the pacing check sees exactly
        // these seconds without any play having to pass.
        stats->playTime = playTime;
        stats->sessionTime = sessionTime;
        raised.clear();
        ads->TryShowInterstitialIfDue();
        Tick(2);
        // 2104 is the event that opens an interstitial show; what follows it does not matter here.
        // A check that shows nothing leaves the list empty. A show also moves the mark from which
        // the next interval is measured, so the order of calls in a test counts.
        return !raised.empty() && raised.front() == 2104;
    }

    UserStatsFeature* stats = nullptr;
    AdsFeature* ads = nullptr;
    std::vector<int32_t> raised;
};

}  // namespace

TEST_F(Ads, ARewardedAdForARewardKeepsTheIntentSavedWhileItRunsAndHandsTheCallerOneSuccess) {
    auto intent = std::make_shared<PendingRewardData>();
    intent->reward = Opened({{"Iron", 40}});
    intent->addToUser = true;
    intent->adPlacement = AdPlacementId::RewardPopupDouble;
    std::vector<bool> results;
    ads->ShowRewardedAdForReward(AdPlacementId::AdDeal, intent, [&](bool ok) { results.push_back(ok); });
    // Saving in the middle of the show captures what a crash at this moment would leave behind;
    // the next test starts from such a section.
    UserProgressData during;
    ads->SaveData(during);
    auto section = during.GetFeatureProgressData<AdsProgressData>("Ads");
    ASSERT_TRUE(section && section->pendingAdRewardIntent);
    EXPECT_TRUE(GameplayPause::IsPaused());
    EXPECT_TRUE(ads->IsAdFlowBusy());
    Tick(2);
    EXPECT_EQ(results, std::vector<bool>{true});
    EXPECT_EQ(raised, (std::vector<int32_t>{2101, 2102}));
    UserProgressData after;
    ads->SaveData(after);
    EXPECT_FALSE(after.GetFeatureProgressData<AdsProgressData>("Ads")->pendingAdRewardIntent);
    EXPECT_FALSE(GameplayPause::IsPaused());
    // The intent has addToUser set, yet the reward queue stays empty: on a normal finish the
    // caller pays, after its callback got true.
    EXPECT_FALSE(rewards->HasPendingRewards()) << "the feature itself pays nothing";
}

TEST_F(Ads, AnIntentLeftByACrashIsQueuedOnceAtTheNextStartAndLeavesTheSection) {
    auto section = std::make_shared<AdsProgressData>();
    section->type = "Ads";
    // A negative value other than -1, so the -1 expected in the save below must come from the
    // feature and not from a plain round trip.
    section->lastInterstitialPlaytimeSeconds = -7;
    section->pendingAdRewardIntent = std::make_shared<PendingRewardData>();
    section->pendingAdRewardIntent->reward = Opened({{"Iron", 25}});
    section->pendingAdRewardIntent->addToUser = true;
    section->pendingAdRewardIntent->adPlacement = "AdDeal";
    UserProgressData saved;
    saved.SetFeatureProgressData("Ads", section);
    ads->LoadData(saved);
    ads->OnAppInitialized();
    // The first call takes the intent out of the feature as it queues the reward. The second finds
    // none, so the queue still holds one entry and the reward is not paid twice.
    ads->OnAppInitialized();
    ASSERT_EQ(RewardsFeatureProbe::Queue(*rewards).size(), 1u);
    EXPECT_EQ(RewardsFeatureProbe::Queue(*rewards)[0].adPlacement(), "AdDeal");
    UserProgressData after;
    ads->SaveData(after);
    auto written = after.GetFeatureProgressData<AdsProgressData>("Ads");
    EXPECT_FALSE(written->pendingAdRewardIntent);
    EXPECT_EQ(written->lastInterstitialPlaytimeSeconds, -1);
}

TEST_F(Ads, InterstitialsWaitForTheRunsGraceTheFirstPlayTimeAndTheIntervalAfterTheLast) {
    EXPECT_FALSE(InterstitialShownAt(500, 299)) << "not before 300 s of this run";
    EXPECT_FALSE(InterstitialShownAt(119, 400)) << "the first waits for 120 s of lifetime play";
    EXPECT_TRUE(InterstitialShownAt(500, 400));
    // The show above set the mark to 500 s of lifetime play. At 679 only 179 s have passed, at 680
    // it is 180, so the interval is 180 s and its end is included.
    EXPECT_FALSE(InterstitialShownAt(679, 600));
    EXPECT_TRUE(InterstitialShownAt(680, 600));
    UserProgressData saved;
    ads->SaveData(saved);
    // The saved mark is the lifetime play time of the last show, not the time within the run,
    // which was 600 here.
    EXPECT_EQ(saved.GetFeatureProgressData<AdsProgressData>("Ads")->lastInterstitialPlaytimeSeconds, 680);
}

TEST_F(Ads, NoInterstitialWithinTheCooldownAfterAPaidRewardedAdOrWhileNoAdsIsHeld) {
    ads->ShowRewardedAd(AdPlacementId::RewardPopupDouble, nullptr);
    Tick(2);
    // The same times bring an interstitial in the test above, so only the rewarded ad just shown
    // can be what holds it back.
    EXPECT_FALSE(InterstitialShownAt(500, 400));
    wallet->Add("NoAds", 1);
    EXPECT_FALSE(ads->Policy()->CanShowInterstitial());
    EXPECT_FALSE(ads->Policy()->ShouldOfferRequireAd());
    EXPECT_FALSE(ads->Policy()->CanShowDoubleReward());
    // The result starts as true, so the false below has to come from the callback. No frame is
    // run, which shows that the refusal is answered inside the call itself.
    bool called = false, result = true;
    ads->ShowInterstitial(AdPlacementId::InterstitialPeriodic, [&](bool ok) { called = true, result = ok; });
    EXPECT_TRUE(called);
    EXPECT_FALSE(result);
}

// Seen from outside, the open pauses go 1, 2, 1, 0, stay at 0 for the surplus resume, then 1 and
// 0. Play is held while the count is above 0.
TEST_F(Ads, NestedAdPausesReleasePlayOnlyWhenTheOuterOneEnds) {
    ads->PauseForAd();
    ads->PauseForAd();
    ads->ResumeFromAd();
    EXPECT_TRUE(GameplayPause::IsPaused());
    ads->ResumeFromAd();
    EXPECT_FALSE(GameplayPause::IsPaused());
    ads->ResumeFromAd();  // one more resume than pauses owes nothing: the next pause holds play again
    ads->PauseForAd();
    EXPECT_TRUE(GameplayPause::IsPaused());
    ads->ResumeFromAd();
    EXPECT_FALSE(GameplayPause::IsPaused());
}

// The tests' view of a mediation provider: how many rewarded loads in a row have failed.
struct MediationAdsProviderProbe {
    static int RewardedRetryAttempt(const MediationAdsProvider& provider) { return provider.rewardedRetryAttempt; }
};

namespace {

// A first mediation service whose start succeeds and whose every load fails, noting when each load was asked.
class FailingLoadsSdk : public IFirstMediationSdk {
public:
    struct Ad : IFirstMediationAd {
        FailingLoadsSdk* owner = nullptr;
        FirstMediationAdListeners listeners;
        void SetListeners(FirstMediationAdListeners value) override { listeners = std::move(value); }
        void ClearListeners() override { listeners = {}; }
        void Load() override {
            // The time is noted before the failure is reported, because the listener runs inside
            // this call.
            owner->loads.push_back(Time::UnscaledNow());
            if (owner->failLoads) {
                // The listener is copied out first: its code may clear or replace the listeners,
                // which would otherwise destroy the function while it runs.
                if (auto failed = listeners.loadFailed) failed("no fill");
            } else if (auto loaded = listeners.loaded) {
                loaded();
            }
        }
        bool IsReady() const override { return false; }
        void Show(const std::string&) override {}
        void Destroy() override {}
    };
    void SetStartListeners(FirstMediationStartListeners value) override { start = std::move(value); }
    void ClearStartListeners() override { start = {}; }
    void Start(const std::string&) override {
        if (auto ok = start.succeeded) ok();
    }
    std::unique_ptr<IFirstMediationAd> CreateRewardedAd(const std::string&) override {
        auto ad = std::make_unique<Ad>();
        // The ad keeps a bare pointer to this service, so the service has to outlive the ads it
        // made.
        ad->owner = this;
        return ad;
    }
    // Without an interstitial ad, the noted times belong to rewarded loads alone.
    std::unique_ptr<IFirstMediationAd> CreateInterstitialAd(const std::string&) override { return nullptr; }

    FirstMediationStartListeners start;
    std::vector<double> loads;
    bool failLoads = true;
};

class MediationBackOff : public SceneTest {
protected:
    void TearDown() override {
        // The service in use is static state and would carry this fake into the next test.
        AdMediation::SetFirst(nullptr);
        SceneTest::TearDown();
    }
};

}  // namespace

TEST_F(MediationBackOff, FailedLoadsRetryAfterTwoFourEightSixteenThirtyTwoThenSixtyFourSeconds) {
    auto sdk = std::make_shared<FailingLoadsSdk>();
    AdMediation::SetFirst(sdk);
    AppFeatureProvider registry;
    AdsConfig config;
    config.firstMediationAppKey = "key-from-settings";
    config.rewardedAdUnitId = "rewarded-unit";
    auto& provider = SceneObject::Create("FirstMediationAds")->AddComponent<FirstMediationAdsService>();
    bool started = false;
    provider.Initialize(registry, config, [&](bool ok) { started = ok; });
    EXPECT_TRUE(started);
    // Eight loads take 2+4+8+16+32+64+64 = 190 s, which 200 s at 30 frames a second cover.
    Frames(30 * 200);
    ASSERT_GE(sdk->loads.size(), 8u);
    const double expected[] = {2, 4, 8, 16, 32, 64, 64};
    // The gap after load i is the wait that its failure caused. A retry can only run in a frame,
    // so it may come up to 1/30 s late; 0.05 allows for that.
    for (size_t i = 0; i < 7; ++i) EXPECT_NEAR(sdk->loads[i + 1] - sdk->loads[i], expected[i], 0.05) << i;
    sdk->failLoads = false;
    // The ninth load is due 64 s after the eighth, at about 254 s, and these frames run to 265 s.
    // It succeeds, so the count returns to 0.
    Frames(30 * 65);
    EXPECT_EQ(MediationAdsProviderProbe::RewardedRetryAttempt(provider), 0) << "a load that works resets the count";
    // The service is destroyed, and a frame run, while the registry, the settings and the fake it
    // was given still exist.
    SceneObject::Destroy(&provider.Object());
    Frames();
}

TEST(MediationAppKey, AnEmptyAppKeyNeverStartsTheServiceAndReportsFailure) {
    auto sdk = std::make_shared<FailingLoadsSdk>();
    AdMediation::SetFirst(sdk);
    // This test has no fixture, so it resets the scene itself, before and after.
    Scene::Reset();
    AppFeatureProvider registry;
    auto& provider = SceneObject::Create("FirstMediationAds")->AddComponent<FirstMediationAdsService>();
    // An optional tells an answer of false from no answer at all.
    std::optional<bool> started;
    provider.Initialize(registry, AdsConfig{}, [&](bool ok) { started = ok; });
    EXPECT_EQ(started, std::optional<bool>(false));
    // The fake's Start would have reported success at once, so the false above and the empty list
    // together show that it was never started.
    EXPECT_TRUE(sdk->loads.empty());
    EXPECT_FALSE(provider.IsRewardedAdReady());
    AdMediation::SetFirst(nullptr);
    Scene::Reset();
}

namespace {

// A first mediation service that starts at once and whose ads are ready; the test plays the service's side of a
// show by calling the ad's listeners.
class ScriptedSdk : public IFirstMediationSdk {
public:
    struct Ad : IFirstMediationAd {
        ScriptedSdk* owner = nullptr;
        FirstMediationAdListeners listeners;
        void SetListeners(FirstMediationAdListeners value) override { listeners = std::move(value); }
        void ClearListeners() override { listeners = {}; }
        // Counts only and calls no listener. The ad claims to be ready regardless, so a show can
        // begin without a load being answered.
        void Load() override { ++owner->loads; }
        bool IsReady() const override { return true; }
        // The show stays open after this until the test calls closed or displayFailed on the
        // listeners.
        void Show(const std::string& placement) override { owner->shown.push_back(placement); }
        void Destroy() override {}
    };
    void SetStartListeners(FirstMediationStartListeners value) override { start = std::move(value); }
    void ClearStartListeners() override { start = {}; }
    void Start(const std::string&) override {
        if (auto ok = start.succeeded) ok();
    }
    std::unique_ptr<IFirstMediationAd> CreateRewardedAd(const std::string&) override { return Make(rewarded); }
    std::unique_ptr<IFirstMediationAd> CreateInterstitialAd(const std::string&) override { return Make(interstitial); }
    // Ownership goes to the caller. The pointer left in the member is a view for the test and
    // holds only as long as the service keeps the ad; a second ad of that kind replaces it.
    std::unique_ptr<IFirstMediationAd> Make(Ad*& into) {
        auto ad = std::make_unique<Ad>();
        ad->owner = this;
        into = ad.get();
        return ad;
    }

    FirstMediationStartListeners start;
    Ad* rewarded = nullptr;
    Ad* interstitial = nullptr;
    std::vector<std::string> shown;
    int loads = 0;
};

class FirstMediationShows : public Ads {
protected:
    void SetUp() override {
        Ads::SetUp();
        // The fake has to be in place before Initialize, which starts it and creates the ads that
        // the tests reach through it.
        AdMediation::SetFirst(sdk);
        AdsConfig config;
        config.firstMediationAppKey = "key-from-settings";
        config.rewardedAdUnitId = "rewarded-unit";
        config.interstitialAdUnitId = "interstitial-unit";
        provider = &SceneObject::Create("FirstMediationAds")->AddComponent<FirstMediationAdsService>();
        provider->Initialize(*registry, config, nullptr);
        ads->adImpressionSink = [this](const AdImpressionReport& report) { impressions.push_back(report); };
        // Drops whatever the set-up raised, so a test sees only the events of its own shows.
        raised.clear();
    }
    void TearDown() override {
        // The service goes first, with a frame after it, while the fake and the registry are still
        // there; the base teardown comes last.
        SceneObject::Destroy(&provider->Object());
        Frames();
        AdMediation::SetFirst(nullptr);
        Ads::TearDown();
    }
    void ShowRewarded(const std::string& placement) {
        provider->ShowRewardedAd(placement, [this](bool ok) { results.push_back(ok); });
    }

    std::shared_ptr<ScriptedSdk> sdk = std::make_shared<ScriptedSdk>();
    FirstMediationAdsService* provider = nullptr;
    std::vector<bool> results;
    std::vector<AdImpressionReport> impressions;
};

}  // namespace

TEST_F(FirstMediationShows, ARewardedShowIsSettledOnceAFrameAfterItClosesWithTheRewardFlagOfThatMoment) {
    ASSERT_TRUE(provider->IsRewardedAdReady());
    // The start has already asked for loads, so the test counts from here.
    int loads = sdk->loads;

    // Closed without the reward callback: no reward, and nothing from inside the close itself.
    ShowRewarded("first");
    // The fake's ad always says it is ready, so this false is the service's own answer while a
    // show is open.
    EXPECT_FALSE(provider->IsRewardedAdReady()) << "one show at a time";
    provider->ShowRewardedAd("second", [this](bool ok) { results.push_back(ok); });
    EXPECT_EQ(results, std::vector<bool>{false}) << "refused at once";
    sdk->rewarded->listeners.closed({});
    EXPECT_EQ(results.size(), 1u);
    Frames(2);
    EXPECT_EQ(results, (std::vector<bool>{false, false}));
    // The refused show raised nothing: 2101 and 2103 appear once each, for "first".
    EXPECT_EQ(raised, (std::vector<int32_t>{2101, 2103}));
    EXPECT_EQ(sdk->loads, loads + 1) << "the next ad is loaded";

    // The reward callback before the close pays.
    raised.clear();
    results.clear();
    ShowRewarded("third");
    sdk->rewarded->listeners.rewarded({}, {});
    sdk->rewarded->listeners.closed({});
    Frames(2);
    EXPECT_EQ(results, std::vector<bool>{true});
    EXPECT_EQ(raised, (std::vector<int32_t>{2101, 2102}));

    // A display failure after the close stops the close's routine: one result, false.
    raised.clear();
    results.clear();
    ShowRewarded("fourth");
    sdk->rewarded->listeners.rewarded({}, {});
    sdk->rewarded->listeners.closed({});
    // The reward was already given and the close's routine is waiting for its frame. The failure
    // arrives before that frame and wins, so the result is false. The three frames that follow
    // would let a second result show up.
    sdk->rewarded->listeners.displayFailed({}, "broken");
    Frames(3);
    EXPECT_EQ(results, std::vector<bool>{false});
    EXPECT_EQ(raised, (std::vector<int32_t>{2101, 2103}));
    // "second" is absent, as it was refused before it reached the SDK.
    EXPECT_EQ(sdk->shown, (std::vector<std::string>{"first", "third", "fourth"}));
}

TEST_F(FirstMediationShows, ImpressionsFallBackToTheFormatAndToTheUnitIdWhereTheInfoHasNone) {
    AdImpressionInfo bare;
    bare.adUnitId = "unit-7";
    bare.adNetwork = "net";
    sdk->rewarded->listeners.displayed(bare);
    // Has both a unit name and a unit id, so the name must win; "unit-8" appears in no report. The
    // listeners are called without a show, so an impression does not depend on one.
    AdImpressionInfo full{"video", 0.002, "net", "Big Unit", "unit-8"};
    sdk->interstitial->listeners.displayed(full);
    sdk->interstitial->listeners.displayed({});
    ASSERT_EQ(impressions.size(), 3u);
    EXPECT_EQ(impressions[0].format, "rewarded");
    EXPECT_EQ(impressions[0].unitName, "unit-7");
    EXPECT_EQ(impressions[0].revenueUsd, 0);
    EXPECT_EQ(impressions[0].platform, FirstMediationAdsService::PlatformLabel);
    EXPECT_EQ(impressions[1].format, "video");
    EXPECT_EQ(impressions[1].unitName, "Big Unit");
    EXPECT_EQ(impressions[1].source, "net");
    EXPECT_DOUBLE_EQ(impressions[1].revenueUsd, 0.002);
    EXPECT_EQ(impressions[2].format, "interstitial");
    EXPECT_EQ(impressions[2].unitName, "");

    // An interstitial is settled by its close at once, and a failed display reports its own event.
    std::vector<bool> shown;
    provider->ShowInterstitial("pause", [&](bool ok) { shown.push_back(ok); });
    sdk->interstitial->listeners.closed({});
    // No frame lies between the close and this show, which would be refused if the first were not
    // yet settled.
    provider->ShowInterstitial("pause", [&](bool ok) { shown.push_back(ok); });
    sdk->interstitial->listeners.displayFailed({}, "broken");
    EXPECT_EQ(shown, (std::vector<bool>{true, false}));
    EXPECT_EQ(raised, (std::vector<int32_t>{2104, 2105, 2104, 2106}));
}

TEST(RateUsFeedback, IsEnoughFromTenCharactersOnceTrimmedCountedAsTheInputFieldCountsThem) {
    struct Case {
        const char* text;
        bool enough;
    };
    // Nine characters fail and ten pass. Counting bytes would let the six Cyrillic letters through
    // as twelve; the last row has ten letters in twenty bytes.
    for (const Case& c : std::vector<Case>{{"  abcde  ", false},
                                           {"   \n\t  ", false},
                                           {"  abcdefghij  ", true},
                                           {"abcdefghi", false},
                                           {"привет", false},  // six letters in twelve bytes
                                           {"достаточно", true}})
        EXPECT_EQ(RateUsPopup::HasEnoughFeedback(c.text), c.enough) << c.text;
}
