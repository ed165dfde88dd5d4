// The in-game HUD, made by the play session from the UI template key "GameUI" on the layer SceneUI: the vehicle's
// hit-point bar with its damage flash, the resource, stat and population panels, the minimap, the card about the
// object the vehicle is next to, kill-bonus pop-ups and double-loot effects, and the VIP warm-up countdown. It holds
// the on-screen joystick, the container of world-anchored HUD elements and the slot of the story's HUD panel. It
// counts the vehicle upgrades that can be paid now and reports the count outward, and reports taps on the minimap.
// Rule: nothing shows until Init; every panel except the minimap is optional and skipped when the template lacks
// it. The HUD is not ticked by the framework: it refreshes itself on inventory, loadout and kill-count changes.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "Engine/Core/Event.h"
#include "Engine/Ui/Control.h"
#include "Engine/Ui/Label.h"
#include "Game/Bases/ConstructionSite.h"
#include "Game/Progression/KillBonusStat.h"
#include "Vantle/Engine/Ui/CommonControls.h"
#include "Vantle/Engine/VantleBehaviour.h"

class IGameInventory;
class DravikLoadout;
struct ModuleRegistry;
struct ChassisConfig;
class IViewsPool;
class PersistentProgressionService;
class PopulationService;
class StorageCapacityService;
class VipBonusService;
class HeroHealth;
class WorldMapService;
class WorldPositionAnchor;
struct WorldConfig;
class ResourcesPanel;
class StatsPanel;
class PopulationPanel;
class ObjectInfoPanel;
class MiniMapView;
class KillBonusPopupView;

// What the HUD shows; inventory, loadout and views pool are required, the rest may be absent. None is owned.
struct GameUISetup {
    IGameInventory* inventory = nullptr;
    DravikLoadout* loadout = nullptr;
    const ModuleRegistry* moduleRegistry = nullptr;
    const ChassisConfig* chassisConfig = nullptr;
    IViewsPool* viewsPool = nullptr;
    PersistentProgressionService* killProgression = nullptr;
    const PopulationService* populationService = nullptr;  // read during Init only
    const StorageCapacityService* storageCapacity = nullptr;
    VipBonusService* vipBonus = nullptr;
};

class GameUIView : public VantleBehaviour, public IObjectInfoCard {
public:
    static constexpr Color hpBarNormal{0.2f, 0.8f, 0.2f, 1};
    static constexpr Color hpBarFlash{1, 1, 1, 1};
    // The hit points stay readable on the white fill: the number turns dark while the bar flashes.
    static constexpr Color hpValueFlash{0.08f, 0.1f, 0.13f, 1};
    static constexpr float hpBarFlashSeconds = 0.12f;
    static constexpr const char* DoubleLootFxTemplate = "Game/Prefabs/UI/DoubleLootFx.prefab";
    static constexpr const char* ObjectName = "GameUI";

    void Describe(Fields& fields) override;

    Ref<UiJoystick> joystick;
    Ref<RectTransform> hudContainer;
    Ref<RectTransform> resourceSpotHudContainer, resourceHudContainer, unitHudContainer;
    Ref<RectTransform> storyHudPanelSlot;  // where the story layer puts its HUD panel
    Ref<Slider> hpBar;
    Ref<Label> hpValueText;
    Ref<ResourcesPanel> resourcesPanel;
    Ref<StatsPanel> statsPanel;
    Ref<PopulationPanel> populationPanel;
    Ref<ObjectInfoPanel> objectInfoPanel;
    Ref<MiniMapView> miniMap;
    Ref<KillBonusPopupView> killBonusPopup;
    Ref<SceneObject> vipWarmUpIcon;
    Ref<Label> vipWarmUpTimerText;

    UiJoystick* Joystick() const { return joystick.Get(); }
    RectTransform* HudContainer() const { return hudContainer.Get(); }
    RectTransform* ResourceSpotHudContainer() const { return resourceSpotHudContainer.Get(); }
    RectTransform* ResourceHudContainer() const { return resourceHudContainer.Get(); }
    RectTransform* UnitHudContainer() const { return unitHudContainer.Get(); }
    RectTransform* StoryHudPanelSlot() const { return storyHudPanelSlot.Get(); }
    // The stat column at the screen's right edge, which what rises over the stick gives way to.
    RectTransform* StatsColumn() const;

    // Wires the HUD to the session's services and shows it.
    void Init(const GameUISetup& setup);
    // Binds the hit-point bar; it starts full.
    void SetHeroHealth(HeroHealth* health);
    // Binds the minimap (required) and turns its taps into onOpenWorldMapClicked.
    void SetupMiniMap(WorldMapService* mapService, WorldPositionAnchor* vehicleAnchor, SceneObject* vehicleTransform,
                      const WorldConfig* config);
    // Resources, stats and the upgrade count, at once. What changes them (the inventory, the loadout, the kills) asks
    // for it instead, and the refresh runs once in that frame, before its layout, however many changes it saw.
    void Refresh();
    void RefreshResources();
    void SetPopulation(float current, float capacity);
    void ShowObjectInfo(const std::string& title, const std::string& description,
                        std::function<void()> onEnter) override;
    void SetObjectInfoProgress(bool visible, float progress01) override;
    void HideObjectInfo() override;
    void HideWorldFeatures();
    // Gives the rows taken from the pool back, as the session ends while the pool still takes them.
    void ReleasePooledViews();
    void Dispose() override;

    Event<> onOpenWorldMapClicked;
    Event<bool, int> onUpgradableModulesChanged;  // any upgradable, count

protected:
    void OnFrame() override;

private:
    // The tests' view of the HUD: its minimap.
    friend struct GameUIViewProbe;

    void OnHpChanged(float normalized);
    void WriteHp();
    void OnLanguageChanged();
    Routine DamageFlash();
    void OnBonusGranted(KillBonusStat stat, float amount);
    void OnVipDoubleLoot(Vec3 worldPosition);
    void OnVipDoubleKillBonus(KillBonusStat stat, float amount, Vec3 worldPosition);
    void OnMiniMapClicked() { onOpenWorldMapClicked.Raise(); }
    void RefreshVipWarmUpIcon();
    void RefreshUpgradableModulesCount();
    void RequestRefresh();
    void RefreshIfRequested();

    IGameInventory* inventory = nullptr;
    Ref<DravikLoadout> loadout;
    const ModuleRegistry* moduleRegistry = nullptr;
    const ChassisConfig* chassisConfig = nullptr;
    IViewsPool* viewsPool = nullptr;
    Ref<PersistentProgressionService> killProgression;
    const StorageCapacityService* storageCapacity = nullptr;
    Ref<VipBonusService> vipBonus;
    Ref<HeroHealth> heroHealth;
    bool refreshRequested = false;  // a change since the last refresh
    int refreshSystem = 0;          // the layout-stage system that runs a requested refresh
    Ref<UiImage> hpBarFillImage;
    std::optional<Color> hpValueNormal;  // the number's own colour, taken before its first flash
};
