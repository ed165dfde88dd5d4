/*
 * Both formats take one path. A show claims the shared busy flag, raises its start event and hands
 * the callback to a routine that ends the show on a later frame. Because the flag is shared, a
 * running rewarded show also refuses an interstitial, and the reverse.
 */
#include "App/Ads/DummyAdsService.h"

#include "App/Ads/AdsFeature.h"
#include "App/Features/AppFeatureProvider.h"

REGISTER_COMPONENT(DummyAdsService);

void DummyAdsService::Initialize(IAppFeatureProvider& features, const AdsConfig& settings,
                                 std::function<void(bool)> initializationCallback) {
    config = settings;
    hasConfig = true;
    ads = Ref<AdsFeature>(features.GetAppFeature<AdsFeature>());
    initialized = true;
    if (initializationCallback) initializationCallback(true);
}

void DummyAdsService::ShowRewardedAd(const std::string& placement, std::function<void(bool)> callback) {
    if (busy) {
        if (callback) callback(false);
        return;
    }
    busy = true;
    AdEvents::Raise(ads.Get(), AdsEventType::RewardedAdStarted, placement);
    Start(Play(placement, std::move(callback), true));
}

void DummyAdsService::ShowInterstitial(const std::string& placement, std::function<void(bool)> callback) {
    if (busy) {
        if (callback) callback(false);
        return;
    }
    busy = true;
    AdEvents::Raise(ads.Get(), AdsEventType::InterstitialStarted, placement);
    Start(Play(placement, std::move(callback), false));
}

// The placement is taken by value because the routine outlives the call that started it; a
// reference could dangle after the wait.
Routine DummyAdsService::Play(std::string placement, std::function<void(bool)> callback, bool rewarded) {
    co_await NextFrame{};
    bool success = Success();
    AdsEventType ended = rewarded ? (success ? AdsEventType::RewardedAdCompleted : AdsEventType::RewardedAdCancelled)
                                  : (success ? AdsEventType::InterstitialCompleted : AdsEventType::InterstitialFailed);
    AdEvents::Raise(ads.Get(), ended, placement);
    // Freed before the callback runs, so the callback can ask for another show without being
    // refused.
    busy = false;
    if (callback) callback(success);
}
