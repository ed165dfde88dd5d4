// The window in which the player builds, upgrades and repairs the buildings of the bases: one tab per active base,
// one button per building line of the selected base, and the info panel of the selected building with its price
// and actions. It redraws itself once a second while open; play goes on behind it.
// Rules: the window holds no building rules: it asks the base's loadout and then calls it. Buttons are rebuilt only
// when the selected base changes, tabs only when the list of bases changes. Close it with Dispose.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Engine/Ui/Control.h"
#include "Engine/Ui/Label.h"
#include "Game/UI/BuildingInfoPanel.h"
#include "Vantle/Core/Collections/OrderedMap.h"
#include "Vantle/Engine/Ui/Windows/ModalWindow.h"

class BaseBuildingService;
class BaseLoadout;
class IGameInventory;
class IViewsPool;
class PopulationService;
class StorageCapacityService;
class VipBonusService;
struct BuildingDefinition;
struct BuildingLine;
struct BuildingRegistry;

class BaseSetupWindow : public ModalWindow {
public:
    static constexpr float RefreshInterval = 1.0f;

    // The services the window reads and acts through; it owns none of them.
    struct Services {
        BaseBuildingService* baseBuildingService = nullptr;
        const BuildingRegistry* registry = nullptr;
        IGameInventory* inventory = nullptr;
        const PopulationService* populationService = nullptr;
        IViewsPool* viewsPool = nullptr;
        const VipBonusService* vipBonus = nullptr;
        const StorageCapacityService* storageCapacity = nullptr;
    };

    // Creates the window of the template, chooses the initial base, draws it and plays "PopupShow".
    static BaseSetupWindow* Create(const Template* source, const Services& services,
                                   const std::optional<std::string>& initialSiteId);

    void Describe(Fields& fields) override;
    bool Initialize() override;
    // Stores the services, selects initialSiteId when it has a loadout (else the first base) and draws.
    void Init(const Services& services, const std::optional<std::string>& initialSiteId);
    // Rebuilds what changed and redraws everything.
    void Refresh();
    // The loadout of the selected base, or null.
    BaseLoadout* CurrentLoadout() const;
    // The site's display name term from the service, else the id itself.
    std::string DisplayNameFor(const std::string& siteId) const;
    // The status line of a built building, by its kind.
    std::string BuildStatusText(const BuildingDefinition* currentDef, const std::string& lineId) const;
    // The price of the next tier; a building that contributes nothing now pays the full electricity and population.
    static BuildingUpgradePriceInfo BuildPriceInfo(const BuildingDefinition* currentDef,
                                                   const BuildingDefinition& nextDef, bool currentContributes,
                                                   float availableElectricity, float availablePopulation);

    void OnCloseButtonClicked();
    void OnBaseTabClicked(BaseTabButton* tab);
    void OnBuildingButtonClicked(BuildingButton* button);
    void OnBuildOrUpgradeClicked() { BuildOrUpgrade(false); }
    void OnUpgradeWithBuildKitClicked() { BuildOrUpgrade(true); }
    void OnRepairClicked();
    void OnLanguageChanged();

    // Runs once: releases the pooled buttons and tabs, hides the panel and closes the window.
    void Dispose() override;

    Ref<Button> closeButton;
    Ref<BuildingInfoPanel> buildingInfoPanel;
    Ref<SceneObject> buildingButtonContainer;
    Ref<Label> titleText;
    Ref<Label> electricityText;
    Ref<Label> freeElectricityText;
    Ref<Label> populationText;
    Ref<SceneObject> baseTabContainer;

protected:
    void OnFrame() override;

private:
    // The tests' view of the base window: its cards, tabs and selection.
    friend struct BaseSetupWindowProbe;

    void RefreshBaseTabs();
    void EnsureBuildingButtons();
    void AddBuildingButton(const std::string& lineId);
    void RefreshButton(BuildingButton& button, const BuildingLine& line, const BaseLoadout* loadout);
    void RefreshInfoPanel(const BaseLoadout* loadout);
    void BuildOrUpgrade(bool payWithBuildKit);
    void ReleaseBuildingButtons();
    void ReleaseTabs();
    const BuildingLine* LineOf(const BuildingButton* button) const;
    std::string VipSuffix(float percent) const;

    float refreshTimer = 0;
    std::optional<std::string> selectedSiteId;
    Ref<BuildingButton> selectedButton;
    std::optional<std::string> buildingButtonsBuiltForSiteId;
    std::vector<std::string> tabSiteIds;
    Services services;
    std::vector<std::pair<Ref<BuildingButton>, const BuildingLine*>> lineByButton;
    std::vector<Ref<BuildingButton>> buildingButtons;
    std::vector<Ref<BaseTabButton>> tabButtons;
};
