/*
 * Keeps the in-game HUD in step with the services handed to Init. Changes of inventory, loadout
 * and kill counts only set a flag, and a system in the layout stage turns that flag into one
 * Refresh. Health, popups and the warm-up timer take their own direct paths, outside that flag.
 * Services and widgets are tested before use, so a HUD with some of them absent still works; the
 * minimap is the exception and throws. Dispose removes the layout system and the subscriptions it
 * can still reach.
 */
#include "Game/UI/GameUIView.h"

#include <cmath>

#include "Engine/Core/Format.h"
#include "Engine/Scene/Scene.h"
#include "Engine/Scene/SceneObject.h"
#include "Game/Bases/PopulationService.h"
#include "Game/Bases/StorageCapacityService.h"
#include "Game/Common/HeroHealth.h"
#include "Game/Dravik/DravikLoadout.h"
#include "Game/Dravik/ModuleRegistry.h"
#include "Game/Progression/ProgressionServices.h"
#include "Game/Progression/VipBonusService.h"
#include "Game/UI/HudPanels.h"
#include "Game/UI/MiniMapView.h"
#include "Game/UI/PopupViews.h"
#include "GameCore/GameInventory.h"
#include "GameCore/Loc.h"
#include "GameCore/NumberFormat.h"

REGISTER_COMPONENT(GameUIView);

void GameUIView::Describe(Fields& fields) {
    fields("joystick", joystick)("hudContainer", hudContainer)("resourceSpotHudContainer", resourceSpotHudContainer)(
        "resourceHudContainer", resourceHudContainer)("unitHudContainer", unitHudContainer)(
        "storyHudPanelSlot", storyHudPanelSlot)("hpBar", hpBar)("hpValueText", hpValueText)(
        "resourcesPanel", resourcesPanel)("statsPanel", statsPanel)("populationPanel", populationPanel)(
        "objectInfoPanel", objectInfoPanel)("miniMap", miniMap)("killBonusPopup", killBonusPopup)(
        "vipWarmUpIcon", vipWarmUpIcon)("vipWarmUpTimerText", vipWarmUpTimerText);
}

// Null when the template has no stats panel, so callers must test the result.
RectTransform* GameUIView::StatsColumn() const {
    return statsPanel ? statsPanel->Object().GetComponent<RectTransform>() : nullptr;
}

// Stores the services first, then subscribes, then draws, because the handlers and Refresh read
// the stored members.
void GameUIView::Init(const GameUISetup& setup) {
    Initialize();
    inventory = setup.inventory;
    loadout = setup.loadout;
    moduleRegistry = setup.moduleRegistry;
    chassisConfig = setup.chassisConfig;
    viewsPool = setup.viewsPool;
    killProgression = setup.killProgression;
    storageCapacity = setup.storageCapacity;
    vipBonus = setup.vipBonus;
    if (inventory) inventory->OnChanged().Subscribe(this, &GameUIView::RequestRefresh);
    // The counters are written with the language's decimal mark: a new language writes them anew.
    Loc::OnLanguageChanged().Subscribe(this, &GameUIView::OnLanguageChanged);
    if (DravikLoadout* built = loadout.Get()) built->onChanged.Subscribe(this, &GameUIView::RequestRefresh);
    if (PersistentProgressionService* kills = killProgression.Get()) {
        kills->onKillCountChanged.Subscribe(this, &GameUIView::RequestRefresh);
        kills->onBonusGranted.Subscribe(this, &GameUIView::OnBonusGranted);
    }
    if (VipBonusService* vip = vipBonus.Get()) {
        vip->onDoubleLootTriggered.Subscribe(this, &GameUIView::OnVipDoubleLoot);
        vip->onDoubleKillBonusTriggered.Subscribe(this, &GameUIView::OnVipDoubleKillBonus);
    }
    // Sets the icon once even without a VIP service, a case in which OnFrame returns before
    // touching it.
    RefreshVipWarmUpIcon();
    if (KillBonusPopupView* popup = killBonusPopup.Get()) popup->Init(viewsPool);
    if (ObjectInfoPanel* card = objectInfoPanel.Get()) card->Bind();
    if (PopulationPanel* population = populationPanel.Get()) {
        // Turns the panel back on if HideWorldFeatures switched it off. Without a population
        // service it starts at 0 of 0.
        population->Object().SetActive(true);
        population->Bind(viewsPool);
        const PopulationService* service = setup.populationService;
        population->Refresh(service ? service->CurrentPopulation() : 0,
                            service ? service->TotalPopulationCapacity() : 0);
    }
    // Before the frame's layout, which places what the refresh changed.
    if (!refreshSystem) refreshSystem = Scene::AddSystem(FrameStage::Layout, -10, [this] { RefreshIfRequested(); });
    // The first drawing is made directly and does not wait for the layout stage.
    Refresh();
}

// The member is set before OnHpChanged runs, because WriteHp reads the number from it. The call
// with 1 fills the bar, and as this is no drop on a bar that ends at 1, it starts no flash.
void GameUIView::SetHeroHealth(HeroHealth* health) {
    heroHealth = health;
    if (health) health->onHpChanged.Subscribe(this, &GameUIView::OnHpChanged);
    OnHpChanged(1);
}

void GameUIView::SetupMiniMap(WorldMapService* mapService, WorldPositionAnchor* vehicleAnchor,
                              SceneObject* vehicleTransform, const WorldConfig* config) {
    MiniMapView* map = miniMap.Get();
    // A template without a minimap is treated as a setup error and stops here, unlike the other
    // widgets, which are skipped.
    if (!map) throw std::runtime_error("GameUIView: the HUD template has no minimap");
    map->Init(mapService, vehicleAnchor, vehicleTransform, config);
    // Removing the handler first means a repeated setup does not make one click count twice.
    map->onClicked.Unsubscribe(this, &GameUIView::OnMiniMapClicked);
    map->onClicked.Subscribe(this, &GameUIView::OnMiniMapClicked);
}

// Cheap enough to call for each event: ten inventory changes before the layout stage still lead to
// a single redraw.
void GameUIView::RequestRefresh() { refreshRequested = true; }

void GameUIView::RefreshIfRequested() {
    if (refreshRequested) Refresh();
}

void GameUIView::Refresh() {
    // Cleared before the work, so a request raised while the panels redraw is kept for the next
    // run instead of being lost.
    refreshRequested = false;
    if (IsDisposed()) return;
    if (ResourcesPanel* panel = resourcesPanel.Get(); panel && inventory)
        panel->Refresh(viewsPool, *inventory, storageCapacity);
    if (StatsPanel* panel = statsPanel.Get()) panel->Refresh(loadout.Get(), chassisConfig, killProgression.Get());
    RefreshUpgradableModulesCount();
}

// Redraws the resource rows at once. It leaves the flag alone, so a pending full refresh still
// takes place.
void GameUIView::RefreshResources() {
    if (ResourcesPanel* panel = resourcesPanel.Get(); panel && inventory)
        panel->Refresh(viewsPool, *inventory, storageCapacity);
}

// Counts the lines that can be upgraded now, plus one for the chassis: two lines and the chassis
// raise (true, 3). With nothing to upgrade it still raises (false, 0), which lets listeners clear
// their mark. Without a loadout or inventory nothing is raised.
void GameUIView::RefreshUpgradableModulesCount() {
    DravikLoadout* built = loadout.Get();
    if (!built || !inventory) return;
    int count = 0;
    if (moduleRegistry && moduleRegistry->lines)
        for (const ModuleLine& line : *moduleRegistry->lines)
            if (built->CanUpgrade(line, *inventory) == UpgradeResult::Ok) ++count;
    if (chassisConfig && built->CanUpgradeChassis(*inventory) == ChassisUpgradeResult::Ok) ++count;
    onUpgradableModulesChanged.Raise(count > 0, count);
}

void GameUIView::SetPopulation(float current, float capacity) {
    if (PopulationPanel* panel = populationPanel.Get()) panel->Refresh(current, capacity);
}

void GameUIView::ShowObjectInfo(const std::string& title, const std::string& description,
                                std::function<void()> onEnter) {
    if (ObjectInfoPanel* card = objectInfoPanel.Get()) card->Show(title, description, std::move(onEnter));
}

void GameUIView::SetObjectInfoProgress(bool visible, float progress01) {
    if (ObjectInfoPanel* card = objectInfoPanel.Get()) card->SetProgressVisible(visible, progress01);
}

void GameUIView::HideObjectInfo() {
    if (ObjectInfoPanel* card = objectInfoPanel.Get()) card->Hide();
}

void GameUIView::HideWorldFeatures() {
    if (PopulationPanel* panel = populationPanel.Get()) panel->Object().SetActive(false);
}

void GameUIView::OnHpChanged(float normalized) {
    Slider* bar = hpBar.Get();
    if (!bar) return;
    // The old value must be read before the new one is written, as it decides the flash: 0.8 to
    // 0.6 flashes, 0.6 to 0.8 does not.
    float previous = bar->Value();
    bar->SetValue(normalized, false);
    WriteHp();
    if (normalized < previous) Start(DamageFlash());
}

// Rounds up first, so 0.3 health is shown as 1 and 0 appears only when nothing is left. If the
// health object is gone the last text stays.
void GameUIView::WriteHp() {
    if (Label* text = hpValueText.Get())
        if (HeroHealth* health = heroHealth.Get())
            text->SetText(NumberFormat::Format(static_cast<int>(std::ceil(health->CurrentHp())), NumberRounding::Down));
}

void GameUIView::OnLanguageChanged() {
    Refresh();
    // Refresh does not cover the health number, so it has to be rewritten separately.
    WriteHp();
}

// Colours the bar and the number, waits, then restores them. The fill image is looked up on the
// first flash and kept.
Routine GameUIView::DamageFlash() {
    if (!hpBarFillImage.Get())
        if (Slider* bar = hpBar.Get())
            if (RectTransform* fill = bar->fillRect.Get()) hpBarFillImage = fill->Object().GetComponent<UiImage>();
    if (UiImage* image = hpBarFillImage.Get()) image->color = hpBarFlash;
    if (Label* text = hpValueText.Get()) {
        // The normal colour is recorded only once. Taken at every flash, a second hit during the
        // wait would store the flash colour as the normal one.
        if (!hpValueNormal) hpValueNormal = text->color;
        text->color = hpValueFlash;
    }
    co_await WaitRealSeconds{hpBarFlashSeconds};
    // The references are fetched again after the wait, because the widgets may have gone in the
    // meantime.
    if (UiImage* image = hpBarFillImage.Get()) image->color = hpBarNormal;
    if (Label* text = hpValueText.Get())
        if (hpValueNormal) text->color = *hpValueNormal;
}

// Follows the warm-up each frame. The icon is switched only when its state differs, and the text
// is written only while the warm-up is active.
void GameUIView::OnFrame() {
    VipBonusService* vip = vipBonus.Get();
    SceneObject* icon = vipWarmUpIcon.Get();
    if (!vip || !icon) return;
    bool active = vip->IsWarmUpActive();
    if (active != icon->ActiveSelf()) icon->SetActive(active);
    if (!active) return;
    if (Label* text = vipWarmUpTimerText.Get()) {
        // Part seconds are cut off: 125.9 seconds left become 125 and are shown as 2:05.
        int64_t seconds = std::chrono::duration_cast<std::chrono::seconds>(vip->WarmUpRemaining()).count();
        int minutes = static_cast<int>(seconds / 60 % 60);
        int rest = static_cast<int>(seconds % 60);
        text->SetText(TextFormat::ApplyOr("{0}:{1:00}", minutes, rest));
    }
}

void GameUIView::RefreshVipWarmUpIcon() {
    if (SceneObject* icon = vipWarmUpIcon.Get()) {
        VipBonusService* vip = vipBonus.Get();
        icon->SetActive(vip && vip->IsWarmUpActive());
    }
}

void GameUIView::OnBonusGranted(KillBonusStat stat, float amount) {
    if (KillBonusPopupView* popup = killBonusPopup.Get()) popup->Enqueue(stat, amount);
}

void GameUIView::OnVipDoubleLoot(Vec3 worldPosition) {
    DoubleLootFxView::Spawn(viewsPool, DoubleLootFxTemplate, hudContainer.Get(), worldPosition);
}

// Shows the same effect as double loot; the stat and the amount play no part in it.
void GameUIView::OnVipDoubleKillBonus(KillBonusStat, float, Vec3 worldPosition) {
    DoubleLootFxView::Spawn(viewsPool, DoubleLootFxTemplate, hudContainer.Get(), worldPosition);
}

// The rows must go back to the pool they were drawn from, so this relies on viewsPool still being
// alive.
void GameUIView::ReleasePooledViews() {
    if (ResourcesPanel* panel = resourcesPanel.Get()) panel->ReleaseRows(viewsPool);
}

void GameUIView::Dispose() {
    if (IsDisposed()) return;
    // The inventory may already be gone (its feature is disposed before the scene); its event drops this view's
    // listener by itself once the view is destroyed, so it is not touched here.
    if (DravikLoadout* built = loadout.Get()) built->onChanged.Unsubscribe(this, &GameUIView::RequestRefresh);
    Loc::OnLanguageChanged().Unsubscribe(this, &GameUIView::OnLanguageChanged);
    // The system's lambda holds a bare pointer to this view, so it must be removed before the view
    // is destroyed. The 0 marks that none is registered, which is what Init tests.
    Scene::RemoveSystem(refreshSystem);
    refreshSystem = 0;
    // These services may end before the HUD, so each is fetched again and skipped when it is gone.
    if (PersistentProgressionService* kills = killProgression.Get()) {
        kills->onKillCountChanged.Unsubscribe(this, &GameUIView::RequestRefresh);
        kills->onBonusGranted.Unsubscribe(this, &GameUIView::OnBonusGranted);
    }
    if (HeroHealth* health = heroHealth.Get()) health->onHpChanged.Unsubscribe(this, &GameUIView::OnHpChanged);
    if (VipBonusService* vip = vipBonus.Get()) {
        vip->onDoubleLootTriggered.Unsubscribe(this, &GameUIView::OnVipDoubleLoot);
        vip->onDoubleKillBonusTriggered.Unsubscribe(this, &GameUIView::OnVipDoubleKillBonus);
    }
    if (PopulationPanel* panel = populationPanel.Get()) panel->Dispose();
    VantleBehaviour::Dispose();
}
