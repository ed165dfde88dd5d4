// The price row of the setup windows: an icon from the views pool beside an amount that turns red when the player
// cannot pay, with one setup per kind of price (resource, energy, population, the soft currency, a build kit). The
// two records below carry the price of a building's or a module's next tier from a window to its info panel.
// Rules: every setup first gives back the icon of an earlier one; whoever releases a row to the pool calls
// ReleaseIcon first. Whether an amount is lacking is the caller's decision.
#pragma once

#include <string>

#include "Engine/Ui/Label.h"
#include "Game/UI/PooledIcon.h"
#include "GameCore/ResourceCatalog.h"
#include "Vantle/Engine/Ui/UiElement.h"

// The price of a building's next tier.
struct BuildingUpgradePriceInfo {
    ResourceCosts resources;
    bool hasElectricityCost = false;
    float electricityCost = 0;
    bool electricityInsufficient = false;
    bool hasPopulationCost = false;
    float populationCost = 0;
    bool populationInsufficient = false;
};

// The price of a module's or the chassis' next tier.
struct UpgradePriceInfo {
    ResourceCosts resources;
    bool hasEnergyCost = false;
    float energyCost = 0;
    bool energyInsufficient = false;
};

class PriceItemPanel : public UiElement {
public:
    static constexpr const char* TemplateAddress = "Game/Prefabs/UI/PriceItemPanel.prefab";
    static constexpr const char* InsufficientColor = "#FF4500";
    static constexpr const char* EnergyIcon = "Game/ResourceIcons/Energy.prefab";
    static constexpr const char* PopulationIcon = "Game/ResourceIcons/Population.prefab";
    static constexpr const char* BitsIcon = "Game/ResourceIcons/Bits";

    void Describe(Fields& fields) override { fields("iconContainer", iconContainer)("valueText", valueText); }

    // Gives back the held icon, shows an instance of the address and the amount text.
    void Setup(IViewsPool* viewsPool, const std::string& iconAddress, const std::string& amountText, bool insufficient);
    // The text, wrapped in the insufficient colour when lacking.
    void SetValueText(const std::string& text, bool insufficient);
    void SetupResource(IViewsPool* viewsPool, GameResourceType type, int amount, bool insufficient);
    // By the resource's name ("Iron" ... "Food"); an id that names no resource shows the id's own icon address
    // under "Game/ResourceIcons/".
    void SetupResourceId(IViewsPool* viewsPool, const std::string& id, int amount, bool insufficient);
    void SetupEnergy(IViewsPool* viewsPool, float amount, bool insufficient);
    void SetupPopulation(IViewsPool* viewsPool, float amount, bool insufficient);
    void SetupBits(IViewsPool* viewsPool, int amount, bool insufficient);
    void SetupBuildKit(IViewsPool* viewsPool, const std::string& iconPath, int amount, bool insufficient);
    // Returns the held icon to its pool; nothing when none is held.
    void ReleaseIcon() { icon.Release(); }

    const PooledIcon& Icon() const { return icon; }

    Ref<SceneObject> iconContainer;
    Ref<Label> valueText;

private:
    PooledIcon icon;
};
