// The window in which the player upgrades the vehicle: one button per module line and one for the chassis, the
// vehicle level and energy balance, and the info panel of the selected entry with its stats, price and Upgrade
// action. Play is paused while it is shown.
// Rules: the window holds no upgrade rules: it asks the vehicle loadout and then calls it. Each button's object
// name says what it stands for: a module line id, or "chassis". Modules not owned are shown but offer no action.
#pragma once

#include <string>
#include <vector>

#include "Engine/Ui/Control.h"
#include "Engine/Ui/Label.h"
#include "Game/UI/ModuleInfoPanel.h"
#include "Game/UI/PooledIcon.h"
#include "GameCore/GameplayPause.h"

class DravikLoadout;
class IGameInventory;
class IViewsPool;
class PersistentProgressionService;
struct ChassisConfig;
struct ChassisTierData;
struct ModuleDefinition;
struct ModuleLine;
struct ModuleRegistry;

class DravikSetupWindow : public GameplayPauseWindow {
public:
    static constexpr const char* ChassisButtonName = "chassis";

    // What the window reads and acts through; it owns none of them. chassisConfig and killProgression may be null.
    struct Services {
        DravikLoadout* loadout = nullptr;
        const ModuleRegistry* registry = nullptr;
        IGameInventory* inventory = nullptr;
        const ChassisConfig* chassisConfig = nullptr;
        const PersistentProgressionService* killProgression = nullptr;
        IViewsPool* viewsPool = nullptr;
    };

    // Creates the window of the template, draws it and plays "PopupShow".
    static DravikSetupWindow* Create(const Template* source, const Services& services);

    void Describe(Fields& fields) override;
    bool Initialize() override;
    // Stores the services, maps the buttons to their lines, hides the panel and draws.
    void Init(const Services& services);
    // Redraws the header texts, every mapped button and the info panel.
    void Refresh();

    // "term: effective unit", with the base and the tier bonus in percent when the multiplier is not 1.
    static std::string StatBreakdown(const std::string& statTerm, float baseValue, float bonus, float multiplier,
                                     const std::string& unit);
    std::string BuildModuleStatusText(const std::string& lineId, const ModuleDefinition* currentDef) const;
    std::string BuildChassisStatusText(const ChassisTierData* data) const;
    // No energy row when a supplier is involved or the need does not grow.
    static UpgradePriceInfo BuildModulePriceInfo(const ModuleDefinition* currentDef, const ModuleDefinition& nextDef,
                                                 float availableEnergy);
    static UpgradePriceInfo BuildChassisPriceInfo(const ChassisTierData* currentData, const ChassisTierData& nextData,
                                                  float availableEnergy);

    void OnCloseButtonClicked();
    void OnModuleButtonClicked(ModuleButton* button);
    void OnInstallOrUpgradeClicked();
    void OnLanguageChanged();

    // Runs once: unhooks and releases what the window holds, then releases the pause and closes the window.
    void Dispose() override;

    Ref<Button> closeButton;
    Ref<ModuleInfoPanel> moduleInfoPanel;
    std::vector<Ref<ModuleButton>> moduleButtons;
    Ref<Label> titleText;
    Ref<Label> levelText;
    Ref<Label> energyText;
    Ref<Label> freeEnergyText;
    Ref<SceneObject> iconContainer;

private:
    struct Mapped {
        Ref<ModuleButton> button;
        const ModuleLine* line = nullptr;  // null for the chassis
    };

    void ResolveModuleLines();
    void RefreshButton(ModuleButton& button, const ModuleLine* line);
    void RefreshInfoPanel();
    void SetHeaderIcon(const std::string& address) { headerIcon.Set(services.viewsPool, address, iconContainer.Get()); }
    void ReleaseHeaderIcon() { headerIcon.Release(); }
    const Mapped* MappingOf(const ModuleButton* button) const;

    Ref<ModuleButton> selectedModuleButton;
    PooledIcon headerIcon;
    Services services;
    std::vector<Mapped> lineByButton;
};
