// The views of the vehicle setup window: one entry of its fixed button set (a module line or the chassis) and the
// info panel of the selected entry with its stat text, the price rows of the next tier and the Upgrade button.
// Rule: both are part of the window's template and bound once; only their icons and price rows are pooled.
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

class ModuleButton : public UiElement {
public:
    void Describe(Fields& fields) override;

    // Adds its click listener; called once by the window.
    void Bind();
    void RaiseClicked() { onClicked.Raise(this); }
    void SetIcon(IViewsPool* pool, const std::string& iconPath) { icon.Set(pool, iconPath, iconContainer.Get()); }
    void ReleaseIcon() { icon.Release(); }
    void Refresh(const std::string& displayName, bool isInstalled, int tier, bool hasEnergy, float energyValue,
                 bool isEnergySupplier, bool isSelected, bool showUpgradeSign);
    static std::string FormatEnergy(float value, bool isSupplier);
    void Dispose() override;

    const PooledIcon& Icon() const { return icon; }

    Event<ModuleButton*> onClicked;

    Ref<Button> button;
    Ref<SceneObject> selectedGo;
    Ref<SceneObject> background, backgroundInactive;
    Ref<Label> titleText, titleTextInactive;
    Ref<SceneObject> iconContainer;
    Ref<SceneObject> notInstalledSign, upgradeSign;
    Ref<SceneObject> tierPanel;
    Ref<Label> tierText;
    Ref<SceneObject> energyPanel;
    Ref<Label> energyText;

private:
    PooledIcon icon;
};

// What ModuleInfoPanel::Show draws, as the window computes it.
struct ModuleInfoState {
    std::string displayName;  // a localisation term
    int currentTier = 0;
    bool isInstalled = false;
    bool hasEnergy = false;
    float energyValue = 0;
    bool isEnergySupplier = false;
    bool hasNextTier = false;
    bool canAfford = false;
    UpgradePriceInfo priceInfo;
    std::string description;  // a localisation term
    std::string statusInfo;
};

class ModuleInfoPanel : public UiElement {
public:
    void Describe(Fields& fields) override;

    // Adds the listeners of the install and upgrade buttons; called once by the window.
    void Bind();
    void RaiseInstallClicked() { onInstallClicked.Raise(); }
    void RaiseUpgradeClicked() { onUpgradeClicked.Raise(); }
    void Show(const ModuleInfoState& state, IViewsPool* viewsPool, const IGameInventory* inventory);
    // Releases the price rows and deactivates the panel.
    void Hide();
    // Releases the price rows and hides the install and upgrade buttons and the upgrade sign.
    void HideInstallationControls();
    // Resource rows by item id, then the energy row.
    void RefreshPrice(bool hasNextTier, const IGameInventory* inventory, const UpgradePriceInfo& priceInfo);
    PriceItemPanel* TakePriceItem();
    void ReleasePriceItems();
    static std::string CombineStatusText(const std::string& description, const std::string& statusInfo);
    void Dispose() override;

    Event<> onInstallClicked;
    Event<> onUpgradeClicked;

    Ref<Label> titleText;
    Ref<SceneObject> notInstalledSign, upgradeSign;
    Ref<SceneObject> tierPanel;
    Ref<Label> tierText;
    Ref<SceneObject> energyPanel;
    Ref<Label> energyText;
    Ref<Label> statusText;
    Ref<SceneObject> priceContainer;
    Ref<Button> installButton, upgradeButton;

private:
    // The tests' view of the module panel: its price rows.
    friend struct ModuleInfoPanelProbe;

    IViewsPool* viewsPool = nullptr;
    std::vector<Ref<PriceItemPanel>> priceItems;
};
