// The provider without an SDK: every ad "plays" for one frame and ends as the settings say (watched to its reward
// and closed by default). It is what ships, so the game shows no real ads and an ad costs the player nothing.
// Rule: one show at a time; a show asked for while one runs gets false at once and raises nothing.
#pragma once

#include <string>

#include "App/Ads/AdsConfig.h"
#include "App/Ads/IAdsService.h"
#include "Engine/Core/Ref.h"
#include "Engine/Scene/Component.h"
#include "Engine/Scene/Routine.h"

class AdsFeature;

class DummyAdsService : public Component, public IAdsService {
public:
    bool isAdsInitialized() const override { return initialized; }
    // Keeps the settings and the ads feature and reports success at once.
    void Initialize(IAppFeatureProvider& features, const AdsConfig& config,
                    std::function<void(bool)> initializationCallback) override;
    bool IsRewardedAdReady() const override { return initialized && Ready() && !busy; }
    void ShowRewardedAd(const std::string& placement, std::function<void(bool)> callback) override;
    bool IsInterstitialReady() const override { return initialized && Ready() && !busy; }
    void ShowInterstitial(const std::string& placement, std::function<void(bool)> callback) override;

private:
    bool Ready() const { return !hasConfig || config.dummyAdsAlwaysReady; }
    bool Success() const { return !hasConfig || config.dummyAdsSimulateSuccess; }
    Routine Play(std::string placement, std::function<void(bool)> callback, bool rewarded);

    AdsConfig config;
    bool hasConfig = false;
    Ref<AdsFeature> ads;
    bool initialized = false;
    bool busy = false;
};
