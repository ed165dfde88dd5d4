/*
 * Drives a modal window that shows one base at a time and lets the player switch base, select a
 * building, and build, upgrade or repair it. Refresh is the hub: Init, selection clicks,
 * successful actions, language changes and a frame timer lead to it, and it reads the current
 * figures from the services again. It settles selectedSiteId and the tabs first, then makes the
 * building buttons match that site, then fills the texts, buttons and info panel, so each step
 * relies on the one before. Tabs and building buttons are borrowed from the views pool and go back
 * when the site list or the selected site changes, and on Dispose.
 */
#include "Game/UI/BaseSetupWindow.h"

#include <algorithm>
#include <cmath>

#include "Engine/Core/Format.h"
#include "Engine/Scene/Time.h"
#include "Game/Bases/BaseBuildingService.h"
#include "Game/Bases/PopulationService.h"
#include "Game/Bases/StorageCapacityService.h"
#include "Game/Progression/VipBonusService.h"
#include "Game/UI/ViewUtils.h"
#include "GameCore/Loc.h"
#include "GameCore/NumberFormat.h"
#include "GameCore/SaveRequests.h"
#include "GameCore/UiSounds.h"
#include "Vantle/Engine/ViewsPool.h"

REGISTER_COMPONENT(BaseSetupWindow);

namespace {

// Which figures a building tier shows on its button and in the info panel.
struct Figures {
    bool hasElectricity = false;
    // Holds the output for a supplier and the cost for a consumer, as an unsigned amount;
    // isElectricitySupplier tells which of the two it is. The population trio below works the same
    // way.
    float electricityValue = 0;
    bool isElectricitySupplier = false;
    bool hasPopulation = false;
    float populationValue = 0;
    bool isPopulationSupplier = false;
};

// Supplying wins over consuming. A definition with output 50 and cost 10 reports 50 as a supplier
// and its cost is not shown; with output 0 and cost 12 it reports 12 as a consumer. A null
// definition leaves everything false and zero.
Figures FiguresOf(const BuildingDefinition* def) {
    Figures f;
    if (!def) return f;
    f.isElectricitySupplier = def->electricityOutput > 0;
    f.hasElectricity = f.isElectricitySupplier || def->electricityCost > 0;
    f.electricityValue = f.isElectricitySupplier ? def->electricityOutput : def->electricityCost;
    f.hasPopulation = std::max(def->populationCost, def->populationCapacity) > 0;
    f.isPopulationSupplier = def->populationCapacity > 0;
    f.populationValue = f.isPopulationSupplier ? def->populationCapacity : def->populationCost;
    return f;
}

int FloorToInt(float value) { return static_cast<int>(std::floor(value)); }

}  // namespace

// Returns null, without a sound, if the base class cannot make the window. Otherwise the caller
// gets a window whose first Refresh has already run inside Init.
BaseSetupWindow* BaseSetupWindow::Create(const Template* source, const Services& services,
                                         const std::optional<std::string>& initialSiteId) {
    auto* window = ModalWindow::Create<BaseSetupWindow>(source, true, true);
    if (!window) return nullptr;
    window->Init(services, initialSiteId);
    UiSounds::Play(UiSounds::PopupShow);
    return window;
}

void BaseSetupWindow::Describe(Fields& fields) {
    fields("closeButton", closeButton)("buildingInfoPanel", buildingInfoPanel)(
        "buildingButtonContainer", buildingButtonContainer)("titleText", titleText)("electricityText", electricityText)(
        "freeElectricityText", freeElectricityText)("populationText", populationText)("baseTabContainer",
                                                                                      baseTabContainer);
}

// The subscriptions made here are undone one for one in Dispose, so a handler added here needs its
// counterpart there. If the base class fails, nothing has been subscribed yet.
bool BaseSetupWindow::Initialize() {
    if (!ModalWindow::Initialize()) return false;
    if (closeButton) closeButton->onClick.Subscribe(this, &BaseSetupWindow::OnCloseButtonClicked);
    Loc::OnLanguageChanged().Subscribe(this, &BaseSetupWindow::OnLanguageChanged);
    if (buildingInfoPanel) {
        buildingInfoPanel->Bind();
        buildingInfoPanel->onBuildOrUpgradeClicked.Subscribe(this, &BaseSetupWindow::OnBuildOrUpgradeClicked);
        buildingInfoPanel->onRepairClicked.Subscribe(this, &BaseSetupWindow::OnRepairClicked);
        buildingInfoPanel->onUpgradeWithBuildKitClicked.Subscribe(this, &BaseSetupWindow::OnUpgradeWithBuildKitClicked);
    }
    return true;
}

// Picks the starting site: the requested one if the service has a loadout for it, otherwise the
// first loadout, otherwise none. An unknown id is therefore not an error.
void BaseSetupWindow::Init(const Services& given, const std::optional<std::string>& initialSiteId) {
    services = given;
    const auto* loadouts = services.baseBuildingService ? &services.baseBuildingService->Loadouts() : nullptr;
    if (initialSiteId && loadouts && loadouts->Contains(*initialSiteId))
        selectedSiteId = initialSiteId;
    else if (loadouts && !loadouts->Empty())
        selectedSiteId = loadouts->begin()->first;
    else
        selectedSiteId.reset();
    // No building is selected at the start, so the panel stays hidden until a button is tapped.
    selectedButton = {};
    if (buildingInfoPanel) buildingInfoPanel->Hide();
    Refresh();
}

// Safe to repeat at any time for the same state: tabs and buttons are recreated just when the site
// list or the selected site differs from what they were built for.
void BaseSetupWindow::Refresh() {
    // This may change selectedSiteId, so it has to come before the buttons and the loadout lookup,
    // which both use it.
    RefreshBaseTabs();
    EnsureBuildingButtons();
    BaseLoadout* loadout = CurrentLoadout();

    if (titleText) {
        // Both branches give a localisation term, not finished text; the lookup happens on the
        // next line.
        std::string term = selectedSiteId ? DisplayNameFor(*selectedSiteId) : "ui/base/no_active";
        titleText->SetText(Loc::Get(term));
    }
    // Consumption comes first, then output: 35 used of 50 produced reads "35 / 50".
    if (electricityText)
        electricityText->SetText(loadout ? Loc::Figures("{0:0.#} / {1:0.#}", loadout->TotalElectricityConsumption(),
                                                        loadout->TotalElectricityOutput())
                                         : "-");
    if (freeElectricityText)
        freeElectricityText->SetText(loadout ? Loc::Format("ui/dravik_setup/free_energy_format",
                                                           ViewUtils::OneDecimal(loadout->AvailableElectricity()))
                                             : "");
    // Population comes from the service and not from the selected loadout, so this text is filled
    // even when no site is selected. Each number is floored on its own, so a partly grown
    // inhabitant does not count yet: 7.9 shows as 7.
    if (populationText && services.populationService) {
        const PopulationService& p = *services.populationService;
        populationText->SetText(Loc::Format("ui/base/population_format", FloorToInt(p.TotalPopulationConsumption()),
                                            FloorToInt(p.CurrentPopulation()), FloorToInt(p.TotalPopulationCapacity()),
                                            FloorToInt(p.AvailablePopulation())));
    }
    // The line needs no null check, because AddBuildingButton stores a pair only after the
    // registry has found the line.
    for (auto& [button, line] : lineByButton)
        if (button) RefreshButton(*button, *line, loadout);
    RefreshInfoPanel(loadout);
}

// Looked up afresh on each use instead of being stored, so a loadout that has gone away yields
// null here rather than a stale pointer.
BaseLoadout* BaseSetupWindow::CurrentLoadout() const {
    if (!services.baseBuildingService || !selectedSiteId) return nullptr;
    return services.baseBuildingService->FindLoadout(*selectedSiteId);
}

// Falls back to the id itself when the site has no display name, so callers have something to
// show.
std::string BaseSetupWindow::DisplayNameFor(const std::string& siteId) const {
    if (services.baseBuildingService)
        if (const std::string* name = services.baseBuildingService->DisplayNames().Find(siteId)) return *name;
    return siteId;
}

void BaseSetupWindow::RefreshBaseTabs() {
    std::vector<std::string> siteIds;
    if (services.baseBuildingService)
        for (const auto& [id, loadout] : services.baseBuildingService->Loadouts()) siteIds.push_back(id);
    // A site can disappear while the window is open. The selection then moves to the first
    // remaining site, or to none, which is the same fallback as in Init.
    if (!selectedSiteId || std::find(siteIds.begin(), siteIds.end(), *selectedSiteId) == siteIds.end()) {
        if (siteIds.empty())
            selectedSiteId.reset();
        else
            selectedSiteId = siteIds.front();
    }
    // The comparison covers order as well as content, so the same sites in a different order also
    // rebuild the tabs.
    if (siteIds != tabSiteIds) {
        ReleaseTabs();
        tabSiteIds = siteIds;
        if (baseTabContainer && services.viewsPool)
            for (const std::string& id : siteIds) {
                SceneObject* view = services.viewsPool->Take(BaseTabButton::TemplateAddress);
                ViewUtils::PlaceLast(view, baseTabContainer.Get());
                auto* tab = &SceneObjectUtils::GetOrAddComponent<BaseTabButton>(*view);
                tab->Bind();
                tab->onClicked.Subscribe(this, &BaseSetupWindow::OnBaseTabClicked);
                // This first call hands the tab its site id, which the loop below and the click
                // handler read back through SiteId.
                tab->Refresh(id, DisplayNameFor(id), id == selectedSiteId);
                tabButtons.emplace_back(tab);
            }
    }
    // Runs for kept tabs too, since the selection or a display name may have changed while the
    // list of sites stayed the same.
    for (const auto& tab : tabButtons)
        if (tab) tab->Refresh(tab->SiteId(), DisplayNameFor(tab->SiteId()), tab->SiteId() == selectedSiteId);
    // With a single site there is nothing to switch between, so the tab row appears from two sites
    // on.
    ViewUtils::Show(baseTabContainer, siteIds.size() > 1);
}

void BaseSetupWindow::EnsureBuildingButtons() {
    // Buttons depend on the site alone, so the periodic refresh stops here and keeps both the
    // views and the player's selection. Two empty ids also count as equal.
    if (buildingButtonsBuiltForSiteId == selectedSiteId) return;
    ReleaseBuildingButtons();
    // The selected button has just gone back to the pool and may be reused for another line, so
    // the selection must not outlive it. RefreshInfoPanel then hides the panel.
    selectedButton = {};
    buildingButtonsBuiltForSiteId = selectedSiteId;
    if (!services.registry || !buildingButtonContainer || !services.viewsPool || !selectedSiteId) return;
    std::vector<std::string> lineIds;
    // A building set with at least one line id replaces the default list entirely. A missing set,
    // or one with no ids, leaves lineIds empty and the core mandatory lines are used below.
    if (services.baseBuildingService)
        if (const auto* set = services.baseBuildingService->BuildingSets().Find(*selectedSiteId))
            if (*set && (*set)->buildingLineIds && !(*set)->buildingLineIds->empty())
                lineIds = *(*set)->buildingLineIds;
    if (lineIds.empty())
        for (std::string_view id : BaseLoadout::CoreMandatoryLineIds) lineIds.emplace_back(id);
    for (const std::string& id : lineIds) AddBuildingButton(id);
}

// Expects the registry, pool and container to have been checked by EnsureBuildingButtons. An
// unknown id is logged and skipped, so the remaining buttons still appear.
void BaseSetupWindow::AddBuildingButton(const std::string& lineId) {
    const BuildingLine* line = services.registry->Find(lineId);
    if (!line) {
        DebugUtils::LogError("BaseSetupWindow: no '" + lineId + "' line in the registry.");
        return;
    }
    SceneObject* view = services.viewsPool->Take(BuildingButton::TemplateAddress);
    view->SetName(lineId);  // So that a script or a test can tap one building by its line.
    ViewUtils::PlaceLast(view, buildingButtonContainer.Get());
    // A view from the pool may still carry the component from earlier use, so it is reused where
    // present instead of being added twice.
    auto* button = &SceneObjectUtils::GetOrAddComponent<BuildingButton>(*view);
    button->Bind();
    button->onClicked.Subscribe(this, &BaseSetupWindow::OnBuildingButtonClicked);
    button->SetIcon(services.viewsPool, line->iconTemplatePath.value_or(""));
    buildingButtons.emplace_back(button);
    // This pairing leads from a tapped button back to its building line; LineOf searches it.
    lineByButton.emplace_back(button, line);
}

// Without a loadout the button still shows its id, name and selection, but as not built, at tier 0
// and with no figures.
void BaseSetupWindow::RefreshButton(BuildingButton& button, const BuildingLine& line, const BaseLoadout* loadout) {
    bool isSelected = selectedButton.Get() == &button;
    std::string lineId = line.lineId.value_or("");
    std::string name = line.displayName.value_or("");
    if (!loadout) {
        button.Refresh(lineId, name, false, 0, isSelected, false, false, 0, false, false, 0, false);
        return;
    }
    int tier = loadout->CurrentTier(lineId);
    bool showUpgradeSign = false;
    // The sign appears if either way of paying would work, by resources (false) or by build kit
    // (true). The second check runs only when the first one fails.
    if (services.inventory)
        showUpgradeSign = loadout->CanUpgrade(line, *services.inventory, services.populationService, false) ==
                              BaseLoadout::UpgradeResult::Ok ||
                          loadout->CanUpgrade(line, *services.inventory, services.populationService, true) ==
                              BaseLoadout::UpgradeResult::Ok;
    // The figures are those of the current tier, not of the tier an upgrade would lead to.
    Figures f = FiguresOf(line.TierDefinition(tier));
    button.Refresh(lineId, name, tier > 0, tier, isSelected, showUpgradeSign, f.hasElectricity, f.electricityValue,
                   f.isElectricitySupplier, f.hasPopulation, f.populationValue, f.isPopulationSupplier);
}

// Gathers a full snapshot for the panel. No selection, a button that is no longer listed, or a
// missing loadout hides the panel instead.
void BaseSetupWindow::RefreshInfoPanel(const BaseLoadout* loadout) {
    if (!buildingInfoPanel) return;
    const BuildingLine* line = LineOf(selectedButton.Get());
    if (!line || !loadout) {
        buildingInfoPanel->Hide();
        return;
    }
    std::string lineId = line->lineId.value_or("");
    BuildingInfoState s;
    s.currentTier = loadout->CurrentTier(lineId);
    s.isBuilt = s.currentTier > 0;
    s.isFunctional = s.isBuilt && loadout->IsFunctional(lineId);
    const BuildingDefinition* currentDef = line->TierDefinition(s.currentTier);
    // Tiers count upwards by one, so at tier 2 this asks for tier 3. A null result means there is
    // nothing further to build, which clears hasNextTier and both upgrade flags and leaves the
    // price empty.
    const BuildingDefinition* nextDef = line->TierDefinition(s.currentTier + 1);
    // Asks the loadout the same question as BuildOrUpgrade does, so the panel's flags and the
    // action follow one rule.
    auto check = [&](bool kit) {
        return nextDef && services.inventory &&
               loadout->CanUpgrade(*line, *services.inventory, services.populationService, kit) ==
                   BaseLoadout::UpgradeResult::Ok;
    };
    s.hasNextTier = nextDef != nullptr;
    s.canAfford = check(false);
    s.canRepair =
        !s.isFunctional && services.inventory && currentDef && services.inventory->CanAfford(currentDef->repairCost);
    // Status text describes a standing building, so an unbuilt line keeps it empty.
    if (s.isBuilt) s.statusInfo = BuildStatusText(currentDef, lineId);
    if (nextDef)
        s.priceInfo =
            BuildPriceInfo(currentDef, *nextDef, s.isBuilt && s.isFunctional, loadout->AvailableElectricity(),
                           services.populationService ? services.populationService->AvailablePopulation() : 0);
    Figures f = FiguresOf(currentDef);
    s.hasElectricity = f.hasElectricity;
    s.electricityValue = f.electricityValue;
    s.isElectricitySupplier = f.isElectricitySupplier;
    s.hasPopulation = f.hasPopulation;
    s.populationValue = f.populationValue;
    s.isPopulationSupplier = f.isPopulationSupplier;
    // Build kits are kept in the inventory under the id of the building line they belong to.
    s.buildKitAmount = services.inventory ? services.inventory->GetAmount(lineId) : 0;
    s.canUpgradeWithBuildKit = check(true);
    s.displayName = line->displayName.value_or("");
    s.iconPath = line->iconTemplatePath.value_or("");
    s.description = line->description.value_or("");
    s.buildKitIconPath = line->buildKitIconTemplatePath.value_or("");
    buildingInfoPanel->Show(s, services.viewsPool, services.inventory);
}

std::string BaseSetupWindow::VipSuffix(float percent) const {
    return percent > 0 ? Loc::Figures(" (+{0:0.#}% VIP)", percent) : std::string();
}

// The concrete definition type decides the text, and the first match wins. The generic electricity
// and population checks come last, so a farm that also produces electricity is described by its
// food. A definition that matches nothing gives an empty string.
std::string BaseSetupWindow::BuildStatusText(const BuildingDefinition* def, const std::string& lineId) const {
    if (!def) return {};
    const VipGamePerks* perks = services.vipBonus ? &services.vipBonus->Current() : nullptr;
    using ViewUtils::OneDecimal;
    if (const auto* farm = dynamic_cast<const FarmDefinition*>(def)) {
        float bonus = perks ? perks->foodProductionBonusPercent : 0;
        // The bonus is a percentage on top of the base rate: 40 per hour with 25 percent gives 40
        // * 1.25 = 50.
        float food = perks ? farm->foodPerHour * (1 + bonus / 100) : farm->foodPerHour;
        return Loc::Format("ui/base/food_format", OneDecimal(food), perks ? VipSuffix(bonus) : std::string());
    }
    if (const auto* turret = dynamic_cast<const TurretDefinition*>(def))
        return Loc::Format("ui/base/damage_format", OneDecimal(turret->damage), OneDecimal(turret->cooldown),
                           OneDecimal(turret->range));
    if (const auto* missile = dynamic_cast<const TurretMissileDefinition*>(def))
        return Loc::Format("ui/base/splash_damage_format", OneDecimal(missile->damage),
                           OneDecimal(missile->splashRadius), OneDecimal(missile->cooldown),
                           OneDecimal(missile->range));
    if (const auto* radar = dynamic_cast<const RadarBuildingDefinition*>(def))
        return Loc::Format("ui/dravik_setup/vision_radius_format", OneDecimal(radar->visionRadius));
    if (const auto* storage = dynamic_cast<const StorageDefinition*>(def)) {
        float bonus = perks ? perks->storageCapacityBonusPercent : 0;
        std::optional<float> capacity;
        // The service's figure for the line takes precedence. Only when there is none is the
        // capacity worked out from this tier: 1000 with a 10 percent bonus gives 1100. The result
        // is rounded down, so the text does not promise more room than there is.
        if (services.storageCapacity) capacity = services.storageCapacity->GetLineCapacity(lineId);
        if (!capacity) capacity = storage->capacity * (1 + bonus / 100);
        return Loc::Format("ui/base/capacity_format", NumberFormat::Format(*capacity, NumberRounding::Down),
                           VipSuffix(bonus));
    }
    if (def->electricityOutput > 0)
        return Loc::Format("ui/base/electricity_format", OneDecimal(def->electricityOutput));
    if (def->populationCapacity > 0) {
        float growth = services.populationService ? services.populationService->GrowthPerHour() : 0;
        return Loc::Format("ui/base/growth_format", OneDecimal(def->populationCapacity), OneDecimal(growth),
                           VipSuffix(perks ? perks->populationGrowthBonusPercent : 0));
    }
    return {};
}

// Works out what the next tier adds to the load. While the current tier contributes, only the
// difference counts: going from 20 to 30 electricity costs 10, which is insufficient if 8 is
// available. If the building is unbuilt or not functional, the full 30 counts.
BuildingUpgradePriceInfo BaseSetupWindow::BuildPriceInfo(const BuildingDefinition* currentDef,
                                                         const BuildingDefinition& nextDef, bool currentContributes,
                                                         float availableElectricity, float availablePopulation) {
    BuildingUpgradePriceInfo info;
    // Resources are charged in full for the next tier; the difference rule applies to electricity
    // and population alone.
    info.resources = nextDef.upgradeCost;
    bool contributes = currentContributes && currentDef;
    info.electricityCost =
        contributes ? nextDef.electricityCost - currentDef->electricityCost : nextDef.electricityCost;
    // A next tier that needs the same or less gives a difference of zero or below. That is not a
    // cost, so it can never be marked insufficient, even when the available amount is negative.
    info.hasElectricityCost = info.electricityCost > 0;
    info.electricityInsufficient = info.hasElectricityCost && info.electricityCost > availableElectricity;
    info.populationCost = contributes ? nextDef.populationCost - currentDef->populationCost : nextDef.populationCost;
    info.hasPopulationCost = info.populationCost > 0;
    info.populationInsufficient = info.hasPopulationCost && info.populationCost > availablePopulation;
    return info;
}

// Gives null for no selection and for a button that is not in the current list, which callers
// treat as nothing selected.
const BuildingLine* BaseSetupWindow::LineOf(const BuildingButton* button) const {
    if (!button) return nullptr;
    for (const auto& [b, line] : lineByButton)
        if (b.Get() == button) return line;
    return nullptr;
}

void BaseSetupWindow::OnCloseButtonClicked() {
    UiSounds::Play(UiSounds::ButtonTap);
    UiSounds::Play(UiSounds::PopupHide);
    // Comes last, because the window gives up its views and handlers here.
    Dispose();
}

void BaseSetupWindow::OnBaseTabClicked(BaseTabButton* tab) {
    // Tapping the tab that is already open does nothing and stays silent.
    if (!tab || tab->SiteId() == selectedSiteId) return;
    UiSounds::Play(UiSounds::ButtonTap);
    // Changing the id is enough: Refresh sees that the buttons belong to another site, replaces
    // them and clears the building selection.
    selectedSiteId = tab->SiteId();
    Refresh();
}

void BaseSetupWindow::OnBuildingButtonClicked(BuildingButton* button) {
    UiSounds::Play(UiSounds::ButtonTap);
    // Tapping the selected button again deselects it, which hides the info panel.
    selectedButton = selectedButton.Get() == button ? Ref<BuildingButton>{} : Ref<BuildingButton>(button);
    Refresh();
}

// Shared by both ways of paying. With no loadout or no selected line it returns silently; a
// refused upgrade plays the locked sound.
void BaseSetupWindow::BuildOrUpgrade(bool payWithBuildKit) {
    BaseLoadout* loadout = CurrentLoadout();
    const BuildingLine* line = LineOf(selectedButton.Get());
    if (!loadout || !line) return;
    // Checked again at the moment of the tap, since the panel shows a snapshot from the last
    // refresh and the inventory or population may have changed since.
    if (!services.inventory || loadout->CanUpgrade(*line, *services.inventory, services.populationService,
                                                   payWithBuildKit) != BaseLoadout::UpgradeResult::Ok) {
        UiSounds::Play(UiSounds::Locked);
        return;
    }
    UiSounds::Play(UiSounds::Build);
    loadout->Upgrade(*line, *services.inventory, services.populationService, payWithBuildKit);
    // Requested after the upgrade so that the save can include it; the refresh then shows the new
    // tier and the remaining resources.
    SaveRequests::Request(SaveTrigger::ProgressionChanged);
    Refresh();
}

void BaseSetupWindow::OnRepairClicked() {
    BaseLoadout* loadout = CurrentLoadout();
    const BuildingLine* line = LineOf(selectedButton.Get());
    if (!loadout || !line) return;
    // Unlike an upgrade, there is no separate check first: the return value of Repair decides
    // between saving and the locked sound.
    if (services.inventory && loadout->Repair(line->lineId.value_or(""), *services.inventory)) {
        UiSounds::Play(UiSounds::Build);
        SaveRequests::Request(SaveTrigger::ProgressionChanged);
        Refresh();
    } else {
        UiSounds::Play(UiSounds::Locked);
    }
}

// Refresh fetches its terms through Loc again, so no text needs handling of its own here.
void BaseSetupWindow::OnLanguageChanged() {
    if (services.registry && Object().ActiveInHierarchy()) Refresh();
}

// The window does not subscribe to changes in loadouts, inventory or population, so this timer is
// what brings such changes onto the screen.
void BaseSetupWindow::OnFrame() {
    if (IsDisposed()) return;
    refreshTimer -= Time::Delta();
    if (refreshTimer > 0) return;
    // The timer is set to the full interval rather than increased by it, so one very long frame
    // leads to a single refresh and not to a series of them.
    refreshTimer = RefreshInterval;
    Refresh();
}

void BaseSetupWindow::ReleaseBuildingButtons() {
    for (const auto& button : buildingButtons) {
        if (!button) continue;
        // Must happen before the view goes back: the component stays on the pooled view, and a
        // leftover subscription would send its next user's clicks to this window.
        button->onClicked.Unsubscribe(this, &BaseSetupWindow::OnBuildingButtonClicked);
        button->ReleaseIcon();
        ViewUtils::ReleaseToPool(services.viewsPool, BuildingButton::TemplateAddress, &button->Object());
    }
    buildingButtons.clear();
    // Cleared together with the buttons, as it refers to the same ones and LineOf must not find a
    // button that has been returned.
    lineByButton.clear();
}

// Leaves tabSiteIds as it is; RefreshBaseTabs stores the new list straight after calling this.
void BaseSetupWindow::ReleaseTabs() {
    for (const auto& tab : tabButtons) {
        if (!tab) continue;
        tab->onClicked.Unsubscribe(this, &BaseSetupWindow::OnBaseTabClicked);
        ViewUtils::ReleaseToPool(services.viewsPool, BaseTabButton::TemplateAddress, &tab->Object());
    }
    tabButtons.clear();
}

// May be called more than once; later calls return at the first check. The window's own cleanup
// runs before the base class disposes of the rest.
void BaseSetupWindow::Dispose() {
    if (IsDisposed()) return;
    if (closeButton) closeButton->onClick.Unsubscribe(this, &BaseSetupWindow::OnCloseButtonClicked);
    // The language event is global and outlives the window, so a subscription left behind would
    // call into a disposed object.
    Loc::OnLanguageChanged().Unsubscribe(this, &BaseSetupWindow::OnLanguageChanged);
    ReleaseBuildingButtons();
    ReleaseTabs();
    if (buildingInfoPanel) {
        buildingInfoPanel->onBuildOrUpgradeClicked.Unsubscribe(this, &BaseSetupWindow::OnBuildOrUpgradeClicked);
        buildingInfoPanel->onRepairClicked.Unsubscribe(this, &BaseSetupWindow::OnRepairClicked);
        buildingInfoPanel->onUpgradeWithBuildKitClicked.Unsubscribe(this,
                                                                    &BaseSetupWindow::OnUpgradeWithBuildKitClicked);
        buildingInfoPanel->Hide();
    }
    ModalWindow::Dispose();
}
