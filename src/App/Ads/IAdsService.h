// What an ad provider offers the ads feature: a start, and one rewarded and one interstitial format, each with a
// ready check and a show that reports one result. The providers raise the ad events on the ads feature's messenger.
// Rule: every show calls its callback exactly once (a refused show at once, with false); a rewarded show reports
// true only when the ad was watched to its reward.
#pragma once

#include <functional>
#include <string>

class IAppFeatureProvider;
struct AdsConfig;

class IAdsService {
public:
    virtual ~IAdsService() = default;
    virtual bool isAdsInitialized() const = 0;
    // Starts the provider once; the callback gets whether it started (maybe before the call returns, maybe never).
    virtual void Initialize(IAppFeatureProvider& features, const AdsConfig& config,
                            std::function<void(bool)> initializationCallback) = 0;
    virtual bool IsRewardedAdReady() const = 0;
    virtual void ShowRewardedAd(const std::string& placement, std::function<void(bool)> callback) = 0;
    virtual bool IsInterstitialReady() const = 0;
    virtual void ShowInterstitial(const std::string& placement, std::function<void(bool)> callback) = 0;
};
