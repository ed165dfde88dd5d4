/*
 * Draws the battle pass window and its ladder of tier rows, and turns presses into claims and the
 * premium purchase. Refresh() is the centre: it gives the old rows back to the views pool, reads
 * the feature's current state and sets up rows again, so no tier state is kept here between
 * refreshes. A claim press travels from the row through a callback to OnClaim(), which asks the
 * feature to claim and then refreshes. Init() has to come before Show(), because it supplies the
 * feature and the provider that the rest reads. Scrolling and ladder sizing work on the rows of
 * the last refresh.
 */
#include "App/BattlePass/BattlePassPopup.h"

#include <cmath>

#include "App/Common/StaticDataFeature.h"
#include "App/Data/StaticAppData.h"
#include "App/Features/AppFeatureProvider.h"
#include "App/Rewards/EconomyContext.h"
#include "Engine/Core/Log.h"
#include "Engine/Ui/Layout.h"
#include "GameCore/Loc.h"
#include "Vantle/Engine/ViewsPool.h"

REGISTER_COMPONENT(BattlePassTierItemView);
REGISTER_COMPONENT(BattlePassPopup);

namespace {

// Converts hue, saturation and value to RGB, with the hue running from 0 to 1 around the circle in
// six sectors. Hue 0.5 with s = v = 1 gives c = 1, x = 1 and sector 3, so green and blue are 1 and
// red is 0. Hue 1 wraps to sector 0 through the modulus and gives the same red as hue 0.
Color Hsv(float h, float s, float v, float a) {
    float c = v * s;
    float x = c * (1 - std::fabs(std::fmod(h * 6, 2.0f) - 1));
    float m = v - c;
    float r = 0, g = 0, b = 0;
    int sector = static_cast<int>(h * 6) % 6;
    switch (sector) {
        case 0: r = c, g = x; break;
        case 1: r = x, g = c; break;
        case 2: g = c, b = x; break;
        case 3: g = x, b = c; break;
        case 4: r = x, b = c; break;
        default: r = c, b = x; break;
    }
    return Color{r + m, g + m, b + m, a};
}

void SetVisible(SceneObject* object, bool visible) {
    if (object) object->SetActive(visible);
}

}  // namespace

// --- BattlePassTierItemView ---

void BattlePassTierItemView::Describe(Fields& fields) {
    fields("background", background)("stageText", stageText)("pointsText", pointsText)(
        "basicRewardItem", basicRewardItem)("premiumRewardItem", premiumRewardItem)(
        "premiumBitsRewardItem", premiumBitsRewardItem)("claimButton", claimButton)("claimedPanel", claimedPanel)(
        "premiumClaimButton", premiumClaimButton)("premiumLockedPanel", premiumLockedPanel)("premiumClaimedPanel",
                                                                                            premiumClaimedPanel);
}

void BattlePassTierItemView::Initialize(IAppFeatureProvider& provider) {
    // Set before Initialize(), which looks up the views pool through it and hands that pool to the
    // reward items.
    features = &provider;
    Initialize();
}

bool BattlePassTierItemView::Initialize() {
    // A false result from the base ends here, so the click handlers are not subscribed again when
    // Setup() calls this on a row that is already set up.
    if (!UiElement::Initialize()) return false;
    if (claimButton) claimButton->onClick.Subscribe(this, &BattlePassTierItemView::OnClaimFree);
    if (premiumClaimButton) premiumClaimButton->onClick.Subscribe(this, &BattlePassTierItemView::OnClaimPremium);
    IViewsPool* pool = features ? EconomyContext::ViewsPool(*features) : nullptr;
    for (const Ref<RewardItemView>* item : {&basicRewardItem, &premiumRewardItem, &premiumBitsRewardItem})
        if (*item) (*item)->Initialize(pool);
    return true;
}

void BattlePassTierItemView::OnClaimFree() {
    // Runs a copy because the call leads to the popup's Refresh(), which resets this row and
    // clears onClaimFreeClicked while the function is still running. The row may even be set up
    // for another tier before the call returns.
    auto action = onClaimFreeClicked;
    if (action) action(tierIndex);
}

void BattlePassTierItemView::OnClaimPremium() {
    auto action = onClaimPremiumClicked;
    if (action) action(tierIndex);
}

Color BattlePassTierItemView::GradientColorFor(int index, int count) {
    // Spreads one full turn of the hue circle over the ladder: with 5 tiers, index 2 adds 2/4 =
    // 0.5 to the start hue. The last tier adds 1 and so comes back to the hue of the first. Fewer
    // than two tiers take the start hue, which also avoids dividing by zero.
    float hue =
        count < 2 ? GradientStartHue : GradientStartHue + static_cast<float>(index) / static_cast<float>(count - 1);
    // Keeps the fractional part, so a sum such as 1.3 becomes 0.3 and stays in the range Hsv()
    // expects.
    hue = std::clamp(hue - std::floor(hue), 0.0f, 1.0f);
    return Hsv(hue, GradientSaturation, GradientValue, GradientAlpha);
}

// Picks the one reward that stands for a bundle, searching nested composites depth first. The
// first leaf that isn't Bits wins, and Bits serve as the fallback: for {Bits, {Bits, skin}} the
// result is the skin, for {Bits} it is Bits. A null reward or an empty composite gives null.
RewardPtr BattlePassTierItemView::DisplayLeaf(const RewardPtr& reward) {
    if (!reward || reward->Type() != RewardTypeId::Composite) return reward;
    RewardPtr softCurrency;
    for (const RewardPtr& item : static_cast<const CompositeRewardData&>(*reward).items) {
        RewardPtr leaf = DisplayLeaf(item);
        if (!leaf) continue;
        if (leaf->Type() == RewardTypeId::Resource &&
            static_cast<const ResourceRewardData&>(*leaf).itemId == ResourceId::Bits) {
            if (!softCurrency) softCurrency = leaf;
            continue;
        }
        return leaf;
    }
    return softCurrency;
}

void BattlePassTierItemView::ShowReward(const Ref<RewardItemView>& view, const RewardPtr& reward) {
    if (!view) return;
    // Reset first, so a reused row with no reward for this slot doesn't keep showing the previous
    // tier's.
    view->ResetObject();
    RewardPtr leaf = DisplayLeaf(reward);
    if (leaf && features) RewardView::ApplyReward(*view, *leaf, *features);
}

void BattlePassTierItemView::Setup(int index, int count, int threshold, const RewardPtr& freeReward,
                                   BattlePassTierState freeState, std::function<void(int)> onClaimFree,
                                   const RewardPtr& premiumReward, const RewardPtr& premiumBitsReward,
                                   BattlePassTierState premiumState, bool premiumUnlocked,
                                   std::function<void(int)> onClaimPremium) {
    Initialize();
    // Kept zero-based for the callbacks; the label below shows index + 1.
    tierIndex = index;
    onClaimFreeClicked = std::move(onClaimFree);
    onClaimPremiumClicked = std::move(onClaimPremium);
    if (stageText) stageText->SetText(std::to_string(index + 1));
    if (pointsText) pointsText->SetText(std::to_string(threshold));
    if (background) background->color = GradientColorFor(index, count);
    ShowReward(basicRewardItem, freeReward);
    if (claimButton) claimButton->Object().SetActive(freeState == BattlePassTierState::Claimable);
    SetVisible(claimedPanel.Get(), freeState == BattlePassTierState::Claimed);
    ShowReward(premiumRewardItem, premiumReward);
    ShowReward(premiumBitsRewardItem, premiumBitsReward);
    if (premiumClaimButton) premiumClaimButton->Object().SetActive(premiumState == BattlePassTierState::Claimable);
    SetVisible(premiumClaimedPanel.Get(), premiumState == BattlePassTierState::Claimed);
    // Depends on the unlock alone, not on the tier's state, so a tier not yet reached also shows
    // the lock until premium is bought.
    SetVisible(premiumLockedPanel.Get(), !premiumUnlocked);
}

void BattlePassTierItemView::ResetObject() {
    // Dropping the callbacks also drops the popup reference they captured, so a row waiting in the
    // pool no longer leads back to the window.
    tierIndex = 0;
    onClaimFreeClicked = nullptr;
    onClaimPremiumClicked = nullptr;
    for (const Ref<RewardItemView>* item : {&basicRewardItem, &premiumRewardItem, &premiumBitsRewardItem})
        if (*item) (*item)->ResetObject();
}

void BattlePassTierItemView::Dispose() {
    if (IsDisposed()) return;
    if (claimButton) claimButton->onClick.Unsubscribe(this, &BattlePassTierItemView::OnClaimFree);
    if (premiumClaimButton) premiumClaimButton->onClick.Unsubscribe(this, &BattlePassTierItemView::OnClaimPremium);
    ResetObject();
    UiElement::Dispose();
}

// --- BattlePassPopup ---

void BattlePassPopup::Describe(Fields& fields) {
    fields("closeButton", closeButton)("stageText", stageText)("pointsText", pointsText)("timerText", timerText)(
        "progressSlider", progressSlider)("unlockPremiumButton", unlockPremiumButton)(
        "tiersScrollRect", tiersScrollRect)("tiersContent", tiersContent);
}

void BattlePassPopup::Init(IAppFeatureProvider& provider, BattlePassFeature& feature) {
    // Both pointers are stored before anything is subscribed, since the handlers read them.
    features = &provider;
    battlePass = &feature;
    if (feature.Events())
        feature.Events()->AddListener(static_cast<int32_t>(BattlePassEventType::PremiumUnlocked), this,
                                      &BattlePassPopup::OnPremiumUnlockedEvent);
    Loc::OnLanguageChanged().Subscribe(this, &BattlePassPopup::OnLanguageChanged);
    Initialize();
}

bool BattlePassPopup::Initialize() {
    if (!ModalWindow::Initialize()) return false;
    if (closeButton)
        closeButton->onClick.Subscribe(this, [this] {
            if (features) EconomyContext::PlaySound(*features, "ButtonTap");
            Hide();
        });
    if (unlockPremiumButton) unlockPremiumButton->onClick.Subscribe(this, &BattlePassPopup::OnUnlockPremiumButtonTap);
    return true;
}

void BattlePassPopup::Show() {
    // Read before activation, so the opening sound plays when the window appears and not when
    // Show() is called on an open one.
    bool wasActive = Object().ActiveSelf();
    Object().SetActive(true);
    // Has to precede the scroll, which looks up its target among the rows built here.
    Refresh();
    ScrollToFirstIncompleteTier();
    if (!wasActive && features) EconomyContext::PlaySound(*features, "PopupShow");
}

// The first tier not yet reached comes into view with its bottom edge on the viewport's; with every tier reached,
// the last.
void BattlePassPopup::ScrollToFirstIncompleteTier() {
    if (!tiersScrollRect || !tiersScrollRect->content || !battlePass) return;
    RectTransform& content = *tiersScrollRect->content;
    int count = battlePass->ActiveTierCount();
    int target = -1;
    for (int i = 0; i < count; ++i)
        if (battlePass->GetTierThreshold(i) > battlePass->Points()) {
            // A threshold equal to the points counts as reached: with thresholds 100, 200, 300 and
            // 200 points, the target is index 2.
            target = i;
            break;
        }
    if (target < 0) target = count - 1;
    RectTransform* row = target >= 0 && target < static_cast<int>(tierItems.size()) && tierItems[target]
                             ? tierItems[target]->Object().GetComponent<RectTransform>()
                             : nullptr;
    if (!row) {
        // Without a row to aim at, for example when there are no tiers or the pool ran out, the
        // list goes to its top, which is normalized position 1.
        tiersScrollRect->SetNormalizedPosition({tiersScrollRect->NormalizedPosition().x, 1});
        return;
    }
    // The rows were just parented and the ladder resized, so the layout must be brought up to date
    // before the corners are read.
    UiLayout::RebuildDirty();
    RectTransform* viewport = tiersScrollRect->viewport ? tiersScrollRect->viewport.Get()
                                                        : tiersScrollRect->Object().GetComponent<RectTransform>();
    if (!viewport) return;
    // Positive when the row's bottom lies below the viewport's, which means the content has to
    // move up.
    float delta = viewport->WorldCorners()[0].y - row->WorldCorners()[0].y;
    float scrollable = content.Size().y - viewport->Size().y;
    // A ladder no taller than the viewport has nothing to scroll, and dividing by this value would
    // be meaningless.
    if (scrollable <= 0) return;
    float scale = 1;
    // The corners are in world units but the sizes are in the content's own, so the distance is
    // divided by the parent's scale. A scale near zero is replaced by 1 to keep the division
    // finite.
    if (RectTransform* parent = content.ParentRect()) scale = parent->Object().LossyScale().y;
    if (std::fabs(scale) < 1e-6f) scale = 1;
    Vec2 position = tiersScrollRect->NormalizedPosition();
    // Position 1 is the top, so moving down subtracts. With a content height of 1000, a viewport
    // of 400 and a row 150 too low, at scale 1, position 1 becomes 1 - 150/600 = 0.75. The clamp
    // holds early rows, which would ask for more than 1, at the top.
    position.y = std::clamp(position.y - (delta / scale) / scrollable, 0.0f, 1.0f);
    tiersScrollRect->SetNormalizedPosition(position);
}

// With the rows in a grid, the ladder is as tall as its rows, and the progress bar runs its whole length.
void BattlePassPopup::FitLadderToTiers() {
    auto* grid = tiersContent ? tiersContent->Object().GetComponent<GridLayoutGroup>() : nullptr;
    if (!grid) return;
    int rows = static_cast<int>(tierItems.size());
    // Counts one grid row per tier, so it holds for a single column. Three cells of 100 with
    // spacing 10 and padding 20 above and below give 300 + 40 + 20 = 360; the max keeps an empty
    // ladder from subtracting a gap.
    float height = grid->cellSize.y * static_cast<float>(rows) + grid->padding.top + grid->padding.bottom +
                   grid->spacing.y * static_cast<float>(std::max(rows - 1, 0));
    if (tiersScrollRect && tiersScrollRect->content) tiersScrollRect->content->SetSize(1, height);
    tiersContent->SetSize(1, height);
    // The bar's length lies along its axis 0, unlike the ladder, whose height is axis 1.
    if (progressSlider)
        if (auto* bar = progressSlider->Object().GetComponent<RectTransform>()) bar->SetSize(0, height);
}

// The top edge of a rect below its parent's top, for a rect hung from the parent's top edge.
static float TopEdge(RectTransform& rect) {
    // The anchored position marks the pivot, and the part of the height above the pivot is added
    // to it. At position -100, height 80 and pivot 0.5 the result is -60, that is 60 below the
    // parent's top.
    return rect.AnchoredPosition().y + rect.SizeDelta().y * (1 - rect.Pivot().y);
}

// Once the premium track is unlocked, the ladder's top edge moves up to where the unlock button's was, so no empty
// band stays between the progress bar and the first row; its bottom edge stays.
void BattlePassPopup::CloseUpOverUnlockButton() {
    if (!tiersScrollRect || !unlockPremiumButton) return;
    auto* ladder = tiersScrollRect->Object().GetComponent<RectTransform>();
    auto* unlock = unlockPremiumButton->Object().GetComponent<RectTransform>();
    // The two top edges can be compared only under the same parent and measured from its top; with
    // any other arrangement the ladder is left as it is.
    if (!ladder || !unlock || ladder->ParentRect() != unlock->ParentRect() || ladder->AnchorMax().y != 1 ||
        unlock->AnchorMax().y != 1 || unlock->AnchorMin().y != 1)
        return;
    float raise = 0;
    // Taking off ladderRaise gives the ladder's original top, so repeated refreshes don't add up.
    // With the button's top at -100 and the ladder's at -180, raise is 80; next time the ladder is
    // at -100, -100 - 80 is again -180, raise is still 80 and nothing changes. A visible button
    // makes raise 0, which undoes an earlier raise.
    if (!unlockPremiumButton->Object().ActiveSelf())
        raise = std::max(0.0f, TopEdge(*unlock) - (TopEdge(*ladder) - ladderRaise));
    float change = raise - ladderRaise;
    if (change == 0) return;
    ladderRaise = raise;
    Vec2 size = ladder->SizeDelta(), position = ladder->AnchoredPosition();
    ladder->SetSizeDelta({size.x, size.y + change});
    // Growing by change extends the rect on both sides of its pivot, so the pivot moves up by its
    // share to hold the bottom edge. With change 80 and pivot 0.5 the position rises 40 and the
    // top rises 80.
    ladder->SetAnchoredPosition({position.x, position.y + change * ladder->Pivot().y});
}

void BattlePassPopup::Hide() {
    // Hiding a closed window does nothing, so the closing sound isn't repeated.
    if (!Object().ActiveSelf()) return;
    if (features) EconomyContext::PlaySound(*features, "PopupHide");
    Object().SetActive(false);
}

std::string BattlePassPopup::FormatTimeRemaining(double seconds) {
    // Drops fractions of a second and shows a negative time as zero. From 86400 seconds up only
    // whole days are shown: 90061 gives 1 day, while 3725 gives 1 hour and 2 minutes.
    int64_t total = std::max<int64_t>(0, static_cast<int64_t>(seconds));
    if (total >= 86400) return Loc::Format("ui/battle_pass/days_format", static_cast<int>(total / 86400));
    return Loc::Format("ui/battle_pass/hours_minutes_format", static_cast<int>(total / 3600),
                       static_cast<int>((total / 60) % 60));
}

void BattlePassPopup::ClearRows() {
    IViewsPool* pool = features ? EconomyContext::ViewsPool(*features) : nullptr;
    for (Ref<BattlePassTierItemView>& row : tierItems) {
        if (!row) continue;
        // Reset before release, so the pool doesn't receive a row that still carries callbacks and
        // rewards.
        row->ResetObject();
        if (pool) pool->Release(BattlePassTemplates::TierItem, &row->Object());
    }
    tierItems.clear();
}

void BattlePassPopup::Refresh() {
    // Runs before the null check, so a window without its feature is left with no rows instead of
    // outdated ones.
    ClearRows();
    if (!battlePass || !features) return;
    int stage = battlePass->GetCurrentStageNumber(), count = battlePass->ActiveTierCount();
    if (stageText)
        Loc::Apply(stageText.Get(),
                   [stage, count] { return Loc::Format("ui/battle_pass/stage_format", stage, count); });
    int points = battlePass->Points();
    if (pointsText)
        Loc::Apply(pointsText.Get(), [points] { return Loc::Format("ui/battle_pass/points_format", points); });
    if (timerText) timerText->SetText(FormatTimeRemaining(battlePass->GetTimeUntilSeasonEnd()));
    if (progressSlider) progressSlider->SetValue(battlePass->GetProgressFraction(), false);
    if (unlockPremiumButton) unlockPremiumButton->Object().SetActive(!battlePass->PremiumUnlocked());
    // Must follow the line above, because it reads the button's active flag to decide on the
    // raise.
    CloseUpOverUnlockButton();
    IViewsPool* pool = EconomyContext::ViewsPool(*features);
    Ref<BattlePassPopup> self(this);
    for (int i = 0; i < count && pool; ++i) {
        SceneObject* object = pool->Take(BattlePassTemplates::TierItem);
        // An exhausted pool shortens the ladder; the sizing below uses the rows actually made, and
        // the scroll copes with a missing target.
        if (!object) break;
        if (tiersContent) object->SetParent(&tiersContent->Object(), false);
        SceneObjectUtils::ResetTransform(*object);
        auto& row = SceneObjectUtils::GetOrAddComponent<BattlePassTierItemView>(*object);
        // Comes before Setup(), whose own Initialize() call would otherwise run on a new row
        // without a provider and find no pool.
        row.Initialize(*features);
        row.Setup(
            i, count, battlePass->GetTierThreshold(i), battlePass->GetTierFreeReward(i),
            battlePass->GetTierState(i, BattlePassTrack::Free),
            [self](int tier) {
                if (self) self->OnClaimFreeClicked(tier);
            },
            battlePass->GetTierPremiumReward(i), battlePass->GetTierPremiumBitsReward(i),
            battlePass->GetTierState(i, BattlePassTrack::Premium), battlePass->PremiumUnlocked(),
            [self](int tier) {
                if (self) self->OnClaimPremiumClicked(tier);
            });
        tierItems.emplace_back(&row);
    }
    FitLadderToTiers();
}

void BattlePassPopup::OnClaimFreeClicked(int tierIndex) { OnClaim(tierIndex, BattlePassTrack::Free); }

void BattlePassPopup::OnClaimPremiumClicked(int tierIndex) { OnClaim(tierIndex, BattlePassTrack::Premium); }

void BattlePassPopup::OnClaim(int tierIndex, BattlePassTrack track) {
    if (features) EconomyContext::PlaySound(*features, "ButtonTap");
    if (battlePass) battlePass->ClaimTier(tierIndex, track);
    // Runs whether or not the claim succeeded, so the rows show what the feature now holds. The
    // pressed row is recycled here, which is why the tier index travels by value.
    Refresh();
}

void BattlePassPopup::OnUnlockPremiumButtonTap() {
    if (!features) return;
    EconomyContext::PlaySound(*features, "ButtonTap");
    auto* staticData = features->GetAppFeature<StaticDataFeature>();
    const StaticAppData* content = staticData ? staticData->staticAppData() : nullptr;
    const MarketOfferTemplate* offer = content ? content->marketOffers.Find("battlepass_premium_unlock") : nullptr;
    auto* market = features->GetAppFeature<MarketFeature>();
    // Both the offer and the market are needed; without either, no purchase popup opens.
    if (!offer || !market) {
        Log::Warning("[BattlePass] battlepass_premium_unlock offer not found.");
        return;
    }
    Ref<BattlePassPopup> self(this);
    // The popup gets its own copy of the offer, so the shared static content isn't handed out for
    // changes.
    market->ShowConfirmPurchasePopup(std::make_shared<MarketOfferTemplate>(*offer),
                                     [self](const OfferPtr& bought, bool success) {
                                         if (self) self->OnPremiumPurchaseComplete(bought, success);
                                     });
}

void BattlePassPopup::OnPremiumPurchaseComplete(const OfferPtr&, bool success) {
    // A window closed during the purchase is skipped, since Show() refreshes it when it next
    // opens.
    if (success && Object().ActiveSelf()) Refresh();
}

void BattlePassPopup::OnPremiumUnlockedEvent(const IEvent&) {
    if (Object().ActiveSelf()) Refresh();
}

void BattlePassPopup::OnLanguageChanged() {
    // The timer is set as finished text, so it needs a refresh to appear in the new language.
    if (Object().ActiveInHierarchy()) Refresh();
}

void BattlePassPopup::Dispose() {
    if (IsDisposed()) return;
    // Goes first because the pool is reached through features, which is cleared below; likewise
    // the event listener is removed while battlePass is still set.
    ClearRows();
    // The close handler is a lambda with no member pointer to name, so it is removed by its owner.
    if (closeButton) closeButton->onClick.UnsubscribeAll(this);
    if (unlockPremiumButton) unlockPremiumButton->onClick.UnsubscribeAll(this);
    if (battlePass && battlePass->Events())
        battlePass->Events()->RemoveListener(static_cast<int32_t>(BattlePassEventType::PremiumUnlocked), this,
                                             &BattlePassPopup::OnPremiumUnlockedEvent);
    Loc::OnLanguageChanged().UnsubscribeAll(this);
    battlePass = nullptr;
    features = nullptr;
    ModalWindow::Dispose();
}
