// What the reward popup asks of the ads feature to double a reward: for free under no-ads, or for a rewarded ad.
// The ads feature implements it, and the rewards find it in the registry.
#pragma once

#include <functional>
#include <string>

#include "App/Data/FeatureSections.h"

// The placements named to the providers and to analytics; each value equals its name.
namespace AdPlacementId {
inline constexpr const char* DailyTasksDoubleReward = "DailyTasksDoubleReward";
inline constexpr const char* GameWinDoubleReward = "GameWinDoubleReward";
inline constexpr const char* GameLoseDoubleReward = "GameLoseDoubleReward";
inline constexpr const char* AdDeal = "AdDeal";
inline constexpr const char* RewardPopupDouble = "RewardPopupDouble";
inline constexpr const char* InterstitialPeriodic = "InterstitialPeriodic";
}  // namespace AdPlacementId

class IRewardAds {
public:
    virtual ~IRewardAds() = default;

    // The player holds no-ads; false before the ads feature has initialised.
    virtual bool HasNoAds() const = 0;
    // The settings allow an ad that doubles a reward; false before the ads feature has initialised.
    virtual bool CanShowDoubleReward() const = 0;
    virtual bool IsRewardedAdReady() const = 0;
    // The rewarded flow with the intent kept in the saved section while the ad runs; the caller pays on true.
    virtual void ShowRewardedAdForReward(const std::string& placement, PendingRewardPtr intent,
                                         std::function<void(bool)> callback) = 0;
};
