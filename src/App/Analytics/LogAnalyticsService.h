// A back-end that writes every report as one line of the information log, with the play minutes and the vehicle
// level; for looking at the reports on a desk. The fan-out does not list it.
// Rule: absent texts print as empty, flags as True or False.
#pragma once

#include <string>

#include "App/Analytics/IAnalyticsService.h"

// Holds no state but the registry pointer: a report goes from its override through Log straight to
// the log, and nothing is kept for later. The reports of IAnalyticsService are pure virtual, so a
// report added there needs an override here as well, or this class can no longer be instantiated.
class LogAnalyticsService : public IAnalyticsService {
public:
    // The parameter hides the member of the same name, hence this->. An address is stored and not
    // a copy, so the registry must outlive this object. A second call just replaces the pointer.
    void Initialize(IAppFeatureProvider& features) override { this->features = &features; }
    // "[Analytics] message playtime=N dravik_level=L".
    void Log(const std::string& message);

    void SendAppInitialized(const AnalyticsText& installSource, int32_t sessionCount) override;
    // Written even when the name is absent; the line then has nothing before the equals sign.
    void SetUserProperty(const AnalyticsText& name, const AnalyticsText& value) override;
    void SetUserLevel(int32_t level, bool isLevelUp) override;
    void SendUserProgressMigration(const AnalyticsText& fromVersion, const AnalyticsText& toVersion) override;
    // The numbers are printed as handed in, with MB behind them; no conversion takes place.
    void SendLowMemory(int32_t freeMemory, int32_t usedMemory, int32_t totalMemory) override;
    void SendInAppPurchaseComplete(const AnalyticsText& offerId, const AnalyticsText& rewardDetails) override;
    void SendMarketOfferPurchaseStarted(const AnalyticsText& offerId, bool isRealMoney) override;
    void SendMarketOfferPurchaseCancelled(const AnalyticsText& offerId) override;
    void SendMarketOfferPurchaseFailed(const AnalyticsText& offerId, const AnalyticsText& reason) override;
    void SendConstructionSiteCompleted(const AnalyticsText& siteId, bool becomesActiveBase) override;
    void SendModuleUpgraded(const AnalyticsText& lineId, int32_t newTier, int32_t dravikLevel) override;
    void SendDravikDied(int32_t dravikLevel, int32_t worldTier) override;
    void SendWorldLoadFailed() override;
    void SendBattlePassTierClaimed(int32_t tierIndex, const AnalyticsText& track) override;
    void SendBattlePassPremiumUnlocked(int32_t seasonIndex) override;
    void SendBattlePassSeasonStarted(int32_t seasonIndex) override;
    // The minutes argument does not reach the message; the play time on the line is the one Log
    // adds.
    void SendVipLevelUp(int32_t level, int64_t totalPoints, int32_t playtimeMinutes) override;
    void SendQuestCompleted(const AnalyticsText& questId) override;
    void SendQuestRewardClaimed(const AnalyticsText& questId) override;
    void SendRewardedAdStarted(const AnalyticsText& placement) override;
    void SendRewardedAdCompleted(const AnalyticsText& placement) override;
    void SendRewardedAdCancelled(const AnalyticsText& placement) override;
    void SendInterstitialStarted(const AnalyticsText& placement) override;
    void SendInterstitialCompleted(const AnalyticsText& placement) override;
    void SendInterstitialFailed(const AnalyticsText& placement) override;
    // Written out in full here, whereas MetricsAnalyticsService overrides the same report with an
    // empty body.
    void SendAdImpression(const AnalyticsText& adPlatform, const AnalyticsText& adSource,
                          const AnalyticsText& adUnitName, const AnalyticsText& adFormat, double revenueUsd) override;
    void SendNotificationUsed(const AnalyticsText& notificationId) override;
    void SendDeepLinkUsed(const AnalyticsText& linkId) override;
    void SendOpenCheatPanel() override;
    void SendCheatUsed(const AnalyticsText& cheatId) override;
    void SendRateUsPromptShown(int32_t dravikLevel, int32_t playtimeMinutes) override;
    void SendRateUsRatingSelected(int32_t rating) override;
    void SendRateUsStoreOpened(int32_t dravikLevel, int32_t playtimeMinutes, int32_t rating) override;
    // The text passes through the feature's shortening helper first, so the log need not show the
    // whole feedback.
    void SendRateUsFeedback(int32_t rating, const AnalyticsText& feedback) override;
    void SendDailyTaskCompleted(const AnalyticsText& dailyTaskId) override;
    void SendDailyTaskRewardClaimed(const AnalyticsText& dailyTaskId) override;
    void SendAllDailyTasksCompleted() override;
    void SendBalanceApplied(const AnalyticsText& variantId, const AnalyticsText& source) override;
    void SendPlayTime(int32_t minutes, int32_t sessionCount) override;
    void SendAttribution(const AnalyticsText& network, const AnalyticsText& campaign, const AnalyticsText& adgroup,
                         const AnalyticsText& creative) override;

private:
    // Not owned, and null until Initialize has run. Log hands it to the helpers that read the play
    // minutes and the level.
    IAppFeatureProvider* features = nullptr;
};
