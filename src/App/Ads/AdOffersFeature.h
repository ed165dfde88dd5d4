// The ad deals: a timed button that pops up during unobstructed play with one reward (a share of a resource at the
// vehicle's level, or a kill bonus), a shrinking timer and a claim label. A claim plays a rewarded ad and then
// queues the reward; a player with no-ads claims for free. Nothing is saved: each run starts with the first wait.
// Rule: the wait runs down only during unobstructed play (and, while deals need an ad, while one is ready); from a
// claim until the ad's result no new deal can start, and a deal pays at most once.
#pragma once

#include <limits>
#include <memory>

#include "App/Ads/AdsConfig.h"
#include "App/Data/FeatureSections.h"
#include "App/Features/AppFeature.h"
#include "Engine/Core/Random.h"
#include "Engine/Core/Ref.h"

class AdOfferView;
class AdsFeature;
class RectTransform;

class AdOffersFeature : public VantleBehaviour, public IAppFeature {
public:
    using VantleBehaviour::Initialize;
    static constexpr float DefaultSkippedOfferCooldownSeconds = 30;
    static constexpr float DefaultWatchedOfferCooldownSeconds = 60;
    static constexpr float DefaultSessionStartDelaySeconds = 60;
    static constexpr float MinShare = 0.01f;

    AdOffersFeature();

    // Builds the button under the meta HUD's slot (or the default layer) and sets the first wait.
    void Initialize(IAppFeatureProvider& features) override;
    void Dispose() override;

    // Developer tools: shows a deal at once, whatever its timers and the gameplay check.
    void ForceShowOffer();

    // The weighted choice over the list: none when nothing is eligible.
    const AdOfferDefinition* PickOffer(const std::vector<AdOfferDefinition>* offers);
    bool IsOfferEligible(const AdOfferDefinition* definition) const;
    // The opened reward of a deal; none without the rewards feature.
    std::shared_ptr<OpenedRewardData> BuildReward(const AdOfferDefinition& definition) const;

protected:
    void Tick() override;

private:
    // The tests' view of the deal on screen: its view and its opened reward.
    friend struct AdOffersFeatureProbe;

    void TryShowOffer();
    void OnOfferClaimed();
    void OnOfferExpired();
    void FinishOfferLifecycle();
    PendingRewardPtr BuildPendingReward(std::shared_ptr<OpenedRewardData> reward) const;
    void Grant(const PendingRewardPtr& pending);
    void ScheduleSkipped(const AdsConfig* config);
    void ScheduleWatched(const AdsConfig* config);
    static void StretchToParent(RectTransform& rect);
    AdsFeature* Ads() const;
    const AdsConfig* Config() const;
    bool RequiresAd() const;

    IAppFeatureProvider* features = nullptr;
    Ref<AdOfferView> offerView;
    float cooldown = DefaultSessionStartDelaySeconds;
    bool offerActive = false;
    std::shared_ptr<OpenedRewardData> activeReward;
    Random rng;
};
