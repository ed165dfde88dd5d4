/*
 * Puts one deal on screen, drains its timer bar and ends it by a tap, by running out or by being
 * hidden. Init binds the tap, Show arms a fresh showing, and Tick spends the remaining time. The
 * claimed flag ties these together: Show clears it, and a tap, expiry or HideImmediate sets it, so
 * whichever comes first shuts out the others.
 */
#include "App/Ads/AdOfferView.h"

#include <algorithm>

#include "App/Features/AppFeatureProvider.h"
#include "App/Rewards/EconomyContext.h"
#include "App/Rewards/RewardView.h"
#include "Engine/Animation/Tween.h"
#include "Engine/Scene/Time.h"
#include "Engine/Ui/Control.h"
#include "Engine/Ui/Graphic.h"
#include "Engine/Ui/Label.h"
#include "GameCore/Loc.h"

REGISTER_COMPONENT(AdOfferView);

void AdOfferView::Describe(Fields& fields) {
    fields("claimButton", claimButton)("timerFill", timerFill)("rewardItem", rewardItem)("claimLabel", claimLabel)(
        "adIcon", adIcon)("freeText", freeText);
}

void AdOfferView::Init(IAppFeatureProvider& registry) {
    features = &registry;
    if (!UiElement::Initialize()) return;
    if (rewardItem) rewardItem->Initialize(EconomyContext::ViewsPool(registry));
    if (claimButton) claimButton->onClick.Subscribe(this, &AdOfferView::OnClaimTap);
}

void AdOfferView::Show(const std::shared_ptr<OpenedRewardData>& reward, float lifetimeSeconds, bool freeClaim,
                       std::function<void()> claimHandler, std::function<void()> expiredHandler) {
    onClaim = std::move(claimHandler);
    onExpired = std::move(expiredHandler);
    claimed = false;
    // The floor keeps the division in UpdateTimerVisual away from zero: a lifetime of 0 becomes 1
    // second, while 25 stays 25.
    lifetime = std::max(lifetimeSeconds, MinLifetimeSeconds);
    remaining = lifetime;
    if (claimButton) claimButton->SetInteractable(true);
    if (reward && !reward->items.empty() && rewardItem && features) {
        rewardItem->ResetObject();
        RewardView::ApplyReward(*rewardItem, *reward->items.front(), *features);
    }
    if (claimLabel)
        Loc::Apply(claimLabel.Get(), [freeClaim] { return Loc::Get(freeClaim ? "ui/ads/claim" : "ui/ads/watch"); });
    if (adIcon) adIcon->SetActive(!freeClaim);
    if (freeText) freeText->SetActive(freeClaim);
    Object().SetActive(true);
    callTick = true;
    // A tween left from an earlier showing is killed before the scale is reset, or two tweens
    // would drive the same scale.
    StopAnimation();
    Object().SetLocalScale(Vec3(0));
    Tween& grow = Tween::Scale(&Object(), 1.0f, ShowSeconds).SetEase(Ease::OutBack).SetUnscaled().SetOwner(this);
    showTween = Ref<Tween>(&grow);
    UpdateTimerVisual();
}

void AdOfferView::Tick() {
    if (claimed || !Object().ActiveInHierarchy()) return;
    remaining -= Time::UnscaledDelta();
    UpdateTimerVisual();
    if (remaining > 0) return;
    claimed = true;
    // Moved to a local because HideImmediate empties both members. The call comes last, so a
    // handler that shows the next deal does not have it hidden again here.
    auto expired = std::move(onExpired);
    HideImmediate();
    if (expired) expired();
}

void AdOfferView::UpdateTimerVisual() {
    if (timerFill) timerFill->fillAmount = std::clamp(lifetime > 0 ? remaining / lifetime : 0.0f, 0.0f, 1.0f);
}

void AdOfferView::OnClaimTap() {
    if (claimed) return;
    claimed = true;
    if (features) EconomyContext::PlaySound(*features, "ButtonTap");
    // The members are emptied before the call, so a Show made inside the handler keeps its new
    // handlers. The view stays visible until the handler hides it.
    auto claim = std::move(onClaim);
    onClaim = nullptr;
    onExpired = nullptr;
    if (claim) claim();
}

void AdOfferView::StopAnimation() {
    if (showTween) showTween->Kill();
    showTween = Ref<Tween>();
}

void AdOfferView::HideImmediate() {
    StopAnimation();
    if (rewardItem) rewardItem->ResetObject();
    Object().SetActive(false);
    claimed = true;
    onClaim = nullptr;
    onExpired = nullptr;
}

void AdOfferView::Dispose() {
    if (IsDisposed()) return;
    if (IsInitialized() && claimButton) claimButton->onClick.Unsubscribe(this, &AdOfferView::OnClaimTap);
    HideImmediate();
    features = nullptr;
    UiElement::Dispose();
}
