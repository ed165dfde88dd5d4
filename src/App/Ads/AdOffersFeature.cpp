/*
 * Runs the cycle of timed deals: wait, pick an offer by weight, show it, settle the claim or
 * expiry, then set the next wait. Tick drains one shared cooldown, TryShowOffer opens the reward
 * and gives the view two callbacks, and both endings pass through FinishOfferLifecycle. The
 * offerActive flag stops the countdown while a deal is on screen, and activeReward keeps the
 * opened reward so that a claim pays what was shown.
 */
#include "App/Ads/AdOffersFeature.h"

#include <cmath>
#include <limits>

#include "App/Ads/AdOfferView.h"
#include "App/Ads/AdsFeature.h"
#include "App/Common/IMarketPrices.h"
#include "App/Features/AppFeatureProvider.h"
#include "App/Features/IGameFeature.h"
#include "App/MetaUi/MetaUiFeature.h"
#include "App/Rewards/EconomyContext.h"
#include "App/Rewards/RewardsFeature.h"
#include "Engine/Core/Log.h"
#include "Engine/Scene/Time.h"
#include "GameCore/UiTemplateConfig.h"
#include "Vantle/Engine/Ui/VantleUi.h"

REGISTER_COMPONENT(AdOffersFeature);

namespace {

[[maybe_unused]] const bool known = (AppFeatureProvider::RegisterKnownType<AdOffersFeature>(), true);

}  // namespace

AdOffersFeature::AdOffersFeature() : rng(Random::Shared().NextUInt()) {}

void AdOffersFeature::Initialize(IAppFeatureProvider& registry) {
    features = &registry;
    if (!VantleBehaviour::Initialize()) return;
    auto source = EconomyContext::UiTemplate(registry, UiKeys::AdOfferButton);
    RectTransform* parent = nullptr;
    if (auto* meta = registry.GetAppFeature<MetaUiFeature>()) parent = meta->AdOfferSlot();
    if (!parent)
        if (VantleUi* ui = VantleUi::Instance()) parent = ui->GetLayer(UiLayerId::Default);
    // Without a template the view stays null, and that is enough to switch deals off: Tick,
    // ForceShowOffer and TryShowOffer all test offerView.
    AdOfferView* view = source ? UiElement::Create<AdOfferView>(source.get(), parent, false, true) : nullptr;
    if (view) {
        view->Init(registry);
        if (RectTransform* rect = view->Rect()) StretchToParent(*rect);
        view->Object().SetActive(false);
        offerView = Ref<AdOfferView>(view);
    } else {
        Log::Warning("[Ads] AdOfferButton prefab missing - timed offers disabled.");
    }
    const AdsConfig* config = Config();
    cooldown = config ? config->offerSessionStartDelaySeconds : DefaultSessionStartDelaySeconds;
    callTick = true;
}

void AdOffersFeature::Dispose() {
    if (IsDisposed()) return;
    // Disposing the view drops its handlers without calling them, so a deal still on screen ends
    // unpaid.
    if (offerView) offerView->Dispose();
    offerView = Ref<AdOfferView>();
    features = nullptr;
    VantleBehaviour::Dispose();
}

AdsFeature* AdOffersFeature::Ads() const { return features ? features->GetAppFeature<AdsFeature>() : nullptr; }

const AdsConfig* AdOffersFeature::Config() const {
    AdsFeature* ads = Ads();
    return ads ? ads->Config() : nullptr;
}

bool AdOffersFeature::RequiresAd() const {
    AdsFeature* ads = Ads();
    const AdsPolicy* policy = ads ? ads->Policy() : nullptr;
    // A missing policy counts as needing an ad, so the absence of the ads feature does not turn
    // deals into free ones.
    return !policy || policy->ShouldOfferRequireAd();
}

void AdOffersFeature::StretchToParent(RectTransform& rect) {
    rect.SetAnchors(Vec2(0), Vec2(1));
    rect.SetPivot(Vec2(0.5f));
    rect.Stretch();
    rect.Object().SetLocalScale(Vec3(1));
}

// --- The countdown ---

void AdOffersFeature::Tick() {
    if (!offerView || !Config() || offerActive) return;
    if (!AdsGameplayGate::IsActiveGameplay(features)) return;
    // Ads() needs no null test here, because Config() above returns null when the ads feature is
    // absent.
    if (RequiresAd() && !Ads()->IsRewardedAdReady()) return;
    cooldown -= Time::UnscaledDelta();
    if (cooldown <= 0) TryShowOffer();
}

// Skips the wait, the gameplay check and the ad-ready check, but the offer must still be eligible.
// When none is, TryShowOffer sets the skipped wait instead.
void AdOffersFeature::ForceShowOffer() {
    if (!offerView || offerActive) return;
    cooldown = 0;
    TryShowOffer();
}

void AdOffersFeature::TryShowOffer() {
    const AdsConfig* config = Config();
    const AdOfferDefinition* chosen = PickOffer(config ? &config->offers : nullptr);
    activeReward = chosen ? BuildReward(*chosen) : nullptr;
    // Finding nothing to show counts as a skipped deal. Restarting the wait keeps Tick from
    // repeating the whole choice on the next frame.
    if (!activeReward || activeReward->items.empty() || !offerView) {
        activeReward.reset();
        ScheduleSkipped(config);
        return;
    }
    offerActive = true;
    // While a deal is marked visible, AdsFeature holds back its periodic interstitials;
    // FinishOfferLifecycle lifts the mark.
    if (AdsFeature* ads = Ads()) ads->SetOfferVisible(true);
    Ref<AdOffersFeature> self(this);
    offerView->Show(
        activeReward, config ? config->offerLifetimeSeconds : 0, !RequiresAd(),
        [self] {
            if (self) self->OnOfferClaimed();
        },
        [self] {
            if (self) self->OnOfferExpired();
        });
}

// --- Choice and reward ---

const AdOfferDefinition* AdOffersFeature::PickOffer(const std::vector<AdOfferDefinition>* offers) {
    if (!offers || offers->empty()) return nullptr;
    // The sum is 64-bit because several large int weights could overflow an int; it is capped only
    // for the roll. With weights 3, 0 and 5 the total is 8: a roll of 4 leaves 1 after the first
    // offer, passes over the second and falls to -4 at the third, which is chosen.
    int64_t total = 0;
    for (const AdOfferDefinition& offer : *offers)
        if (IsOfferEligible(&offer)) total += offer.weight;
    if (total <= 0) return nullptr;
    int64_t r = rng.Range(0, static_cast<int>(std::min<int64_t>(total, std::numeric_limits<int>::max())));
    const AdOfferDefinition* last = nullptr;
    for (const AdOfferDefinition& offer : *offers) {
        if (!IsOfferEligible(&offer)) continue;
        last = &offer;
        r -= offer.weight;
        if (r < 0) return &offer;
    }
    // Reached when the roll is not used up, for example if an offer stops being eligible between
    // the two passes. The last eligible offer stands in, or null if none is left.
    return last;
}

bool AdOffersFeature::IsOfferEligible(const AdOfferDefinition* definition) const {
    if (!definition || definition->weight <= 0 || !features) return false;
    if (definition->rewardKind == AdOfferRewardKind::KillBonus) {
        auto* game = features->GetAppFeature<IGameFeature>();
        float amount = 0;
        // The percent gets the same floor as in BuildReward, so the amount tested here is worked
        // out from the same inputs as the amount paid.
        return game &&
               game->TryComputeKillBonusAmount(definition->killBonusStat,
                                               std::max(definition->killBonusPercent, MinShare), amount) &&
               amount > 0;
    }
    return EconomyContext::IsResourceAvailable(*features, definition->resourceId);
}

std::shared_ptr<OpenedRewardData> AdOffersFeature::BuildReward(const AdOfferDefinition& definition) const {
    auto* rewards = features ? features->GetAppFeature<RewardsFeature>() : nullptr;
    if (!rewards) return nullptr;
    RewardPtr reward;
    if (definition.rewardKind == AdOfferRewardKind::KillBonus) {
        auto bonus = std::make_shared<KillBonusRewardData>();
        bonus->stat = definition.killBonusStat;
        bonus->percent = std::max(definition.killBonusPercent, MinShare);
        auto* game = features->GetAppFeature<IGameFeature>();
        float amount = 0;
        if (!game || !game->TryComputeKillBonusAmount(bonus->stat, bonus->percent, amount)) amount = 0;
        bonus->amount = amount;
        reward = bonus;
    } else {
        auto* market = features->GetAppFeature<IMarketPrices>();
        float base = market ? static_cast<float>(market->GetDynamicResourceAmount(definition.resourceId)) : 0.0f;
        // With a multiplier of 0.25, a market amount of 14 gives 3.5, which rounds to 4. Without a
        // market the base is 0, and the floor of 1 below still pays one unit.
        float amount = std::nearbyint(std::max(definition.amountMultiplier, MinShare) * base);
        auto resource = std::make_shared<ResourceRewardData>();
        resource->itemId = definition.resourceId;
        resource->value = std::max(1, static_cast<int32_t>(amount));
        reward = resource;
    }
    return rewards->OpenReward(reward.get(), nullptr);
}

// --- Claim and expiry ---

void AdOffersFeature::OnOfferClaimed() {
    // Taken out first, because FinishOfferLifecycle resets activeReward.
    std::shared_ptr<OpenedRewardData> reward = std::move(activeReward);
    if (offerView) offerView->HideImmediate();
    FinishOfferLifecycle();
    // Subtracting a frame's time from the largest float leaves it unchanged, so Tick cannot wear
    // this wait down. The paths below, or the ad's answer, replace it with a real one.
    cooldown = std::numeric_limits<float>::max();  // no deal starts before this claim is settled
    const AdsConfig* config = Config();
    if (!reward) {
        ScheduleSkipped(config);
        return;
    }
    PendingRewardPtr pending = BuildPendingReward(reward);
    AdsFeature* ads = Ads();
    if (RequiresAd() && ads) {
        Ref<AdOffersFeature> self(this);
        // The lambda keeps its own hold on pending, since AdsFeature lets go of its intent before
        // it calls back. The answer can arrive inside this call, as it does with false when there
        // is no provider.
        ads->ShowRewardedAdForReward(AdPlacementId::AdDeal, pending, [self, pending](bool success) {
            AdOffersFeature* offers = self.Get();
            if (!offers) return;
            if (success) {
                offers->Grant(pending);
                offers->ScheduleWatched(offers->Config());
            } else {
                Log::Warning("[Ads] AdDeal rewarded ad failed/cancelled - offer reward not granted");
                offers->ScheduleSkipped(offers->Config());
            }
        });
        return;
    }
    if (RequiresAd()) {
        // Deals that need an ad pay nothing without the ads feature.
        ScheduleSkipped(config);
        return;
    }
    Grant(pending);
    ScheduleWatched(config);
}

void AdOffersFeature::OnOfferExpired() {
    // The view has already hidden itself when it reports expiry; hiding it again changes nothing.
    if (offerView) offerView->HideImmediate();
    FinishOfferLifecycle();
    ScheduleSkipped(Config());
}

void AdOffersFeature::FinishOfferLifecycle() {
    activeReward.reset();
    offerActive = false;
    if (AdsFeature* ads = Ads()) ads->SetOfferVisible(false);
}

PendingRewardPtr AdOffersFeature::BuildPendingReward(std::shared_ptr<OpenedRewardData> reward) const {
    const AdsConfig* config = Config();
    auto pending = std::make_shared<PendingRewardData>();
    pending->reward = std::move(reward);
    pending->addToUser = true;
    // Without settings the doubling offer stays off.
    pending->allowDoubleByAd = config && config->offersAllowDoubleByAd;
    pending->adPlacement = AdPlacementId::RewardPopupDouble;
    return pending;
}

void AdOffersFeature::Grant(const PendingRewardPtr& pending) {
    auto* rewards = features ? features->GetAppFeature<RewardsFeature>() : nullptr;
    // A reward that opened to nothing is dropped here, yet the caller still sets the longer
    // watched wait.
    if (!rewards || !pending || !pending->reward || pending->reward->items.empty()) return;
    rewards->AddPendingReward(pending->reward, pending->addToUser, nullptr, pending->allowDoubleByAd,
                              pending->adPlacement);
}

void AdOffersFeature::ScheduleSkipped(const AdsConfig* config) {
    cooldown = config ? config->offerSkippedCooldownSeconds : DefaultSkippedOfferCooldownSeconds;
}

void AdOffersFeature::ScheduleWatched(const AdsConfig* config) {
    cooldown = config ? config->offerWatchedCooldownSeconds : DefaultWatchedOfferCooldownSeconds;
}
