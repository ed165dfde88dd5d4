/*
 * Keeps the state of each format's show and load, and turns ad callbacks into one event and one
 * result per show. Begin stores the caller's callback and raises the start event; a close or a
 * display failure leads to Finish, which raises the ending event, releases the callback and calls
 * it, after which the next ad is loaded. A failed load schedules another through a routine, and a
 * successful one resets the count of failures. Derived classes supply the actual loading and must
 * call Begin before they display an ad.
 */
#include "App/Ads/MediationAdsProvider.h"

#include <algorithm>
#include <cmath>

#include "App/Ads/AdsFeature.h"
#include "App/Features/AppFeatureProvider.h"
#include "Engine/Core/Log.h"
#include "Services/AdMediation.h"

float MediationAdsProvider::RetryDelaySeconds(int attempt) {
    // The exponent is capped before the power is taken, so the wait stops growing: attempt 3 gives
    // 8 seconds, while attempts 6 and 9 both give 64.
    return std::pow(2.0f, static_cast<float>(std::min(MaxRetryExponent, attempt)));
}

void MediationAdsProvider::Keep(IAppFeatureProvider& registry, const AdsConfig& settings,
                                std::function<void(bool)> callback) {
    features = &registry;
    config = settings;
    hasConfig = true;
    initializationCallback = std::move(callback);
    ads = Ref<AdsFeature>(registry.GetAppFeature<AdsFeature>());
}

void MediationAdsProvider::FinishInitialization(bool success) {
    // The callback is moved out and the member cleared before the call, so a repeated finish finds
    // nothing to call. The explicit null matters because a moved-from std::function has an
    // unspecified state.
    auto callback = std::move(initializationCallback);
    initializationCallback = nullptr;
    if (callback) callback(success);
}

// --- Loading and back-off ---

void MediationAdsProvider::OnRewardedLoaded() {
    rewardedRetryAttempt = 0;
    Log::Info("[Ads] Rewarded loaded");
}

void MediationAdsProvider::OnInterstitialLoaded() {
    interstitialRetryAttempt = 0;
    Log::Info("[Ads] Interstitial loaded");
}

void MediationAdsProvider::OnRewardedLoadFailed(const std::string& error) {
    // Counted before the delay is computed, so the first failure waits 2 seconds rather than 1.
    ++rewardedRetryAttempt;
    float delay = RetryDelaySeconds(rewardedRetryAttempt);
    Log::Warning("[Ads] Rewarded load failed (attempt {}, retry in {}s): {}", rewardedRetryAttempt, delay, error);
    // Replaces a retry that is still waiting, so each format has at most one scheduled load.
    rewardedRetry.Stop();
    rewardedRetry = Start(RetryRewarded(delay));
}

void MediationAdsProvider::OnInterstitialLoadFailed(const std::string& error) {
    ++interstitialRetryAttempt;
    float delay = RetryDelaySeconds(interstitialRetryAttempt);
    Log::Warning("[Ads] Interstitial load failed (attempt {}, retry in {}s): {}", interstitialRetryAttempt, delay,
                 error);
    interstitialRetry.Stop();
    interstitialRetry = Start(RetryInterstitial(delay));
}

Routine MediationAdsProvider::RetryRewarded(float seconds) {
    co_await WaitRealSeconds{seconds};
    LoadRewarded();
}

Routine MediationAdsProvider::RetryInterstitial(float seconds) {
    co_await WaitRealSeconds{seconds};
    LoadInterstitial();
}

// --- Shows ---

void MediationAdsProvider::BeginRewarded(const std::string& placement, std::function<void(bool)> callback) {
    pendingRewardedPlacement = placement;
    // Cleared at the start, so a grant left from an earlier show cannot pay for this one.
    rewardedGranted = false;
    // An empty callback becomes one that does nothing, because a held callback marks the show as
    // running. Left empty, the format would look idle and FinishRewarded would return without
    // raising the ending event.
    rewardedCallback = callback ? std::move(callback) : [](bool) {};
    AdEvents::Raise(ads.Get(), AdsEventType::RewardedAdStarted, placement);
}

void MediationAdsProvider::BeginInterstitial(const std::string& placement, std::function<void(bool)> callback) {
    pendingInterstitialPlacement = placement;
    interstitialCallback = callback ? std::move(callback) : [](bool) {};
    AdEvents::Raise(ads.Get(), AdsEventType::InterstitialStarted, placement);
}

void MediationAdsProvider::RefuseRewarded(const std::string& placement, const std::string& reasons,
                                          const std::function<void(bool)>& callback) {
    Log::Warning("[Ads] Rewarded not ready for '{}' {}", placement, reasons);
    if (callback) callback(false);
}

void MediationAdsProvider::RefuseInterstitial(const std::string& placement, const std::string& reasons,
                                              const std::function<void(bool)>& callback) {
    Log::Warning("[Ads] Interstitial not ready for '{}' {}", placement, reasons);
    if (callback) callback(false);
}

void MediationAdsProvider::OnRewardedClosed() {
    rewardedCloseRoutine.Stop();
    rewardedCloseRoutine = Start(SettleClosedRewarded());
}

Routine MediationAdsProvider::SettleClosedRewarded() {
    // The grant may arrive after the close. With a close in frame 10 and a grant later in that
    // frame, the flag read in frame 11 is true and the caller is told to pay.
    co_await NextFrame{};
    // The handle is dropped before the callback runs, so a Stop reached from there does not target
    // this routine while it is executing.
    rewardedCloseRoutine = RoutineHandle();
    FinishRewarded(rewardedGranted);
    LoadRewarded();
}

void MediationAdsProvider::OnRewardedDisplayFailed(const std::string& error) {
    Log::Warning("[Ads] Rewarded display failed: {}", error);
    // A close that is still waiting to settle is cancelled, so the failure decides the result.
    rewardedCloseRoutine.Stop();
    FinishRewarded(false);
    LoadRewarded();
}

// No reward flag is involved here, so closing counts as success and is settled without waiting a
// frame.
void MediationAdsProvider::OnInterstitialClosed() {
    FinishInterstitial(true);
    LoadInterstitial();
}

void MediationAdsProvider::OnInterstitialDisplayFailed(const std::string& error) {
    Log::Warning("[Ads] Interstitial display failed: {}", error);
    FinishInterstitial(false);
    LoadInterstitial();
}

void MediationAdsProvider::FinishRewarded(bool success) {
    // Without a held callback there is no show to settle, so a late or repeated ending raises no
    // event and reports nothing.
    if (!rewardedCallback) return;
    AdEvents::Raise(ads.Get(), success ? AdsEventType::RewardedAdCompleted : AdsEventType::RewardedAdCancelled,
                    pendingRewardedPlacement);
    // The member is emptied before the call because the callback may begin another show; clearing
    // it afterwards would erase the new show's callback.
    auto callback = std::move(rewardedCallback);
    rewardedCallback = nullptr;
    rewardedGranted = false;
    callback(success);
}

void MediationAdsProvider::FinishInterstitial(bool success) {
    if (!interstitialCallback) return;
    AdEvents::Raise(ads.Get(), success ? AdsEventType::InterstitialCompleted : AdsEventType::InterstitialFailed,
                    pendingInterstitialPlacement);
    auto callback = std::move(interstitialCallback);
    interstitialCallback = nullptr;
    callback(success);
}

void MediationAdsProvider::StopTimers() {
    rewardedRetry.Stop();
    interstitialRetry.Stop();
    rewardedCloseRoutine.Stop();
}

// --- Impressions ---

void MediationAdsProvider::ReportAdImpression(const AdImpressionInfo* info, const std::string& fallbackFormat,
                                              const std::string& platform, bool unitIdAsName) {
    AdsFeature* feature = ads.Get();
    if (!info || !features || !feature || !feature->adImpressionSink) return;
    AdImpressionReport report;
    report.platform = platform;
    report.format = info->adFormat.empty() ? fallbackFormat : info->adFormat;
    report.source = info->adNetwork;
    // With unitIdAsName false, a unit named "Main" with id "u7" is reported as "Main", and as "u7"
    // if its name is empty; with true it is "u7" either way.
    report.unitName = unitIdAsName || info->adUnitName.empty() ? info->adUnitId : info->adUnitName;
    report.revenueUsd = info->revenueUsd.value_or(0.0);
    // A copy is called, so the sink stays alive even if it replaces or clears the feature's member
    // while running.
    auto sink = feature->adImpressionSink;
    sink(report);
}
