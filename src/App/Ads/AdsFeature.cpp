/*
 * Stands between the app and one ad provider: it loads the settings, creates the provider, wraps
 * its shows in a pause and paces interstitials by play time. A show sets the busy flag and the
 * pause before it reaches the provider, and the wrapped callback undoes both before the caller
 * hears the result. Periodic interstitials go through TryShowInterstitialIfDue, which a spawn
 * event or a closing modal window triggers. The reward tied to a rewarded ad is recorded before
 * the ad starts, so that the next start can recover it if the session breaks off.
 */
#include "App/Ads/AdsFeature.h"

#include <algorithm>
#include <stdexcept>

#include "App/Ads/DummyAdsService.h"
#include "App/Ads/FirstMediationAdsService.h"
#include "App/Ads/SecondMediationAdsSystem.h"
#include "App/Common/AudioFeature.h"
#include "App/Common/ResourcesFeature.h"
#include "App/Common/UserStatsFeature.h"
#include "App/Data/StaticAppData.h"
#include "App/Features/AppFeatureProvider.h"
#include "App/Features/IGameFeature.h"
#include "App/Rewards/EconomyContext.h"
#include "App/Rewards/RewardsFeature.h"
#include "Engine/Assets/Settings.h"
#include "Engine/Core/Log.h"
#include "Engine/Scene/Time.h"
#include "GameCore/GameplayPause.h"
#include "Vantle/Core/Events/SimpleEvent.h"
#include "Vantle/Engine/Ui/UiSplash.h"
#include "Vantle/Engine/Ui/VantleUi.h"
#include "Vantle/Engine/Ui/Windows/ModalWindowsManager.h"

REGISTER_COMPONENT(AdsFeature);

namespace {

[[maybe_unused]] const bool known = (AppFeatureProvider::RegisterKnownType<AdsFeature>(), true);

}  // namespace

namespace AdEvents {

void Raise(AdsFeature* ads, AdsEventType type, const std::string& placement) {
    // Without an ads feature or its messenger the event is dropped, so callers need no check of
    // their own.
    EventMessenger* events = ads ? ads->Events() : nullptr;
    if (events) events->Raise(SimpleEvent<std::string>(type, placement));
}

}  // namespace AdEvents

// --- Policy and gate ---

bool AdsPolicy::HasNoAds() const {
    auto* wallet = features ? features->GetAppFeature<ResourcesFeature>() : nullptr;
    // No wallet reads as not owning no-ads, which leaves ads on.
    return wallet && wallet->GetAmount(ResourceId::NoAds) > 0;
}

// In these three rules a perk needs both its setting and ownership of no-ads. With
// noAdsMakesOffersFree off, for instance, an owner still has to watch an ad for a deal.
bool AdsPolicy::CanShowInterstitial() const { return !(config->noAdsBlocksInterstitial && HasNoAds()); }
bool AdsPolicy::ShouldOfferRequireAd() const { return !(config->noAdsMakesOffersFree && HasNoAds()); }
bool AdsPolicy::CanShowDoubleReward() const { return !(config->noAdsBlocksDoubleReward && HasNoAds()); }

namespace AdsGameplayGate {

bool IsModalWindowOpen() {
    VantleUi* ui = VantleUi::Instance();
    ModalWindowsManager* windows = ui ? ui->Windows() : nullptr;
    return windows && windows->CurrentWindow();
}

// A missing game closes the gate, while a missing rewards or ads feature does not. Since the
// deals' countdown asks here too, an open window, a queued reward or a running ad stops their wait
// as well as the interstitials.
bool IsActiveGameplay(const IAppFeatureProvider* features) {
    if (!features) return false;
    auto* game = features->GetAppFeature<IGameFeature>();
    if (!game || !game->HasGame()) return false;
    if (IsModalWindowOpen()) return false;
    auto* rewards = features->GetAppFeature<RewardsFeature>();
    if (rewards && rewards->HasPendingRewards()) return false;
    auto* ads = features->GetAppFeature<AdsFeature>();
    return !ads || !ads->IsAdFlowBusy();
}

}  // namespace AdsGameplayGate

// --- Life ---

AdsFeature::AdsFeature() = default;
AdsFeature::~AdsFeature() = default;

void AdsFeature::OnCreate() {
    VantleBehaviour::OnCreate();
    // Made at creation, so the messenger already exists when Initialize builds the provider and
    // starts it.
    events = std::make_unique<EventMessenger>();
}

void AdsFeature::Initialize(IAppFeatureProvider& registry) {
    features = &registry;
    if (!VantleBehaviour::Initialize()) return;
    if (auto loaded = Settings::Load<AdsConfig>(AdsConfig::ResourcePath)) {
        config = std::make_unique<AdsConfig>(std::move(*loaded));
    } else {
        Log::Warning("[Ads] AdsConfig.asset not found in Resources - using runtime Dummy defaults.");
        config = std::make_unique<AdsConfig>();
    }
    policy = std::make_unique<AdsPolicy>(features, *config);
    CreateProvider();
    if (adsService)
        adsService->Initialize(registry, *config, [](bool success) {
            if (success)
                Log::Info("[Ads] Initialized");
            else
                Log::Info("[Ads] Initialization failed");
        });
    if (auto* game = registry.GetAppFeature<IGameFeature>(); game && game->Events()) {
        // The messenger is remembered so that Dispose can tell whether the game still has this
        // same one before touching it.
        gameEvents = game->Events();
        gameEvents->AddListener(static_cast<int32_t>(GameEventType::DravikSpawned), this, &AdsFeature::OnDravikSpawned);
    }
    callTick = true;
}

// Each case has to set both adsService and providerComponent: the first is the interface that gets
// called, the second shows whether the component still exists. With only one of them set,
// Provider() would return null.
void AdsFeature::CreateProvider() {
    SceneObject* child = nullptr;
    switch (config->provider) {
        case AdsProvider::FirstMediation: {
            child = SceneObject::Create("FirstMediationAds", &Object());
            auto& provider = child->AddComponent<FirstMediationAdsService>();
            adsService = &provider;
            providerComponent = Ref<Component>(&provider);
            break;
        }
        case AdsProvider::SecondMediation: {
            child = SceneObject::Create("SecondMediationAds", &Object());
            auto& provider = child->AddComponent<SecondMediationAdsSystem>();
            adsService = &provider;
            providerComponent = Ref<Component>(&provider);
            break;
        }
        default: {
            child = SceneObject::Create("DummyAds", &Object());
            auto& provider = child->AddComponent<DummyAdsService>();
            adsService = &provider;
            providerComponent = Ref<Component>(&provider);
            break;
        }
    }
}

// A raw interface pointer cannot show that its component was destroyed, so the Ref is tested
// first. Go through here rather than calling adsService directly.
IAdsService* AdsFeature::Provider() const { return providerComponent ? adsService : nullptr; }

void AdsFeature::Dispose() {
    if (IsDisposed()) return;
    if (gameEvents) {
        // The game feature may have been disposed first, and its messenger with it.
        auto* game = features ? features->GetAppFeature<IGameFeature>() : nullptr;
        if (game && game->Events() == gameEvents)
            gameEvents->RemoveListener(static_cast<int32_t>(GameEventType::DravikSpawned),
                                       EventDelegate::Of(this, &AdsFeature::OnDravikSpawned));
        gameEvents = nullptr;
    }
    // A pause still held is given up at once, whatever its depth. With the depth at 0, a late
    // answer from the provider makes ResumeFromAd return without releasing a second time.
    if (adPauseDepth > 0) {
        GameplayPause::Release(this);
        if (VantleUi* ui = VantleUi::Instance(); ui && ui->Blocker()) ui->Blocker()->UnblockAll(this);
        adPauseDepth = 0;
    }
    VantleBehaviour::Dispose();
    if (events) events->Dispose();
    features = nullptr;
    adsService = nullptr;
    providerComponent = Ref<Component>();
}

// --- Saved state ---

void AdsFeature::LoadData(const UserProgressData& data) {
    auto section = data.GetFeatureProgressData<AdsProgressData>(SectionType);
    if (!section) {
        firstInterstitialShown = false;
        interstitialIntervalAnchor = 0;
        pendingAdRewardIntent.reset();
        unreadAdRewardIntent.reset();
        return;
    }
    // A negative play time is the saved form of "none shown yet". A stored -1 loads with anchor 0,
    // so by the defaults the first interstitial is due at 120 seconds of play; a stored 500 makes
    // the next one due at 680.
    firstInterstitialShown = section->lastInterstitialPlaytimeSeconds >= 0;
    interstitialIntervalAnchor = firstInterstitialShown ? section->lastInterstitialPlaytimeSeconds : 0;
    pendingAdRewardIntent = section->pendingAdRewardIntent ? section->pendingAdRewardIntent->MakeClone() : nullptr;
    // Carried through untouched: SaveData writes it back as it was loaded, until a new rewarded ad
    // with an intent discards it.
    unreadAdRewardIntent = section->unreadIntent;
}

void AdsFeature::SaveData(UserProgressData& data) {
    auto section = std::make_shared<AdsProgressData>();
    section->type = SectionType;
    section->lastInterstitialPlaytimeSeconds = firstInterstitialShown ? interstitialIntervalAnchor : -1;
    section->pendingAdRewardIntent = pendingAdRewardIntent ? pendingAdRewardIntent->MakeClone() : nullptr;
    section->unreadIntent = unreadAdRewardIntent;
    data.SetFeatureProgressData(SectionType, section);
}

void AdsFeature::OnAppInitialized() {
    if (!pendingAdRewardIntent) return;
    // Taken out of the member before it is queued, so a later save no longer holds it and the same
    // reward is not recovered twice.
    PendingRewardPtr intent = std::move(pendingAdRewardIntent);
    pendingAdRewardIntent.reset();
    Log::Warning("[Ads] Recovering rewarded-ad reward left pending from a previous session (placement={})",
                 intent->adPlacement);
    auto* rewards = features ? features->GetAppFeature<RewardsFeature>() : nullptr;
    // An intent whose reward opened to nothing cannot be queued; it is dropped rather than thrown on every start.
    // The record goes as it stands, with the entries it carries unread.
    if (rewards && intent->reward && !intent->reward->items.empty()) rewards->AddPendingReward(intent);
    // Marked even when the reward was dropped, because the cleared intent has to reach the save as
    // well.
    MarkChanged(true);
}

void AdsFeature::MarkChanged(bool important) const {
    if (features) EconomyContext::MarkChanged(*features, important);
}

// --- Provider answers ---

bool AdsFeature::isAdsInitialized() const {
    IAdsService* provider = Provider();
    return provider && provider->isAdsInitialized();
}

void AdsFeature::Initialize(IAppFeatureProvider&, const AdsConfig&, std::function<void(bool)>) {
    throw std::logic_error(
        "AdsFeature is not an ad provider: Initialize(features, config, callback) is not implemented");
}

bool AdsFeature::IsRewardedAdReady() const {
    IAdsService* provider = Provider();
    return provider && provider->IsRewardedAdReady();
}

bool AdsFeature::IsInterstitialReady() const {
    // Unlike the rewarded check, this one asks the policy first, so an owner of no-ads can get
    // false while the provider has an interstitial loaded.
    if (!policy || !policy->CanShowInterstitial()) return false;
    IAdsService* provider = Provider();
    return provider && provider->IsInterstitialReady();
}

// --- Shows ---

void AdsFeature::ShowRewardedAd(const std::string& placement, std::function<void(bool)> callback) {
    IAdsService* provider = Provider();
    // This answer comes before the busy flag and the pause are set, so there is nothing to undo.
    if (!provider) {
        if (callback) callback(false);
        return;
    }
    if (!provider->isAdsInitialized()) Log::Warning("[Ads] Ads not initialized");
    // Both are set before the provider is called, because it may answer inside the call. Set
    // afterwards, they would outlast that answer and leave the game paused.
    adFlowBusy = true;
    PauseForAd();
    Ref<AdsFeature> self(this);
    provider->ShowRewardedAd(placement, [self, callback = std::move(callback)](bool success) {
        if (AdsFeature* ads = self.Get()) {
            // Only a successful ad is stamped; InRewardedCooldown measures from this moment to
            // keep interstitials away.
            if (success) ads->lastSuccessfulRewardedRealtime = Time::UnscaledNow();
            ads->adFlowBusy = false;
            ads->ResumeFromAd();
        }
        // Called after the flag and the pause are undone, so the caller may start another show
        // from here. It also runs when this feature is already gone.
        if (callback) callback(success);
    });
}

void AdsFeature::ShowRewardedAdForReward(const std::string& placement, PendingRewardPtr intent,
                                         std::function<void(bool)> callback) {
    // Recorded and marked as an important change before the ad begins. If the app closes during
    // the ad and the record was saved, OnAppInitialized finds it at the next start and queues the
    // reward.
    pendingAdRewardIntent = std::move(intent);
    unreadAdRewardIntent.reset();
    MarkChanged(true);
    Ref<AdsFeature> self(this);
    ShowRewardedAd(placement, [self, callback = std::move(callback)](bool success) {
        if (AdsFeature* ads = self.Get()) {
            // Cleared on success and failure alike, since paying is the callback's task. An intent
            // left here after a success would be paid a second time at the next start.
            ads->pendingAdRewardIntent.reset();
            ads->MarkChanged(true);
        }
        if (callback) callback(success);
    });
}

void AdsFeature::ShowInterstitial(const std::string& placement, std::function<void(bool)> callback) {
    IAdsService* provider = Provider();
    // The policy is asked here too, because ForceShowInterstitial comes straight to this method
    // without the checks of the periodic path.
    if (!policy || !policy->CanShowInterstitial() || !provider) {
        if (callback) callback(false);
        return;
    }
    adFlowBusy = true;
    PauseForAd();
    Ref<AdsFeature> self(this);
    provider->ShowInterstitial(placement, [self, callback = std::move(callback)](bool success) {
        if (AdsFeature* ads = self.Get()) {
            ads->adFlowBusy = false;
            ads->ResumeFromAd();
        }
        if (callback) callback(success);
    });
}

// Passes over the pacing and the gameplay gate and leaves the interval anchor where it was. The
// no-ads policy can still refuse the show.
void AdsFeature::ForceShowInterstitial() { ShowInterstitial(AdPlacementId::InterstitialPeriodic, nullptr); }

void AdsFeature::LaunchTestSuite() {
    AdsProvider provider = config ? config->provider : AdsProvider::Dummy;
    if (provider == AdsProvider::FirstMediation) {
        // The cast gives null when the provider is gone, and the request is then ignored.
        if (auto* first = dynamic_cast<FirstMediationAdsService*>(Provider())) first->LaunchTestSuite();
    } else if (provider == AdsProvider::SecondMediation) {
        AdMediation::Second().ShowMediationDebugger();
    } else {
        Log::Warning("[Ads] Test Suite requires the FirstMediation or SecondMediation provider");
    }
}

// --- Interstitial pacing ---

float AdsFeature::PlayTime() const {
    auto* stats = features ? features->GetAppFeature<UserStatsFeature>() : nullptr;
    return stats ? static_cast<float>(stats->playTime) : 0.0f;
}

float AdsFeature::SessionTime() const {
    auto* stats = features ? features->GetAppFeature<UserStatsFeature>() : nullptr;
    // Without stats this reads 0, so any positive session grace holds periodic interstitials back.
    return stats ? static_cast<float>(stats->sessionTime) : 0.0f;
}

bool AdsFeature::InterstitialDue() const {
    // By the defaults the first show needs 120 seconds of play and later ones 180 since the last:
    // shown at 130, the next is due at 310. An interval set to 10 is raised to 30, but the first
    // wait has no such floor.
    float required = firstInterstitialShown
                         ? std::max(config->interstitialIntervalSeconds, AdsConfig::MinInterstitialIntervalSeconds)
                         : config->firstInterstitialPlaytimeSeconds;
    return PlayTime() - interstitialIntervalAnchor >= required;
}

bool AdsFeature::InRewardedCooldown() const {
    // A negative stamp means no rewarded ad has succeeded yet. The stamp is not saved, so the
    // cooldown ends with the run. It counts real time: after a success at 1000 seconds and a
    // cooldown of 300, shows are held until 1300.
    if (lastSuccessfulRewardedRealtime < 0) return false;
    double cooldown = std::max(0.0f, config->interstitialCooldownAfterRewardedSeconds);
    return Time::UnscaledNow() - lastSuccessfulRewardedRealtime < cooldown;
}

void AdsFeature::TryShowInterstitialIfDue() {
    if (!policy || !config) return;
    if (!policy->CanShowInterstitial() || !AdsGameplayGate::IsActiveGameplay(features) || offerVisible) return;
    if (SessionTime() < config->interstitialSessionGraceSeconds) return;
    if (!InterstitialDue()) return;
    if (InRewardedCooldown()) return;
    if (!IsInterstitialReady()) return;
    float previousAnchor = interstitialIntervalAnchor;
    bool previousShown = firstInterstitialShown;
    // The slot is taken before the show, so another trigger during the ad finds nothing due, and a
    // save made meanwhile already counts this one. The old values travel in the callback in case
    // the show fails.
    interstitialIntervalAnchor = PlayTime();
    firstInterstitialShown = true;
    MarkChanged(true);
    Ref<AdsFeature> self(this);
    ShowInterstitial(AdPlacementId::InterstitialPeriodic, [self, previousAnchor, previousShown](bool success) {
        AdsFeature* ads = self.Get();
        if (success || !ads) return;
        // A failed show gives the slot back, so the next check may try again.
        ads->interstitialIntervalAnchor = previousAnchor;
        ads->firstInterstitialShown = previousShown;
        ads->MarkChanged(false);
    });
}

// Play time alone does not start a periodic interstitial: it makes one due, and the next spawn
// event or window closing asks for it.
void AdsFeature::OnDravikSpawned(const IEvent&) { TryShowInterstitialIfDue(); }

void AdsFeature::Tick() {
    bool modalOpen = AdsGameplayGate::IsModalWindowOpen();
    // Reacts to the change from open to closed since the last tick, so it asks once per closing. A
    // window that opens and closes between two ticks goes unnoticed.
    if (modalWasOpen && !modalOpen) TryShowInterstitialIfDue();
    modalWasOpen = modalOpen;
}

// --- The ad pause ---

void AdsFeature::PauseForAd() {
    // The first pause acts and the last resume undoes it. Two overlapping shows take the depth
    // through 1, 2, 1 and 0, so the game is held at the first 1 and let go at 0.
    if (++adPauseDepth != 1) return;
    GameplayPause::Acquire(this, false);
    if (auto* audio = features ? features->GetAppFeature<AudioFeature>() : nullptr) audio->PauseAllAudio();
    if (auto* stats = features ? features->GetAppFeature<UserStatsFeature>() : nullptr) stats->SetAdPaused(true);
    if (VantleUi* ui = VantleUi::Instance(); ui && ui->Blocker()) ui->Blocker()->Block(this);
}

void AdsFeature::ResumeFromAd() {
    // A resume without a matching pause is ignored. If the depth fell to -1, the next PauseForAd
    // would raise it to 0 rather than 1 and pause nothing.
    if (adPauseDepth <= 0) return;
    if (--adPauseDepth != 0) return;
    GameplayPause::Release(this);
    if (auto* audio = features ? features->GetAppFeature<AudioFeature>() : nullptr) audio->ResumeAllAudio();
    if (auto* stats = features ? features->GetAppFeature<UserStatsFeature>() : nullptr) stats->SetAdPaused(false);
    if (VantleUi* ui = VantleUi::Instance(); ui && ui->Blocker()) ui->Blocker()->UnblockAll(this);
}
