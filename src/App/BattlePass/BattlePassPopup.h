// The battle pass window: the stage, the season points and time left, a progress bar along a ladder of tier rows
// (free reward, premium rewards, claim buttons and claimed or locked marks), and the premium unlock through the
// market's purchase confirmation.
// Rule: rows come from the views pool and are rebuilt at every refresh; a claim refreshes the window.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "App/BattlePass/BattlePassFeature.h"
#include "App/Market/MarketFeature.h"
#include "App/Rewards/RewardView.h"
#include "Engine/Ui/Graphic.h"
#include "Engine/Ui/ScrollRect.h"
#include "Vantle/Engine/Ui/Windows/ModalWindow.h"

namespace BattlePassTemplates {
inline constexpr const char* TierItem = "App/BattlePass/BattlePassTierItem";
}  // namespace BattlePassTemplates

class BattlePassTierItemView : public UiElement {
public:
    using UiElement::Initialize;
    static constexpr float GradientStartHue = 0.78f, GradientSaturation = 0.7f, GradientValue = 0.95f,
                           GradientAlpha = 0.75f;
    void Describe(Fields& fields) override;

    Ref<Graphic> background;
    Ref<Label> stageText;
    Ref<Label> pointsText;
    Ref<RewardItemView> basicRewardItem;
    Ref<RewardItemView> premiumRewardItem;
    Ref<RewardItemView> premiumBitsRewardItem;
    Ref<Button> claimButton;
    Ref<SceneObject> claimedPanel;
    Ref<Button> premiumClaimButton;
    Ref<SceneObject> premiumLockedPanel;
    Ref<SceneObject> premiumClaimedPanel;

    void Initialize(IAppFeatureProvider& features);
    bool Initialize() override;
    void Setup(int tierIndex, int tierCount, int threshold, const RewardPtr& freeReward, BattlePassTierState freeState,
               std::function<void(int)> onClaimFree, const RewardPtr& premiumReward, const RewardPtr& premiumBitsReward,
               BattlePassTierState premiumState, bool premiumUnlocked, std::function<void(int)> onClaimPremium);
    void ResetObject();
    void Dispose() override;

    // The row's hue walks once round the colour wheel; the first and the last tier share it.
    static Color GradientColorFor(int index, int count);
    // What a reward shows in one item: its first item that is not soft currency, else the soft currency.
    static RewardPtr DisplayLeaf(const RewardPtr& reward);

private:
    void ShowReward(const Ref<RewardItemView>& view, const RewardPtr& reward);
    void OnClaimFree();
    void OnClaimPremium();

    IAppFeatureProvider* features = nullptr;
    int tierIndex = 0;
    std::function<void(int)> onClaimFreeClicked, onClaimPremiumClicked;
};

class BattlePassPopup : public ModalWindow {
public:
    using ModalWindow::Initialize;
    void Describe(Fields& fields) override;

    Ref<Button> closeButton;
    Ref<Label> stageText;
    Ref<Label> pointsText;
    Ref<Label> timerText;
    Ref<Slider> progressSlider;
    Ref<Button> unlockPremiumButton;
    Ref<ScrollRect> tiersScrollRect;
    Ref<RectTransform> tiersContent;

    void Init(IAppFeatureProvider& features, BattlePassFeature& battlePass);
    bool Initialize() override;
    void Show();
    void Hide();
    void Refresh();
    void Dispose() override;
    void OnUnlockPremiumButtonTap();
    static std::string FormatTimeRemaining(double seconds);

private:
    // The tests' view of the ladder: the row of each tier.
    friend struct BattlePassPopupProbe;

    void ClearRows();
    void ScrollToFirstIncompleteTier();
    void FitLadderToTiers();
    void CloseUpOverUnlockButton();
    void OnClaimFreeClicked(int tierIndex);
    void OnClaimPremiumClicked(int tierIndex);
    void OnClaim(int tierIndex, BattlePassTrack track);
    void OnPremiumPurchaseComplete(const OfferPtr& offer, bool success);
    void OnPremiumUnlockedEvent(const IEvent&);
    void OnLanguageChanged();

    IAppFeatureProvider* features = nullptr;
    BattlePassFeature* battlePass = nullptr;
    std::vector<Ref<BattlePassTierItemView>> tierItems;
    // How far the ladder's top edge stands raised over the place of the hidden unlock button.
    float ladderRaise = 0;
};
