/*
 * Connects the callbacks of the mediation service to the show and load bookkeeping of the base
 * class. Initialize registers the start listeners and starts the service; only a successful start
 * creates the ad objects, which begin loading at once. A show checks its ad object, records itself
 * in the base class and then displays the ad, and the ad's listeners later settle that show and
 * load the next ad. Every listener holds a Ref to this component and does nothing once the
 * component is gone.
 */
#include "App/Ads/FirstMediationAdsService.h"

#include <fmt/format.h>

#include "Engine/Core/Log.h"

REGISTER_COMPONENT(FirstMediationAdsService);

namespace {
const char* Flag(bool value) { return value ? "True" : "False"; }
}  // namespace

void FirstMediationAdsService::Initialize(IAppFeatureProvider& registry, const AdsConfig& settings,
                                          std::function<void(bool)> callback) {
    // Comes before the key check because FinishInitialization hands its result to the callback
    // stored here; otherwise a missing key would go unreported.
    Keep(registry, settings, std::move(callback));
    if (config.firstMediationAppKey.empty()) {
        Log::Warning("[Ads] FirstMediation app key missing - init skipped");
        FinishInitialization(false);
        return;
    }
    sdk = &AdMediation::First();
    Ref<FirstMediationAdsService> self(this);
    // The listeners are set before Start, so a result that arrives during that call is not missed.
    sdk->SetStartListeners({[self] {
                                if (self) self->OnStarted();
                            },
                            [self](const std::string& error) {
                                if (self) self->OnStartFailed(error);
                            }});
    sdk->Start(config.firstMediationAppKey);
}

void FirstMediationAdsService::OnStarted() {
    sdk->ClearStartListeners();
    // Set before FinishInitialization, so a start callback that asks isAdsInitialized already gets
    // true. The ad objects exist by then too, although their loads may still be running.
    initialized = true;
    Log::Info("[Ads] FirstMediation init ok, rewardedUnit={}, interstitialUnit={}", config.rewardedAdUnitId,
              config.interstitialAdUnitId);
    CreateAdObjects();
    FinishInitialization(true);
}

void FirstMediationAdsService::OnStartFailed(const std::string& error) {
    sdk->ClearStartListeners();
    Log::Warning("[Ads] FirstMediation init failed: {}", error);
    FinishInitialization(false);
}

// An empty unit id leaves that format without an ad object: its ready check stays false, its shows
// are refused and its loads do nothing, while the other format works as usual.
void FirstMediationAdsService::CreateAdObjects() {
    Ref<FirstMediationAdsService> self(this);
    if (!config.rewardedAdUnitId.empty()) {
        rewardedAd = sdk->CreateRewardedAd(config.rewardedAdUnitId);
        FirstMediationAdListeners listeners;
        listeners.loaded = [self] {
            if (self) self->OnRewardedLoaded();
        };
        listeners.loadFailed = [self](const std::string& error) {
            if (self) self->OnRewardedLoadFailed(error);
        };
        listeners.displayFailed = [self](const AdImpressionInfo&, const std::string& error) {
            if (self) self->OnRewardedDisplayFailed(error);
        };
        listeners.closed = [self](const AdImpressionInfo&) {
            if (self) self->OnRewardedClosed();
        };
        // Displaying an ad only reports the impression; the show stays open until it closes or
        // fails to display. The last argument, false, makes the report prefer the unit's name over
        // its id.
        listeners.displayed = [self](const AdImpressionInfo& info) {
            if (self) self->ReportAdImpression(&info, "rewarded", PlatformLabel, false);
        };
        // The grant only sets a flag. The caller gets its result when the ad closes, so a grant
        // alone never ends the show.
        listeners.rewarded = [self](const AdImpressionInfo&, const AdRewardInfo&) {
            if (self) self->OnRewardGranted();
        };
        // Listeners go in before the first Load, so an early load result still reaches the
        // back-off logic.
        rewardedAd->SetListeners(std::move(listeners));
        rewardedAd->Load();
    }
    if (!config.interstitialAdUnitId.empty()) {
        interstitialAd = sdk->CreateInterstitialAd(config.interstitialAdUnitId);
        FirstMediationAdListeners listeners;
        listeners.loaded = [self] {
            if (self) self->OnInterstitialLoaded();
        };
        listeners.loadFailed = [self](const std::string& error) {
            if (self) self->OnInterstitialLoadFailed(error);
        };
        listeners.displayFailed = [self](const AdImpressionInfo&, const std::string& error) {
            if (self) self->OnInterstitialDisplayFailed(error);
        };
        listeners.closed = [self](const AdImpressionInfo&) {
            if (self) self->OnInterstitialClosed();
        };
        listeners.displayed = [self](const AdImpressionInfo& info) {
            if (self) self->ReportAdImpression(&info, "interstitial", PlatformLabel, false);
        };
        interstitialAd->SetListeners(std::move(listeners));
        interstitialAd->Load();
    }
}

void FirstMediationAdsService::LoadRewarded() {
    if (rewardedAd) rewardedAd->Load();
}

void FirstMediationAdsService::LoadInterstitial() {
    if (interstitialAd) interstitialAd->Load();
}

bool FirstMediationAdsService::IsRewardedAdReady() const {
    // A held callback means a show is running, so the format counts as not ready until that show
    // is settled, even if the ad object says it is ready.
    return initialized && rewardedAd && !rewardedCallback && rewardedAd->IsReady();
}

bool FirstMediationAdsService::IsInterstitialReady() const {
    return initialized && interstitialAd && !interstitialCallback && interstitialAd->IsReady();
}

std::string FirstMediationAdsService::Reasons(const IFirstMediationAd* ad, bool held) const {
    return fmt::format("(init={}, adObject={}, ready={}, busy={})", Flag(initialized), Flag(ad != nullptr),
                       Flag(ad && ad->IsReady()), Flag(held));
}

void FirstMediationAdsService::ShowRewardedAd(const std::string& placement, std::function<void(bool)> callback) {
    // A second show must stop here: going on would overwrite the held callback, and the first
    // caller would never get its result.
    if (rewardedCallback || !rewardedAd || !rewardedAd->IsReady()) {
        RefuseRewarded(placement, Reasons(rewardedAd.get(), static_cast<bool>(rewardedCallback)), callback);
        return;
    }
    // The show is recorded before Show is called. If the display fails inside that call,
    // FinishRewarded needs the held callback to report false; recorded afterwards, the show would
    // stay held with nothing left to settle it.
    BeginRewarded(placement, std::move(callback));
    rewardedAd->Show(placement);
}

void FirstMediationAdsService::ShowInterstitial(const std::string& placement, std::function<void(bool)> callback) {
    if (interstitialCallback || !interstitialAd || !interstitialAd->IsReady()) {
        RefuseInterstitial(placement, Reasons(interstitialAd.get(), static_cast<bool>(interstitialCallback)), callback);
        return;
    }
    BeginInterstitial(placement, std::move(callback));
    interstitialAd->Show(placement);
}

void FirstMediationAdsService::LaunchTestSuite() { Log::Warning("[Ads] Test Suite is debug-only"); }

// Timers stop first, so no delayed load reaches an ad object that is being taken down. The sdk
// pointer is null when the app key was missing, hence the test.
void FirstMediationAdsService::OnDestroy() {
    StopTimers();
    if (sdk) sdk->ClearStartListeners();
    // The loop goes over pointers to the members, so that reset empties the members themselves.
    for (auto* ad : {&rewardedAd, &interstitialAd}) {
        if (!*ad) continue;
        (*ad)->ClearListeners();
        (*ad)->Destroy();
        ad->reset();
    }
}
