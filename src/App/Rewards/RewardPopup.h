// The one window in which the reward queue shows a reward: its items pop in one after another, in rows that wrap
// where the panel's width ends, the panel growing by the rows past the first as far as the screen lets it, and the
// rows it then cannot show scrolling in a list above its buttons; OK closes it, and the reward can be doubled once
// per showing, by a rewarded ad or, for a player who owns no-ads, for free. Doubling queues the same reward again,
// so the copy is shown and granted after the current one.
// Rule: only the reward queue calls Show, one reward at a time; the close callback runs once per Show, when the
// hide animation ends.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "App/Data/RewardData.h"
#include "App/Rewards/RewardView.h"
#include "Engine/Animation/Tween.h"
#include "Engine/Ui/Graphic.h"
#include "Vantle/Engine/Ui/Windows/ModalWindow.h"

class RewardsFeature;

class RewardPopup : public ModalWindow {
public:
    using ModalWindow::Initialize;
    static constexpr float showDelay = 0, showTime = 0.4f, showItemDelay = 0.2f, showItemTime = 0.5f, hideTime = 0.3f;
    // The popup draws in front of every window and overlay of the interface root, and also of a conversation's
    // fade (15000), which still covers the screen when the reward of a finished quest comes up.
    static constexpr int FrontSortingOrder = 15100;

    void Describe(Fields& fields) override;

    Ref<RectTransform> rootPanel;
    Ref<Graphic> backgroundImage;
    Ref<SimpleRewardView> rewardView;
    Ref<Button> okButton;
    Ref<Button> rewardedAdButton;
    Ref<Button> freeDoubleRewardButton;

    void Init(IAppFeatureProvider& features);
    bool Initialize() override;
    // Throws when the window is already showing a reward.
    void Show(std::shared_ptr<OpenedRewardData> reward, std::function<void()> onClose, bool allowDoubleByAd,
              const std::string& adPlacement);
    void Hide();
    void Dispose() override;

    // The buttons' actions, also for scripts and tests.
    void OnOkButtonTap();
    void OnRewardedAdButtonTap();
    void OnFreeDoubleRewardButtonTap();

    bool IsAnimating() const { return animationTween && animationTween->IsActive(); }

protected:
    void OnFrame() override;

private:
    void PlayShowAnimation();
    void OnShowAnimationComplete();
    void OnHideAnimationComplete();
    void ClearItems();
    void QueueDoubledCopy();
    void SetBackgroundAlpha(float alpha);

    IAppFeatureProvider* features = nullptr;
    RewardsFeature* rewardsFeature = nullptr;
    Color backgroundColor{0, 0, 0, 0.6f};
    std::shared_ptr<OpenedRewardData> reward;
    std::function<void()> onCloseCallback;
    bool autoClose = false;
    bool doubled = false;  // this showing already queued its doubled copy
    std::string adPlacement;
    Ref<Tween> animationTween;
    float designedPanelHeight = -1, designedItemsHeight = -1;
};
