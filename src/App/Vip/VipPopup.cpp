/*
 * Draws the VIP window from the state of VipFeature and passes taps back to it. Init has to come
 * first: it stores the two pointers, subscribes to the feature's events and to language changes,
 * then wires the buttons. After that, opening, an event, a language change or a claim leads to
 * Refresh, which redraws the whole window from current values instead of patching what changed.
 * The level browsed with the arrows is separate from the player's own level and drives only the
 * tier title, the arrows and the bonus rows. Dispose gives the pooled views back and undoes the
 * subscriptions.
 */
#include "App/Vip/VipPopup.h"

#include <fmt/format.h>

#include <cmath>

#include "App/Features/AppFeatureProvider.h"
#include "App/Features/IGameFeature.h"
#include "App/Rewards/EconomyContext.h"
#include "Engine/Core/Format.h"
#include "Game/UI/PriceItemPanel.h"
#include "GameCore/Loc.h"
#include "GameCore/NumberFormat.h"
#include "Vantle/Engine/ViewsPool.h"

REGISTER_COMPONENT(VipBonusRowView);
REGISTER_COMPONENT(VipPopup);

namespace {

void SetVisible(SceneObject* object, bool visible) {
    if (object) object->SetActive(visible);
}

template <class T>
void SetVisibleOf(const Ref<T>& component, bool visible) {
    if (component) component->Object().SetActive(visible);
}

}  // namespace

void VipBonusRowView::Describe(Fields& fields) {
    fields("nameText", nameText)("valueText", valueText)("nextPreviewText", nextPreviewText);
}

// Writes both labels and hides the preview on every call, so a row reused from the pool shows
// nothing of its earlier content.
void VipBonusRowView::Setup(const std::string& bonusName, const std::string& valueLabel) {
    if (nameText) nameText->SetText(bonusName);
    if (valueText) valueText->SetText(valueLabel);
    if (nextPreviewText) nextPreviewText->Object().SetActive(false);
}

void VipPopup::Describe(Fields& fields) {
    fields("closeButton", closeButton)("levelText", levelText)("pointsText", pointsText)(
        "warmupBoostPanel", warmupBoostPanel)("warmUpText", warmUpText)("progressSlider", progressSlider)(
        "bonusContent", bonusContent)("dailyDividendsPanel", dailyDividendsPanel)(
        "claimDividendButton", claimDividendButton)("dividendItemsContainer", dividendItemsContainer)(
        "dividendTimerPanel", dividendTimerPanel)("dividendTimerText", dividendTimerText)(
        "prevTierButton", prevTierButton)("nextTierButton", nextTierButton)("tierText", tierText);
}

// Both arguments are kept as plain pointers, so they must stay alive until Dispose, which still
// uses them.
void VipPopup::Init(IAppFeatureProvider& provider, VipFeature& feature) {
    features = &provider;
    vip = &feature;
    if (feature.Events()) {
        feature.Events()->AddListener(static_cast<int32_t>(VipEventType::LevelUp), this, &VipPopup::OnVipStateChanged);
        feature.Events()->AddListener(static_cast<int32_t>(VipEventType::DividendChanged), this,
                                      &VipPopup::OnVipStateChanged);
    }
    Loc::OnLanguageChanged().Subscribe(this, &VipPopup::OnLanguageChanged);
    Initialize();
}

bool VipPopup::Initialize() {
    // A false from the base stops the setup before any tap handler is added.
    if (!ModalWindow::Initialize()) return false;
    if (closeButton)
        closeButton->onClick.Subscribe(this, [this] {
            if (features) EconomyContext::PlaySound(*features, "ButtonTap");
            Hide();
        });
    if (claimDividendButton) claimDividendButton->onClick.Subscribe(this, &VipPopup::OnClaimDividendTap);
    if (prevTierButton) prevTierButton->onClick.Subscribe(this, &VipPopup::OnPrevTierButton);
    if (nextTierButton) nextTierButton->onClick.Subscribe(this, &VipPopup::OnNextTierButton);
    return true;
}

void VipPopup::Show() {
    // Read before SetActive, which would make the answer true in both cases.
    bool wasActive = Object().ActiveSelf();
    Object().SetActive(true);
    // A window that is already open keeps the tier being browsed and plays no sound.
    if (wasActive) {
        Refresh();
        return;
    }
    // Opening starts the browser at the player's own tier, and this must be set before Refresh
    // draws the rows for it. std::clamp needs MaxLevel to be at least 0.
    selectedLevel = vip ? std::clamp(vip->Level(), 0, vip->MaxLevel()) : 0;
    Refresh();
    if (features) EconomyContext::PlaySound(*features, "PopupShow");
}

void VipPopup::Hide() {
    // Hiding a hidden window must not play the sound again.
    if (!Object().ActiveSelf()) return;
    if (features) EconomyContext::PlaySound(*features, "PopupHide");
    Object().SetActive(false);
}

void VipPopup::Refresh() {
    if (!vip) return;
    int level = vip->Level(), top = vip->MaxLevel();
    if (levelText) {
        if (level <= 0)
            Loc::Apply(levelText.Get(), [] { return Loc::Get("ui/vip/locked"); });
        else
            Loc::Apply(levelText.Get(), [level] { return Loc::Format("ui/vip/level_format", level); });
    }
    // Null means there is no tier above the current one; the points then stand alone and the bar
    // is full.
    const VipTierTemplate* next = vip->GetTier(level + 1);
    if (pointsText) {
        pointsText->Object().SetActive(true);
        pointsText->SetText(next ? fmt::format("{} / {}", vip->TotalPoints(), next->pointsThreshold)
                                 : fmt::format("{}", vip->TotalPoints()));
    }
    if (progressSlider) {
        // The bar counts from zero points, not from the current tier's threshold: 150 points with
        // the next tier at 200 give 0.75, even if the current tier began at 100. The threshold
        // check also keeps a zero out of the division.
        float fraction =
            next && next->pointsThreshold > 0
                ? std::clamp(static_cast<float>(vip->TotalPoints()) / static_cast<float>(next->pointsThreshold), 0.0f,
                             1.0f)
                : 1.0f;
        progressSlider->SetValue(fraction, false);
    }
    RefreshDailyDividends();
    RefreshWarmUpText();
    // A refresh keeps the browsed tier and only bounds it to the tier table.
    selectedLevel = std::clamp(selectedLevel, 0, top);
    RefreshTierPanel();
    RefreshBonusRows(selectedLevel);
}

void VipPopup::RefreshTierPanel() {
    int level = selectedLevel;
    if (tierText) Loc::Apply(tierText.Get(), [level] { return Loc::Format("ui/vip/level_format", level); });
    // Level 0 can be browsed too, although it stands for having no tier.
    if (prevTierButton) prevTierButton->SetInteractable(selectedLevel > 0);
    if (nextTierButton) nextTierButton->SetInteractable(vip && selectedLevel < vip->MaxLevel());
}

// Returns the same nine rows in the same order for every tier, so the list does not shift while
// the player browses.
std::vector<std::pair<std::string, std::string>> VipPopup::BonusRows(const VipTierTemplate* tier) {
    // The text argument is already built when this runs, even for a zero value, and is then
    // dropped: 5 percent shows "+5%", 0 shows "-".
    auto value = [tier](float v, const std::string& text) { return tier && v > 0 ? text : std::string("-"); };
    auto plus = [](float v) { return Loc::Figures("+{0:0.#}%", v); };
    // Lets the rows below read their fields without a null check each. They still come out as "-"
    // without a tier, because the value lambda tests the tier pointer itself.
    VipTierTemplate none;
    const VipTierTemplate& t = tier ? *tier : none;
    return {
        {Loc::Get("ui/vip/daily_dividends"), value(t.dividendPercent, plus(t.dividendPercent))},
        {Loc::Get("ui/vip/battle_pass_points"),
         value(t.battlePassPointsBonusPercent, plus(t.battlePassPointsBonusPercent))},
        {Loc::Get("ui/vip/double_loot"), value(t.doubleLootChancePercent, plus(t.doubleLootChancePercent))},
        {Loc::Get("ui/vip/double_kill_bonus"),
         value(t.doubleKillBonusChancePercent, plus(t.doubleKillBonusChancePercent))},
        {Loc::Get("ui/vip/warm_up_boost"),
         value(t.warmUpMinutes, Loc::Figures("+50% for {0:0.#} min/day", t.warmUpMinutes))},
        {Loc::Get("ui/vip/free_market_offers"),
         value(static_cast<float>(t.freeMarketOfferSlots), "+" + std::to_string(t.freeMarketOfferSlots))},
        {Loc::Get("ui/vip/population_growth"),
         value(t.populationGrowthBonusPercent, plus(t.populationGrowthBonusPercent))},
        {Loc::Get("ui/vip/food_production"), value(t.foodProductionBonusPercent, plus(t.foodProductionBonusPercent))},
        {Loc::Get("ui/vip/storage_capacity"),
         value(t.storageCapacityBonusPercent, plus(t.storageCapacityBonusPercent))},
    };
}

// Has to run before the rows are rebuilt or dropped, or their views never return to the pool.
// Without a pool the list is simply emptied.
void VipPopup::ClearRows() {
    IViewsPool* pool = features ? EconomyContext::ViewsPool(*features) : nullptr;
    for (Ref<VipBonusRowView>& row : rowItems)
        if (row && pool) pool->Release(VipTemplates::BonusRow, &row->Object());
    rowItems.clear();
}

void VipPopup::RefreshBonusRows(int level) {
    ClearRows();
    IViewsPool* pool = features ? EconomyContext::ViewsPool(*features) : nullptr;
    if (!pool || !vip) return;
    // Level 0 is passed on as null, which gives a full list of dashes.
    for (const auto& [name, value] : BonusRows(level > 0 ? vip->GetTier(level) : nullptr)) {
        SceneObject* object = pool->Take(VipTemplates::BonusRow);
        // Rows added so far stay in rowItems, so the next ClearRows still releases them.
        if (!object) return;
        if (bonusContent) object->SetParent(&bonusContent->Object(), false);
        // The view may have served before, hence the transform reset and a component that is added
        // only when the object lacks one.
        SceneObjectUtils::ResetTransform(*object);
        auto& row = SceneObjectUtils::GetOrAddComponent<VipBonusRowView>(*object);
        row.Setup(name, value);
        rowItems.emplace_back(&row);
    }
}

void VipPopup::ClearDividendItems() {
    IViewsPool* pool = features ? EconomyContext::ViewsPool(*features) : nullptr;
    for (Ref<PriceItemPanel>& item : dividendItems) {
        if (!item) continue;
        // The icon is let go while the panel is still ours; after Release the pool may hand the
        // panel out again.
        item->ReleaseIcon();
        if (pool) pool->Release(VipTemplates::DividendItem, &item->Object());
    }
    dividendItems.clear();
}

// The map holds collected counts by resource name; what is shown is the payout that the percent
// makes of each count.
void VipPopup::ShowDividendItems(const IntMap* map, float percent) {
    ClearDividendItems();
    // The row shows only while it lists something, so an empty one takes no room in the stacked panel.
    SetVisibleOf(dividendItemsContainer, false);
    IViewsPool* pool = features ? EconomyContext::ViewsPool(*features) : nullptr;
    if (!map || !dividendItemsContainer || !pool) return;
    for (const auto& [name, count] : *map) {
        int amount = VipFeature::DividendAmount(count, percent);
        // Counts too small to pay a single unit and names that are no resource type get no panel.
        if (amount <= 0 || !ParseResourceType(name)) continue;
        SceneObject* object = pool->Take(VipTemplates::DividendItem);
        if (!object) break;
        object->SetParent(&dividendItemsContainer->Object(), false);
        SceneObjectUtils::ResetTransform(*object);
        auto& item = SceneObjectUtils::GetOrAddComponent<PriceItemPanel>(*object);
        item.SetupResourceId(pool, name, amount, false);
        dividendItems.emplace_back(&item);
    }
    dividendItemsContainer->Object().SetActive(!dividendItems.empty());
}

// Relies on Refresh having checked that vip is set. The claim button and the timer exclude each
// other, and without a dividend in the current tier both are hidden.
void VipPopup::RefreshDailyDividends() {
    const VipTierTemplate* tier = vip->CurrentTier();
    bool applies = tier && tier->dividendPercent > 0;
    SetVisible(dailyDividendsPanel.Get(), applies);
    if (!applies) {
        SetVisibleOf(claimDividendButton, false);
        SetVisible(dividendTimerPanel.Get(), false);
        // ShowDividendItems is not reached on this path, so items left from an earlier refresh are
        // released here.
        ClearDividendItems();
        return;
    }
    bool claimable = vip->HasClaimableDividend();
    SetVisibleOf(claimDividendButton, claimable);
    SetVisible(dividendTimerPanel.Get(), !claimable);
    vip->EnsureDividendRollover();
    if (claimable) {
        ShowDividendItems(vip->ClaimableDividendAccrual(), tier->dividendPercent);
        return;
    }
    ShowDividendItems(vip->PendingDividendAccrual(), tier->dividendPercent);
    if (dividendTimerText) {
        // Rounded up, so 0.3 seconds left reads as 1 and not as 0.
        int seconds = static_cast<int>(std::ceil(vip->TimeUntilDividendAvailable()));
        Loc::Apply(dividendTimerText.Get(),
                   [seconds] { return Loc::Format("ui/vip/in_time_format", TimeFormat::FormatTimeWithText(seconds)); });
    }
}

void VipPopup::RefreshWarmUpText() {
    const VipTierTemplate* tier = vip->CurrentTier();
    bool applies = tier && tier->warmUpMinutes > 0;
    SetVisible(warmupBoostPanel.Get(), applies);
    if (!applies || !warmUpText) return;
    auto* game = features ? features->GetAppFeature<IGameFeature>() : nullptr;
    // The order matters: a running boost wins over an available one, and the countdown is left for
    // when neither holds. Without a game feature the active state cannot show.
    if (game && game->IsVipWarmUpActive()) {
        Loc::Apply(warmUpText.Get(), [] { return Loc::Get("ui/vip/active"); });
    } else if (vip->IsWarmUpAvailableToday()) {
        Loc::Apply(warmUpText.Get(), [] { return Loc::Get("ui/vip/pending"); });
    } else {
        int seconds = static_cast<int>(std::ceil(vip->TimeUntilWarmUpAvailable()));
        Loc::Apply(warmUpText.Get(),
                   [seconds] { return Loc::Format("ui/vip/in_time_format", TimeFormat::FormatTimeWithText(seconds)); });
    }
}

void VipPopup::OnClaimDividendTap() {
    if (features) EconomyContext::PlaySound(*features, "ButtonTap");
    if (vip) vip->ClaimDividend();
    Refresh();
}

void VipPopup::OnPrevTierButton() {
    if (features) EconomyContext::PlaySound(*features, "ButtonTap");
    selectedLevel = std::max(0, selectedLevel - 1);
    // Only the browsed tier has changed, so the level, points, dividend and warm-up parts are left
    // alone.
    RefreshTierPanel();
    RefreshBonusRows(selectedLevel);
}

void VipPopup::OnNextTierButton() {
    if (features) EconomyContext::PlaySound(*features, "ButtonTap");
    selectedLevel = std::min(vip ? vip->MaxLevel() : 0, selectedLevel + 1);
    RefreshTierPanel();
    RefreshBonusRows(selectedLevel);
}

void VipPopup::OnVipStateChanged(const IEvent&) {
    // A closed window can skip the change, because Show refreshes it on opening.
    if (Object().ActiveSelf()) Refresh();
}

void VipPopup::OnLanguageChanged() {
    // The bonus rows hold finished strings from Loc::Get, so they must be rebuilt to appear in the
    // new language.
    if (Object().ActiveInHierarchy()) Refresh();
}

void VipPopup::Dispose() {
    if (IsDisposed()) return;
    // The views go first: the pool is reached through features, which is cleared further down.
    ClearRows();
    ClearDividendItems();
    for (Button* button : {closeButton.Get(), claimDividendButton.Get(), prevTierButton.Get(), nextTierButton.Get()})
        if (button) button->onClick.UnsubscribeAll(this);
    // Mirrors the subscriptions made in Init; an event added there needs its removal here, while
    // vip is still set.
    if (vip && vip->Events()) {
        vip->Events()->RemoveListener(static_cast<int32_t>(VipEventType::LevelUp), this, &VipPopup::OnVipStateChanged);
        vip->Events()->RemoveListener(static_cast<int32_t>(VipEventType::DividendChanged), this,
                                      &VipPopup::OnVipStateChanged);
    }
    Loc::OnLanguageChanged().UnsubscribeAll(this);
    vip = nullptr;
    features = nullptr;
    ModalWindow::Dispose();
}
