/*
 * Shows an opened reward in an animated window and offers to double it, free or for an ad. Init
 * must come first; Show then fills the item views and starts the opening animation, and Hide plays
 * the closing one, whose end deactivates the window and calls the close callback. One tween
 * reference is shared by both animations, so each kills the one before it. Doubling never alters
 * the reward on display: it queues an equal copy with the rewards feature and closes the window.
 */
#include "App/Rewards/RewardPopup.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "App/Common/IRewardAds.h"
#include "App/Common/UnlocksFeature.h"
#include "App/Data/StaticAppData.h"
#include "App/Features/AppFeatureProvider.h"
#include "App/Rewards/EconomyContext.h"
#include "App/Rewards/RewardsFeature.h"
#include "Engine/Ui/Canvas.h"
#include "Engine/Ui/Layout.h"
#include "Vantle/Engine/SceneObjectUtils.h"

REGISTER_COMPONENT(RewardPopup);

void RewardPopup::Describe(Fields& fields) {
    fields("rootPanel", rootPanel)("backgroundImage", backgroundImage)("rewardView", rewardView)("okButton", okButton)(
        "rewardedAdButton", rewardedAdButton)("freeDoubleRewardButton", freeDoubleRewardButton);
}

void RewardPopup::Init(IAppFeatureProvider& provider) {
    // Both pointers are set before Initialize, which passes the provider on to the reward view.
    features = &provider;
    rewardsFeature = provider.GetAppFeature<RewardsFeature>();
    Initialize();
}

bool RewardPopup::Initialize() {
    if (!ModalWindow::Initialize()) return false;
    // Added here, under its layer: a canvas enabled before that would size itself as a root one.
    Canvas& canvas = SceneObjectUtils::GetOrAddComponent<Canvas>(Object());
    canvas.ownSorting = true;
    canvas.sortingOrder = FrontSortingOrder;
    if (rewardView && features) rewardView->Initialize(*features);
    // The heights the panel and its row of items were made at, before any reward lays them out.
    auto* items = rewardView ? rewardView->Object().GetComponent<RectTransform>() : nullptr;
    auto* panel = rootPanel ? rootPanel->Object().GetComponent<LayoutElement>() : nullptr;
    // Taken only when both parts exist, as the growth in OnFrame is the difference from this pair.
    if (items && panel) designedPanelHeight = panel->preferredHeight, designedItemsHeight = items->SizeDelta().y;
    // The fades overwrite the image's colour, so the original is kept as the base they scale and
    // the value ClearItems restores.
    if (backgroundImage) backgroundColor = backgroundImage->color;
    if (okButton) okButton->onClick.Subscribe(this, &RewardPopup::OnOkButtonTap);
    if (rewardedAdButton) rewardedAdButton->onClick.Subscribe(this, &RewardPopup::OnRewardedAdButtonTap);
    if (freeDoubleRewardButton)
        freeDoubleRewardButton->onClick.Subscribe(this, &RewardPopup::OnFreeDoubleRewardButtonTap);
    return true;
}

void RewardPopup::Show(std::shared_ptr<OpenedRewardData> shown, std::function<void()> onClose, bool allowDoubleByAd,
                       const std::string& placement) {
    // The window stays active until the closing animation has ended, so a new reward can be shown
    // only after that, for example from the close callback.
    if (Object().ActiveSelf()) throw std::logic_error("RewardPopup is already shown");
    autoClose = false;
    doubled = false;
    onCloseCallback = std::move(onClose);
    adPlacement = placement;

    auto* ads = features ? features->GetAppFeature<IRewardAds>() : nullptr;
    // A player without ads gets the free button, which rules out the ad button below: at most one
    // of the two is visible.
    bool freeDouble = allowDoubleByAd && ads && ads->HasNoAds();
    if (freeDoubleRewardButton) freeDoubleRewardButton->Object().SetActive(freeDouble);
    auto* unlocks = features ? features->GetAppFeature<UnlocksFeature>() : nullptr;
    // Decided once per showing. An ad that becomes ready while the window is open does not bring
    // the button up.
    bool adDouble = allowDoubleByAd && !freeDouble && ads && ads->CanShowDoubleReward() && unlocks &&
                    unlocks->IsFeatureUnlocked(FeatureUnlockId::RewardedAds) && ads->IsRewardedAdReady();
    if (rewardedAdButton) rewardedAdButton->Object().SetActive(adDouble);

    // The order matters: ClearItems stops the old animation and empties the view, Setup then makes
    // the new item views, and the show animation walks those views to schedule them.
    reward = std::move(shown);
    ClearItems();
    if (rewardView) rewardView->Setup(reward.get());
    PlayShowAnimation();
}

void RewardPopup::OnFrame() {
    // A reward of more items than a row holds (a day's dividend of every resource) wraps onto more rows, and the
    // panel grows by what they add, its buttons keeping their place under them; the screen's edge stops it, and
    // the list of items scrolls in what it then has.
    if (!rootPanel || !rewardView || !Object().ActiveSelf()) return;
    auto* items = rewardView->Object().GetComponent<RectTransform>();
    auto* panel = rootPanel->Object().GetComponent<LayoutElement>();
    if (!items || !panel || designedPanelHeight < 0) return;
    // With a designed panel height of 600 and items height of 200, items that prefer 320 add 120
    // and the panel becomes 720. Items that prefer 150 add nothing, so the panel never shrinks
    // below its design.
    float grown = std::max(0.0f, UiLayout::SizesOf(*items, 1).preferred - designedItemsHeight);
    float height = designedPanelHeight + grown;
    // Differences under half a unit are ignored, so the layout is not marked dirty again on every
    // frame.
    if (std::abs(height - panel->preferredHeight) < 0.5f) return;
    panel->preferredHeight = height;
    panel->SetDirty();
}

void RewardPopup::SetBackgroundAlpha(float alpha) {
    if (!backgroundImage) return;
    Color color = backgroundColor;
    // The fade is relative: a background designed at alpha 0.8 shows 0.4 at half way and returns
    // to exactly 0.8 at the end.
    color.a = backgroundColor.a * alpha;
    backgroundImage->color = color;
}

void RewardPopup::PlayShowAnimation() {
    SceneObject& self = Object();
    self.SetAsLastSibling();
    self.SetActive(true);
    if (animationTween) animationTween->Kill();
    Tween& sequence = Tween::Sequence();
    sequence.SetOwner(this).SetUnscaled();
    if (rootPanel) {
        rootPanel->Object().SetLocalScale(Vec3(0));
        sequence.Insert(0, Tween::Scale(&rootPanel->Object(), 1.0f, showTime).SetEase(Ease::OutBack));
    }
    sequence.Insert(0, Tween::Float(0, 1, showTime, [this](float t) { SetBackgroundAlpha(t); })
                           .SetEase(Ease::OutCubic)
                           .OnStart([this] { EconomyContext::PlaySound(*features, "PopupShow"); }));
    if (rewardView) {
        const auto& itemViews = rewardView->itemsRO();
        for (size_t i = 0; i < itemViews.size(); ++i) {
            if (!itemViews[i]) continue;
            SceneObject* item = &itemViews[i]->Object();
            // Items start only after the panel has opened, so they are shrunk now; otherwise they
            // would stand at full size until their turn.
            item->SetLocalScale(Vec3(0));
            // With a showTime of 0.3 and a showItemDelay of 0.1, the third item starts at 0.5. A
            // null view is skipped but still uses up its slot.
            sequence.Insert(showTime + showItemDelay * static_cast<float>(i),
                            Tween::Scale(item, 1.0f, showItemTime).SetEase(Ease::OutElastic).OnStart([this] {
                                EconomyContext::PlaySound(*features, "RewardAppear");
                            }));
        }
    }
    sequence.OnComplete([this] { OnShowAnimationComplete(); });
    animationTween = Ref<Tween>(&sequence);
}

void RewardPopup::OnShowAnimationComplete() {
    // Honours an OK tap that came during the opening animation.
    if (autoClose) Hide();
}

// Returns at once. The items, the active state and the close callback are dealt with only when the
// tween completes, and a reward stays on display until then.
void RewardPopup::Hide() {
    if (animationTween) animationTween->Kill();
    Tween& sequence = Tween::Sequence();
    sequence.SetOwner(this).SetUnscaled();
    if (rootPanel) sequence.Insert(0, Tween::Scale(&rootPanel->Object(), 0.0f, hideTime).SetEase(Ease::InBack));
    sequence.Insert(0,
                    Tween::Float(1, 0, hideTime, [this](float t) { SetBackgroundAlpha(t); }).SetEase(Ease::OutCubic));
    sequence.OnComplete([this] { OnHideAnimationComplete(); });
    animationTween = Ref<Tween>(&sequence);
    if (features) EconomyContext::PlaySound(*features, "PopupHide");
}

void RewardPopup::OnHideAnimationComplete() {
    ClearItems();
    Object().SetActive(false);
    // The callback is moved out and the member cleared before the call, because the callback may
    // show this window again and set a new one. For the same reason the window is already inactive
    // by then, or Show would throw.
    auto callback = std::move(onCloseCallback);
    onCloseCallback = nullptr;
    if (callback) callback();
}

void RewardPopup::ClearItems() {
    // Stopped before the views are cleared, because the item tweens hold plain pointers to the
    // item objects.
    if (animationTween) animationTween->Kill();
    if (rewardView) rewardView->Clear();
    if (backgroundImage) backgroundImage->color = backgroundColor;
}

void RewardPopup::OnOkButtonTap() {
    if (features) EconomyContext::PlaySound(*features, "ButtonTap");
    // A tap during an animation does not cut it short; it only asks for closing once the opening
    // has completed. Show resets the request.
    if (IsAnimating())
        autoClose = true;
    else
        Hide();
}

void RewardPopup::QueueDoubledCopy() {
    // One copy per showing: taps that arrive while the popup hides, or after an ad already paid, add nothing.
    if (doubled || !reward || !rewardsFeature) return;
    doubled = true;
    // Doubling means a second, equal reward: 50 iron on display queues another 50. The clone keeps
    // the queued reward independent of the one this window still holds.
    rewardsFeature->AddPendingReward(std::static_pointer_cast<OpenedRewardData>(reward->MakeClone()), true);
    Hide();
}

void RewardPopup::OnRewardedAdButtonTap() {
    if (features) EconomyContext::PlaySound(*features, "ButtonTap");
    auto* ads = features ? features->GetAppFeature<IRewardAds>() : nullptr;
    if (doubled || !ads || !reward) return;
    std::string placement = adPlacement.empty() ? AdPlacementId::RewardPopupDouble : adPlacement;
    auto intent = std::make_shared<PendingRewardData>();
    // The intent carries its own clone, so it stays valid when the window moves on to another
    // reward. It is marked as not doublable, so the copy does not offer a further doubling.
    intent->reward = std::static_pointer_cast<OpenedRewardData>(reward->MakeClone());
    intent->adPlacement = placement;
    intent->addToUser = true;
    intent->allowDoubleByAd = false;
    // The ad's answer may arrive after the window is gone, so the callback tests this reference
    // before using it. A failed ad leaves doubled unset, and the player may try again.
    Ref<RewardPopup> self(this);
    ads->ShowRewardedAdForReward(placement, intent, [self](bool success) {
        if (success && self) self->QueueDoubledCopy();
    });
}

void RewardPopup::OnFreeDoubleRewardButtonTap() {
    if (features) EconomyContext::PlaySound(*features, "ButtonTap");
    QueueDoubledCopy();
}

void RewardPopup::Dispose() {
    if (IsDisposed()) return;
    // The tween goes first, since its callbacks use this object and its features.
    if (animationTween) animationTween->Kill();
    if (rewardView) rewardView->Clear();
    if (IsInitialized()) {
        if (okButton) okButton->onClick.Unsubscribe(this, &RewardPopup::OnOkButtonTap);
        if (rewardedAdButton) rewardedAdButton->onClick.Unsubscribe(this, &RewardPopup::OnRewardedAdButtonTap);
        if (freeDoubleRewardButton)
            freeDoubleRewardButton->onClick.Unsubscribe(this, &RewardPopup::OnFreeDoubleRewardButtonTap);
    }
    // Dropped without being called: disposing of a window that is still shown does not report a
    // close.
    onCloseCallback = nullptr;
    features = nullptr;
    rewardsFeature = nullptr;
    reward.reset();
    ModalWindow::Dispose();
}
