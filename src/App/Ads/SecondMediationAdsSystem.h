// The provider over the second mediation service: its calls are keyed by the ad unit ids of the settings, its
// listeners are service-wide, and impressions come from its paid-revenue callbacks. Otherwise it follows the first
// provider: one show per format at a time, a reload after every show, the same back-off and events.
// Rule: the service has no failed start: the start callback runs only once the service reports that it started.
#pragma once

#include "App/Ads/MediationAdsProvider.h"
#include "Services/AdMediation.h"

class SecondMediationAdsSystem : public MediationAdsProvider {
public:
    static constexpr const char* PlatformLabel = "second_mediation";

    void Initialize(IAppFeatureProvider& features, const AdsConfig& config,
                    std::function<void(bool)> initializationCallback) override;
    bool IsRewardedAdReady() const override;
    void ShowRewardedAd(const std::string& placement, std::function<void(bool)> callback) override;
    bool IsInterstitialReady() const override;
    void ShowInterstitial(const std::string& placement, std::function<void(bool)> callback) override;

protected:
    void LoadRewarded() override;
    void LoadInterstitial() override;
    void OnDestroy() override;

private:
    void OnStarted();
    void RegisterRewarded();
    void RegisterInterstitial();
    bool UnitReady(const std::string& unitId, bool rewarded) const;

    ISecondMediationSdk* sdk = nullptr;
    std::string rewardedAdUnitId;
    std::string interstitialAdUnitId;
};
