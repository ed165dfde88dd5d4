// The panels of the game HUD: the resource rows with their near-capacity warning and gain flash, the vehicle's
// stat rows with their gain flash, the population with its warning colour, the card that describes the object the
// vehicle is next to, and the small icon-and-text BonusPanel of the unit HUD. Rows and icons come from the views
// pool under their template address and go back there, never destroyed.
// Rule: the resource and stat panels remember what they showed last, so their first refresh never flashes and later
// ones flash exactly what grew.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Engine/Ui/Control.h"
#include "Engine/Ui/Label.h"
#include "Game/Progression/KillBonusStat.h"
#include "GameCore/ResourceCatalog.h"
#include "Vantle/Engine/Ui/UiElement.h"

class IViewsPool;
class IGameInventory;
class StorageCapacityService;
class DravikLoadout;
struct ChassisConfig;
class PersistentProgressionService;

// Scales a row to 1.25 for 0.12 s of real time; shared by the resource and stat rows.
class GainFlashRow : public UiElement {
public:
    static constexpr float GainFlashDuration = 0.12f;
    static constexpr float GainFlashScale = 1.25f;

    void PlayGainFlash();
    void StopGainFlash();

private:
    Routine GainFlash();
    RoutineHandle gainFlash;
};

class ResourceItemPanel : public GainFlashRow {
public:
    static constexpr float NearLimitFraction = 0.95f;
    static constexpr const char* WarningColorHex = "#FF8C00";

    void Describe(Fields& fields) override { fields("iconContainer", iconContainer)("valueText", valueText); }

    Ref<RectTransform> iconContainer;
    Ref<Label> valueText;

    // Shows the type's icon and amount; orange from 95% of a capacity above 0 (none means unlimited).
    void Setup(IViewsPool* viewsPool, GameResourceType type, int amount, std::optional<float> capacity);
    void ReleaseIcon();
    GameResourceType Type() const { return type; }

private:
    IViewsPool* viewsPool = nullptr;
    GameResourceType type = GameResourceType::Iron;
    std::string iconTemplateId;
    Ref<SceneObject> icon;
    Color defaultColor{1, 1, 1, 1};
    bool hasDefaultColor = false;
};

class ResourcesPanel : public UiElement {
public:
    static constexpr const char* RowTemplate = "Game/Prefabs/UI/ResourceItemPanel.prefab";

    void Describe(Fields& fields) override { fields("itemContainer", itemContainer); }

    Ref<RectTransform> itemContainer;

    // One row per held resource in type order, rows and icons taken anew; rows that grew since last time flash.
    void Refresh(IViewsPool* viewsPool, const IGameInventory& inventory, const StorageCapacityService* storage);
    // Gives every row and its icon back to the pool, as the HUD goes.
    void ReleaseRows(IViewsPool* viewsPool);

private:
    std::vector<ResourceItemPanel*> items;
    std::map<GameResourceType, int> lastAmounts;
    bool hasSnapshot = false;
};

class ParamItemPanel : public GainFlashRow {
public:
    void Describe(Fields& fields) override { fields("stat", stat)("valueText", valueText); }

    KillBonusStat stat = KillBonusStat::MaxHp;
    Ref<Label> valueText;

    void SetValue(const std::string& text);

protected:
    void OnDisable() override { StopGainFlash(); }
};

class StatsPanel : public UiElement {
public:
    void Describe(Fields& fields) override { fields("itemContainer", itemContainer); }

    Ref<RectTransform> itemContainer;

    // Shows each stat whose source exists (chassis tier, installed module line), hides the rest.
    void Refresh(const DravikLoadout* loadout, const ChassisConfig* chassisConfig,
                 const PersistentProgressionService* killProgression);
    ParamItemPanel* FindItem(KillBonusStat stat);

private:
    void ShowStat(KillBonusStat stat, float baseValue, float killBonus, float statMultiplier);
    void HideStat(KillBonusStat stat);

    std::vector<Ref<ParamItemPanel>> items;
    bool itemsFound = false;
    std::map<KillBonusStat, float> lastValues;
    bool hasSnapshot = false;
};

class PopulationPanel : public UiElement {
public:
    static constexpr Color WarningColor{1, 0.55f, 0, 1};
    static constexpr const char* IconTemplate = "Game/ResourceIcons/Population.prefab";

    void Describe(Fields& fields) override { fields("iconContainer", iconContainer)("valueText", valueText); }

    Ref<RectTransform> iconContainer;
    Ref<Label> valueText;

    void Bind(IViewsPool* viewsPool);
    // The whole population; in the warning colour once it reaches a capacity above 0.
    void Refresh(float current, float capacity);
    void Dispose() override;

private:
    IViewsPool* viewsPool = nullptr;
    Ref<SceneObject> icon;
    Color defaultColor{1, 1, 1, 1};
};

class ObjectInfoPanel : public UiElement {
public:
    static constexpr const char* EnterTerm = "ui/hud/enter";  // the enter button's label

    void Describe(Fields& fields) override {
        fields("titleText", titleText)("descriptionText", descriptionText)("enterButton", enterButton)("progressBar",
                                                                                                       progressBar);
    }

    Ref<Label> titleText;
    Ref<Label> descriptionText;  // optional
    Ref<Button> enterButton;
    Ref<Slider> progressBar;  // optional, 0..1

    // Listens to the enter button and hides the card.
    void Bind();
    // Title and description are localisation terms and follow language changes; no enter action hides the button.
    void Show(const std::string& title, const std::string& description, std::function<void()> onEnter);
    // Showing the bar hides the description.
    void SetProgressVisible(bool visible, float progress01);
    void Hide();
    void Dispose() override;

private:
    void RaiseEnterClicked();
    std::function<void()> onEnter;
    bool bound = false;
};

class BonusPanel : public UiElement {
public:
    void Describe(Fields& fields) override { fields("iconContainer", iconContainer)("valueText", valueText); }

    Ref<RectTransform> iconContainer;
    Ref<Label> valueText;

    // The stat's icon and "+{0:0.#}" of the amount.
    void Setup(IViewsPool* viewsPool, KillBonusStat stat, float amount);
    // An empty path shows the text alone.
    void Setup(IViewsPool* viewsPool, const std::string& iconTemplatePath, const std::string& text);
    void ReleaseIcon();

private:
    IViewsPool* viewsPool = nullptr;
    std::string iconTemplateId;
    Ref<SceneObject> icon;
};

// Takes a pooled view and places it under the parent, keeping its local layout; null when there is no pool.
SceneObject* TakePooledUnder(IViewsPool* viewsPool, const std::string& address, RectTransform* parent);
