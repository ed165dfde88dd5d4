// The provider over the first mediation service: it starts the service with the app key of the settings, keeps
// one ad object per format, reloads each after every show and backs off after failed loads, and reports each
// displayed ad's impression.
// Rule: without an app key the service is never started and the provider reports a failed start.
#pragma once

#include <memory>

#include "App/Ads/MediationAdsProvider.h"
#include "Services/AdMediation.h"

class FirstMediationAdsService : public MediationAdsProvider {
public:
    static constexpr const char* PlatformLabel = "first_mediation";

    void Initialize(IAppFeatureProvider& features, const AdsConfig& config,
                    std::function<void(bool)> initializationCallback) override;
    bool IsRewardedAdReady() const override;
    void ShowRewardedAd(const std::string& placement, std::function<void(bool)> callback) override;
    bool IsInterstitialReady() const override;
    void ShowInterstitial(const std::string& placement, std::function<void(bool)> callback) override;
    // The service's test tool is not available in this build: only a warning.
    void LaunchTestSuite();

protected:
    void LoadRewarded() override;
    void LoadInterstitial() override;
    void OnDestroy() override;

private:
    void OnStarted();
    void OnStartFailed(const std::string& error);
    void CreateAdObjects();
    std::string Reasons(const IFirstMediationAd* ad, bool held) const;

    IFirstMediationSdk* sdk = nullptr;
    std::unique_ptr<IFirstMediationAd> rewardedAd;
    std::unique_ptr<IFirstMediationAd> interstitialAd;
};
