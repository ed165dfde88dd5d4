/*
 * Turns reports into app events of the social SDK. A report names an event and its pairs,
 * CreateParams reduces the pair values to texts and whole numbers, and LogEvent passes the result
 * to the SDK. The way is open only while the social feature exists and says it is initialised;
 * until then events are dropped, not queued. Initialize has to run first, because it finds that
 * feature.
 */
#include "App/Analytics/SocialAnalyticsService.h"

#include "App/Analytics/AnalyticsFeature.h"
#include "App/Analytics/SocialSdkFeature.h"
#include "App/Features/AppFeatureProvider.h"

namespace {
using V = AnalyticsValue;
// Leaves to the shared helper what an absent text becomes, and returns the value type that the
// pair lists are built from.
V Text(const AnalyticsText& text) { return AppEventAnalyticsService::Text(text); }
// Flags travel as the numbers 1 and 0. CreateParams would turn a bool into the same numbers, so
// both ways end alike.
V Flag(bool value) { return int32_t(value ? 1 : 0); }
}  // namespace

// The feature is looked up here and kept in a handle; it need not be initialised yet, since that
// is asked again for each event.
void SocialAnalyticsService::Initialize(IAppFeatureProvider& provider) {
    socialSdkFeature = provider.GetAppFeature<SocialSdkFeature>();
}

// Get is called once and its result tested before use, so a feature that is gone counts as not
// initialised.
bool SocialAnalyticsService::IsInitialized() const {
    const SocialSdkFeature* feature = socialSdkFeature.Get();
    return feature && feature->isSocialInitialized();
}

// The one place that calls the SDK, so the readiness test here covers the events sent without
// parameters as well. The second argument of the SDK call is left absent for every event.
void SocialAnalyticsService::LogEvent(const std::string& eventName,
                                      const std::optional<std::vector<SocialEventParameter>>& parameters) {
    if (!IsInitialized()) return;
    AnalyticsSdks::Social().LogAppEvent(eventName, std::nullopt, parameters);
}

// Adds nothing to LogEvent, so the same readiness test applies.
void SocialAnalyticsService::LogCustomEvent(const std::string& eventName,
                                            const std::optional<std::vector<SocialEventParameter>>& parameters) {
    LogEvent(eventName, parameters);
}

// Keeps the order of the pairs and leaves out those without a value. For tier 3, a flag set to
// true and an empty value the result has two parameters, the whole numbers 3 and 1.
std::optional<std::vector<SocialEventParameter>> SocialAnalyticsService::CreateParams(const Pairs& pairs) {
    std::vector<SocialEventParameter> parameters;
    for (const auto& [name, value] : pairs) {
        // The name is captured through an initialiser because before C++20 a lambda cannot capture
        // a structured binding directly.
        std::visit(
            [&parameters, &key = name](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                // A type with no branch here, such as the empty value, adds no parameter. Whole
                // numbers are widened to 64 bits; floating-point values lose their fraction, so
                // 2.9 is passed as 2.
                if constexpr (std::is_same_v<T, std::string>)
                    parameters.push_back({key, v});
                else if constexpr (std::is_same_v<T, bool>)
                    parameters.push_back({key, int64_t(v ? 1 : 0)});
                else if constexpr (std::is_integral_v<T>)
                    parameters.push_back({key, int64_t(v)});
                else if constexpr (std::is_floating_point_v<T>)
                    parameters.push_back({key, int64_t(v)});
            },
            value);
    }
    // No parameters left is reported as none and not as an empty list, the same form that the
    // events without pairs use.
    if (parameters.empty()) return std::nullopt;
    return parameters;
}

// A level reported without a rise sends nothing: (5, false) is silent, (5, true) sends the SDK's
// level event with story_level 5.
void SocialAnalyticsService::SetUserLevel(int32_t level, bool isLevelUp) {
    if (isLevelUp) Event(ISocialSdk::LevelAchievedEvent, {{"story_level", level}});
}
void SocialAnalyticsService::SendUserProgressMigration(const AnalyticsText& fromVersion,
                                                       const AnalyticsText& toVersion) {
    Event("UserProgressMigration", {{"from", Text(fromVersion)}, {"to", Text(toVersion)}});
}
void SocialAnalyticsService::SendLowMemory(int32_t freeMemory, int32_t usedMemory, int32_t totalMemory) {
    Event("LowMemory", {{"free", freeMemory}, {"used", usedMemory}, {"total", totalMemory}});
}
// The event is named InAppPurchase here, while LogAnalyticsService writes InAppPurchaseComplete
// for the same report.
void SocialAnalyticsService::SendInAppPurchaseComplete(const AnalyticsText& offerId,
                                                       const AnalyticsText& rewardDetails) {
    Event("InAppPurchase", {{"offerId", Text(offerId)}, {"rewardDetails", Text(rewardDetails)}});
}
void SocialAnalyticsService::SendMarketOfferPurchaseStarted(const AnalyticsText& offerId, bool isRealMoney) {
    Event("MarketOfferPurchaseStarted", {{"offerId", Text(offerId)}, {"is_real_money", Flag(isRealMoney)}});
}
void SocialAnalyticsService::SendMarketOfferPurchaseCancelled(const AnalyticsText& offerId) {
    Event("MarketOfferPurchaseCancelled", {{"offerId", Text(offerId)}});
}
void SocialAnalyticsService::SendMarketOfferPurchaseFailed(const AnalyticsText& offerId, const AnalyticsText& reason) {
    Event("MarketOfferPurchaseFailed", {{"offerId", Text(offerId)}, {"reason", Text(reason)}});
}
void SocialAnalyticsService::SendConstructionSiteCompleted(const AnalyticsText& siteId, bool becomesActiveBase) {
    Event("ConstructionSiteCompleted", {{"siteId", Text(siteId)}, {"becomes_active_base", Flag(becomesActiveBase)}});
    // A second event, the SDK's own for a completed tutorial, follows each time a completed site
    // becomes the active base. It goes out after the site event and carries no parameters.
    if (becomesActiveBase) LogEvent(ISocialSdk::TutorialCompletedEvent, std::nullopt);
}
// The vehicle level is left unnamed because it is not sent; the event carries the line and its new
// tier.
void SocialAnalyticsService::SendModuleUpgraded(const AnalyticsText& lineId, int32_t newTier, int32_t) {
    Event("ModuleUpgraded", {{"lineId", Text(lineId)}, {"tier", newTier}});
}
// Here too the vehicle level is dropped, and the world tier alone is sent.
void SocialAnalyticsService::SendDravikDied(int32_t, int32_t worldTier) {
    Event("DravikDied", {{"world_tier", worldTier}});
}
void SocialAnalyticsService::SendBattlePassTierClaimed(int32_t tierIndex, const AnalyticsText& track) {
    Event("BattlePassTierClaimed", {{"tier", tierIndex}, {"track", Text(track)}});
}
void SocialAnalyticsService::SendBattlePassPremiumUnlocked(int32_t seasonIndex) {
    Event("BattlePassPremiumUnlocked", {{"season", seasonIndex}});
}
void SocialAnalyticsService::SendBattlePassSeasonStarted(int32_t seasonIndex) {
    Event("BattlePassSeasonStarted", {{"season", seasonIndex}});
}
// The total is a 64-bit number and stays one in CreateParams, so large totals are not cut. Unlike
// the log back-end, this one sends the caller's play minutes.
void SocialAnalyticsService::SendVipLevelUp(int32_t level, int64_t totalPoints, int32_t playtimeMinutes) {
    Event("VipLevelUp", {{"level", level}, {"totalPoints", totalPoints}, {"playtime", playtimeMinutes}});
}
void SocialAnalyticsService::SendQuestCompleted(const AnalyticsText& questId) {
    Event("QuestCompleted", {{"questId", Text(questId)}});
}
void SocialAnalyticsService::SendQuestRewardClaimed(const AnalyticsText& questId) {
    Event("QuestRewardClaimed", {{"questId", Text(questId)}});
}
void SocialAnalyticsService::SendRewardedAdStarted(const AnalyticsText& placement) {
    Event("RewardedAdStarted", {{"placement", Text(placement)}});
}
void SocialAnalyticsService::SendRewardedAdCompleted(const AnalyticsText& placement) {
    Event("RewardedAdCompleted", {{"placement", Text(placement)}});
}
void SocialAnalyticsService::SendRewardedAdCancelled(const AnalyticsText& placement) {
    Event("RewardedAdCancelled", {{"placement", Text(placement)}});
}
void SocialAnalyticsService::SendInterstitialStarted(const AnalyticsText& placement) {
    Event("InterstitialStarted", {{"placement", Text(placement)}});
}
void SocialAnalyticsService::SendInterstitialCompleted(const AnalyticsText& placement) {
    Event("InterstitialCompleted", {{"placement", Text(placement)}});
}
void SocialAnalyticsService::SendInterstitialFailed(const AnalyticsText& placement) {
    Event("InterstitialFailed", {{"placement", Text(placement)}});
}
void SocialAnalyticsService::SendNotificationUsed(const AnalyticsText& notificationId) {
    Event("NotificationUsed", {{"notificationId", Text(notificationId)}});
}
void SocialAnalyticsService::SendDeepLinkUsed(const AnalyticsText& linkId) {
    Event("DeeplinkUsed", {{"linkId", Text(linkId)}});
}
// With no pairs to convert, the event goes straight to LogEvent, which still tests readiness.
void SocialAnalyticsService::SendOpenCheatPanel() { LogEvent("OpenCheatPanel", std::nullopt); }
void SocialAnalyticsService::SendCheatUsed(const AnalyticsText& cheatId) {
    Event("CheatUsed", {{"cheatId", Text(cheatId)}});
}
// Level and play time are the values the caller measured and are sent unchanged.
void SocialAnalyticsService::SendRateUsPromptShown(int32_t dravikLevel, int32_t playtimeMinutes) {
    Event("RateUsPromptShown", {{"dravik_level", dravikLevel}, {"playtime", playtimeMinutes}});
}
void SocialAnalyticsService::SendRateUsRatingSelected(int32_t rating) {
    Event("RateUsRatingSelected", {{"rating", rating}});
}
void SocialAnalyticsService::SendRateUsStoreOpened(int32_t dravikLevel, int32_t playtimeMinutes, int32_t rating) {
    Event("RateUsStoreOpened", {{"dravik_level", dravikLevel}, {"playtime", playtimeMinutes}, {"rating", rating}});
}
// The feedback is shortened before it becomes a parameter; the rating goes with it so that the
// text can be read against the stars given.
void SocialAnalyticsService::SendRateUsFeedback(int32_t rating, const AnalyticsText& feedback) {
    Event("RateUsFeedback", {{"rating", rating}, {"feedback", AnalyticsFeature::TruncateRateUsFeedback(feedback)}});
}
void SocialAnalyticsService::SendDailyTaskCompleted(const AnalyticsText& dailyTaskId) {
    Event("DailyTaskCompleted", {{"dailyTaskId", Text(dailyTaskId)}});
}
void SocialAnalyticsService::SendDailyTaskRewardClaimed(const AnalyticsText& dailyTaskId) {
    Event("DailyTaskRewardClaimed", {{"dailyTaskId", Text(dailyTaskId)}});
}
void SocialAnalyticsService::SendAllDailyTasksCompleted() { LogEvent("AllDailyTasksCompleted", std::nullopt); }
// Absent texts are replaced by empty ones here instead of going through Text. CreateParams keeps
// an empty text as a parameter, so a missing source remains visible as an empty one.
void SocialAnalyticsService::SendBalanceApplied(const AnalyticsText& variantId, const AnalyticsText& source) {
    Event("BalanceApplied", {{"variant", variantId.value_or("")}, {"source", source.value_or("")}});
}
// Both numbers are whole; the session count is sent under session_count, while the log back-end
// prints sessionCount.
void SocialAnalyticsService::SendPlayTime(int32_t minutes, int32_t sessionCount) {
    Event("PlayTime", {{"minutes", minutes}, {"session_count", sessionCount}});
}
