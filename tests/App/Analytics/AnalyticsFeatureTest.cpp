/*
 * Runs the analytics feature and its four back-ends against fake SDKs that write each call as a
 * text line into one shared journal, and compares those lines. Settings and the state of the fakes
 * are put in place first, since the back-ends read them when Build starts everything; Build then
 * clears the journal, so a test sees its own reports only. Exact comparison makes the order of the
 * back-ends and of their parameters part of what is tested. Other tests drive the SDK features,
 * the metrics activation, the attribution resolver and the log back-end directly.
 */
#include <gtest/gtest.h>

#include <thread>

#include "../../LogGuard.h"
#include "../Shell/ShellFixture.h"
#include "App/Ads/AdsFeature.h"
#include "App/Analytics/AnalyticsFeature.h"
#include "App/Analytics/AnalyticsSettings.h"
#include "App/Analytics/AttributionAnalyticsService.h"
#include "App/Analytics/CloudAnalyticsService.h"
#include "App/Analytics/CloudSdkFeature.h"
#include "App/Analytics/GameAnalyticsSink.h"
#include "App/Analytics/LogAnalyticsService.h"
#include "App/Analytics/MetricsActivator.h"
#include "App/Analytics/MetricsAnalyticsService.h"
#include "App/Analytics/SocialSdkFeature.h"
#include "App/Auth/AuthProviders.h"
#include "App/Common/UserStatsFeature.h"
#include "Engine/Core/Log.h"
#include "Engine/Scene/Scene.h"
#include "FakeAnalyticsSdks.h"
#include "Vantle/Core/Events/SimpleEvent.h"

using Lines = std::vector<std::string>;

// The tests' view of the analytics feature: the back-ends it fans out to.
struct AnalyticsFeatureProbe {
    // The list is in the order of the fan-out; a test below relies on the cloud back-end being the
    // first.
    static const std::vector<std::unique_ptr<IAnalyticsService>>& Services(const AnalyticsFeature& feature) {
        return feature.services;
    }
};

class AnalyticsTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        // Settings for most tests. One that needs others writes the file again before it calls
        // Build.
        WriteSettings(R"("attributionAppToken": "apptoken0001", "adRevenueSourceSecondMediation": "second_source",
                         "socialFallbackAppId": "1234567890123456")");
    }

    // The analytics settings file of the asset folder, with these members; the back-ends read it when they start.
    void WriteSettings(const std::string& members) { Write(AnalyticsSettings::SettingPath, "{" + members + "}"); }

    // The first pass's start-up features, the statistics, then the analytics feature, as the shell orders them.
    AnalyticsFeature& Build(bool withStats = true) {
        social = &registry->AddFeature<SocialSdkFeature>(false);
        cloud = &registry->AddFeature<CloudSdkFeature>(false);
        // This pass and the two starts below come before the analytics feature is added, so its
        // back-ends find SDKs that have already answered, unless a test holds the answer back.
        registry->InitializeFeatures();
        cloud->InitializeAsync(nullptr);
        social->InitializeAsync(nullptr);
        // Without statistics the pointer stays null, and reports carry 0 for play time and session
        // count.
        if (withStats) stats = &registry->AddFeature<UserStatsFeature>(false);
        analytics = &registry->AddFeature<AnalyticsFeature>(false);
        registry->InitializeFeatures();
        // Starting up writes lines of its own, such as the first attribution; they are dropped
        // here.
        sdks.journal.lines.clear();
        return *analytics;
    }

    FakeAnalyticsSdks sdks;
    SocialSdkFeature* social = nullptr;
    CloudSdkFeature* cloud = nullptr;
    UserStatsFeature* stats = nullptr;
    AnalyticsFeature* analytics = nullptr;
};

TEST_F(AnalyticsTest, EveryReportReachesTheFourBackEndsInOrderEachWithItsOwnNamesAndParameters) {
    WriteSettings(R"("attributionAppToken": "apptoken0001", "adRevenueSourceSecondMediation": "second_source",
                     "socialFallbackAppId": "1234567890123456", "activeBaseEstablishedEventToken": "basetoken")");
    AnalyticsFeature& feature = Build();
    // 725 s are 12 whole minutes, the playtime=12 in the lines below.
    stats->playTime = 12 * 60 + 5;

    // One call becomes five lines: the true flag is sent as 1, and the social and attribution
    // back-ends add events of their own. The attribution event uses the token from the settings
    // written above.
    feature.SendConstructionSiteCompleted("north", true);
    EXPECT_EQ(sdks.journal.lines,
              (Lines{"cloud ConstructionSiteCompleted siteId='north',becomes_active_base=1,playtime=12,dravik_level=1",
                     "metrics ConstructionSiteCompleted "
                     "{\"siteId\":\"north\",\"becomes_active_base\":1,\"playtime\":12,\"dravik_level\":1}",
                     "social ConstructionSiteCompleted siteId='north',becomes_active_base=1",
                     "social standard_tutorial_completed (none)", "attribution event basetoken"}));

    // Parameter names differ between the back-ends, and so do their absent texts and common parameters.
    struct Case {
        std::function<void()> send;
        // The lines in the order cloud, metrics, social, attribution; a back-end that does not
        // send the report has no line.
        Lines expected;
    };
    // Cloud and metrics append the shared playtime=12 and dravik_level=1, while social sends the
    // values the caller passed: 40 for the VIP level, 7 and 30 for the store. An absent reason
    // becomes empty text in cloud and metrics, an absent offer id stays absent there (null in the
    // JSON), and social leaves both out. The points go past 32 bits on purpose. An empty ad unit
    // name reaches the attribution SDK as none.
    std::vector<Case> cases = {
        {[&] { feature.SendQuestCompleted("q1"); },
         {"cloud QuestCompleted quest_id='q1',playtime=12,dravik_level=1",
          "metrics QuestCompleted {\"quest_id\":\"q1\",\"playtime\":12,\"dravik_level\":1}",
          "social QuestCompleted questId='q1'"}},
        {[&] { feature.SendVipLevelUp(3, 5'000'000'000, 40); },
         {"cloud VipLevelUp level=3,totalPoints=5000000000,playtime=12,dravik_level=1",
          "metrics VipLevelUp {\"level\":3,\"totalPoints\":5000000000,\"playtime\":12,\"dravik_level\":1}",
          "social VipLevelUp level=3,totalPoints=5000000000,playtime=40"}},
        {[&] { feature.SendOpenCheatPanel(); },
         {"cloud OpenCheatPanel playtime=12,dravik_level=1",
          "metrics OpenCheatPanel {\"playtime\":12,\"dravik_level\":1}", "social OpenCheatPanel (none)"}},
        {[&] { feature.SendMarketOfferPurchaseFailed("pack", std::nullopt); },
         {"cloud MarketOfferPurchaseFailed offerId='pack',reason='',playtime=12,dravik_level=1",
          "metrics MarketOfferPurchaseFailed {\"offerId\":\"pack\",\"reason\":\"\",\"playtime\":12,\"dravik_level\":1}",
          "social MarketOfferPurchaseFailed offerId='pack'"}},
        {[&] { feature.SendMarketOfferPurchaseStarted(std::nullopt, true); },
         {"cloud MarketOfferPurchaseStarted offerId=<none>,is_real_money=1,playtime=12,dravik_level=1",
          "metrics MarketOfferPurchaseStarted "
          "{\"offerId\":null,\"is_real_money\":1,\"playtime\":12,\"dravik_level\":1}",
          "social MarketOfferPurchaseStarted is_real_money=1"}},
        {[&] { feature.SendRateUsStoreOpened(7, 30, 5); },
         {"cloud RateUsStoreOpened rating=5,playtime=12,dravik_level=1",
          "metrics RateUsStoreOpened {\"rating\":5,\"playtime\":12,\"dravik_level\":1}",
          "social RateUsStoreOpened dravik_level=7,playtime=30,rating=5"}},
        {[&] { feature.SendWorldLoadFailed(); },
         {"cloud WorldLoadFailed playtime=12,dravik_level=1",
          "metrics WorldLoadFailed {\"playtime\":12,\"dravik_level\":1}"}},
        {[&] { feature.SendAdImpression("PlatformA", "net", "", "rewarded", 0.25); },
         {"cloud ad_impression "
          "ad_platform='PlatformA',ad_source='net',ad_unit_name='',ad_format='rewarded',value=0.25d,"
          "currency='USD',playtime=12,dravik_level=1",
          "attribution revenue second_source 0.25d USD network=net unit=<none> placement=rewarded"}},
        {[&] { feature.SendPlayTime(13, 2); },
         {"cloud PlayTime minutes=13,session_count=2,playtime=12,dravik_level=1",
          "metrics PlayTime {\"minutes\":13,\"session_count\":2,\"playtime\":12,\"dravik_level\":1}",
          "social PlayTime minutes=13,session_count=2"}},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        // The journal is shared by all cases, so it is emptied before each one.
        sdks.journal.lines.clear();
        cases[i].send();
        EXPECT_EQ(sdks.journal.lines, cases[i].expected) << "case " << i;
    }
}

TEST_F(AnalyticsTest, TheUserLevelIsALevelUpOnlyWhenItRisesAboveALevelSentInThisRun) {
    Build();
    GameAnalyticsSink sink(registry.get());
    struct Step {
        int level;
        bool levelUp;
    };
    // The comparison is with the level sent last, not with the highest. 5 is the first and only
    // sets the base, 6 rises above it, 6 again and 4 do not; then 5 rises above 4 and counts,
    // though 6 was reached before.
    for (Step step : {Step{5, false}, Step{6, true}, Step{6, false}, Step{4, false}, Step{5, true}, Step{6, true}}) {
        sdks.journal.lines.clear();
        sink.OnModuleUpgraded("drill", 2, step.level);
        // The events keep dravik_level=1 at each step: the step's level goes to the property, the
        // profile and the social achievement, not into the shared parameters.
        Lines expected = {fmt::format("cloud ModuleUpgraded lineId='drill',tier=2,playtime=0,dravik_level=1"),
                          "metrics ModuleUpgraded {\"lineId\":\"drill\",\"tier\":2,\"playtime\":0,\"dravik_level\":1}",
                          "social ModuleUpgraded lineId='drill',tier=2",
                          fmt::format("cloud property dravik_level={}", step.level)};
        // Lines are added in the order the back-ends run: each finishes its property and its
        // level-up before the next one starts.
        if (step.levelUp) expected.push_back("cloud DravikLevelUp playtime=0,dravik_level=1");
        expected.push_back(fmt::format("metrics profile dravik_level={}d", step.level));
        if (step.levelUp) expected.push_back("metrics DravikLevelUp {\"playtime\":0,\"dravik_level\":1}");
        if (step.levelUp) expected.push_back(fmt::format("social standard_level_achieved story_level={}", step.level));
        EXPECT_EQ(sdks.journal.lines, expected) << "level " << step.level;
    }
}

TEST_F(AnalyticsTest, TheFeatureSetsUpOnceAndIsNoBackEndOfItsOwn) {
    AnalyticsFeature& feature = Build();
    // Build has already run its passes, so this one must neither add a second set of back-ends nor
    // a second listener.
    registry->InitializeFeatures();
    EXPECT_EQ(AnalyticsFeatureProbe::Services(feature).size(), 4u);
    registry->app()->events()->Raise(SimpleEvent(AppInitializedEvent));
    EXPECT_EQ(sdks.journal.Of("cloud AppInitialized").size(), 1u);  // one listener, not two

    try {
        // The feature also has the interface of a back-end. The call goes through that interface,
        // where Initialize is refused with an exception.
        static_cast<IAnalyticsService&>(feature).Initialize(*registry);
        FAIL() << "no exception";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "Should never be called");
    }
}

TEST_F(AnalyticsTest, TheStartUpReportCarriesTheInstallSourceAndTheSessionCount) {
    // Without the statistics feature, which is why the session count below is 0. The install
    // source is 'unknown' because no installer name is set yet.
    Build(false);
    registry->app()->events()->Raise(SimpleEvent(AppInitializedEvent));
    EXPECT_EQ(sdks.journal.Of("cloud AppInitialized"),
              (Lines{"cloud AppInitialized version='1.0.0',install_source='unknown',session_count=0,playtime=0,"
                     "dravik_level=1"}));

    AnalyticsFeature::installerName = [] { return AnalyticsText("store.app"); };
    sdks.journal.lines.clear();
    analytics->SendAppInitialized();
    // The hook is static and would otherwise stay set for later tests.
    AnalyticsFeature::installerName = nullptr;
    EXPECT_EQ(sdks.journal.Of("metrics"),
              (Lines{"metrics AppInitialized {\"version\":\"1.0.0\",\"install_source\":\"store.app\","
                     "\"session_count\":0,\"playtime\":0,\"dravik_level\":1}"}));
    // The start-up report has no social form.
    EXPECT_TRUE(sdks.journal.Of("social").empty());
}

TEST_F(AnalyticsTest, TheSixAdEventsAndThePaidImpressionsOfTheAdsFeatureBecomeReports) {
    // Added before Build, so the analytics feature finds it when it sets itself up and can attach
    // to its events and its impression sink.
    AdsFeature& ads = registry->AddFeature<AdsFeature>(false);
    Build();
    const std::pair<AdsEventType, const char*> events[] = {
        {AdsEventType::RewardedAdStarted, "RewardedAdStarted"},
        {AdsEventType::RewardedAdCompleted, "RewardedAdCompleted"},
        {AdsEventType::RewardedAdCancelled, "RewardedAdCancelled"},
        {AdsEventType::InterstitialStarted, "InterstitialStarted"},
        {AdsEventType::InterstitialCompleted, "InterstitialCompleted"},
        {AdsEventType::InterstitialFailed, "InterstitialFailed"},
    };
    for (auto [type, name] : events) {
        sdks.journal.lines.clear();
        // Raised directly, without a show, so that each of the six types is checked alone.
        AdEvents::Raise(&ads, type, "AdDeal");
        EXPECT_EQ(sdks.journal.Of("social"), (Lines{std::string("social ") + name + " placement='AdDeal'"}));
    }
    ASSERT_TRUE(ads.adImpressionSink);
    sdks.journal.lines.clear();
    ads.adImpressionSink(AdImpressionReport{"PlatformB", "net", "unit", "banner", 1.5});
    EXPECT_EQ(sdks.journal.Of("cloud").size(), 1u);
    // The source name comes from the settings, and the ad format is what the attribution SDK gets
    // as placement.
    EXPECT_EQ(sdks.journal.Of("attribution"),
              (Lines{"attribution revenue second_source 1.5d USD network=net unit=unit placement=banner"}));
}

TEST_F(AnalyticsTest, SharedHelpersCountWholeMinutesAndCutFeedbackByUtf16Units) {
    Build();
    // Minutes are cut, not rounded: 119.9 s are 1 minute and 120 s are 2. Without a registry the
    // answer is 0.
    stats->playTime = 119.9;
    EXPECT_EQ(AnalyticsFeature::GetPlayTimeMinutes(registry.get()), 1);
    stats->playTime = 120;
    EXPECT_EQ(AnalyticsFeature::GetPlayTimeMinutes(registry.get()), 2);
    EXPECT_EQ(AnalyticsFeature::GetPlayTimeMinutes(nullptr), 0);
    EXPECT_EQ(AnalyticsFeature::GetDravikLevel(registry.get()), 1);

    // The limit is 100 units, and absent feedback becomes empty text.
    EXPECT_EQ(AnalyticsFeature::TruncateRateUsFeedback(std::string(150, 'a')), std::string(100, 'a'));
    EXPECT_EQ(AnalyticsFeature::TruncateRateUsFeedback(std::nullopt), "");
    // Cyrillic letters are one unit each (two bytes); a character beyond the basic plane takes two units.
    std::string cyrillic;
    for (int i = 0; i < 120; ++i) cyrillic += "\xD0\x96";
    // 100 letters of two bytes each, hence 200 bytes; a cut by bytes would have kept only 50
    // letters.
    EXPECT_EQ(AnalyticsFeature::TruncateRateUsFeedback(cyrillic), cyrillic.substr(0, 200));
    // 99 letters and a pair make 101 units. Cutting at 100 would split the pair, so the whole
    // character goes and 99 letters remain.
    std::string wide = std::string(99, 'a') + "\xF0\x9F\x98\x80";
    EXPECT_EQ(AnalyticsFeature::TruncateRateUsFeedback(wide), std::string(99, 'a'));

    sdks.journal.lines.clear();
    analytics->SendRateUsFeedback(2, "say \"no\"\nnow\tplease\x01");
    EXPECT_EQ(sdks.journal.Of("metrics"),
              (Lines{"metrics RateUsFeedback {\"rating\":2,\"feedback\":\"say \\\"no\\\"\\nnow\\tplease\\u0001\","
                     "\"playtime\":2,\"dravik_level\":1}"}));
    EXPECT_EQ(MetricsAnalyticsService::BuildJson({}), "{}");
    // A plain bool is written as true here, whereas the reports send their flags as the number 1.
    EXPECT_EQ(MetricsAnalyticsService::BuildJson({{"f", 1.5f}, {"b", true}, {"n", int64_t(-3)}}),
              "{\"f\":1.5,\"b\":true,\"n\":-3}");
}

TEST_F(AnalyticsTest, ABackEndWhoseSdkIsNotReadyStaysSilentWhileTheOthersReport) {
    // The fakes are set before Build, because Build is what starts the SDKs and reads their
    // answers.
    sdks.cloud->status = CloudDependencyStatus::Missing;
    sdks.social->initialized = false;
    sdks.social->answerInit = false;  // the social SDK starts only later
    ExpectLoggedError("Missing");
    AnalyticsFeature& feature = Build();
    EXPECT_FALSE(cloud->isCloudInitialized());

    feature.SetUserProperty("vip_level", "2");
    // An empty property name is dropped: the journal below has no line for it, not even from the
    // metrics back-end, which is ready.
    feature.SetUserProperty("", "ignored");
    feature.SendQuestRewardClaimed("q");
    EXPECT_EQ(sdks.journal.lines,
              (Lines{"metrics profile vip_level=2",
                     "metrics QuestRewardClaimed {\"quest_id\":\"q\",\"playtime\":0,\"dravik_level\":1}"}));
    // Skips the feature's fan-out and asks the back-end itself. The cast holds because the cloud
    // back-end is first in the list.
    static_cast<CloudAnalyticsService&>(*AnalyticsFeatureProbe::Services(feature)[0]).LogEvent("Direct", {});
    EXPECT_TRUE(sdks.journal.Of("cloud").empty()) << "a direct event of a back-end that is not ready goes nowhere";

    // The social back-end asks at every call, so it reports from the moment its SDK has started.
    sdks.social->initialized = true;
    // Gives the answer that the start in Build is still waiting for. The SDK is marked as started
    // first, so the code run by the answer sees it that way.
    sdks.social->pendingInit();
    sdks.journal.lines.clear();
    feature.SendQuestRewardClaimed("q");
    EXPECT_EQ(sdks.journal.Of("social"), (Lines{"social QuestRewardClaimed questId='q'"}));
}

TEST_F(AnalyticsTest, AnAttributionIsReportedOncePerNewNetworkFallingBackToTheSocialReferrer) {
    // Set before Build, so that the attribution back-end finds an answer as it starts.
    sdks.attribution->current = AttributionInfo{"Organic", "", "", "", std::nullopt};
    AnalyticsFeature& feature = Build();
    ASSERT_TRUE(sdks.attribution->config);
    EXPECT_EQ(sdks.attribution->config->appToken, "apptoken0001");
    EXPECT_EQ(sdks.attribution->config->socialAppId, "1234567890123456");  // the SDK's settings have none
    // A copy of the back-end's listener; calling it plays the SDK's side of a changed attribution.
    auto changed = sdks.attribution->config->onAttributionChanged;

    // The answer at start-up was reported during Initialize, before the journal was cleared; the same again is not.
    changed(AttributionInfo{"Organic", "", "", "", std::nullopt});
    EXPECT_TRUE(sdks.journal.lines.empty());

    std::string network50(50, 'n');
    // The user property is cut to 36 characters, while the event keeps all 50 of the network name.
    changed(AttributionInfo{network50, "c", "g", "", std::nullopt});
    EXPECT_EQ(sdks.journal.Of("cloud"),
              (Lines{"cloud property attr_network=" + std::string(36, 'n'),
                     "cloud InstallAttribution network='" + network50 +
                         "',campaign='c',adgroup='g',creative='',playtime=0,dravik_level=1"}));
    // The metrics back-end gets no attribution report.
    EXPECT_TRUE(sdks.journal.Of("metrics").empty());

    using A = AttributionAnalyticsService;
    std::string referrer =
        R"({"publisher_platform":"PHOTOPLATFORM","campaign_name":"c1","adgroup_name":"g1","ad_id":"a1"})";
    struct Case {
        AttributionInfo info;
        std::optional<std::string> network, campaign, adgroup, creative;
    };
    // An empty, absent or "Unattributed" network, in any letter case, sends the resolver to the
    // referrer. It may be an object or a JSON string that holds one. Fields the SDK did fill win,
    // as "own" does. A number is read as text, so 42 becomes "42", and campaign_group_name fills
    // the creative when there is no ad_id. A platform that is not recognised gives
    // "SocialNetwork". Text that is not JSON, an array, blank text or no referrer at all gives no
    // attribution.
    std::vector<Case> cases = {
        {{"unattributed", "", "", "", referrer}, "PhotoPlatform", "c1", "g1", "a1"},
        {{"Unattributed", "", "", "", nlohmann::json(referrer).dump()}, "PhotoPlatform", "c1", "g1", "a1"},
        {{"", "own", "", "", referrer}, "PhotoPlatform", "own", "g1", "a1"},
        {{std::nullopt, "", "", "", R"({"campaign_name":42,"campaign_group_name":"cg"})"},
         "SocialNetwork",
         "42",
         "",
         "cg"},
        {{"", "", "", "", R"({"publisher_platform":"other"})"}, "SocialNetwork", "", "", ""},
        {{"Unattributed", "", "", "", "not json"}, std::nullopt, {}, {}, {}},
        {{"Unattributed", "", "", "", "[1]"}, std::nullopt, {}, {}, {}},
        {{"Unattributed", "", "", "", "\"  \""}, std::nullopt, {}, {}, {}},
        {{"Unattributed", "", "", "", std::nullopt}, std::nullopt, {}, {}, {}},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        auto resolved = A::TryResolveReportedAttribution(cases[i].info);
        // A case without an expected network is one that must not resolve. Its other fields are
        // empty and must not be read, hence the skip below.
        ASSERT_EQ(resolved.has_value(), cases[i].network.has_value()) << "case " << i;
        if (!resolved) continue;
        EXPECT_EQ(resolved->network, *cases[i].network) << "case " << i;
        EXPECT_EQ(resolved->campaign, *cases[i].campaign) << "case " << i;
        EXPECT_EQ(resolved->adgroup, *cases[i].adgroup) << "case " << i;
        EXPECT_EQ(resolved->creative, *cases[i].creative) << "case " << i;
    }
    (void)feature;
}

TEST_F(AnalyticsTest, WithoutAnAppTokenTheAttributionSdkNeverStarts) {
    // Replaces the settings from SetUp with an empty object, which leaves no app token.
    WriteSettings("");
    std::vector<std::string> warnings;
    // Listens before Build, since the warning is written while the back-ends start.
    int sink = Log::AddSink([&](LogLevel level, std::string_view text) {
        if (level == LogLevel::Warning) warnings.emplace_back(text);
    });
    AnalyticsFeature& feature = Build();
    Log::RemoveSink(sink);
    EXPECT_NE(std::find(warnings.begin(), warnings.end(), "[Attribution] App token missing - init skipped"),
              warnings.end());
    EXPECT_FALSE(sdks.attribution->config);
    // The report still goes through the fan-out; the attribution back-end that was skipped must
    // let it pass without a line.
    feature.SendAdImpression("p", "s", "u", "f", 1);
    EXPECT_TRUE(sdks.journal.Of("attribution").empty());
}

TEST_F(AnalyticsTest, TheCloudCheckRunsOnceForEveryWaiterAndMayEndOnAnotherThread) {
    Boot();  // the application object drives the frames' ticks
    // Keeps the check open until Finish is called, so both callers arrive while it is running.
    sdks.cloud->holdCheck = true;
    CloudSdkFeature& feature = registry->AddFeature<CloudSdkFeature>(false);
    registry->InitializeFeatures();
    std::vector<int> fired;
    feature.InitializeAsync([&] { fired.push_back(1); });
    feature.InitializeAsync([&] { fired.push_back(2); });
    // The second call joins the check in progress and does not start another.
    EXPECT_EQ(sdks.cloud->checks, 1);
    Frames(2);
    EXPECT_TRUE(fired.empty());

    std::thread worker([&] { sdks.cloud->Finish(); });
    // With the worker joined, the check has ended for certain, so the callbacks are held back only
    // by waiting for a frame.
    worker.join();
    EXPECT_TRUE(fired.empty());  // callbacks run on the main thread, in a frame
    Frames(1);
    EXPECT_EQ(fired, (std::vector<int>{1, 2}));
    EXPECT_TRUE(feature.isCloudInitialized());
    // A further frame must not run the callbacks again.
    Frames(1);
    EXPECT_EQ(fired.size(), 2u);
}

TEST_F(AnalyticsTest, TheSocialSdkIsActivatedAtItsStartAndAtEveryResumeAfterIt) {
    sdks.social->initialized = false;
    sdks.social->answerInit = false;
    SocialSdkFeature& feature = registry->AddFeature<SocialSdkFeature>(false);
    registry->InitializeFeatures();
    int fired = 0;
    feature.InitializeAsync([&] { ++fired; });
    // A pause and resume before the SDK has started activates nothing.
    Scene::SetPaused(true);
    Scene::SetPaused(false);
    EXPECT_EQ(sdks.social->activations, 0);

    sdks.social->initialized = true;
    // The answer to the start runs the waiting callback and makes the first activation, without a
    // pause in between.
    sdks.social->pendingInit();
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(sdks.social->activations, 1);
    Scene::SetPaused(true);
    Scene::SetPaused(false);
    EXPECT_EQ(sdks.social->activations, 2);

    // Already initialised: done before the call returns.
    feature.InitializeAsync([&] { ++fired; });
    EXPECT_EQ(fired, 2);
}

TEST_F(AnalyticsTest, TheMetricsSdkCountsItsFirstActivationAsAnUpdateOnlyForAKnownUser) {
    // The activator leaves an SDK that says it is active alone, so the flag is cleared before each
    // activation the test wants to see.
    sdks.metrics->activated = false;
    MetricsActivator::Activate();
    ASSERT_TRUE(sdks.metrics->activatedWith);
    // No user is cached yet, so this counts as a new install and not as an update.
    EXPECT_FALSE(sdks.metrics->activatedWith->firstActivationAsUpdate);
    EXPECT_FALSE(sdks.metrics->activatedWith->locationTracking);
    EXPECT_FALSE(sdks.metrics->activatedWith->revenueAutoTracking);

    AuthResult user;
    user.authUserId = "player-1";
    AuthCache::Save(user);
    // Emptied so that a value found later can only come from a later activation.
    sdks.metrics->activatedWith.reset();
    MetricsActivator::Activate();
    EXPECT_FALSE(sdks.metrics->activatedWith);  // already activated: left alone
    sdks.metrics->activated = false;
    MetricsActivator::Activate();
    ASSERT_TRUE(sdks.metrics->activatedWith);
    EXPECT_TRUE(sdks.metrics->activatedWith->firstActivationAsUpdate);
    // The cached user also ends the first launch.
    EXPECT_FALSE(MetricsActivator::IsFirstAppLaunch());
}

TEST_F(AnalyticsTest, TheLogBackEndWritesOneLinePerReport) {
    // Only supplies a registry with its features. The log back-end is not one of the feature's
    // four, so the test creates and initialises it by hand.
    Build();
    LogAnalyticsService service;
    service.Initialize(*registry);
    std::vector<std::string> lines;
    // Added after Initialize, so that only lines of the three reports are collected.
    int sink = Log::AddSink([&](LogLevel level, std::string_view text) {
        if (level == LogLevel::Info) lines.emplace_back(text);
    });
    service.SendConstructionSiteCompleted("north", true);
    // An absent source is written as empty text after its name, so the line keeps its form.
    service.SendAdImpression("p", std::nullopt, "u", "f", 0.5);
    // The 120 characters come out as 100, the same cut that the shared helper makes.
    service.SendRateUsFeedback(1, std::string(120, 'x'));
    Log::RemoveSink(sink);
    EXPECT_EQ(lines,
              (Lines{"[Analytics] ConstructionSiteCompleted north becomesActiveBase=True playtime=0 dravik_level=1",
                     "[Analytics] AdImpression platform=p source= unit=u format=f revenueUsd=0.5 playtime=0 "
                     "dravik_level=1",
                     "[Analytics] RateUsFeedback rating=1 feedback=" + std::string(100, 'x') +
                         " playtime=0 dravik_level=1"}));
}
