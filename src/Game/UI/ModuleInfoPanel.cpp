/*
 * Fills the two views of the vehicle setup window from values the window has already computed. A
 * ModuleButton switches between an installed and an inactive set of elements and forwards its
 * click with itself as the argument. A ModuleInfoPanel draws a ModuleInfoState, and its price rows
 * are borrowed from the views pool and handed back before new ones are taken, on hiding and on
 * disposal. Bind and Dispose form a pair in both: the listeners added by the first are removed by
 * the second.
 */
#include "Game/UI/ModuleInfoPanel.h"

#include "Game/UI/BuildingInfoPanel.h"
#include "Game/UI/ViewUtils.h"
#include "GameCore/GameInventory.h"
#include "GameCore/Loc.h"
#include "Vantle/Engine/ViewsPool.h"

REGISTER_COMPONENT(ModuleButton);
REGISTER_COMPONENT(ModuleInfoPanel);

using ViewUtils::ShowOf;

namespace {

// The lambda holds its own copy of the term, so the localisation code can run it after the
// caller's string is gone.
void ApplyTerm(const Ref<Label>& label, const std::string& term) {
    if (label) Loc::Apply(label.Get(), [term] { return Loc::Get(term); });
}

}  // namespace

// --- ModuleButton ---

void ModuleButton::Describe(Fields& fields) {
    fields("button", button)("selectedGo", selectedGo)("background", background)(
        "backgroundInactive", backgroundInactive)("titleText", titleText)("titleTextInactive", titleTextInactive)(
        "iconContainer", iconContainer)("notInstalledSign", notInstalledSign)("upgradeSign", upgradeSign)(
        "tierPanel", tierPanel)("tierText", tierText)("energyPanel", energyPanel)("energyText", energyText);
}

void ModuleButton::Bind() {
    if (button) button->onClick.Subscribe(this, &ModuleButton::RaiseClicked);
}

// Every sign and panel is set on each call, so nothing from the previous state stays visible. The
// installed and inactive elements exclude each other.
void ModuleButton::Refresh(const std::string& displayName, bool isInstalled, int tier, bool hasEnergy,
                           float energyValue, bool isEnergySupplier, bool isSelected, bool showUpgradeSign) {
    ViewUtils::Show(selectedGo, isSelected);
    ViewUtils::Show(upgradeSign, showUpgradeSign);
    ViewUtils::Show(background, isInstalled);
    ShowOf(titleText, isInstalled);
    ViewUtils::Show(tierPanel, isInstalled);
    ViewUtils::Show(energyPanel, isInstalled && hasEnergy);
    ViewUtils::Show(backgroundInactive, !isInstalled);
    ShowOf(titleTextInactive, !isInstalled);
    ViewUtils::Show(notInstalledSign, !isInstalled);
    // The tier and energy labels keep their old text here, which does not show because their
    // panels were hidden above.
    if (!isInstalled) {
        ApplyTerm(titleTextInactive, displayName);
        return;
    }
    ApplyTerm(titleText, displayName);
    if (tierText) tierText->SetText(std::to_string(tier));
    if (hasEnergy && energyText) energyText->SetText(FormatEnergy(energyValue, isEnergySupplier));
}

std::string ModuleButton::FormatEnergy(float value, bool isSupplier) {
    return ViewUtils::FormatFigure(value, isSupplier);
}

void ModuleButton::Dispose() {
    // A second call returns here, so the base class is disposed once.
    if (IsDisposed()) return;
    if (button) button->onClick.Unsubscribe(this, &ModuleButton::RaiseClicked);
    onClicked.Clear();
    // The icon is borrowed, so it goes back to its pool before the base class disposes of the
    // element.
    ReleaseIcon();
    UiElement::Dispose();
}

// --- ModuleInfoPanel ---

void ModuleInfoPanel::Describe(Fields& fields) {
    fields("titleText", titleText)("notInstalledSign", notInstalledSign)("upgradeSign", upgradeSign)(
        "tierPanel", tierPanel)("tierText", tierText)("energyPanel", energyPanel)("energyText", energyText)(
        "statusText", statusText)("priceContainer", priceContainer)("installButton", installButton)("upgradeButton",
                                                                                                    upgradeButton);
}

void ModuleInfoPanel::Bind() {
    if (installButton) installButton->onClick.Subscribe(this, &ModuleInfoPanel::RaiseInstallClicked);
    if (upgradeButton) upgradeButton->onClick.Subscribe(this, &ModuleInfoPanel::RaiseUpgradeClicked);
}

// Redraws the whole panel from the state. Tier, energy, price and the Upgrade button all depend on
// isInstalled, so a module that is not installed shows only its title, its sign and any status
// text.
void ModuleInfoPanel::Show(const ModuleInfoState& s, IViewsPool* pool, const IGameInventory* inventory) {
    Object().SetActive(true);
    // Stored before RefreshPrice runs, because TakePriceItem and ReleasePriceItems work through
    // this member.
    viewsPool = pool;
    ApplyTerm(titleText, s.displayName);
    ViewUtils::Show(notInstalledSign, !s.isInstalled);
    ViewUtils::Show(upgradeSign, s.isInstalled && s.canAfford);
    ShowOf(installButton, false);
    ShowOf(upgradeButton, s.isInstalled && s.hasNextTier);
    ViewUtils::Show(tierPanel, s.isInstalled);
    bool showEnergy = s.hasEnergy && s.isInstalled;
    ViewUtils::Show(energyPanel, showEnergy);
    // Called even when there is no next tier: the false argument then just clears the rows of the
    // entry shown before.
    RefreshPrice(s.isInstalled && s.hasNextTier, inventory, s.priceInfo);
    if (s.isInstalled && tierText) {
        // The number is copied so that the lambda does not refer to the state, which belongs to
        // the caller and may be gone when the text is formatted again.
        int tier = s.currentTier;
        Loc::Apply(tierText.Get(), [tier] { return Loc::Format("ui/dravik_setup/tier_format", tier); });
    }
    if (showEnergy && energyText) energyText->SetText(ViewUtils::FormatFigure(s.energyValue, s.isEnergySupplier));
    // The description is a term and is looked up here, whereas statusInfo is passed on as it is.
    // If the combination is empty the label is hidden.
    std::string status = CombineStatusText(Loc::Get(s.description), s.statusInfo);
    ShowOf(statusText, !status.empty());
    if (!status.empty() && statusText) statusText->SetText(status);
}

void ModuleInfoPanel::Hide() {
    ReleasePriceItems();
    Object().SetActive(false);
}

void ModuleInfoPanel::HideInstallationControls() {
    ReleasePriceItems();
    ShowOf(installButton, false);
    ShowOf(upgradeButton, false);
    ViewUtils::Show(upgradeSign, false);
}

void ModuleInfoPanel::RefreshPrice(bool hasNextTier, const IGameInventory* inventory,
                                   const UpgradePriceInfo& priceInfo) {
    // Releasing comes before the early return, so a call without a next tier leaves the panel with
    // no price rows.
    ReleasePriceItems();
    if (!hasNextTier) return;
    for (const auto& [id, amount] : priceInfo.resources.AllAmounts()) {
        // Holding exactly the price is enough: for a price of 5, a stock of 5 passes and 4 is
        // marked. Without an inventory no resource row is marked.
        bool insufficient = inventory && inventory->GetAmount(id) < amount;
        if (PriceItemPanel* row = TakePriceItem()) row->SetupResourceId(viewsPool, id, amount, insufficient);
    }
    if (priceInfo.hasEnergyCost)
        if (PriceItemPanel* row = TakePriceItem())
            row->SetupEnergy(viewsPool, priceInfo.energyCost, priceInfo.energyInsufficient);
    // The rows are laid out first, since the container arranges them by the sizes they end up
    // with.
    for (const auto& row : priceItems) ViewUtils::RebuildLayout(&row->Object());
    ViewUtils::RebuildLayout(priceContainer.Get());
}

// Returns null without a pool or a container, and callers then skip the row. Each new view goes
// last, so the rows appear in the order they were taken.
PriceItemPanel* ModuleInfoPanel::TakePriceItem() {
    if (!viewsPool || !priceContainer) return nullptr;
    SceneObject* view = viewsPool->Take(PriceItemPanel::TemplateAddress);
    ViewUtils::PlaceLast(view, priceContainer.Get());
    // A view that has been through the pool may already carry the component, so it is added only
    // when absent.
    auto* row = &SceneObjectUtils::GetOrAddComponent<PriceItemPanel>(*view);
    // Recording the row is what lets ReleasePriceItems find it and give it back.
    priceItems.emplace_back(row);
    return row;
}

// Can be called at any time, also twice in a row, because the list is empty afterwards. A row
// whose object no longer exists is skipped.
void ModuleInfoPanel::ReleasePriceItems() {
    for (const auto& row : priceItems) {
        if (!row) continue;
        // The row's icon is a separate loan, so it is returned before the row itself is parked.
        row->ReleaseIcon();
        ViewUtils::ReleaseToPool(viewsPool, PriceItemPanel::TemplateAddress, &row->Object());
    }
    priceItems.clear();
}

std::string ModuleInfoPanel::CombineStatusText(const std::string& description, const std::string& statusInfo) {
    return BuildingInfoPanel::CombineStatusText(description, statusInfo);
}

void ModuleInfoPanel::Dispose() {
    if (IsDisposed()) return;
    ReleasePriceItems();
    if (installButton) installButton->onClick.Unsubscribe(this, &ModuleInfoPanel::RaiseInstallClicked);
    if (upgradeButton) upgradeButton->onClick.Unsubscribe(this, &ModuleInfoPanel::RaiseUpgradeClicked);
    onInstallClicked.Clear();
    onUpgradeClicked.Clear();
    UiElement::Dispose();
}
