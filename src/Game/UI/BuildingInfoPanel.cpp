/*
 * Turns the values handed in into visible parts, texts and borrowed views, and passes button
 * clicks on as events. In the info panel, Show stores the pool before anything else, because the
 * icon setters and the price rows take their views from it. Price rows and icons are borrowed, so
 * Hide and Dispose both give them back, while the listeners added by Bind stay until Dispose. List
 * buttons and tabs store an id at each Refresh and raise themselves as the event argument, so a
 * listener can read from the argument which entry was clicked.
 */
#include "Game/UI/BuildingInfoPanel.h"

#include "Game/UI/ViewUtils.h"
#include "GameCore/GameInventory.h"
#include "GameCore/Loc.h"
#include "Vantle/Engine/ViewsPool.h"

REGISTER_COMPONENT(BuildingInfoPanel);
REGISTER_COMPONENT(BuildingButton);
REGISTER_COMPONENT(BaseTabButton);

using ViewUtils::ShowOf;

namespace {

// Accepts an unassigned button, so a template may leave out optional buttons.
void SetInteractable(const Ref<Button>& button, bool value) {
    if (button) button->SetInteractable(value);
}

// The term's translation, bound so that it follows language changes.
void ApplyTerm(const Ref<Label>& label, const std::string& term) {
    // The lambda copies the term because the text is produced again later, when the caller's
    // string may be gone.
    if (label) Loc::Apply(label.Get(), [term] { return Loc::Get(term); });
}

}  // namespace

// --- BuildingInfoPanel ---

void BuildingInfoPanel::Describe(Fields& fields) {
    fields("titleText", titleText)("iconContainer", iconContainer)("notBuiltSign", notBuiltSign)(
        "upgradeSign", upgradeSign)("tierPanel", tierPanel)("tierText", tierText)("hpPanel", hpPanel)("hpText", hpText)(
        "electricityPanel", electricityPanel)("electricityText", electricityText)("populationPanel", populationPanel)(
        "populationText", populationText)("statusText", statusText)("priceContainer", priceContainer)(
        "buildButton", buildButton)("upgradeButton", upgradeButton)("repairButton", repairButton)(
        "upgradeByKitButton", upgradeByKitButton)("upgradeByKitIconContainer", upgradeByKitIconContainer)(
        "upgradeByKitLabel", upgradeByKitLabel)("buildByKitButton", buildByKitButton)(
        "buildByKitIconContainer", buildByKitIconContainer)("buildByKitLabel", buildByKitLabel);
}

// Adds without removing first, so a second call would subscribe the panel again. Build and upgrade
// share one handler, and so do the two build kit buttons: the listener learns how to pay, not
// whether the building already stands.
void BuildingInfoPanel::Bind() {
    if (buildButton) buildButton->onClick.Subscribe(this, &BuildingInfoPanel::RaiseBuildOrUpgradeClicked);
    if (upgradeButton) upgradeButton->onClick.Subscribe(this, &BuildingInfoPanel::RaiseBuildOrUpgradeClicked);
    if (repairButton) repairButton->onClick.Subscribe(this, &BuildingInfoPanel::RaiseRepairClicked);
    if (upgradeByKitButton)
        upgradeByKitButton->onClick.Subscribe(this, &BuildingInfoPanel::RaiseUpgradeWithBuildKitClicked);
    if (buildByKitButton)
        buildByKitButton->onClick.Subscribe(this, &BuildingInfoPanel::RaiseUpgradeWithBuildKitClicked);
}

// Mirrors Bind pair by pair; a button added there needs its line here too, or its listener
// outlives the panel's disposal.
void BuildingInfoPanel::Unbind() {
    if (buildButton) buildButton->onClick.Unsubscribe(this, &BuildingInfoPanel::RaiseBuildOrUpgradeClicked);
    if (upgradeButton) upgradeButton->onClick.Unsubscribe(this, &BuildingInfoPanel::RaiseBuildOrUpgradeClicked);
    if (repairButton) repairButton->onClick.Unsubscribe(this, &BuildingInfoPanel::RaiseRepairClicked);
    if (upgradeByKitButton)
        upgradeByKitButton->onClick.Unsubscribe(this, &BuildingInfoPanel::RaiseUpgradeWithBuildKitClicked);
    if (buildByKitButton)
        buildByKitButton->onClick.Unsubscribe(this, &BuildingInfoPanel::RaiseUpgradeWithBuildKitClicked);
}

void BuildingInfoPanel::Show(const BuildingInfoState& s, IViewsPool* pool, const IGameInventory* inventory) {
    Object().SetActive(true);
    // Must come before SetIcon and RefreshPrice, which read this member. Rows of the previous draw
    // are also returned through it, so successive calls need the same pool.
    viewsPool = pool;
    ApplyTerm(titleText, s.displayName);
    SetIcon(s.iconPath);

    ViewUtils::Show(notBuiltSign, !s.isBuilt);
    ViewUtils::Show(upgradeSign, s.canAfford);
    // Build and upgrade exclude each other through isBuilt, and both need a next tier. An unbuilt
    // line with a next tier and 3 kits shows the build button and the build-by-kit button labelled
    // "3"; a building at its last tier shows none of the four.
    ShowOf(buildButton, s.hasNextTier && !s.isBuilt);
    ShowOf(upgradeButton, s.isBuilt && s.hasNextTier);
    bool showUpgradeByKit = s.isBuilt && s.hasNextTier && s.buildKitAmount > 0;
    bool showBuildByKit = !s.isBuilt && s.hasNextTier && s.buildKitAmount > 0;
    ShowOf(upgradeByKitButton, showUpgradeByKit);
    ShowOf(buildByKitButton, showBuildByKit);
    ViewUtils::Show(tierPanel, s.isBuilt);
    // The hit point panel stays hidden whatever the state says.
    ViewUtils::Show(hpPanel, false);
    ViewUtils::Show(electricityPanel, s.isBuilt && s.hasElectricity);
    ViewUtils::Show(populationPanel, s.isBuilt && s.hasPopulation);
    // Repair does not depend on a next tier, so a broken building at its last tier can still offer
    // it.
    ShowOf(repairButton, s.isBuilt && !s.isFunctional);

    // Visibility and clickability are separate: owning a kit shows the button, but it reacts only
    // when the window also allows the kit to be used.
    SetInteractable(upgradeByKitButton, s.canUpgradeWithBuildKit);
    SetInteractable(buildByKitButton, s.canUpgradeWithBuildKit);
    std::string kitCount = std::to_string(s.buildKitAmount);
    if (showUpgradeByKit) {
        SetUpgradeByKitIcon(s.buildKitIconPath);
        if (upgradeByKitLabel) upgradeByKitLabel->SetText(kitCount);
    } else {
        // A hidden kit button keeps no pooled icon; the next draw that shows the button takes one
        // again.
        ReleaseUpgradeByKitIcon();
    }
    if (showBuildByKit) {
        SetBuildByKitIcon(s.buildKitIconPath);
        if (buildByKitLabel) buildByKitLabel->SetText(kitCount);
    } else {
        ReleaseBuildByKitIcon();
    }

    RefreshPrice(s.hasNextTier, inventory, s.priceInfo);

    // The tier is copied into the lambda because the text is formatted again when the language
    // changes, after this state is gone.
    if (s.isBuilt && tierText) {
        int tier = s.currentTier;
        Loc::Apply(tierText.Get(), [tier] { return Loc::Format("ui/dravik_setup/tier_format", tier); });
    }
    if (s.isBuilt && s.hasElectricity && electricityText)
        electricityText->SetText(FormatValue(s.electricityValue, s.isElectricitySupplier));
    if (s.isBuilt && s.hasPopulation && populationText)
        populationText->SetText(FormatValue(s.populationValue, s.isPopulationSupplier));
    if (s.isBuilt && !s.isFunctional) SetInteractable(repairButton, s.canRepair);

    // Unlike the name and the tier, this text is translated once and set as a plain string, so a
    // new language reaches it with the next Show.
    std::string status = CombineStatusText(Loc::Get(s.description), s.statusInfo);
    ShowOf(statusText, !status.empty());
    if (!status.empty() && statusText) statusText->SetText(status);
}

// Leaves the click listeners and the stored pool in place, so a later Show works without another
// Bind.
void BuildingInfoPanel::Hide() {
    ReleasePriceItems();
    ReleaseIcon();
    ReleaseUpgradeByKitIcon();
    ReleaseBuildByKitIcon();
    Object().SetActive(false);
}

void BuildingInfoPanel::RefreshPrice(bool hasNextTier, const IGameInventory* inventory,
                                     const BuildingUpgradePriceInfo& priceInfo) {
    // The old rows go back before the early return, so a building that has reached its last tier
    // does not keep the price of the previous draw.
    ReleasePriceItems();
    if (!hasNextTier) return;
    for (const auto& [type, amount] : priceInfo.resources.NonZeroAmounts()) {
        // Holding exactly the price is enough: with a cost of 50, an amount of 49 marks the row as
        // insufficient and 50 does not. Without an inventory no resource row is marked.
        bool insufficient = inventory && inventory->GetAmount(std::string(*ResourceTypeName(type))) < amount;
        if (PriceItemPanel* row = TakePriceItem()) row->SetupResource(viewsPool, type, amount, insufficient);
    }
    // For population and electricity the shortage flags arrive ready in priceInfo; only resources
    // are compared here.
    if (priceInfo.hasPopulationCost)
        if (PriceItemPanel* row = TakePriceItem())
            row->SetupPopulation(viewsPool, priceInfo.populationCost, priceInfo.populationInsufficient);
    if (priceInfo.hasElectricityCost)
        if (PriceItemPanel* row = TakePriceItem())
            row->SetupEnergy(viewsPool, priceInfo.electricityCost, priceInfo.electricityInsufficient);
    // Rows are laid out before their container, so that the container is measured from rows that
    // already have their new content.
    for (const auto& row : priceItems) ViewUtils::RebuildLayout(&row->Object());
    ViewUtils::RebuildLayout(priceContainer.Get());
}

// Returns null when there is no pool or no container, so callers test the result before filling
// the row. Each row taken is recorded in priceItems, which is what ReleasePriceItems works from.
PriceItemPanel* BuildingInfoPanel::TakePriceItem() {
    if (!viewsPool || !priceContainer) return nullptr;
    SceneObject* view = viewsPool->Take(PriceItemPanel::TemplateAddress);
    // Placing each view last makes the order of the calls the order on screen, also for reused
    // views.
    ViewUtils::PlaceLast(view, priceContainer.Get());
    auto* row = &SceneObjectUtils::GetOrAddComponent<PriceItemPanel>(*view);
    priceItems.emplace_back(row);
    return row;
}

void BuildingInfoPanel::ReleasePriceItems() {
    for (const auto& row : priceItems) {
        if (!row) continue;
        // The row's own icon is borrowed too and goes back first; otherwise it would stay attached
        // to a row lying in the pool.
        row->ReleaseIcon();
        ViewUtils::ReleaseToPool(viewsPool, PriceItemPanel::TemplateAddress, &row->Object());
    }
    priceItems.clear();
}

std::string BuildingInfoPanel::FormatValue(float value, bool isSupplier) {
    return ViewUtils::FormatFigure(value, isSupplier);
}

std::string BuildingInfoPanel::CombineStatusText(const std::string& description, const std::string& statusInfo) {
    if (description.empty()) return statusInfo;
    if (statusInfo.empty()) return description;
    return description + "\n\n" + statusInfo;
}

void BuildingInfoPanel::Dispose() {
    // A repeated call does nothing, so the releases and the base disposal run once.
    if (IsDisposed()) return;
    ReleasePriceItems();
    ReleaseIcon();
    ReleaseUpgradeByKitIcon();
    ReleaseBuildByKitIcon();
    Unbind();
    onBuildOrUpgradeClicked.Clear();
    onRepairClicked.Clear();
    onUpgradeWithBuildKitClicked.Clear();
    UiElement::Dispose();
}

// --- BuildingButton ---

void BuildingButton::Describe(Fields& fields) {
    fields("button", button)("selectedGo", selectedGo)("background", background)(
        "backgroundInactive", backgroundInactive)("titleText", titleText)("titleTextInactive", titleTextInactive)(
        "iconContainer", iconContainer)("notBuiltSign", notBuiltSign)("upgradeSign", upgradeSign)(
        "tierPanel", tierPanel)("tierText", tierText)("hpText", hpText)("electricityPanel", electricityPanel)(
        "electricityText", electricityText)("populationPanel", populationPanel)("populationText", populationText);
}

void BuildingButton::Bind() {
    if (!button) return;
    // A reused instance may still carry its earlier subscription. Removing it first keeps one
    // click from raising onClicked twice.
    button->onClick.Unsubscribe(this, &BuildingButton::RaiseClicked);
    button->onClick.Subscribe(this, &BuildingButton::RaiseClicked);
}

void BuildingButton::Refresh(const std::string& id, const std::string& displayName, bool isBuilt, int tier,
                             bool isSelected, bool showUpgradeSign, bool hasElectricity, float electricityValue,
                             bool isElectricitySupplier, bool hasPopulation, float populationValue,
                             bool isPopulationSupplier) {
    // Read back through LineId, and overwritten at each refresh because a pooled button may have
    // stood for another line before.
    lineId = id;
    ViewUtils::Show(selectedGo, isSelected);
    ViewUtils::Show(upgradeSign, showUpgradeSign);
    // Background and title exist in two versions, one for built and one for unbuilt lines. Each
    // pair is switched from the same flag, so exactly one of the two is on, whatever a reused
    // button showed before.
    ViewUtils::Show(background, isBuilt);
    ShowOf(titleText, isBuilt);
    ViewUtils::Show(tierPanel, isBuilt);
    ViewUtils::Show(backgroundInactive, !isBuilt);
    ShowOf(titleTextInactive, !isBuilt);
    ViewUtils::Show(notBuiltSign, !isBuilt);
    ShowOf(hpText, false);
    bool showElectricity = isBuilt && hasElectricity;
    ViewUtils::Show(electricityPanel, showElectricity);
    if (showElectricity && electricityText)
        electricityText->SetText(FormatValue(electricityValue, isElectricitySupplier));
    bool showPopulation = isBuilt && hasPopulation;
    ViewUtils::Show(populationPanel, showPopulation);
    if (showPopulation && populationText) populationText->SetText(FormatValue(populationValue, isPopulationSupplier));
    // An unbuilt line fills only its inactive title; the tier text keeps its old content, unseen
    // because tierPanel was hidden above.
    if (!isBuilt) {
        ApplyTerm(titleTextInactive, displayName);
        return;
    }
    ApplyTerm(titleText, displayName);
    // Shows the bare number, such as "2", where the info panel uses a translated format.
    if (tierText) tierText->SetText(std::to_string(tier));
}

void BuildingButton::Dispose() {
    if (IsDisposed()) return;
    if (button) button->onClick.Unsubscribe(this, &BuildingButton::RaiseClicked);
    onClicked.Clear();
    // The borrowed icon is returned before the base disposal, while the button can still give it
    // up.
    ReleaseIcon();
    UiElement::Dispose();
}

// --- BaseTabButton ---

void BaseTabButton::Bind() {
    if (!button) return;
    // Same reason as for the list buttons: tabs are pooled too, and a leftover subscription would
    // double the click.
    button->onClick.Unsubscribe(this, &BaseTabButton::RaiseClicked);
    button->onClick.Subscribe(this, &BaseTabButton::RaiseClicked);
}

void BaseTabButton::Refresh(const std::string& id, const std::string& displayLabel, bool isSelected) {
    // Kept so that a click listener can read the base from SiteId.
    siteId = id;
    ApplyTerm(label, displayLabel);
    ViewUtils::Show(selectedGo, isSelected);
}

void BaseTabButton::Dispose() {
    if (IsDisposed()) return;
    if (button) button->onClick.Unsubscribe(this, &BaseTabButton::RaiseClicked);
    // Drops the listeners of onClicked, so nobody is called through a disposed tab.
    onClicked.Clear();
    UiElement::Dispose();
}
