// The ads feature as the economy meets it: the no-ads rules, the switches that allow doubling a reward by a
// rewarded ad, and the rewarded flow that pays a reward intent.
// Rule: the caller pays only when the rewarded flow reports success.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "App/Data/FeatureSections.h"
#include "App/Features/AppFeature.h"

namespace AdPlacementId {
inline constexpr const char* RewardPopupDouble = "RewardPopupDouble";
}  // namespace AdPlacementId

struct AdsConfig {
    bool noAdsBlocksDoubleReward = true;
    bool battlePassAllowDoubleByAd = true;
    bool questsAllowDoubleByAd = true;
};

class AdsPolicy {
public:
    virtual ~AdsPolicy() = default;
    // The wallet holds more than 0 "NoAds".
    virtual bool HasNoAds() const = 0;
    // False only when no-ads blocks doubling and the player owns no-ads.
    virtual bool CanShowDoubleReward() const = 0;
};

class AdsFeature : public VantleBehaviour, public IAppFeature {
public:
    using VantleBehaviour::Initialize;

    // Null before initialisation.
    virtual const AdsPolicy* Policy() const = 0;
    virtual const AdsConfig* Config() const = 0;
    virtual bool IsRewardedAdReady() const = 0;
    // Shows a rewarded ad, keeping the intent saved while it runs; the callback gets whether it paid.
    virtual void ShowRewardedAdForReward(const std::string& placement, PendingRewardPtr intent,
                                         std::function<void(bool)> callback) = 0;
    // Developer tools: shows an interstitial at once, whatever the pacing; opens the provider's test suite.
    virtual void ForceShowInterstitial() = 0;
    virtual void LaunchTestSuite() = 0;
};
