// What the two mediation providers share: the held callback of each format's running show (its presence is the
// "a show runs" flag), the placement of that show, the reward flag of a rewarded show, the routine that settles a
// closed rewarded ad one frame later, the load back-off (2, 4, 8, 16, 32, then 64 seconds of real time) and the
// impression report.
// Rule: a show is settled exactly once: by the close routine or by a display failure, which stops that routine.
#pragma once

#include <functional>
#include <string>

#include "App/Ads/AdsConfig.h"
#include "App/Ads/IAdsService.h"
#include "Engine/Core/Ref.h"
#include "Engine/Scene/Component.h"
#include "Engine/Scene/Routine.h"

class AdsFeature;
struct AdImpressionInfo;

class MediationAdsProvider : public Component, public IAdsService {
public:
    static constexpr int MaxRetryExponent = 6;

    bool isAdsInitialized() const override { return initialized; }
    // The wait before the next load after this many failures in a row: 2 to the power of min(6, attempt).
    static float RetryDelaySeconds(int attempt);

protected:
    virtual void LoadRewarded() = 0;
    virtual void LoadInterstitial() = 0;

    // Keeps what every start needs.
    void Keep(IAppFeatureProvider& registry, const AdsConfig& settings, std::function<void(bool)> callback);
    // Hands the held start callback its result, once.
    void FinishInitialization(bool success);

    // A load that worked resets the format's back-off; one that failed schedules the next load.
    void OnRewardedLoaded();
    void OnInterstitialLoaded();
    void OnRewardedLoadFailed(const std::string& error);
    void OnInterstitialLoadFailed(const std::string& error);

    // Holds the show, raises its start event; the caller then shows the ad.
    void BeginRewarded(const std::string& placement, std::function<void(bool)> callback);
    void BeginInterstitial(const std::string& placement, std::function<void(bool)> callback);
    // The "not ready" warning of a refused show and the false result.
    void RefuseRewarded(const std::string& placement, const std::string& reasons,
                        const std::function<void(bool)>& callback);
    void RefuseInterstitial(const std::string& placement, const std::string& reasons,
                            const std::function<void(bool)>& callback);
    void OnRewardGranted() { rewardedGranted = true; }
    // The ad closed: settled one frame later with the reward flag of that moment, then the next load.
    void OnRewardedClosed();
    void OnRewardedDisplayFailed(const std::string& error);
    void OnInterstitialClosed();
    void OnInterstitialDisplayFailed(const std::string& error);
    void FinishRewarded(bool success);
    void FinishInterstitial(bool success);
    // Cancels scheduled loads and the close routine (at destruction).
    void StopTimers();

    // Hands one impression to the analytics through the ads feature; nothing without info or a listener.
    void ReportAdImpression(const AdImpressionInfo* info, const std::string& fallbackFormat,
                            const std::string& platform, bool unitIdAsName);

    IAppFeatureProvider* features = nullptr;
    AdsConfig config;
    bool hasConfig = false;
    Ref<AdsFeature> ads;
    bool initialized = false;
    std::function<void(bool)> initializationCallback;
    std::function<void(bool)> rewardedCallback;
    std::function<void(bool)> interstitialCallback;
    std::string pendingRewardedPlacement;
    std::string pendingInterstitialPlacement;
    bool rewardedGranted = false;
    RoutineHandle rewardedCloseRoutine;
    RoutineHandle rewardedRetry;
    RoutineHandle interstitialRetry;
    int rewardedRetryAttempt = 0;
    int interstitialRetryAttempt = 0;

private:
    // The tests' view of the back-off: the failed rewarded loads in a row.
    friend struct MediationAdsProviderProbe;

    Routine SettleClosedRewarded();
    Routine RetryRewarded(float seconds);
    Routine RetryInterstitial(float seconds);
};
