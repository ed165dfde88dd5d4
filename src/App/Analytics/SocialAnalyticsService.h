// The back-end over the social-network SDK: most reports as app events with their own parameters (no common ones),
// a level-up and a site that becomes the active base as the SDK's standard events.
// Rule: readiness is asked at every call, so events flow from the moment the SDK has started; nothing is queued.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "App/Analytics/AppEventAnalyticsService.h"
#include "App/Analytics/SocialSdkFeature.h"
#include "Engine/Core/Ref.h"
#include "Services/AnalyticsSdks.h"

class SocialAnalyticsService : public IAnalyticsService {
public:
    using Pairs = std::vector<std::pair<std::string, AnalyticsValue>>;

    // Takes the registry's social start-up feature; none when it has none.
    void Initialize(IAppFeatureProvider& features) override;
    // The start-up feature exists and reports the SDK initialised.
    bool IsInitialized() const;
    // An app event with no value to sum and the given dictionary (none: no dictionary), when initialised.
    void LogEvent(const std::string& eventName, const std::optional<std::vector<SocialEventParameter>>& parameters);
    void LogCustomEvent(const std::string& eventName,
                        const std::optional<std::vector<SocialEventParameter>>& parameters);
    // The pairs in order without those whose value is absent; none when nothing is left.
    static std::optional<std::vector<SocialEventParameter>> CreateParams(const Pairs& pairs);

    void SendAppInitialized(const AnalyticsText&, int32_t) override {}
    void SetUserProperty(const AnalyticsText&, const AnalyticsText&) override {}
    void SetUserLevel(int32_t level, bool isLevelUp) override;
    void SendUserProgressMigration(const AnalyticsText& fromVersion, const AnalyticsText& toVersion) override;
    void SendLowMemory(int32_t freeMemory, int32_t usedMemory, int32_t totalMemory) override;
    void SendInAppPurchaseComplete(const AnalyticsText& offerId, const AnalyticsText& rewardDetails) override;
    void SendMarketOfferPurchaseStarted(const AnalyticsText& offerId, bool isRealMoney) override;
    void SendMarketOfferPurchaseCancelled(const AnalyticsText& offerId) override;
    void SendMarketOfferPurchaseFailed(const AnalyticsText& offerId, const AnalyticsText& reason) override;
    void SendConstructionSiteCompleted(const AnalyticsText& siteId, bool becomesActiveBase) override;
    void SendModuleUpgraded(const AnalyticsText& lineId, int32_t newTier, int32_t dravikLevel) override;
    void SendDravikDied(int32_t dravikLevel, int32_t worldTier) override;
    void SendWorldLoadFailed() override {}
    void SendBattlePassTierClaimed(int32_t tierIndex, const AnalyticsText& track) override;
    void SendBattlePassPremiumUnlocked(int32_t seasonIndex) override;
    void SendBattlePassSeasonStarted(int32_t seasonIndex) override;
    void SendVipLevelUp(int32_t level, int64_t totalPoints, int32_t playtimeMinutes) override;
    void SendQuestCompleted(const AnalyticsText& questId) override;
    void SendQuestRewardClaimed(const AnalyticsText& questId) override;
    void SendRewardedAdStarted(const AnalyticsText& placement) override;
    void SendRewardedAdCompleted(const AnalyticsText& placement) override;
    void SendRewardedAdCancelled(const AnalyticsText& placement) override;
    void SendInterstitialStarted(const AnalyticsText& placement) override;
    void SendInterstitialCompleted(const AnalyticsText& placement) override;
    void SendInterstitialFailed(const AnalyticsText& placement) override;
    void SendAdImpression(const AnalyticsText&, const AnalyticsText&, const AnalyticsText&, const AnalyticsText&,
                          double) override {}
    void SendNotificationUsed(const AnalyticsText& notificationId) override;
    void SendDeepLinkUsed(const AnalyticsText& linkId) override;
    void SendOpenCheatPanel() override;
    void SendCheatUsed(const AnalyticsText& cheatId) override;
    void SendRateUsPromptShown(int32_t dravikLevel, int32_t playtimeMinutes) override;
    void SendRateUsRatingSelected(int32_t rating) override;
    void SendRateUsStoreOpened(int32_t dravikLevel, int32_t playtimeMinutes, int32_t rating) override;
    void SendRateUsFeedback(int32_t rating, const AnalyticsText& feedback) override;
    void SendDailyTaskCompleted(const AnalyticsText& dailyTaskId) override;
    void SendDailyTaskRewardClaimed(const AnalyticsText& dailyTaskId) override;
    void SendAllDailyTasksCompleted() override;
    void SendBalanceApplied(const AnalyticsText& variantId, const AnalyticsText& source) override;
    void SendPlayTime(int32_t minutes, int32_t sessionCount) override;
    void SendAttribution(const AnalyticsText&, const AnalyticsText&, const AnalyticsText&,
                         const AnalyticsText&) override {}

private:
    void Event(const std::string& eventName, const Pairs& pairs) { LogEvent(eventName, CreateParams(pairs)); }

    Ref<SocialSdkFeature> socialSdkFeature;
};
