// The views of the base setup window: the info panel of the selected building (name, icon, tier, figures, status,
// price rows of the next tier and the actions), one entry of the building list, and one tab of the base list. The
// window decides every value; these views only show them and report clicks.
// Rule: buttons and tabs are pooled instances that the window binds each time it takes them; the info panel is
// part of the window's template and is bound once.
#pragma once

#include <string>
#include <vector>

#include "Engine/Core/Event.h"
#include "Engine/Ui/Control.h"
#include "Engine/Ui/Label.h"
#include "Game/UI/PooledIcon.h"
#include "Game/UI/PriceItemPanel.h"
#include "Vantle/Engine/Ui/UiElement.h"

class IGameInventory;
class IViewsPool;

// What BuildingInfoPanel::Show draws, as the window computes it.
struct BuildingInfoState {
    std::string displayName;  // a localisation term
    std::string iconPath;
    int currentTier = 0;
    bool isBuilt = false;
    bool isFunctional = false;
    bool hasNextTier = false;
    bool canAfford = false;
    bool canRepair = false;
    BuildingUpgradePriceInfo priceInfo;
    std::string description;  // a localisation term
    std::string statusInfo;
    bool hasElectricity = false;
    float electricityValue = 0;
    bool isElectricitySupplier = false;
    bool hasPopulation = false;
    float populationValue = 0;
    bool isPopulationSupplier = false;
    int buildKitAmount = 0;
    bool canUpgradeWithBuildKit = false;
    std::string buildKitIconPath;
};

class BuildingInfoPanel : public UiElement {
public:
    void Describe(Fields& fields) override;

    // Adds the click listeners of the buttons; called once by the window.
    void Bind();
    void RaiseBuildOrUpgradeClicked() { onBuildOrUpgradeClicked.Raise(); }
    void RaiseRepairClicked() { onRepairClicked.Raise(); }
    void RaiseUpgradeWithBuildKitClicked() { onUpgradeWithBuildKitClicked.Raise(); }

    // Activates the panel and draws the state; the pool and inventory are kept for the price rows.
    void Show(const BuildingInfoState& state, IViewsPool* viewsPool, const IGameInventory* inventory);
    // Releases the price rows and the three icons and deactivates the panel.
    void Hide();
    // Rebuilds the price rows: resources in resource order, then population, then electricity.
    void RefreshPrice(bool hasNextTier, const IGameInventory* inventory, const BuildingUpgradePriceInfo& priceInfo);
    PriceItemPanel* TakePriceItem();
    void ReleasePriceItems();
    void SetIcon(const std::string& address) { icon.Set(viewsPool, address, iconContainer.Get()); }
    void ReleaseIcon() { icon.Release(); }
    void SetUpgradeByKitIcon(const std::string& address) {
        upgradeByKitIcon.Set(viewsPool, address, upgradeByKitIconContainer.Get());
    }
    void ReleaseUpgradeByKitIcon() { upgradeByKitIcon.Release(); }
    void SetBuildByKitIcon(const std::string& address) {
        buildByKitIcon.Set(viewsPool, address, buildByKitIconContainer.Get());
    }
    void ReleaseBuildByKitIcon() { buildByKitIcon.Release(); }

    static std::string FormatValue(float value, bool isSupplier);
    // The status alone, the description alone, or both separated by an empty line.
    static std::string CombineStatusText(const std::string& description, const std::string& statusInfo);

    // Releases what it holds, removes its listeners and events, then the base disposal.
    void Dispose() override;

    Event<> onBuildOrUpgradeClicked;
    Event<> onRepairClicked;
    Event<> onUpgradeWithBuildKitClicked;

    Ref<Label> titleText;
    Ref<SceneObject> iconContainer;
    Ref<SceneObject> notBuiltSign, upgradeSign;
    Ref<SceneObject> tierPanel;
    Ref<Label> tierText;
    Ref<SceneObject> hpPanel;
    Ref<Label> hpText;
    Ref<SceneObject> electricityPanel;
    Ref<Label> electricityText;
    Ref<SceneObject> populationPanel;
    Ref<Label> populationText;
    Ref<Label> statusText;
    Ref<SceneObject> priceContainer;
    Ref<Button> buildButton, upgradeButton, repairButton;
    Ref<Button> upgradeByKitButton;
    Ref<SceneObject> upgradeByKitIconContainer;
    Ref<Label> upgradeByKitLabel;
    Ref<Button> buildByKitButton;
    Ref<SceneObject> buildByKitIconContainer;
    Ref<Label> buildByKitLabel;

private:
    // The tests' view of the building panel: its price rows.
    friend struct BuildingInfoPanelProbe;

    void Unbind();

    IViewsPool* viewsPool = nullptr;
    std::vector<Ref<PriceItemPanel>> priceItems;
    PooledIcon icon, upgradeByKitIcon, buildByKitIcon;
};

// One entry of the building list: name, icon, tier, figures, the selected mark and the upgrade sign.
class BuildingButton : public UiElement {
public:
    static constexpr const char* TemplateAddress = "Game/Prefabs/UI/BuildingButton.prefab";

    void Describe(Fields& fields) override;

    // Leaves exactly one click listener, also on a reused instance.
    void Bind();
    void RaiseClicked() { onClicked.Raise(this); }
    void SetIcon(IViewsPool* pool, const std::string& iconPath) { icon.Set(pool, iconPath, iconContainer.Get()); }
    void ReleaseIcon() { icon.Release(); }
    void Refresh(const std::string& lineId, const std::string& displayName, bool isBuilt, int tier, bool isSelected,
                 bool showUpgradeSign, bool hasElectricity, float electricityValue, bool isElectricitySupplier,
                 bool hasPopulation, float populationValue, bool isPopulationSupplier);
    static std::string FormatValue(float value, bool isSupplier) {
        return BuildingInfoPanel::FormatValue(value, isSupplier);
    }
    void Dispose() override;

    const std::string& LineId() const { return lineId; }
    const PooledIcon& Icon() const { return icon; }

    Event<BuildingButton*> onClicked;

    Ref<Button> button;
    Ref<SceneObject> selectedGo;
    Ref<SceneObject> background, backgroundInactive;
    Ref<Label> titleText, titleTextInactive;
    Ref<SceneObject> iconContainer;
    Ref<SceneObject> notBuiltSign, upgradeSign;
    Ref<SceneObject> tierPanel;
    Ref<Label> tierText;
    Ref<Label> hpText;
    Ref<SceneObject> electricityPanel;
    Ref<Label> electricityText;
    Ref<SceneObject> populationPanel;
    Ref<Label> populationText;

private:
    std::string lineId;
    PooledIcon icon;
};

// One tab of the base list.
class BaseTabButton : public UiElement {
public:
    static constexpr const char* TemplateAddress = "Game/Prefabs/UI/BaseTabButton.prefab";

    void Describe(Fields& fields) override { fields("button", button)("label", label)("selectedGo", selectedGo); }

    // Leaves exactly one click listener, also on a reused instance.
    void Bind();
    void RaiseClicked() { onClicked.Raise(this); }
    // Shows the translated label of the base and the selected mark.
    void Refresh(const std::string& siteId, const std::string& displayLabel, bool isSelected);
    void Dispose() override;

    const std::string& SiteId() const { return siteId; }

    Event<BaseTabButton*> onClicked;

    Ref<Button> button;
    Ref<Label> label;
    Ref<SceneObject> selectedGo;

private:
    std::string siteId;
};
