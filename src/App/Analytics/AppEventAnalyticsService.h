// The part that the app-analytics and app-metrics back-ends share: the same event names with the same parameters in
// the same order for every report, each followed by the play minutes and the vehicle level. A back-end says only
// whether its SDK is ready and how an event travels; it writes its user properties, ad impressions and attribution
// itself.
// Rule: nothing is sent while the back-end is not ready; readiness is fixed at Initialize.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "App/Analytics/IAnalyticsService.h"

// A parameter's value: none (an absent text), a bool, the integers, the floating values or a text.
using AnalyticsValue = std::variant<std::monostate, bool, int32_t, int64_t, float, double, std::string>;

struct AnalyticsParameter {
    std::string name;
    AnalyticsValue value;
};
using AnalyticsParameters = std::vector<AnalyticsParameter>;

class AppEventAnalyticsService : public IAnalyticsService {
public:
    void SendAppInitialized(const AnalyticsText& installSource, int32_t sessionCount) override;
    void SendUserProgressMigration(const AnalyticsText& fromVersion, const AnalyticsText& toVersion) override;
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
    void SendVipLevelUp(int32_t level, int64_t totalPoints, int32_t playtimeMinutes) override;
    void SendQuestCompleted(const AnalyticsText& questId) override;
    void SendQuestRewardClaimed(const AnalyticsText& questId) override;
    void SendRewardedAdStarted(const AnalyticsText& placement) override;
    void SendRewardedAdCompleted(const AnalyticsText& placement) override;
    void SendRewardedAdCancelled(const AnalyticsText& placement) override;
    void SendInterstitialStarted(const AnalyticsText& placement) override;
    void SendInterstitialCompleted(const AnalyticsText& placement) override;
    void SendInterstitialFailed(const AnalyticsText& placement) override;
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

    // A text as a value: none stays none.
    static AnalyticsValue Text(const AnalyticsText& text);
    // A text that goes as empty text when absent.
    static AnalyticsValue TextOrEmpty(const AnalyticsText& text);

protected:
    // The event with its own parameters; the common ones are appended by the back-end when it sends.
    virtual void SendEvent(const std::string& eventName, AnalyticsParameters parameters) = 0;
    // The own parameters followed by "playtime" and "dravik_level", taken now.
    AnalyticsParameters WithCommon(AnalyticsParameters parameters) const;

    bool isInitialized = false;
    IAppFeatureProvider* features = nullptr;

private:
    void Event(const std::string& eventName, AnalyticsParameters parameters = {});
};
