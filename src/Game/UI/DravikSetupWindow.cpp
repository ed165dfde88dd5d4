/*
 * Draws and drives the vehicle upgrade window on top of services it only borrows. Create builds
 * the window and calls Init, which stores the services, pairs the buttons with module lines and
 * ends in Refresh. Refresh reads the loadout anew and redraws the texts, the paired buttons and
 * the info panel. A click changes the selection or the loadout and then calls Refresh again, so no
 * figure is patched in place. The pairs in lineByButton lead from the selected button back to its
 * line, where a null line means the chassis. Dispose undoes the subscriptions and gives back the
 * icons before the base class finishes.
 */
#include "Game/UI/DravikSetupWindow.h"

#include <cmath>

#include "Engine/Core/Format.h"
#include "Game/Dravik/DravikLoadout.h"
#include "Game/Dravik/ModuleRegistry.h"
#include "Game/Progression/KillBonusStat.h"
#include "Game/Progression/KillBonusStatCatalog.h"
#include "Game/Progression/ProgressionServices.h"
#include "Game/UI/ViewUtils.h"
#include "GameCore/Loc.h"
#include "GameCore/SaveRequests.h"
#include "GameCore/UiSounds.h"

REGISTER_COMPONENT(DravikSetupWindow);

namespace {

using ViewUtils::OneDecimal;

// The energy number shown for one module tier. The default values, no energy and 0, are also the
// answer for a tier without a definition.
struct EnergyFigure {
    bool hasEnergy = false;
    float energyValue = 0;
    bool isSupplier = false;
};

// Output wins over cost: a tier with cost 2 and output 10 is reported as a supplier of 10, and its
// cost is dropped. A tier with cost 4 and no output gives 4 as a consumer. With both at 0,
// hasEnergy stays false.
EnergyFigure EnergyOf(const ModuleDefinition* def) {
    EnergyFigure f;
    if (!def) return f;
    f.energyValue = def->energyCost;
    f.hasEnergy = std::max(def->energyCost, def->energyOutput) > 0;
    if (def->energyOutput > 0) {
        f.isSupplier = true;
        f.energyValue = def->energyOutput;
    }
    return f;
}

// Callers pass nullopt for the chassis. An entry without a path in the catalog gives an empty
// string.
std::string IconForLine(const std::optional<std::string>& lineId) {
    return KillBonusStatCatalog::IconTemplatePathForLine(lineId).value_or("");
}

}  // namespace

// Returns null when the window cannot be built, and then no sound is played. The caller gets a
// window that Init has already filled.
DravikSetupWindow* DravikSetupWindow::Create(const Template* source, const Services& services) {
    auto* window = ModalWindow::Create<DravikSetupWindow>(source, true, true);
    if (!window) return nullptr;
    window->Init(services);
    UiSounds::Play(UiSounds::PopupShow);
    return window;
}

void DravikSetupWindow::Describe(Fields& fields) {
    fields("closeButton", closeButton)("moduleInfoPanel", moduleInfoPanel)("moduleButtons", moduleButtons)(
        "titleText", titleText)("levelText", levelText)("energyText", energyText)("freeEnergyText", freeEnergyText)(
        "iconContainer", iconContainer);
}

// The template may leave any of these references empty, so each is tested before it is hooked.
// Every subscription made here has its counterpart in Dispose; a new one needs both.
bool DravikSetupWindow::Initialize() {
    if (!GameplayPauseWindow::Initialize()) return false;
    if (closeButton) closeButton->onClick.Subscribe(this, &DravikSetupWindow::OnCloseButtonClicked);
    for (const auto& button : moduleButtons)
        if (button) {
            button->Bind();
            button->onClicked.Subscribe(this, &DravikSetupWindow::OnModuleButtonClicked);
        }
    if (moduleInfoPanel) {
        moduleInfoPanel->Bind();
        // Both panel actions share one handler, because installing is simply the upgrade that
        // starts from tier 0.
        moduleInfoPanel->onInstallClicked.Subscribe(this, &DravikSetupWindow::OnInstallOrUpgradeClicked);
        moduleInfoPanel->onUpgradeClicked.Subscribe(this, &DravikSetupWindow::OnInstallOrUpgradeClicked);
    }
    return true;
}

void DravikSetupWindow::Init(const Services& given) {
    services = given;
    ResolveModuleLines();
    // The selection is dropped before Refresh, so the redraw finds no selected entry, hides the
    // panel and releases the header icon.
    selectedModuleButton = {};
    if (moduleInfoPanel) moduleInfoPanel->Hide();
    // Unsubscribing first keeps a single subscription when Init runs more than once on the same
    // window.
    Loc::OnLanguageChanged().Unsubscribe(this, &DravikSetupWindow::OnLanguageChanged);
    Loc::OnLanguageChanged().Subscribe(this, &DravikSetupWindow::OnLanguageChanged);
    Refresh();
}

// Rebuilds the pairs from the object names. The stored line pointers point into the registry, so
// the registry must outlive them.
void DravikSetupWindow::ResolveModuleLines() {
    lineByButton.clear();
    for (const auto& button : moduleButtons) {
        if (!button) continue;
        const std::string& name = button->Object().Name();
        const ModuleLine* line = nullptr;
        // The chassis has no registry line and keeps the null pointer on purpose. For other names
        // null means the lookup failed.
        if (name != ChassisButtonName) {
            line = services.registry ? services.registry->Find(name) : nullptr;
            if (!line) {
                DebugUtils::LogError("DravikSetupWindow: no '" + name + "' line in the registry.");
                // An unknown button gets no pair: Refresh passes over it, and selecting it leaves
                // the info panel hidden.
                continue;
            }
        }
        lineByButton.push_back({button, line});
        button->SetIcon(services.viewsPool,
                        IconForLine(line ? std::optional<std::string>(line->lineId) : std::nullopt));
    }
}

void DravikSetupWindow::Refresh() {
    // The helpers below dereference the loadout without a test of their own, so this check guards
    // RefreshButton as well.
    if (!services.loadout) return;
    const DravikLoadout& loadout = *services.loadout;
    if (levelText) {
        // The lambda captures the number by value, so it depends neither on this stack frame nor
        // on the loadout when it is called.
        int level = loadout.DravikLevel();
        Loc::Apply(levelText.Get(), [level] { return Loc::Format("ui/level_short", level); });
    }
    if (energyText)
        energyText->SetText(
            Loc::Figures("{0:0.#} / {1:0.#}", loadout.TotalEnergyConsumption(), loadout.TotalEnergyOutput()));
    if (freeEnergyText) {
        // Formatted once, here. The lambda reuses this string, so a new decimal mark comes in
        // through the Refresh that OnLanguageChanged makes.
        std::string available = OneDecimal(loadout.AvailableEnergy());
        Loc::Apply(freeEnergyText.Get(),
                   [available] { return Loc::Format("ui/dravik_setup/free_energy_format", available); });
    }
    for (auto& mapped : lineByButton)
        if (mapped.button) RefreshButton(*mapped.button, mapped.line);
    RefreshInfoPanel();
}

// Must be called with a loadout present. Tier 0 means the module is not installed, and the upgrade
// sign shows only when the loadout would accept the upgrade right now.
void DravikSetupWindow::RefreshButton(ModuleButton& button, const ModuleLine* line) {
    bool isSelected = selectedModuleButton.Get() == &button;
    const DravikLoadout& loadout = *services.loadout;
    if (line) {
        int tier = loadout.CurrentTier(line->lineId);
        EnergyFigure f = EnergyOf(line->TierDefinition(tier));
        bool sign = services.inventory && loadout.CanUpgrade(*line, *services.inventory) == UpgradeResult::Ok;
        button.Refresh(line->displayName, tier > 0, tier, f.hasEnergy, f.energyValue, f.isSupplier, isSelected, sign);
        return;
    }
    float energy = loadout.ChassisEnergyCost();
    // Besides the loadout's consent, the sign needs a configured next tier: at chassis tier 3 the
    // config must have data for tier 4.
    bool sign = services.chassisConfig && services.chassisConfig->TierData(loadout.ChassisTier() + 1) &&
                services.inventory && loadout.CanUpgradeChassis(*services.inventory) == ChassisUpgradeResult::Ok;
    button.Refresh("ui/dravik_setup/chassis", true, loadout.ChassisTier(), energy > 0, energy, false, isSelected, sign);
}

// Fills one state object from either the module line or the chassis and hands it to the panel.
// Without a selection, a pair or a loadout, the panel is hidden and the header icon goes back.
void DravikSetupWindow::RefreshInfoPanel() {
    const Mapped* mapped = MappingOf(selectedModuleButton.Get());
    if (!mapped || !services.loadout) {
        if (moduleInfoPanel) moduleInfoPanel->Hide();
        ReleaseHeaderIcon();
        return;
    }
    const DravikLoadout& loadout = *services.loadout;
    const ModuleLine* line = mapped->line;
    SetHeaderIcon(IconForLine(line ? std::optional<std::string>(line->lineId) : std::nullopt));
    ModuleInfoState s;
    if (line) {
        s.currentTier = loadout.CurrentTier(line->lineId);
        // Either pointer may be null: there may be no definition for the current tier, and at the
        // top tier there is no next one. EnergyOf and the price builder accept a null current
        // definition.
        const ModuleDefinition* currentDef = line->TierDefinition(s.currentTier);
        const ModuleDefinition* nextDef = line->TierDefinition(s.currentTier + 1);
        EnergyFigure f = EnergyOf(currentDef);
        s.hasEnergy = f.hasEnergy;
        s.energyValue = f.energyValue;
        s.isEnergySupplier = f.isSupplier;
        // Without a next tier the price and canAfford keep their defaults, and hasNextTier below
        // becomes false.
        if (nextDef) {
            s.canAfford = services.inventory && loadout.CanUpgrade(*line, *services.inventory) == UpgradeResult::Ok;
            s.priceInfo = BuildModulePriceInfo(currentDef, *nextDef, loadout.AvailableEnergy());
        }
        // A module that is not installed has no current stats, so its status text stays empty.
        if (s.currentTier > 0) s.statusInfo = BuildModuleStatusText(line->lineId, currentDef);
        s.displayName = line->displayName;
        s.isInstalled = s.currentTier > 0;
        s.hasNextTier = nextDef != nullptr;
        s.description = line->description;
    } else {
        s.currentTier = loadout.ChassisTier();
        const ChassisTierData* currentData =
            services.chassisConfig ? services.chassisConfig->TierData(s.currentTier) : nullptr;
        const ChassisTierData* nextData =
            services.chassisConfig ? services.chassisConfig->TierData(s.currentTier + 1) : nullptr;
        // The chassis figure comes from the loadout rather than from the tier data, so it is there
        // even without a chassis config.
        s.energyValue = loadout.ChassisEnergyCost();
        if (nextData) {
            s.canAfford =
                services.inventory && loadout.CanUpgradeChassis(*services.inventory) == ChassisUpgradeResult::Ok;
            s.priceInfo = BuildChassisPriceInfo(currentData, *nextData, loadout.AvailableEnergy());
            s.hasNextTier = true;
        }
        s.statusInfo = BuildChassisStatusText(currentData);
        s.displayName = "ui/dravik_setup/chassis";
        s.isInstalled = true;
        s.hasEnergy = s.energyValue > 0;
    }
    if (moduleInfoPanel) moduleInfoPanel->Show(s, services.viewsPool, services.inventory);
}

// The formula's last argument is fixed at 1. The long form adds the figure before the multiplier:
// base 10, bonus 2 and multiplier 1.25 show 12 as that figure and +25 percent.
std::string DravikSetupWindow::StatBreakdown(const std::string& statTerm, float baseValue, float bonus,
                                             float multiplier, const std::string& unit) {
    std::string term = Loc::Get(statTerm);
    float effective = StatProgressionFormula::Effective(baseValue, bonus, multiplier, 1);
    float percent = (multiplier - 1) * 100;
    // The tolerance absorbs float rounding, so a multiplier meant as 1 does not show a bonus of
    // zero percent. Below 1 the sign is written apart from the absolute value: 0.9 gives "-" and
    // 10.
    if (std::abs(percent) < 1e-5f) return Loc::Format("ui/dravik_setup/stat_format", term, OneDecimal(effective), unit);
    return Loc::Format("ui/dravik_setup/stat_bonus_format", term, OneDecimal(effective), unit,
                       OneDecimal(baseValue + bonus), percent >= 0 ? "+" : "-", OneDecimal(std::abs(percent)));
}

// Each line id is matched with the definition type expected for it. If the cast fails, the
// remaining ids do not match either and the result is the empty string at the end.
std::string DravikSetupWindow::BuildModuleStatusText(const std::string& lineId, const ModuleDefinition* def) const {
    if (!def) return {};
    const PersistentProgressionService* kills = services.killProgression;
    // Without the kill progression service every bonus counts as 0 and the base figures are still
    // shown.
    auto bonus = [kills](KillBonusStat stat) { return kills ? kills->GetBonus(stat) : 0.0f; };
    std::string perSecond = Loc::Get("ui/unit/per_second");
    if (lineId == "magnet")
        if (const auto* m = dynamic_cast<const MagnetModuleDefinition*>(def))
            return Loc::Format("ui/dravik_setup/pull_radius_format", OneDecimal(m->radius)) + "\n" +
                   Loc::Format("ui/dravik_setup/pull_speed_format", OneDecimal(m->minPullSpeed),
                               OneDecimal(m->maxPullSpeed));
    // Damage per hit is turned into damage per second, and the bonus must be divided by the same
    // cooldown: damage 20, bonus 3 and cooldown 0.5 give a base of 40 and a bonus of 6.
    if (lineId == "laser_turret")
        if (const auto* t = dynamic_cast<const LaserTurretModuleDefinition*>(def))
            return StatBreakdown("ui/dravik_setup/damage_power", t->damage / t->cooldown,
                                 bonus(KillBonusStat::LaserTurret) / t->cooldown, t->statMultiplier, perSecond);
    if (lineId == "missile_turret")
        if (const auto* t = dynamic_cast<const MissileTurretModuleDefinition*>(def))
            return StatBreakdown("ui/dravik_setup/damage_power", t->damage / t->cooldown,
                                 bonus(KillBonusStat::MissileTurret) / t->cooldown, t->statMultiplier, perSecond);
    // The drone count is a separate argument of the text. It does not multiply the damage figure
    // next to it.
    if (lineId == "drone_pad")
        if (const auto* d = dynamic_cast<const DronePadModuleDefinition*>(def))
            return Loc::Format(
                "ui/dravik_setup/drones_format", d->droneCount,
                StatBreakdown("ui/dravik_setup/damage_power", d->damage / d->cooldown,
                              bonus(KillBonusStat::DroneDamage) / d->cooldown, d->statMultiplier, perSecond));
    if (lineId == "repair")
        if (const auto* r = dynamic_cast<const RepairModuleDefinition*>(def))
            return StatBreakdown("ui/dravik_setup/hp_regen", r->healPerSecond, bonus(KillBonusStat::HpRegen),
                                 r->statMultiplier, perSecond);
    if (lineId == "radar")
        if (const auto* r = dynamic_cast<const RadarModuleDefinition*>(def))
            return Loc::Format("ui/dravik_setup/vision_radius_format", OneDecimal(r->visionRadius));
    if (lineId == "engine")
        if (const auto* e = dynamic_cast<const EngineModuleDefinition*>(def)) {
            // The two factors together come to 30, so a speedMultiplier of 1.2 is shown as 36.
            float speed = e->speedMultiplier * 8.333334f;
            speed = speed * 3.6f;
            return Loc::Format("ui/dravik_setup/speed_format", OneDecimal(speed));
        }
    if (lineId == "drill" || lineId == "thresher" || lineId == "saw")
        if (const auto* h = dynamic_cast<const HarvestModuleDefinition*>(def)) {
            // The three harvest lines share one definition type, so the line id alone decides
            // which kill bonus is added.
            KillBonusStat stat = lineId == "drill"      ? KillBonusStat::DrillPower
                                 : lineId == "thresher" ? KillBonusStat::ThresherPower
                                                        : KillBonusStat::SawPower;
            return StatBreakdown("ui/dravik_setup/power", h->power, bonus(stat), h->statMultiplier, "");
        }
    // Another line, or a tier of an unexpected kind: no stat line.
    return {};
}

std::string DravikSetupWindow::BuildChassisStatusText(const ChassisTierData* data) const {
    if (!data) return {};
    float bonus = services.killProgression ? services.killProgression->GetBonus(KillBonusStat::MaxHp) : 0;
    return StatBreakdown("ui/dravik_setup/max_hp", data->maxHp, bonus, data->statMultiplier, "");
}

// The resources are the full cost of the next tier, while energy counts only as the increase over
// the current one.
UpgradePriceInfo DravikSetupWindow::BuildModulePriceInfo(const ModuleDefinition* currentDef,
                                                         const ModuleDefinition& nextDef, float availableEnergy) {
    UpgradePriceInfo info;
    info.resources = nextDef.upgradeCost;
    // When either tier produces energy, the comparison of costs is skipped and only the resources
    // are listed.
    if ((currentDef && currentDef->energyOutput > 0) || nextDef.energyOutput > 0) return info;
    // From cost 3 to cost 5 the step needs 2 more. With 1.5 available that is insufficient, with
    // exactly 2 it is enough. A missing current tier counts as cost 0.
    float delta = nextDef.energyCost - (currentDef ? currentDef->energyCost : 0);
    if (delta <= 0) return info;
    info.hasEnergyCost = true;
    info.energyCost = delta;
    info.energyInsufficient = delta > availableEnergy;
    return info;
}

// Works like the module price but without the supplier case. When the need stays equal or falls,
// energyCost is 0 rather than negative and can never be insufficient.
UpgradePriceInfo DravikSetupWindow::BuildChassisPriceInfo(const ChassisTierData* currentData,
                                                          const ChassisTierData& nextData, float availableEnergy) {
    UpgradePriceInfo info;
    info.resources = nextData.upgradeCost;
    float delta = nextData.energyCost - (currentData ? currentData->energyCost : 0);
    info.hasEnergyCost = delta > 0;
    info.energyCost = delta > 0 ? delta : 0;
    info.energyInsufficient = info.hasEnergyCost && delta > availableEnergy;
    return info;
}

// The result points into lineByButton and is valid only until that vector is rebuilt or cleared.
const DravikSetupWindow::Mapped* DravikSetupWindow::MappingOf(const ModuleButton* button) const {
    if (!button) return nullptr;
    for (const auto& mapped : lineByButton)
        if (mapped.button.Get() == button) return &mapped;
    return nullptr;
}

void DravikSetupWindow::OnCloseButtonClicked() {
    UiSounds::Play(UiSounds::ButtonTap);
    UiSounds::Play(UiSounds::PopupHide);
    Dispose();
}

void DravikSetupWindow::OnModuleButtonClicked(ModuleButton* button) {
    UiSounds::Play(UiSounds::ButtonTap);
    // A second click on the selected button clears the selection, which makes the following
    // Refresh hide the panel.
    selectedModuleButton = selectedModuleButton.Get() == button ? Ref<ModuleButton>{} : Ref<ModuleButton>(button);
    Refresh();
}

// The conditions are asked again at the click, since the inventory may have changed after the
// panel was drawn. A refused or impossible upgrade only plays the locked sound: nothing is saved
// or redrawn.
void DravikSetupWindow::OnInstallOrUpgradeClicked() {
    const Mapped* mapped = MappingOf(selectedModuleButton.Get());
    if (!mapped || !services.loadout) return;
    DravikLoadout& loadout = *services.loadout;
    bool ok = false;
    if (services.inventory) {
        if (mapped->line && loadout.CanUpgrade(*mapped->line, *services.inventory) == UpgradeResult::Ok) {
            UiSounds::Play(UiSounds::Upgrade);
            loadout.Upgrade(*mapped->line, *services.inventory);
            ok = true;
        } else if (!mapped->line && loadout.CanUpgradeChassis(*services.inventory) == ChassisUpgradeResult::Ok) {
            UiSounds::Play(UiSounds::Upgrade);
            loadout.UpgradeChassis(*services.inventory);
            ok = true;
        }
    }
    if (!ok) {
        UiSounds::Play(UiSounds::Locked);
        return;
    }
    // Requested after the loadout has changed and only on success.
    SaveRequests::Request(SaveTrigger::ProgressionChanged);
    Refresh();
}

void DravikSetupWindow::OnLanguageChanged() {
    // A window that is inactive or disabled skips the redraw.
    if (Object().ActiveInHierarchy() && Enabled()) Refresh();
}

void DravikSetupWindow::Dispose() {
    // Makes a second call harmless, so the icons are not released twice and the base class runs
    // once.
    if (IsDisposed()) return;
    Loc::OnLanguageChanged().Unsubscribe(this, &DravikSetupWindow::OnLanguageChanged);
    if (closeButton) closeButton->onClick.Unsubscribe(this, &DravikSetupWindow::OnCloseButtonClicked);
    for (const auto& button : moduleButtons)
        if (button) {
            button->onClicked.Unsubscribe(this, &DravikSetupWindow::OnModuleButtonClicked);
            button->ReleaseIcon();
        }
    // From here on MappingOf finds nothing, so no line pointer outlasts the window's use of the
    // registry.
    lineByButton.clear();
    ReleaseHeaderIcon();
    if (moduleInfoPanel) {
        moduleInfoPanel->onInstallClicked.Unsubscribe(this, &DravikSetupWindow::OnInstallOrUpgradeClicked);
        moduleInfoPanel->onUpgradeClicked.Unsubscribe(this, &DravikSetupWindow::OnInstallOrUpgradeClicked);
        moduleInfoPanel->Hide();
    }
    // Comes last, after this class has let go of its own hooks and icons.
    GameplayPauseWindow::Dispose();
}
