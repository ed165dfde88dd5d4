/*
 * Turns gameplay, shop, ad and rating reports into named events with an ordered list of typed
 * parameters. Each Send method builds its list and passes it through Event, the one gate that
 * drops it while isInitialized is false; the derived class's SendEvent then takes over. The common
 * parameters are not added on this path: WithCommon is there for the derived class to call when it
 * sends. Event and parameter names are what the back-end receives, so renaming one splits its data
 * from what was sent before.
 */
#include "App/Analytics/AppEventAnalyticsService.h"

#include "App/Analytics/AnalyticsFeature.h"
#include "App/AppVersion.h"

// An absent text becomes monostate, while a present but empty one stays a string, so a back-end
// can still tell the two apart.
AnalyticsValue AppEventAnalyticsService::Text(const AnalyticsText& text) {
    if (!text) return std::monostate{};
    return *text;
}

// The result holds a string in either case, so absent and empty look the same from here on.
// Swapping this for Text in a Send method changes what is sent for an absent argument.
AnalyticsValue AppEventAnalyticsService::TextOrEmpty(const AnalyticsText& text) { return text.value_or(""); }

// Takes the list by value, so a caller can move its own in and get it back extended. The play time
// goes before the level, both after what is already there; an empty list yields just these two.
AnalyticsParameters AppEventAnalyticsService::WithCommon(AnalyticsParameters parameters) const {
    parameters.push_back({AnalyticsFeature::analyticsPlayTimeParam, AnalyticsFeature::GetPlayTimeMinutes(features)});
    parameters.push_back({AnalyticsFeature::analyticsDravikLevelParam, AnalyticsFeature::GetDravikLevel(features)});
    return parameters;
}

// Checks readiness for every Send method of this class, so they need no check of their own. Their
// lists are built before the check, so a dropped event still costs the conversion.
void AppEventAnalyticsService::Event(const std::string& eventName, AnalyticsParameters parameters) {
    if (!isInitialized) return;
    SendEvent(eventName, std::move(parameters));
}

namespace {
// Gives an int32_t, so the value lands in the integer alternative of AnalyticsValue and not in the
// bool one: true is sent as 1, false as 0.
int32_t Flag(bool value) { return value ? 1 : 0; }
}  // namespace

void AppEventAnalyticsService::SendAppInitialized(const AnalyticsText& installSource, int32_t sessionCount) {
    // The explicit std::string puts the version in the text alternative of the variant.
    Event("AppInitialized", {{"version", std::string(AppVersion)},
                             {"install_source", TextOrEmpty(installSource)},
                             {"session_count", sessionCount}});
}
void AppEventAnalyticsService::SendUserProgressMigration(const AnalyticsText& fromVersion,
                                                         const AnalyticsText& toVersion) {
    // A missing version goes out as no value, not as empty text.
    Event("UserProgressMigration", {{"from", Text(fromVersion)}, {"to", Text(toVersion)}});
}
void AppEventAnalyticsService::SendLowMemory(int32_t freeMemory, int32_t usedMemory, int32_t totalMemory) {
    Event("LowMemory", {{"free", freeMemory}, {"used", usedMemory}, {"total", totalMemory}});
}
void AppEventAnalyticsService::SendInAppPurchaseComplete(const AnalyticsText& offerId,
                                                         const AnalyticsText& rewardDetails) {
    // The event name is shorter than the method's: it has no "Complete".
    Event("InAppPurchase", {{"offerId", Text(offerId)}, {"rewardDetails", Text(rewardDetails)}});
}
void AppEventAnalyticsService::SendMarketOfferPurchaseStarted(const AnalyticsText& offerId, bool isRealMoney) {
    Event("MarketOfferPurchaseStarted", {{"offerId", Text(offerId)}, {"is_real_money", Flag(isRealMoney)}});
}
void AppEventAnalyticsService::SendMarketOfferPurchaseCancelled(const AnalyticsText& offerId) {
    Event("MarketOfferPurchaseCancelled", {{"offerId", Text(offerId)}});
}
void AppEventAnalyticsService::SendMarketOfferPurchaseFailed(const AnalyticsText& offerId,
                                                             const AnalyticsText& reason) {
    // The two texts differ when absent: the offer goes as no value, the reason as empty text.
    Event("MarketOfferPurchaseFailed", {{"offerId", Text(offerId)}, {"reason", TextOrEmpty(reason)}});
}
void AppEventAnalyticsService::SendConstructionSiteCompleted(const AnalyticsText& siteId, bool becomesActiveBase) {
    // Sent for every completed site; one that does not become the active base is reported with 0.
    Event("ConstructionSiteCompleted",
          {{"siteId", TextOrEmpty(siteId)}, {"becomes_active_base", Flag(becomesActiveBase)}});
}
// The last argument, the vehicle level, is ignored: WithCommon reads the level from the features
// when it is called, so sending it here would double it.
void AppEventAnalyticsService::SendModuleUpgraded(const AnalyticsText& lineId, int32_t newTier, int32_t) {
    Event("ModuleUpgraded", {{"lineId", TextOrEmpty(lineId)}, {"tier", newTier}});
}
// The level is left out here too, as a common parameter; only the world tier belongs to the event.
void AppEventAnalyticsService::SendDravikDied(int32_t, int32_t worldTier) {
    Event("DravikDied", {{"world_tier", worldTier}});
}
// With the default empty list the event has no parameters of its own.
void AppEventAnalyticsService::SendWorldLoadFailed() { Event("WorldLoadFailed"); }
void AppEventAnalyticsService::SendBattlePassTierClaimed(int32_t tierIndex, const AnalyticsText& track) {
    // The index is sent as passed, with no shift: tierIndex 0 goes out as tier 0.
    Event("BattlePassTierClaimed", {{"tier", tierIndex}, {"track", TextOrEmpty(track)}});
}
void AppEventAnalyticsService::SendBattlePassPremiumUnlocked(int32_t seasonIndex) {
    Event("BattlePassPremiumUnlocked", {{"season", seasonIndex}});
}
void AppEventAnalyticsService::SendBattlePassSeasonStarted(int32_t seasonIndex) {
    Event("BattlePassSeasonStarted", {{"season", seasonIndex}});
}
// The points stay 64-bit, so totals above 2147483647 are kept whole. The play time argument is
// ignored because WithCommon supplies it.
void AppEventAnalyticsService::SendVipLevelUp(int32_t level, int64_t totalPoints, int32_t) {
    Event("VipLevelUp", {{"level", level}, {"totalPoints", totalPoints}});
}
void AppEventAnalyticsService::SendQuestCompleted(const AnalyticsText& questId) {
    Event("QuestCompleted", {{"quest_id", TextOrEmpty(questId)}});
}
void AppEventAnalyticsService::SendQuestRewardClaimed(const AnalyticsText& questId) {
    Event("QuestRewardClaimed", {{"quest_id", TextOrEmpty(questId)}});
}
void AppEventAnalyticsService::SendRewardedAdStarted(const AnalyticsText& placement) {
    Event("RewardedAdStarted", {{"placement", Text(placement)}});
}
void AppEventAnalyticsService::SendRewardedAdCompleted(const AnalyticsText& placement) {
    Event("RewardedAdCompleted", {{"placement", Text(placement)}});
}
void AppEventAnalyticsService::SendRewardedAdCancelled(const AnalyticsText& placement) {
    Event("RewardedAdCancelled", {{"placement", Text(placement)}});
}
void AppEventAnalyticsService::SendInterstitialStarted(const AnalyticsText& placement) {
    Event("InterstitialStarted", {{"placement", Text(placement)}});
}
void AppEventAnalyticsService::SendInterstitialCompleted(const AnalyticsText& placement) {
    Event("InterstitialCompleted", {{"placement", Text(placement)}});
}
void AppEventAnalyticsService::SendInterstitialFailed(const AnalyticsText& placement) {
    Event("InterstitialFailed", {{"placement", Text(placement)}});
}
void AppEventAnalyticsService::SendNotificationUsed(const AnalyticsText& notificationId) {
    Event("NotificationUsed", {{"notificationId", Text(notificationId)}});
}
void AppEventAnalyticsService::SendDeepLinkUsed(const AnalyticsText& linkId) {
    // The event name is spelled with a small "l", unlike the method's.
    Event("DeeplinkUsed", {{"linkId", Text(linkId)}});
}
void AppEventAnalyticsService::SendOpenCheatPanel() { Event("OpenCheatPanel"); }
void AppEventAnalyticsService::SendCheatUsed(const AnalyticsText& cheatId) {
    Event("CheatUsed", {{"cheatId", TextOrEmpty(cheatId)}});
}
// Both arguments are values that WithCommon adds itself, so nothing is left to pass.
void AppEventAnalyticsService::SendRateUsPromptShown(int32_t, int32_t) { Event("RateUsPromptShown"); }
void AppEventAnalyticsService::SendRateUsRatingSelected(int32_t rating) {
    Event("RateUsRatingSelected", {{"rating", rating}});
}
void AppEventAnalyticsService::SendRateUsStoreOpened(int32_t, int32_t, int32_t rating) {
    Event("RateUsStoreOpened", {{"rating", rating}});
}
void AppEventAnalyticsService::SendRateUsFeedback(int32_t rating, const AnalyticsText& feedback) {
    // The feedback is the one text here that goes through a shortening helper; the others are
    // passed on at full length.
    Event("RateUsFeedback", {{"rating", rating}, {"feedback", AnalyticsFeature::TruncateRateUsFeedback(feedback)}});
}
void AppEventAnalyticsService::SendDailyTaskCompleted(const AnalyticsText& dailyTaskId) {
    Event("DailyTaskCompleted", {{"dailyTaskId", Text(dailyTaskId)}});
}
void AppEventAnalyticsService::SendDailyTaskRewardClaimed(const AnalyticsText& dailyTaskId) {
    Event("DailyTaskRewardClaimed", {{"dailyTaskId", Text(dailyTaskId)}});
}
void AppEventAnalyticsService::SendAllDailyTasksCompleted() { Event("AllDailyTasksCompleted"); }
void AppEventAnalyticsService::SendBalanceApplied(const AnalyticsText& variantId, const AnalyticsText& source) {
    Event("BalanceApplied", {{"variant", TextOrEmpty(variantId)}, {"source", TextOrEmpty(source)}});
}
void AppEventAnalyticsService::SendPlayTime(int32_t minutes, int32_t sessionCount) {
    // "minutes" is the caller's figure and is separate from the common play time that WithCommon
    // reads from the features.
    Event("PlayTime", {{"minutes", minutes}, {"session_count", sessionCount}});
}
