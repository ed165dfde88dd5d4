/*
 * Runs one rewarded and one interstitial unit on the second mediation service. Initialize starts
 * the service, and its start report leads to OnStarted, which sets up listeners and the first load
 * per configured format, then finishes initialization. A show passes a readiness test, is recorded
 * through the base class's Begin method and goes to the service, whose callbacks come back through
 * the registered listeners into the base handlers. The pending callback of a format doubles as its
 * busy mark. OnDestroy unhooks the listeners.
 */
#include "App/Ads/SecondMediationAdsSystem.h"

#include <fmt/format.h>

#include "Engine/Core/Log.h"

REGISTER_COMPONENT(SecondMediationAdsSystem);

namespace {
const char* Flag(bool value) { return value ? "True" : "False"; }
}  // namespace

void SecondMediationAdsSystem::Initialize(IAppFeatureProvider& registry, const AdsConfig& settings,
                                          std::function<void(bool)> callback) {
    Keep(registry, settings, std::move(callback));
    // The ids come from config, not from the settings parameter, so Keep must have received the
    // settings first.
    rewardedAdUnitId = config.rewardedAdUnitId;
    interstitialAdUnitId = config.interstitialAdUnitId;
    sdk = &AdMediation::Second();
    Ref<SecondMediationAdsSystem> self(this);
    // The listener is set before Start, so a start reported at once is not missed. The captured
    // handle is tested at call time, so a late report does nothing once the component is gone.
    sdk->SetStartedListener([self] {
        if (self) self->OnStarted();
    });
    sdk->Start();
}

void SecondMediationAdsSystem::OnStarted() {
    sdk->ClearStartedListener();
    initialized = true;
    Log::Info("[Ads] SecondMediation init ok, rewardedUnit={}, interstitialUnit={}", rewardedAdUnitId,
              interstitialAdUnitId);
    // An empty unit id switches the format off: no listeners, no load, and UnitReady stays false,
    // so its shows are refused. Listeners go in before the load, or a quick result would be lost.
    if (!rewardedAdUnitId.empty()) {
        RegisterRewarded();
        LoadRewarded();
    }
    if (!interstitialAdUnitId.empty()) {
        RegisterInterstitial();
        LoadInterstitial();
    }
    // Reports success without waiting for the loads, and also when both unit ids are empty.
    FinishInitialization(true);
}

void SecondMediationAdsSystem::RegisterRewarded() {
    Ref<SecondMediationAdsSystem> self(this);
    SecondMediationRewardedListeners listeners;
    // The unit id argument is ignored in these listeners, since this class uses a single rewarded
    // unit.
    listeners.loaded = [self](const std::string&, const AdImpressionInfo&) {
        if (self) self->OnRewardedLoaded();
    };
    listeners.loadFailed = [self](const std::string&, const std::string& error) {
        if (self) self->OnRewardedLoadFailed(error);
    };
    listeners.displayFailed = [self](const std::string&, const std::string& error, const AdImpressionInfo&) {
        if (self) self->OnRewardedDisplayFailed(error);
    };
    listeners.receivedReward = [self](const std::string&, const AdRewardInfo&, const AdImpressionInfo&) {
        if (self) self->OnRewardGranted();
    };
    listeners.hidden = [self](const std::string&, const AdImpressionInfo&) {
        if (self) self->OnRewardedClosed();
    };
    listeners.revenuePaid = [self](const std::string&, const AdImpressionInfo& info) {
        if (self) self->ReportAdImpression(&info, "rewarded", PlatformLabel, true);
    };
    sdk->SetRewardedListeners(std::move(listeners));
}

void SecondMediationAdsSystem::RegisterInterstitial() {
    Ref<SecondMediationAdsSystem> self(this);
    SecondMediationInterstitialListeners listeners;
    listeners.loaded = [self](const std::string&, const AdImpressionInfo&) {
        if (self) self->OnInterstitialLoaded();
    };
    listeners.loadFailed = [self](const std::string&, const std::string& error) {
        if (self) self->OnInterstitialLoadFailed(error);
    };
    listeners.displayFailed = [self](const std::string&, const std::string& error, const AdImpressionInfo&) {
        if (self) self->OnInterstitialDisplayFailed(error);
    };
    listeners.hidden = [self](const std::string&, const AdImpressionInfo&) {
        if (self) self->OnInterstitialClosed();
    };
    listeners.revenuePaid = [self](const std::string&, const AdImpressionInfo& info) {
        if (self) self->ReportAdImpression(&info, "interstitial", PlatformLabel, true);
    };
    sdk->SetInterstitialListeners(std::move(listeners));
}

void SecondMediationAdsSystem::LoadRewarded() {
    // The guard makes a reload harmless before Initialize has set sdk and for a format without a
    // unit.
    if (sdk && !rewardedAdUnitId.empty()) sdk->LoadRewarded(rewardedAdUnitId);
}

void SecondMediationAdsSystem::LoadInterstitial() {
    if (sdk && !interstitialAdUnitId.empty()) sdk->LoadInterstitial(interstitialAdUnitId);
}

// Leaves out the initialized flag and the busy test, so that a refused show can report the three
// conditions separately.
bool SecondMediationAdsSystem::UnitReady(const std::string& unitId, bool rewarded) const {
    if (!sdk || unitId.empty()) return false;
    return rewarded ? sdk->IsRewardedReady(unitId) : sdk->IsInterstitialReady(unitId);
}

bool SecondMediationAdsSystem::IsRewardedAdReady() const {
    return initialized && !rewardedCallback && UnitReady(rewardedAdUnitId, true);
}

bool SecondMediationAdsSystem::IsInterstitialReady() const {
    return initialized && !interstitialCallback && UnitReady(interstitialAdUnitId, false);
}

void SecondMediationAdsSystem::ShowRewardedAd(const std::string& placement, std::function<void(bool)> callback) {
    if (!IsRewardedAdReady()) {
        // Names the condition that blocked the show: with an ad loaded but another show pending,
        // the text reads "(init=True, ready=True, busy=True)". The callback is passed on here and
        // not moved, and no show state is begun.
        RefuseRewarded(placement,
                       fmt::format("(init={}, ready={}, busy={})", Flag(initialized),
                                   Flag(UnitReady(rewardedAdUnitId, true)), Flag(static_cast<bool>(rewardedCallback))),
                       callback);
        return;
    }
    // The show is recorded before the service is called, so a callback arriving during
    // ShowRewarded already finds it pending.
    BeginRewarded(placement, std::move(callback));
    sdk->ShowRewarded(rewardedAdUnitId, placement);
}

void SecondMediationAdsSystem::ShowInterstitial(const std::string& placement, std::function<void(bool)> callback) {
    if (!IsInterstitialReady()) {
        RefuseInterstitial(
            placement,
            fmt::format("(init={}, ready={}, busy={})", Flag(initialized), Flag(UnitReady(interstitialAdUnitId, false)),
                        Flag(static_cast<bool>(interstitialCallback))),
            callback);
        return;
    }
    BeginInterstitial(placement, std::move(callback));
    sdk->ShowInterstitial(interstitialAdUnitId, placement);
}

// Timers stop first, even when Initialize never ran and sdk is null. The listeners belong to the
// service, which would otherwise keep them after this component.
void SecondMediationAdsSystem::OnDestroy() {
    StopTimers();
    if (!sdk) return;
    sdk->ClearStartedListener();
    sdk->ClearRewardedListeners();
    sdk->ClearInterstitialListeners();
}
