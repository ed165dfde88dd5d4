/*
 * Turns analytics reports into lines of the information log. Every report method builds one text,
 * an event name followed by its arguments, and hands it to Log, which adds the play minutes and
 * the vehicle level read at that moment. The helpers T and B make absent texts and flags
 * printable. Nothing is buffered here, so the lines follow the order of the reports. Initialize
 * belongs before the first report, because Log reads both numbers through the registry stored
 * there.
 */
#include "App/Analytics/LogAnalyticsService.h"

#include <fmt/format.h>

#include "App/Analytics/AnalyticsFeature.h"
#include "App/AppVersion.h"
#include "Engine/Core/Log.h"

namespace {
// Returns a reference, so no text is copied: either the caller's own string or one shared empty
// string that lives until the program ends. The result must not outlive the argument; the callers
// here use it up within the same expression. Absent and empty texts look alike in the log.
const std::string& T(const AnalyticsText& text) {
    static const std::string empty;
    return text ? *text : empty;
}
// fmt would print a bool in lower case, so flags pass through here to get the capital letter.
const char* B(bool value) { return value ? "True" : "False"; }
}  // namespace

// The message is handed over as an argument and not as the format text, so braces inside an id or
// a feedback are not taken for placeholders. The two numbers are read anew for each line.
void LogAnalyticsService::Log(const std::string& message) {
    ::Log::Info("[Analytics] {} {}={} {}={}", message, AnalyticsFeature::analyticsPlayTimeParam,
                AnalyticsFeature::GetPlayTimeMinutes(features), AnalyticsFeature::analyticsDravikLevelParam,
                AnalyticsFeature::GetDravikLevel(features));
}

void LogAnalyticsService::SendAppInitialized(const AnalyticsText& installSource, int32_t sessionCount) {
    Log(fmt::format("AppInitialized {} installSource={} sessionCount={}", AppVersion, T(installSource), sessionCount));
}
// An absent value still gives a line: the name "skin" without a value prints as "SetUserProperty
// skin=".
void LogAnalyticsService::SetUserProperty(const AnalyticsText& name, const AnalyticsText& value) {
    Log("SetUserProperty " + T(name) + "=" + T(value));
}
// The level in the message is the one being reported, while the level added by Log is read from
// the registry at the time of writing, so the two need not agree.
void LogAnalyticsService::SetUserLevel(int32_t level, bool isLevelUp) {
    Log(fmt::format("SetUserLevel dravik_level={} isLevelUp={}", level, B(isLevelUp)));
}
void LogAnalyticsService::SendUserProgressMigration(const AnalyticsText& fromVersion, const AnalyticsText& toVersion) {
    Log("UserProgressMigration from " + T(fromVersion) + " to " + T(toVersion));
}
// For 512, 1500 and 2012 the message is "LowMemory free=512MB used=1500MB total=2012MB"; the total
// is printed as given and not summed from the other two.
void LogAnalyticsService::SendLowMemory(int32_t freeMemory, int32_t usedMemory, int32_t totalMemory) {
    Log(fmt::format("LowMemory free={}MB used={}MB total={}MB", freeMemory, usedMemory, totalMemory));
}
void LogAnalyticsService::SendInAppPurchaseComplete(const AnalyticsText& offerId, const AnalyticsText& rewardDetails) {
    Log("InAppPurchaseComplete " + T(offerId) + " " + T(rewardDetails));
}
void LogAnalyticsService::SendMarketOfferPurchaseStarted(const AnalyticsText& offerId, bool isRealMoney) {
    Log(fmt::format("MarketOfferPurchaseStarted {} isRealMoney={}", T(offerId), B(isRealMoney)));
}
void LogAnalyticsService::SendMarketOfferPurchaseCancelled(const AnalyticsText& offerId) {
    Log("MarketOfferPurchaseCancelled " + T(offerId));
}
// The reason stands last, so a reason made of several words does not run into another field.
void LogAnalyticsService::SendMarketOfferPurchaseFailed(const AnalyticsText& offerId, const AnalyticsText& reason) {
    Log("MarketOfferPurchaseFailed " + T(offerId) + " reason=" + T(reason));
}
void LogAnalyticsService::SendConstructionSiteCompleted(const AnalyticsText& siteId, bool becomesActiveBase) {
    Log(fmt::format("ConstructionSiteCompleted {} becomesActiveBase={}", T(siteId), B(becomesActiveBase)));
}
// The tier is the one reached by the upgrade. The vehicle level appears twice on the line, here
// under the key dravikLevel and again under the common key added by Log.
void LogAnalyticsService::SendModuleUpgraded(const AnalyticsText& lineId, int32_t newTier, int32_t dravikLevel) {
    Log(fmt::format("ModuleUpgraded {} tier={} dravikLevel={}", T(lineId), newTier, dravikLevel));
}
void LogAnalyticsService::SendDravikDied(int32_t dravikLevel, int32_t worldTier) {
    Log(fmt::format("DravikDied dravikLevel={} worldTier={}", dravikLevel, worldTier));
}
void LogAnalyticsService::SendWorldLoadFailed() { Log("WorldLoadFailed"); }
void LogAnalyticsService::SendBattlePassTierClaimed(int32_t tierIndex, const AnalyticsText& track) {
    Log(fmt::format("BattlePassTierClaimed tier={} track={}", tierIndex, T(track)));
}
void LogAnalyticsService::SendBattlePassPremiumUnlocked(int32_t seasonIndex) {
    Log(fmt::format("BattlePassPremiumUnlocked season={}", seasonIndex));
}
void LogAnalyticsService::SendBattlePassSeasonStarted(int32_t seasonIndex) {
    Log(fmt::format("BattlePassSeasonStarted season={}", seasonIndex));
}
// The play minutes argument is left unnamed because it is not printed; Log adds its own reading of
// the play time.
void LogAnalyticsService::SendVipLevelUp(int32_t level, int64_t totalPoints, int32_t) {
    Log(fmt::format("VipLevelUp level={} totalPoints={}", level, totalPoints));
}
void LogAnalyticsService::SendQuestCompleted(const AnalyticsText& questId) {
    Log("QuestCompleted questId=" + T(questId));
}
void LogAnalyticsService::SendQuestRewardClaimed(const AnalyticsText& questId) {
    Log("QuestRewardClaimed questId=" + T(questId));
}
void LogAnalyticsService::SendRewardedAdStarted(const AnalyticsText& placement) {
    Log("RewardedAdStarted " + T(placement));
}
void LogAnalyticsService::SendRewardedAdCompleted(const AnalyticsText& placement) {
    Log("RewardedAdCompleted " + T(placement));
}
void LogAnalyticsService::SendRewardedAdCancelled(const AnalyticsText& placement) {
    Log("RewardedAdCancelled " + T(placement));
}
void LogAnalyticsService::SendInterstitialStarted(const AnalyticsText& placement) {
    Log("InterstitialStarted " + T(placement));
}
void LogAnalyticsService::SendInterstitialCompleted(const AnalyticsText& placement) {
    Log("InterstitialCompleted " + T(placement));
}
void LogAnalyticsService::SendInterstitialFailed(const AnalyticsText& placement) {
    Log("InterstitialFailed " + T(placement));
}
// The revenue goes through fmt's default format for a double, the shortest text that reads back to
// the same value, so 0.0125 prints as 0.0125 and small amounts are not rounded to cents.
void LogAnalyticsService::SendAdImpression(const AnalyticsText& adPlatform, const AnalyticsText& adSource,
                                           const AnalyticsText& adUnitName, const AnalyticsText& adFormat,
                                           double revenueUsd) {
    Log(fmt::format("AdImpression platform={} source={} unit={} format={} revenueUsd={}", T(adPlatform), T(adSource),
                    T(adUnitName), T(adFormat), revenueUsd));
}
void LogAnalyticsService::SendNotificationUsed(const AnalyticsText& notificationId) {
    Log("NotificationUsed " + T(notificationId));
}
// The event name is spelled with a small l, the same as in SocialAnalyticsService; a search of the
// log has to use that spelling.
void LogAnalyticsService::SendDeepLinkUsed(const AnalyticsText& linkId) { Log("DeeplinkUsed " + T(linkId)); }
void LogAnalyticsService::SendOpenCheatPanel() { Log("OpenCheatPanel"); }
void LogAnalyticsService::SendCheatUsed(const AnalyticsText& cheatId) { Log("CheatUsed cheatId=" + T(cheatId)); }
// Level and play time here are the caller's values. Log adds its own pair behind them, so a reader
// of the line should take the first pair as the reported one.
void LogAnalyticsService::SendRateUsPromptShown(int32_t dravikLevel, int32_t playtimeMinutes) {
    Log(fmt::format("RateUsPromptShown dravik_level={} playtime={}", dravikLevel, playtimeMinutes));
}
void LogAnalyticsService::SendRateUsRatingSelected(int32_t rating) {
    Log(fmt::format("RateUsRatingSelected rating={}", rating));
}
void LogAnalyticsService::SendRateUsStoreOpened(int32_t dravikLevel, int32_t playtimeMinutes, int32_t rating) {
    Log(fmt::format("RateUsStoreOpened dravik_level={} playtime={} rating={}", dravikLevel, playtimeMinutes, rating));
}
// The feedback is cut by the same helper that SocialAnalyticsService uses, so both show the same
// shortened text.
void LogAnalyticsService::SendRateUsFeedback(int32_t rating, const AnalyticsText& feedback) {
    Log(fmt::format("RateUsFeedback rating={} feedback={}", rating,
                    AnalyticsFeature::TruncateRateUsFeedback(feedback)));
}
void LogAnalyticsService::SendDailyTaskCompleted(const AnalyticsText& dailyTaskId) {
    Log("DailyTaskCompleted " + T(dailyTaskId));
}
void LogAnalyticsService::SendDailyTaskRewardClaimed(const AnalyticsText& dailyTaskId) {
    Log("DailyTaskRewardClaimed " + T(dailyTaskId));
}
void LogAnalyticsService::SendAllDailyTasksCompleted() { Log("AllDailyTasksCompleted"); }
void LogAnalyticsService::SendBalanceApplied(const AnalyticsText& variantId, const AnalyticsText& source) {
    Log("BalanceApplied variant=" + T(variantId) + " source=" + T(source));
}
void LogAnalyticsService::SendPlayTime(int32_t minutes, int32_t sessionCount) {
    Log(fmt::format("PlayTime minutes={} sessionCount={}", minutes, sessionCount));
}
// The logged name is InstallAttribution, longer than the method's. With just a network "x" known,
// the message is "InstallAttribution network=x campaign= adgroup= creative=", so every key stays
// in place.
void LogAnalyticsService::SendAttribution(const AnalyticsText& network, const AnalyticsText& campaign,
                                          const AnalyticsText& adgroup, const AnalyticsText& creative) {
    Log("InstallAttribution network=" + T(network) + " campaign=" + T(campaign) + " adgroup=" + T(adgroup) +
        " creative=" + T(creative));
}
