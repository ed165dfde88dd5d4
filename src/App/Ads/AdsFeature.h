// The ads feature, the one door to advertising: it owns the provider chosen by the settings, the no-ads rules, the
// test for unobstructed play, the pacing of interstitials, the rewarded flow with its pause of play, and the reward
// intent that survives a crash. The providers raise the ad events on its messenger. Saved as the section "Ads".
// Rules: the caller of a rewarded show pays, and only when the show reports success; the one exception is an
// intent left by a crash, which is paid (queued on the rewards feature) once start-up completes at the next run.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "App/Ads/AdsConfig.h"
#include "App/Ads/IAdsService.h"
#include "App/Common/IRewardAds.h"
#include "App/Data/FeatureSections.h"
#include "App/Features/AppFeature.h"
#include "Engine/Core/Ref.h"

class AdsFeature;

// The ad events, each a SimpleEvent<std::string> carrying the placement.
enum class AdsEventType : int32_t {
    _First = 2100,
    RewardedAdStarted = 2101,
    RewardedAdCompleted = 2102,  // watched to its reward
    RewardedAdCancelled = 2103,  // ended without reward, or failed after it was started
    InterstitialStarted = 2104,
    InterstitialCompleted = 2105,
    InterstitialFailed = 2106,
};

namespace AdEvents {
// Raises the event with the placement on the feature's messenger; nothing without the feature.
void Raise(AdsFeature* ads, AdsEventType type, const std::string& placement);
}  // namespace AdEvents

// One shown or paid ad, as the mediation providers report it for analytics.
struct AdImpressionReport {
    std::string platform;
    std::string source;
    std::string unitName;
    std::string format;
    double revenueUsd = 0;
};

// The no-ads rules over the settings in use. A player holds no-ads while the wallet has more than 0 "NoAds".
class AdsPolicy {
public:
    AdsPolicy(IAppFeatureProvider* features, const AdsConfig& config) : features(features), config(&config) {}

    // False without a wallet.
    bool HasNoAds() const;
    // False only when the switch is set and the player holds no-ads.
    bool CanShowInterstitial() const;
    bool ShouldOfferRequireAd() const;
    bool CanShowDoubleReward() const;
    const AdsConfig* Config() const { return config; }

private:
    IAppFeatureProvider* features = nullptr;
    const AdsConfig* config = nullptr;
};

namespace AdsGameplayGate {
// A session runs, no modal window is open, no reward is pending, no ad shows and no ad deal is on screen.
bool IsActiveGameplay(const IAppFeatureProvider* features);
// A modal window is on the interface root's stack.
bool IsModalWindowOpen();
}  // namespace AdsGameplayGate

class AdsFeature : public VantleBehaviour,
                   public IAppFeature,
                   public IStorableAppFeature,
                   public IAppFeatureOnAppInitialized,
                   public IHaveEventsAppFeature,
                   public IAdsService,
                   public IRewardAds {
public:
    using VantleBehaviour::Initialize;
    static constexpr const char* SectionType = "Ads";

    AdsFeature();
    ~AdsFeature() override;

    std::string Type() const override { return SectionType; }
    EventMessenger* Events() const override { return events.get(); }
    // Null before initialisation.
    const AdsPolicy* Policy() const { return policy.get(); }
    const AdsConfig* Config() const { return policy ? policy->Config() : nullptr; }
    bool HasNoAds() const override { return policy && policy->HasNoAds(); }
    bool CanShowDoubleReward() const override { return policy && policy->CanShowDoubleReward(); }

    // A show runs, or an ad deal is on screen.
    bool IsAdFlowBusy() const { return adFlowBusy || offerVisible; }
    bool IsOfferVisible() const { return offerVisible; }
    // The ad deals say when a deal goes on screen and when it ends.
    void SetOfferVisible(bool visible) { offerVisible = visible; }

    // Loads the settings, builds the policy, creates and starts the provider, listens for the vehicle's spawns.
    void Initialize(IAppFeatureProvider& features) override;
    void Dispose() override;
    void LoadData(const UserProgressData& data) override;
    void SaveData(UserProgressData& data) override;
    // Queues the reward of an intent that a crash left behind.
    void OnAppInitialized() override;

    // --- IAdsService, answered by the provider (false without one) ---
    bool isAdsInitialized() const override;
    // The feature is no provider: this throws.
    void Initialize(IAppFeatureProvider& features, const AdsConfig& config,
                    std::function<void(bool)> initializationCallback) override;
    bool IsRewardedAdReady() const override;
    // Also false while the policy forbids interstitials.
    bool IsInterstitialReady() const override;
    // The rewarded flow: pauses play while the ad runs; the callback gets true only when it was watched to its
    // reward. No-ads never blocks a rewarded ad.
    void ShowRewardedAd(const std::string& placement, std::function<void(bool)> callback) override;
    // An interstitial when the policy allows one, else the callback gets false at once.
    void ShowInterstitial(const std::string& placement, std::function<void(bool)> callback) override;

    // The rewarded flow with the intent kept in the saved section while the ad runs; the caller pays on true.
    void ShowRewardedAdForReward(const std::string& placement, PendingRewardPtr intent,
                                 std::function<void(bool)> callback) override;
    // Shows an interstitial when one is due (pacing, the grace of the run, the cooldown after a rewarded ad).
    void TryShowInterstitialIfDue();

    // Developer tools: an interstitial now, whatever the pacing (the policy still applies); the provider's test tool.
    void ForceShowInterstitial();
    void LaunchTestSuite();

    // The nested pause of play, audio, play-time counting and input while an ad shows.
    void PauseForAd();
    void ResumeFromAd();

    // Where the mediation providers report impressions (the analytics plug in); nothing is reported while unset.
    std::function<void(const AdImpressionReport&)> adImpressionSink;

    IAdsService* Provider() const;

protected:
    void OnCreate() override;
    void Tick() override;

private:
    void CreateProvider();
    void OnDravikSpawned(const IEvent& event);
    bool InterstitialDue() const;
    bool InRewardedCooldown() const;
    float PlayTime() const;
    float SessionTime() const;
    void MarkChanged(bool important) const;

    std::unique_ptr<EventMessenger> events;
    std::unique_ptr<AdsConfig> config;
    std::unique_ptr<AdsPolicy> policy;
    Ref<Component> providerComponent;
    IAdsService* adsService = nullptr;
    IAppFeatureProvider* features = nullptr;
    EventMessenger* gameEvents = nullptr;
    bool adFlowBusy = false;
    bool offerVisible = false;
    float interstitialIntervalAnchor = 0;
    bool firstInterstitialShown = false;
    bool modalWasOpen = false;
    PendingRewardPtr pendingAdRewardIntent;
    // A saved intent that could not be read: saved again as it was until an intent of this run takes its place.
    std::shared_ptr<const JsonNode> unreadAdRewardIntent;
    int adPauseDepth = 0;
    double lastSuccessfulRewardedRealtime = -1;
};
