// The single door through which the application reports analytics: a feature of the last pass that owns the
// back-ends and hands every report, unchanged, to each of them in a fixed order (cloud, metrics, social,
// attribution). It also turns the start-up event and the six ad events into reports, remembers the vehicle level
// last sent, and holds the small helpers that the back-ends and the callers share.
// Rules: callers fetch the feature from the registry and skip the report when it is absent. The fan-out catches
// nothing: a back-end that throws stops that report for the back-ends after it and the error reaches the caller.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "App/Analytics/IAnalyticsService.h"
#include "App/Features/AppFeature.h"

// The feature's two interfaces both have Initialize(features); these sides give each its own name.
class AnalyticsFeatureSide : public IAppFeature {
public:
    void Initialize(IAppFeatureProvider& features) final { InitializeFeature(features); }

protected:
    virtual void InitializeFeature(IAppFeatureProvider& features) = 0;
};

class AnalyticsServiceSide : public IAnalyticsService {
public:
    void Initialize(IAppFeatureProvider& features) final { InitializeService(features); }

protected:
    virtual void InitializeService(IAppFeatureProvider& features) = 0;
};

class AnalyticsFeature : public VantleBehaviour, public AnalyticsFeatureSide, public AnalyticsServiceSide {
public:
    using AnalyticsFeatureSide::Initialize;
    using AnalyticsServiceSide::Initialize;
    using VantleBehaviour::Initialize;

    static constexpr const char* analyticsPlayTimeParam = "playtime";
    static constexpr const char* analyticsDravikLevelParam = "dravik_level";
    static constexpr const char* analyticsVipLevelParam = "vip_level";
    static constexpr const char* analyticsAttrNetworkProperty = "attr_network";
    static constexpr size_t RateUsFeedbackMaxLength = 100;

    // Builds and initialises the back-ends and subscribes the listeners; true only on the first call.
    bool Initialize() override;
    void Dispose() override;

    // The start-up report: the install source ("unknown" without one) and the session count (0 without the
    // statistics feature).
    void SendAppInitialized();
    // The vehicle level as user level; a level-up only when it rose above a level already sent in this run.
    void ReportDravikLevel(int32_t level);
    // Whole minutes of lifetime play; 0 without a registry or statistics feature.
    static int32_t GetPlayTimeMinutes(const IAppFeatureProvider* features);
    // The vehicle level; 1 without a registry or game feature.
    static int32_t GetDravikLevel(const IAppFeatureProvider* features);
    // The feedback cut to RateUsFeedbackMaxLength UTF-16 code units; empty for none.
    static std::string TruncateRateUsFeedback(const AnalyticsText& feedback);

    // The platform's name of the package installer of this application; none where the platform has none.
    static inline std::function<AnalyticsText()> installerName;

    // --- The fan-out ---
    void SendAppInitialized(const AnalyticsText& installSource, int32_t sessionCount) override;
    void SetUserProperty(const AnalyticsText& name, const AnalyticsText& value) override;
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
    void SendAdImpression(const AnalyticsText& adPlatform, const AnalyticsText& adSource,
                          const AnalyticsText& adUnitName, const AnalyticsText& adFormat, double revenueUsd) override;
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
    void SendAttribution(const AnalyticsText& network, const AnalyticsText& campaign, const AnalyticsText& adgroup,
                         const AnalyticsText& creative) override;

    // --- Listeners ---
    void OnAppInitialized(const IEvent& event);
    void OnRewardedAdStarted(const IEvent& event);
    void OnRewardedAdCompleted(const IEvent& event);
    void OnRewardedAdCancelled(const IEvent& event);
    void OnInterstitialStarted(const IEvent& event);
    void OnInterstitialCompleted(const IEvent& event);
    void OnInterstitialFailed(const IEvent& event);

protected:
    // Stores the registry, then runs Initialize().
    void InitializeFeature(IAppFeatureProvider& features) override;
    // The feature is no back-end of its own: throws "Should never be called".
    void InitializeService(IAppFeatureProvider& features) override;

private:
    // The tests' view of the back-ends the feature fans out to.
    friend struct AnalyticsFeatureProbe;

    template <class Method, class... Args>
    void Each(Method method, const Args&... args) {
        for (const auto& service : services) ((*service).*method)(args...);
    }

    std::vector<std::unique_ptr<IAnalyticsService>> services;
    IAppFeatureProvider* features = nullptr;
    int32_t lastUserLevelSentToAnalytics = -1;
};
