/*
 * Builds the four back-ends, wires the sources of reports to them and fans each report out.
 * Initialization first prepares the back-ends, then subscribes to the start-up event, the ad
 * events, the paid impressions and the play-time minutes found through the registry. Those sources
 * and outside callers end in the same Send methods, which pass their arguments through Each to the
 * services list. The registry pointer must be set before Initialize runs, and after Dispose the
 * list is empty, so reports reach nobody.
 */
#include "App/Analytics/AnalyticsFeature.h"

#include <cmath>
#include <stdexcept>

#include "App/Ads/AdsFeature.h"
#include "App/Analytics/AnalyticsTextCut.h"
#include "App/Analytics/AttributionAnalyticsService.h"
#include "App/Analytics/CloudAnalyticsService.h"
#include "App/Analytics/MetricsAnalyticsService.h"
#include "App/Analytics/SocialAnalyticsService.h"
#include "App/Common/UserStatsFeature.h"
#include "App/Features/AppEventTypes.h"
#include "App/Features/AppFeatureProvider.h"
#include "App/Features/IGameFeature.h"
#include "Engine/Core/Ref.h"
#include "Vantle/Core/Events/SimpleEvent.h"

REGISTER_COMPONENT(AnalyticsFeature);
// The comma expression runs the registration during static initialization and yields true only to
// have a value to store; nothing reads the constant.
[[maybe_unused]] static const bool AnalyticsFeatureKnown =
    (AppFeatureProvider::RegisterKnownType<AnalyticsFeature>(), true);

namespace {

// The placement that an ad event carries; empty when the event carries no text.
std::string Placement(const IEvent& event) {
    if (const auto* placed = event.As<SimpleEvent<std::string>>()) return placed->value;
    // The empty string becomes a present AnalyticsText, so the report still goes out, with an
    // empty placement rather than none.
    return {};
}

}  // namespace

void AnalyticsFeature::InitializeFeature(IAppFeatureProvider& provider) {
    // The pointer has to be stored before Initialize, which skips the set-up of back-ends and
    // listeners without it.
    features = &provider;
    Initialize();
}

// Exists because the service interface demands an initializer. Initialize() calls that interface
// only on the owned back-ends, never on the feature itself.
void AnalyticsFeature::InitializeService(IAppFeatureProvider&) { throw std::logic_error("Should never be called"); }

bool AnalyticsFeature::Initialize() {
    // Stops a repeated call from adding the back-ends twice. It also means that a first call
    // without a registry cannot be made good later: the back-ends would exist uninitialized, and a
    // second call ends here.
    if (!VantleBehaviour::Initialize()) return false;
    // The order of these insertions is the order in which each report is delivered.
    services.push_back(std::make_unique<CloudAnalyticsService>());
    services.push_back(std::make_unique<MetricsAnalyticsService>());
    services.push_back(std::make_unique<SocialAnalyticsService>());
    services.push_back(std::make_unique<AttributionAnalyticsService>());
    if (!features) return true;
    // Back-ends are initialized before any listener is attached, so an event cannot reach one that
    // is not set up yet.
    for (const auto& service : services) service->Initialize(*features);

    if (AppFeature* app = features->app(); app && app->events())
        app->events()->AddListener(static_cast<int32_t>(AppEventType::AppInitialized), this,
                                   &AnalyticsFeature::OnAppInitialized);
    // The ads feature of the same pass publishes the ad events on its own messenger, and hands on the paid
    // impressions that its provider reports.
    AdsFeature* ads = features->GetAppFeature<AdsFeature>();
    // The sink is a single function slot, so assigning it replaces an earlier one. It is set even
    // if the ads feature has no messenger, as that is tested separately below.
    if (ads) {
        Ref<AnalyticsFeature> self(this);
        ads->adImpressionSink = [self](const AdImpressionReport& report) {
            // The handle is resolved on each impression, because the ads feature may hold this
            // function longer than the analytics feature lives.
            if (AnalyticsFeature* alive = self.Get())
                alive->SendAdImpression(report.platform, report.source, report.unitName, report.format,
                                        report.revenueUsd);
        };
    }
    if (EventMessenger* adEvents = ads ? ads->Events() : nullptr) {
        adEvents->AddListener(static_cast<int32_t>(AdsEventType::RewardedAdStarted), this,
                              &AnalyticsFeature::OnRewardedAdStarted);
        adEvents->AddListener(static_cast<int32_t>(AdsEventType::RewardedAdCompleted), this,
                              &AnalyticsFeature::OnRewardedAdCompleted);
        adEvents->AddListener(static_cast<int32_t>(AdsEventType::RewardedAdCancelled), this,
                              &AnalyticsFeature::OnRewardedAdCancelled);
        adEvents->AddListener(static_cast<int32_t>(AdsEventType::InterstitialStarted), this,
                              &AnalyticsFeature::OnInterstitialStarted);
        adEvents->AddListener(static_cast<int32_t>(AdsEventType::InterstitialCompleted), this,
                              &AnalyticsFeature::OnInterstitialCompleted);
        adEvents->AddListener(static_cast<int32_t>(AdsEventType::InterstitialFailed), this,
                              &AnalyticsFeature::OnInterstitialFailed);
    }
    // Every completed minute of play comes here from the statistics feature.
    if (auto* stats = features->GetAppFeature<UserStatsFeature>()) {
        Ref<AnalyticsFeature> self(this);
        // Also a single slot, guarded by the same kind of handle. Without a statistics feature no
        // play-time report starts from here.
        stats->sendPlayTime = [self](int minutes, int sessionCount) {
            if (AnalyticsFeature* alive = self.Get()) alive->SendPlayTime(minutes, sessionCount);
        };
    }
    return true;
}

void AnalyticsFeature::Dispose() {
    if (IsDisposed()) return;
    // Destroys the back-ends before the base is disposed. A report sent later loops over an empty
    // list and is dropped silently.
    services.clear();
    features = nullptr;
    VantleBehaviour::Dispose();
}

// --- Reports of the feature's own ---

void AnalyticsFeature::SendAppInitialized() {
    // The function is tested first because calling an empty std::function throws. Where the
    // platform sets none, the source starts as none and the next line fills it in.
    AnalyticsText installSource = installerName ? installerName() : std::nullopt;
    if (!installSource || installSource->empty()) installSource = "unknown";
    // The session count is looked up when the report is made, not during initialization, so it is
    // the value at the start-up event.
    auto* stats = features ? features->GetAppFeature<UserStatsFeature>() : nullptr;
    SendAppInitialized(installSource, stats ? stats->sessionCount : 0);
}

// Compares with the last level reported, not the highest. Levels 5, 7, 7, 3, 4 give level-up
// false, true, false, false, true: the first has -1 as previous, and 4 counts as a rise over 3.
void AnalyticsFeature::ReportDravikLevel(int32_t level) {
    int32_t previous = lastUserLevelSentToAnalytics;
    // Stored before sending, so the level counts as reported even if a back-end throws.
    lastUserLevelSentToAnalytics = level;
    SetUserLevel(level, previous >= 0 && previous < level);
}

int32_t AnalyticsFeature::GetPlayTimeMinutes(const IAppFeatureProvider* provider) {
    auto* stats = provider ? provider->GetAppFeature<UserStatsFeature>() : nullptr;
    if (!stats) return 0;
    // Play time is divided as a floating-point number and rounded down, so 119 seconds give 1
    // minute and 150 give 2.
    return static_cast<int32_t>(std::floor(stats->playTime / 60.0));
}

int32_t AnalyticsFeature::GetDravikLevel(const IAppFeatureProvider* provider) {
    auto* game = provider ? provider->GetAppFeature<IGameFeature>() : nullptr;
    return game ? game->GetDravikLevel() : 1;
}

std::string AnalyticsFeature::TruncateRateUsFeedback(const AnalyticsText& feedback) {
    return AnalyticsTextCut::ToUtf16Units(feedback, RateUsFeedbackMaxLength);
}

// --- Listeners ---

void AnalyticsFeature::OnAppInitialized(const IEvent&) { SendAppInitialized(); }
// The ad listeners only unwrap the placement and call the public Send method, so an ad event takes
// the same path as a direct call.
void AnalyticsFeature::OnRewardedAdStarted(const IEvent& event) { SendRewardedAdStarted(Placement(event)); }
void AnalyticsFeature::OnRewardedAdCompleted(const IEvent& event) { SendRewardedAdCompleted(Placement(event)); }
void AnalyticsFeature::OnRewardedAdCancelled(const IEvent& event) { SendRewardedAdCancelled(Placement(event)); }
void AnalyticsFeature::OnInterstitialStarted(const IEvent& event) { SendInterstitialStarted(Placement(event)); }
void AnalyticsFeature::OnInterstitialCompleted(const IEvent& event) { SendInterstitialCompleted(Placement(event)); }
void AnalyticsFeature::OnInterstitialFailed(const IEvent& event) { SendInterstitialFailed(Placement(event)); }

// --- The fan-out ---

using S = IAnalyticsService;

// Each calls the interface's member pointer on one back-end after another, and virtual dispatch
// picks that back-end's override. The pointer is taken from the interface because this class also
// has an overload without arguments, which would make the name ambiguous. Arguments go by const
// reference, so one back-end cannot use them up before the next.
void AnalyticsFeature::SendAppInitialized(const AnalyticsText& installSource, int32_t sessionCount) {
    Each(&S::SendAppInitialized, installSource, sessionCount);
}
// A value of none is not filtered out here; the back-ends receive it as it is.
void AnalyticsFeature::SetUserProperty(const AnalyticsText& name, const AnalyticsText& value) {
    Each(&S::SetUserProperty, name, value);
}
// Trusts the caller's level-up flag and leaves the remembered level alone. ReportDravikLevel is
// the way in that works the flag out and keeps that memory.
void AnalyticsFeature::SetUserLevel(int32_t level, bool isLevelUp) { Each(&S::SetUserLevel, level, isLevelUp); }
void AnalyticsFeature::SendUserProgressMigration(const AnalyticsText& fromVersion, const AnalyticsText& toVersion) {
    Each(&S::SendUserProgressMigration, fromVersion, toVersion);
}
void AnalyticsFeature::SendLowMemory(int32_t freeMemory, int32_t usedMemory, int32_t totalMemory) {
    Each(&S::SendLowMemory, freeMemory, usedMemory, totalMemory);
}
void AnalyticsFeature::SendInAppPurchaseComplete(const AnalyticsText& offerId, const AnalyticsText& rewardDetails) {
    Each(&S::SendInAppPurchaseComplete, offerId, rewardDetails);
}
void AnalyticsFeature::SendMarketOfferPurchaseStarted(const AnalyticsText& offerId, bool isRealMoney) {
    Each(&S::SendMarketOfferPurchaseStarted, offerId, isRealMoney);
}
void AnalyticsFeature::SendMarketOfferPurchaseCancelled(const AnalyticsText& offerId) {
    Each(&S::SendMarketOfferPurchaseCancelled, offerId);
}
// Id and reason have the same type, so a swapped pair would still compile; keep the interface's
// order.
void AnalyticsFeature::SendMarketOfferPurchaseFailed(const AnalyticsText& offerId, const AnalyticsText& reason) {
    Each(&S::SendMarketOfferPurchaseFailed, offerId, reason);
}
void AnalyticsFeature::SendConstructionSiteCompleted(const AnalyticsText& siteId, bool becomesActiveBase) {
    Each(&S::SendConstructionSiteCompleted, siteId, becomesActiveBase);
}
void AnalyticsFeature::SendModuleUpgraded(const AnalyticsText& lineId, int32_t newTier, int32_t dravikLevel) {
    Each(&S::SendModuleUpgraded, lineId, newTier, dravikLevel);
}
void AnalyticsFeature::SendDravikDied(int32_t dravikLevel, int32_t worldTier) {
    Each(&S::SendDravikDied, dravikLevel, worldTier);
}
// Without arguments the pack in Each is empty, and the same loop makes a plain call.
void AnalyticsFeature::SendWorldLoadFailed() { Each(&S::SendWorldLoadFailed); }
void AnalyticsFeature::SendBattlePassTierClaimed(int32_t tierIndex, const AnalyticsText& track) {
    Each(&S::SendBattlePassTierClaimed, tierIndex, track);
}
void AnalyticsFeature::SendBattlePassPremiumUnlocked(int32_t seasonIndex) {
    Each(&S::SendBattlePassPremiumUnlocked, seasonIndex);
}
void AnalyticsFeature::SendBattlePassSeasonStarted(int32_t seasonIndex) {
    Each(&S::SendBattlePassSeasonStarted, seasonIndex);
}
// The points total stays 64 bits wide on its way through, since Each deduces the argument types
// and narrows nothing.
void AnalyticsFeature::SendVipLevelUp(int32_t level, int64_t totalPoints, int32_t playtimeMinutes) {
    Each(&S::SendVipLevelUp, level, totalPoints, playtimeMinutes);
}
void AnalyticsFeature::SendQuestCompleted(const AnalyticsText& questId) { Each(&S::SendQuestCompleted, questId); }
void AnalyticsFeature::SendQuestRewardClaimed(const AnalyticsText& questId) {
    Each(&S::SendQuestRewardClaimed, questId);
}
// The three rewarded reports are independent calls: nothing here checks that a completion or
// cancellation follows a start.
void AnalyticsFeature::SendRewardedAdStarted(const AnalyticsText& placement) {
    Each(&S::SendRewardedAdStarted, placement);
}
void AnalyticsFeature::SendRewardedAdCompleted(const AnalyticsText& placement) {
    Each(&S::SendRewardedAdCompleted, placement);
}
void AnalyticsFeature::SendRewardedAdCancelled(const AnalyticsText& placement) {
    Each(&S::SendRewardedAdCancelled, placement);
}
void AnalyticsFeature::SendInterstitialStarted(const AnalyticsText& placement) {
    Each(&S::SendInterstitialStarted, placement);
}
void AnalyticsFeature::SendInterstitialCompleted(const AnalyticsText& placement) {
    Each(&S::SendInterstitialCompleted, placement);
}
void AnalyticsFeature::SendInterstitialFailed(const AnalyticsText& placement) {
    Each(&S::SendInterstitialFailed, placement);
}
// Paid impressions arrive through the sink set in Initialize. Four texts of one type stand in a
// row, so the order platform, source, unit name, format must match there and in the interface.
void AnalyticsFeature::SendAdImpression(const AnalyticsText& adPlatform, const AnalyticsText& adSource,
                                        const AnalyticsText& adUnitName, const AnalyticsText& adFormat,
                                        double revenueUsd) {
    Each(&S::SendAdImpression, adPlatform, adSource, adUnitName, adFormat, revenueUsd);
}
void AnalyticsFeature::SendNotificationUsed(const AnalyticsText& notificationId) {
    Each(&S::SendNotificationUsed, notificationId);
}
void AnalyticsFeature::SendDeepLinkUsed(const AnalyticsText& linkId) { Each(&S::SendDeepLinkUsed, linkId); }
void AnalyticsFeature::SendOpenCheatPanel() { Each(&S::SendOpenCheatPanel); }
void AnalyticsFeature::SendCheatUsed(const AnalyticsText& cheatId) { Each(&S::SendCheatUsed, cheatId); }
void AnalyticsFeature::SendRateUsPromptShown(int32_t dravikLevel, int32_t playtimeMinutes) {
    Each(&S::SendRateUsPromptShown, dravikLevel, playtimeMinutes);
}
void AnalyticsFeature::SendRateUsRatingSelected(int32_t rating) { Each(&S::SendRateUsRatingSelected, rating); }
// Three integers of one type: level, minutes, then rating. The first two stand in the same order
// as in SendRateUsPromptShown.
void AnalyticsFeature::SendRateUsStoreOpened(int32_t dravikLevel, int32_t playtimeMinutes, int32_t rating) {
    Each(&S::SendRateUsStoreOpened, dravikLevel, playtimeMinutes, rating);
}
// Passes the feedback on at full length. The cut is a separate step, TruncateRateUsFeedback, which
// this method does not apply.
void AnalyticsFeature::SendRateUsFeedback(int32_t rating, const AnalyticsText& feedback) {
    Each(&S::SendRateUsFeedback, rating, feedback);
}
void AnalyticsFeature::SendDailyTaskCompleted(const AnalyticsText& dailyTaskId) {
    Each(&S::SendDailyTaskCompleted, dailyTaskId);
}
void AnalyticsFeature::SendDailyTaskRewardClaimed(const AnalyticsText& dailyTaskId) {
    Each(&S::SendDailyTaskRewardClaimed, dailyTaskId);
}
void AnalyticsFeature::SendAllDailyTasksCompleted() { Each(&S::SendAllDailyTasksCompleted); }
void AnalyticsFeature::SendBalanceApplied(const AnalyticsText& variantId, const AnalyticsText& source) {
    Each(&S::SendBalanceApplied, variantId, source);
}
// Called with each report of the statistics feature through the function set in Initialize;
// minutes come first, then the session count.
void AnalyticsFeature::SendPlayTime(int32_t minutes, int32_t sessionCount) {
    Each(&S::SendPlayTime, minutes, sessionCount);
}
// Goes to the whole list, the attribution back-end included. The four texts share one type, so
// only their order tells network, campaign, ad group and creative apart.
void AnalyticsFeature::SendAttribution(const AnalyticsText& network, const AnalyticsText& campaign,
                                       const AnalyticsText& adgroup, const AnalyticsText& creative) {
    Each(&S::SendAttribution, network, campaign, adgroup, creative);
}
