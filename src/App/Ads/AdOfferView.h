// The on-screen ad-deal button: one reward item, a timer bar that shrinks over the deal's life, and a claim label
// that reads "watch" with an ad icon or "claim" with a free tag. It counts down on real time, so it also runs out
// while play is paused.
// Rule: a showing ends once, by a claim or by running out; each handler is called at most once per showing.
#pragma once

#include <functional>
#include <memory>

#include "App/Data/RewardData.h"
#include "Engine/Core/Ref.h"
#include "Vantle/Engine/Ui/UiElement.h"

class Button;
class IAppFeatureProvider;
class Label;
class RewardItemView;
class Tween;
class UiImage;

class AdOfferView : public UiElement {
public:
    using UiElement::Initialize;
    static constexpr float MinLifetimeSeconds = 1;
    static constexpr float ShowSeconds = 0.25f;

    void Describe(Fields& fields) override;

    // Keeps the registry, initialises the element and its reward item, binds the claim button.
    void Init(IAppFeatureProvider& features);
    // Puts a deal on screen for the lifetime (at least a second).
    void Show(const std::shared_ptr<OpenedRewardData>& reward, float lifetimeSeconds, bool freeClaim,
              std::function<void()> onClaim, std::function<void()> onExpired);
    // Takes the deal off screen at once; no handler is called.
    void HideImmediate();
    void OnClaimTap();
    void Dispose() override;

    Ref<Button> claimButton;
    Ref<UiImage> timerFill;
    Ref<RewardItemView> rewardItem;
    Ref<Label> claimLabel;
    Ref<SceneObject> adIcon;
    Ref<SceneObject> freeText;

protected:
    void Tick() override;

private:
    void UpdateTimerVisual();
    void StopAnimation();

    IAppFeatureProvider* features = nullptr;
    std::function<void()> onClaim;
    std::function<void()> onExpired;
    float lifetime = MinLifetimeSeconds;
    float remaining = 0;
    bool claimed = true;
    Ref<Tween> showTween;
};
