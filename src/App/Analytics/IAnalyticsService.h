// The analytics vocabulary of the whole application: every report that any feature makes, in one interface that
// the fan-out and each back-end implement. Callers reach it only through AnalyticsFeature.
// Rule: a text argument may be absent (none); each back-end decides what an absent text becomes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

class IAppFeatureProvider;

// A text argument of a report: none stands for an absent text, which differs from an empty one.
using AnalyticsText = std::optional<std::string>;

class IAnalyticsService {
public:
    virtual ~IAnalyticsService() = default;

    // Prepares a back-end; the fan-out calls it once per back-end.
    virtual void Initialize(IAppFeatureProvider& features) = 0;
    virtual void SendAppInitialized(const AnalyticsText& installSource, int32_t sessionCount) = 0;
    virtual void SetUserProperty(const AnalyticsText& name, const AnalyticsText& value) = 0;
    // The vehicle level as the user's level.
    virtual void SetUserLevel(int32_t level, bool isLevelUp) = 0;
    virtual void SendUserProgressMigration(const AnalyticsText& fromVersion, const AnalyticsText& toVersion) = 0;
    // Megabytes.
    virtual void SendLowMemory(int32_t freeMemory, int32_t usedMemory, int32_t totalMemory) = 0;
    virtual void SendInAppPurchaseComplete(const AnalyticsText& offerId, const AnalyticsText& rewardDetails) = 0;
    virtual void SendMarketOfferPurchaseStarted(const AnalyticsText& offerId, bool isRealMoney) = 0;
    virtual void SendMarketOfferPurchaseCancelled(const AnalyticsText& offerId) = 0;
    virtual void SendMarketOfferPurchaseFailed(const AnalyticsText& offerId, const AnalyticsText& reason) = 0;
    virtual void SendConstructionSiteCompleted(const AnalyticsText& siteId, bool becomesActiveBase) = 0;
    virtual void SendModuleUpgraded(const AnalyticsText& lineId, int32_t newTier, int32_t dravikLevel) = 0;
    virtual void SendDravikDied(int32_t dravikLevel, int32_t worldTier) = 0;
    virtual void SendWorldLoadFailed() = 0;
    // The track is the name of the claimed track's value.
    virtual void SendBattlePassTierClaimed(int32_t tierIndex, const AnalyticsText& track) = 0;
    virtual void SendBattlePassPremiumUnlocked(int32_t seasonIndex) = 0;
    virtual void SendBattlePassSeasonStarted(int32_t seasonIndex) = 0;
    virtual void SendVipLevelUp(int32_t level, int64_t totalPoints, int32_t playtimeMinutes) = 0;
    virtual void SendQuestCompleted(const AnalyticsText& questId) = 0;
    virtual void SendQuestRewardClaimed(const AnalyticsText& questId) = 0;
    virtual void SendRewardedAdStarted(const AnalyticsText& placement) = 0;
    virtual void SendRewardedAdCompleted(const AnalyticsText& placement) = 0;
    virtual void SendRewardedAdCancelled(const AnalyticsText& placement) = 0;
    virtual void SendInterstitialStarted(const AnalyticsText& placement) = 0;
    virtual void SendInterstitialCompleted(const AnalyticsText& placement) = 0;
    virtual void SendInterstitialFailed(const AnalyticsText& placement) = 0;
    // One paid ad impression; the platform is the reporting provider's fixed name.
    virtual void SendAdImpression(const AnalyticsText& adPlatform, const AnalyticsText& adSource,
                                  const AnalyticsText& adUnitName, const AnalyticsText& adFormat,
                                  double revenueUsd) = 0;
    virtual void SendNotificationUsed(const AnalyticsText& notificationId) = 0;
    virtual void SendDeepLinkUsed(const AnalyticsText& linkId) = 0;
    virtual void SendOpenCheatPanel() = 0;
    virtual void SendCheatUsed(const AnalyticsText& cheatId) = 0;
    virtual void SendRateUsPromptShown(int32_t dravikLevel, int32_t playtimeMinutes) = 0;
    // Stars.
    virtual void SendRateUsRatingSelected(int32_t rating) = 0;
    virtual void SendRateUsStoreOpened(int32_t dravikLevel, int32_t playtimeMinutes, int32_t rating) = 0;
    // The whole feedback; each back-end that sends it cuts it itself.
    virtual void SendRateUsFeedback(int32_t rating, const AnalyticsText& feedback) = 0;
    virtual void SendDailyTaskCompleted(const AnalyticsText& dailyTaskId) = 0;
    virtual void SendDailyTaskRewardClaimed(const AnalyticsText& dailyTaskId) = 0;
    virtual void SendAllDailyTasksCompleted() = 0;
    virtual void SendBalanceApplied(const AnalyticsText& variantId, const AnalyticsText& source) = 0;
    // Lifetime play reached another whole minute.
    virtual void SendPlayTime(int32_t minutes, int32_t sessionCount) = 0;
    virtual void SendAttribution(const AnalyticsText& network, const AnalyticsText& campaign,
                                 const AnalyticsText& adgroup, const AnalyticsText& creative) = 0;
};
