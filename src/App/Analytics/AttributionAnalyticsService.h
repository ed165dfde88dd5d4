// The back-end over the attribution SDK: starts the SDK, turns each install attribution it reports (falling back to
// the social network's install referrer) into one attribution report per new network, and tracks ad revenue. It
// sends nothing else.
// Rules: without an app token it never starts and stays silent. The last network reported lives only in memory, so
// the first attribution after a restart is reported again.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <optional>
#include <string>

#include "App/Analytics/AnalyticsSettings.h"
#include "App/Analytics/IAnalyticsService.h"
#include "Services/AnalyticsSdks.h"

class AttributionAnalyticsService : public IAnalyticsService {
public:
    static constexpr const char* UnattributedNetwork = "Unattributed";
    // The names under which the social network and its photo-sharing platform report their installs.
    static constexpr const char* SocialNetworkName = "SocialNetwork";
    static constexpr const char* PhotoPlatformNetworkName = "PhotoPlatform";
    struct ResolvedAttribution {
        std::string network;
        std::string campaign;
        std::string adgroup;
        std::string creative;
    };

    // Reads the settings, starts the SDK unless the app token is empty (a warning), then asks for the current
    // attribution.
    void Initialize(IAppFeatureProvider& features) override;
    // The SDK's app token, the event tokens of the first session and of the first active base, and the SDK's source
    // name of ad revenue: settings read when the back-end starts, the tokens empty as shipped (an empty event token is
    // never tracked).
    const std::string& AppToken() const { return settings.attributionAppToken; }
    const std::string& FirstSessionEventToken() const { return settings.firstSessionEventToken; }
    const std::string& ActiveBaseEstablishedEventToken() const { return settings.activeBaseEstablishedEventToken; }
    const std::string& AdRevenueSourceSecondMediation() const { return settings.adRevenueSourceSecondMediation; }
    // The SDK's attribution callback: a resolved attribution with a network other than the last is reported.
    void OnAttributionChanged(const std::optional<AttributionInfo>& attribution);

    // The social SDK's app id; the fallback of the settings when it has none, an empty one or "0".
    std::string ResolveSocialAppId() const;
    // The record's own values, or the install referrer's where the network is empty or unattributed.
    static std::optional<ResolvedAttribution> TryResolveReportedAttribution(const AttributionInfo& attribution);
    static std::optional<ResolvedAttribution> TryReadSocialInstallReferrer(const std::optional<std::string>& referrer);
    // The referrer's JSON object, also when it is wrapped in a JSON string; none on anything else.
    static std::optional<nlohmann::ordered_json> TryParseReferrerObject(const std::string& referrer);
    // Empty for a missing key or null, the text of a string, the compact JSON of anything else.
    static std::string JsonString(const nlohmann::ordered_json& object, const std::string& key);

    void SendAppInitialized(const AnalyticsText& installSource, int32_t sessionCount) override;
    void SendConstructionSiteCompleted(const AnalyticsText& siteId, bool becomesActiveBase) override;
    void SendAdImpression(const AnalyticsText& adPlatform, const AnalyticsText& adSource,
                          const AnalyticsText& adUnitName, const AnalyticsText& adFormat, double revenueUsd) override;

    void SetUserProperty(const AnalyticsText&, const AnalyticsText&) override {}
    void SetUserLevel(int32_t, bool) override {}
    void SendUserProgressMigration(const AnalyticsText&, const AnalyticsText&) override {}
    void SendLowMemory(int32_t, int32_t, int32_t) override {}
    void SendInAppPurchaseComplete(const AnalyticsText&, const AnalyticsText&) override {}
    void SendMarketOfferPurchaseStarted(const AnalyticsText&, bool) override {}
    void SendMarketOfferPurchaseCancelled(const AnalyticsText&) override {}
    void SendMarketOfferPurchaseFailed(const AnalyticsText&, const AnalyticsText&) override {}
    void SendModuleUpgraded(const AnalyticsText&, int32_t, int32_t) override {}
    void SendDravikDied(int32_t, int32_t) override {}
    void SendWorldLoadFailed() override {}
    void SendBattlePassTierClaimed(int32_t, const AnalyticsText&) override {}
    void SendBattlePassPremiumUnlocked(int32_t) override {}
    void SendBattlePassSeasonStarted(int32_t) override {}
    void SendVipLevelUp(int32_t, int64_t, int32_t) override {}
    void SendQuestCompleted(const AnalyticsText&) override {}
    void SendQuestRewardClaimed(const AnalyticsText&) override {}
    void SendRewardedAdStarted(const AnalyticsText&) override {}
    void SendRewardedAdCompleted(const AnalyticsText&) override {}
    void SendRewardedAdCancelled(const AnalyticsText&) override {}
    void SendInterstitialStarted(const AnalyticsText&) override {}
    void SendInterstitialCompleted(const AnalyticsText&) override {}
    void SendInterstitialFailed(const AnalyticsText&) override {}
    void SendNotificationUsed(const AnalyticsText&) override {}
    void SendDeepLinkUsed(const AnalyticsText&) override {}
    void SendOpenCheatPanel() override {}
    void SendCheatUsed(const AnalyticsText&) override {}
    void SendRateUsPromptShown(int32_t, int32_t) override {}
    void SendRateUsRatingSelected(int32_t) override {}
    void SendRateUsStoreOpened(int32_t, int32_t, int32_t) override {}
    void SendRateUsFeedback(int32_t, const AnalyticsText&) override {}
    void SendDailyTaskCompleted(const AnalyticsText&) override {}
    void SendDailyTaskRewardClaimed(const AnalyticsText&) override {}
    void SendAllDailyTasksCompleted() override {}
    void SendBalanceApplied(const AnalyticsText&, const AnalyticsText&) override {}
    void SendPlayTime(int32_t, int32_t) override {}
    // Its own report comes back through the fan-out; there is nothing to send for it.
    void SendAttribution(const AnalyticsText&, const AnalyticsText&, const AnalyticsText&,
                         const AnalyticsText&) override {}

private:
    bool isInitialized = false;
    AnalyticsSettings settings;  // read when the back-end starts
    int32_t lastSessionCount = -1;
    IAppFeatureProvider* features = nullptr;
    std::optional<std::string> lastReportedNetwork;
    // The SDK keeps its callbacks past this back-end's life; they hold this token weakly and check it first.
    std::shared_ptr<int> lifeToken = std::make_shared<int>(0);
};
