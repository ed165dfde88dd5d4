// The shipped HUD template, built through the real loader and views pool, driven as the play session drives it.
#include <gtest/gtest.h>

#include "../../Engine/Scene/SceneFixture.h"
#include "Engine/Assets/AssetPaths.h"
#include "Engine/Assets/Settings.h"
#include "Engine/Core/Clock.h"
#include "Engine/Scene/SceneObject.h"
#include "Engine/Scene/Time.h"
#include "Engine/Ui/Canvas.h"
#include "Engine/Ui/Layout.h"
#include "Engine/Ui/RectTransform.h"
#include "Game/Common/HeroHealth.h"
#include "Game/Dravik/DravikLoadout.h"
#include "Game/Dravik/ModuleRegistry.h"
#include "Game/Progression/KillBonusStatCatalog.h"
#include "Game/Progression/VipBonusService.h"
#include "Game/UI/GameUIView.h"
#include "Game/UI/HudPanels.h"
#include "Game/UI/MiniMapView.h"
#include "Game/UI/PopupViews.h"
#include "Game/UI/UnitHud.h"
#include "Game/UI/WorldMapWindow.h"
#include "GameCore/AddressedTemplateLoader.h"
#include "GameCore/GameInventory.h"
#include "GameCore/UiTemplateConfig.h"
#include "LogGuard.h"
#include "ShippedUiTemplates.h"
#include "ShownResourceRows.h"
#include "UnitHudProbe.h"
#include "Vantle/Engine/AddressedAssetProvider.h"
#include "Vantle/Engine/ViewsPool.h"

// The tests' view of the HUD: its minimap.
struct GameUIViewProbe {
    static MiniMapView* MiniMap(const GameUIView& o) { return o.miniMap.Get(); }
};

namespace {

// Gives each test a canvas, the real asset provider and pool over the baked assets, and a small
// registry with round prices. MakeHud only builds the HUD; a test calls Init itself, so it can
// subscribe to events or prepare services first.
class Hud : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        // The asset root is global, so the old one is kept for TearDown to put back.
        previous = AssetPaths::Root();
        AssetPaths::SetRoot(DRAVIK_BAKED_ASSETS);
        Ui::SetScreenSize({540, 960});
        Ui::Install();
        canvas = SceneObject::Create("Canvas");
        canvas->AddComponent<RectTransform>();
        canvas->AddComponent<Canvas>();
        provider = std::make_unique<AddressedAssetProvider>();
        // The pool works through a raw pointer to the provider, which is declared before it and so
        // is destroyed after it.
        pool = std::make_unique<ViewsPool>(provider.get());

        // Both lines get two radar tiers whatever their id, because only the tier numbers and the
        // price of tier 2 matter here.
        auto line = [](const char* id) {
            ModuleLine l;
            l.lineId = id;
            auto one = std::make_shared<RadarModuleDefinition>(), two = std::make_shared<RadarModuleDefinition>();
            one->tier = 1;
            two->tier = 2;
            two->upgradeCost.iron = 10;
            l.tiers = std::vector<std::shared_ptr<const ModuleDefinition>>{one, two};
            return l;
        };
        registry.lines = std::vector<ModuleLine>{line("radar"), line("magnet")};
        (*chassis.tiers)[1].upgradeCost.iron = 10;
        OrderedMap<std::string, int> owned;
        owned.Set("radar", 1);
        owned.Set("magnet", 1);
        // Radar, magnet and chassis all start at tier 1, each with a next tier that costs 10 iron.
        // The upgrade counts below rest on these three.
        loadout = DravikLoadout::LoadFrom(owned, 1, &registry, &chassis);
    }
    void TearDown() override {
        // The clock and the time scale are global and some tests change them, so both are put back
        // even when a test stops early.
        Clock::UseReal();
        Time::SetScale(1);
        // The pool goes first, while the scene and the templates its views were made from still
        // exist.
        pool->Dispose();
        AddressedTemplateLoader::ReleaseAll();
        SceneTest::TearDown();
        AssetPaths::SetRoot(previous);
    }

    // Follows the path of the shipped game data: the template registry turns the key into an
    // address, the loader gives the template, and its copy is placed under the canvas.
    GameUIView& MakeHud() {
        std::optional<UiTemplateConfig> registryAsset = LoadRegistry();
        // EXPECT is used because the ASSERT macros need a function that returns void.
        EXPECT_TRUE(registryAsset);
        auto address = registryAsset ? registryAsset->Resolve(GameUiKeys::GameUI) : std::nullopt;
        auto source = address ? AddressedTemplateLoader::Load(*address) : nullptr;
        EXPECT_TRUE(source);
        SceneObject* object = source->Instantiate(canvas);
        auto* hud = object->GetComponent<GameUIView>();
        EXPECT_TRUE(hud);
        return *hud;
    }
    static std::optional<UiTemplateConfig> LoadRegistry() { return LoadUiTemplates(); }
    // Leaves three of the services null; the VIP service is passed only by the warm-up test.
    void Init(GameUIView& hud, VipBonusService* vip = nullptr) {
        hud.Init({&inventory, loadout.get(), &registry, &chassis, pool.get(), nullptr, nullptr, nullptr, vip});
    }

    std::filesystem::path previous;
    SceneObject* canvas = nullptr;
    std::unique_ptr<AddressedAssetProvider> provider;
    std::unique_ptr<ViewsPool> pool;
    ModuleRegistry registry;
    ChassisConfig chassis;
    std::unique_ptr<DravikLoadout> loadout;
    GameInventory inventory;
};

}  // namespace

TEST_F(Hud, TheShippedHudAndItsPooledTemplatesCarryEveryPartAndIconTheCodeNames) {
    GameUIView& hud = MakeHud();
    EXPECT_EQ(hud.Object().Name(), GameUIView::ObjectName);
    EXPECT_TRUE(hud.Joystick() && hud.Joystick()->joystickBackground && hud.Joystick()->joystickThumb);
    EXPECT_TRUE(hud.HudContainer() && hud.ResourceSpotHudContainer() && hud.ResourceHudContainer() &&
                hud.UnitHudContainer() && hud.StoryHudPanelSlot());
    EXPECT_TRUE(hud.hpBar && hud.hpBar->fillRect && hud.hpValueText);
    EXPECT_TRUE(hud.resourcesPanel && hud.statsPanel && hud.populationPanel && hud.objectInfoPanel);
    EXPECT_TRUE(GameUIViewProbe::MiniMap(hud) && GameUIViewProbe::MiniMap(hud)->mapImage &&
                GameUIViewProbe::MiniMap(hud)->markerLayer);
    EXPECT_TRUE(hud.killBonusPopup && hud.killBonusPopup->root && hud.killBonusPopup->canvasGroup);
    EXPECT_TRUE(hud.vipWarmUpIcon && hud.vipWarmUpTimerText);
    Init(hud);  // the stat panel finds its rows on its first refresh
    // Goes over the whole enum, so a newly added stat without a row in the template fails here.
    for (KillBonusStat stat : EnumUtils::GetAllValues<KillBonusStat>())
        EXPECT_TRUE(hud.statsPanel->FindItem(stat)) << static_cast<int>(stat);

    auto registryAsset = LoadRegistry();
    ASSERT_TRUE(registryAsset);
    for (const char* key : {GameUiKeys::UpgradeFxPopup, GameUiKeys::WorldMapWindow}) {
        auto address = registryAsset->Resolve(key);
        ASSERT_TRUE(address) << key;
        SceneObject* view = pool->Take(*address);
        // Two kinds of view pass through this loop, so either component will do. A view with
        // neither means the registry key leads to the wrong template.
        EXPECT_TRUE(view->GetComponent<UpgradeFxPopupView>() || view->GetComponent<WorldMapWindow>()) << key;
    }
    auto* unit = pool->Take(UnitHud::TemplateAddress)->GetComponent<UnitHud>();
    ASSERT_TRUE(unit);
    // Shows a unit HUD with no owner at the origin. The 80 must come out as the value text.
    unit->Set(nullptr, {0, 0, 0}, 80);
    EXPECT_TRUE(UnitHudProbe::HpBar(*unit) && unit->Object().Find("BonusPanel")->GetComponent<BonusPanel>() &&
                UnitHudProbe::ModuleUpgradePanel(*unit));
    EXPECT_EQ(UnitHudProbe::ValueText(*unit)->Text(), "80");
    EXPECT_TRUE(pool->Take(GameUIView::DoubleLootFxTemplate)->GetComponent<DoubleLootFxView>());
    EXPECT_TRUE(pool->Take(ResourcesPanel::RowTemplate)->GetComponent<ResourceItemPanel>());

    // Every icon that a stat, a module line, the chassis or the population names is shipped; a missing pooled
    // one would throw here.
    std::vector<std::string> icons = {PopulationPanel::IconTemplate};
    // A line for which the catalog names no icon puts its own id in the list, so the Take at the
    // end fails on that name instead of the line being skipped.
    for (const char* line : {"magnet", "engine", "generator", "radar"})
        icons.push_back(KillBonusStatCatalog::IconTemplatePathForLine(std::string(line)).value_or(line));
    icons.push_back(*KillBonusStatCatalog::IconTemplatePathForLine(std::nullopt));
    for (const char* stat :
         {"MaxHp", "HpRegen", "ThresherPower", "DrillPower", "SawPower", "LaserTurret", "MissileTurret", "DroneDamage"})
        icons.push_back(std::string("Game/ParamIcons/") + stat + ".prefab");
    // The cast relies on the resource types being numbered from 0 without gaps.
    for (int i = 0; i < GameResourceTypeCount; ++i)
        icons.push_back(ResourceCatalog::IconTemplatePath(static_cast<GameResourceType>(i)));
    for (const std::string& icon : icons) EXPECT_TRUE(pool->Take(icon)) << icon;
}

TEST_F(Hud, TheBarStartsFullFlashesWhiteWithADarkNumberOnAHitEvenWhilePausedAndShowsHitPointsRoundedUp) {
    GameUIView& hud = MakeHud();
    Init(hud);
    SceneObject* vehicle = SceneObject::Create("Dravik");
    auto& health = vehicle->AddComponent<HeroHealth>();
    // The argument is a share of full health: 0.4 of 100 hit points gives the 40 shown below.
    health.ResetHp(0.4f);
    hud.SetHeroHealth(&health);
    // The bar and the number differ at first: the number already reads 40 while the bar still
    // stands at 1.
    EXPECT_FLOAT_EQ(hud.hpBar->Value(), 1);  // full until the next change
    EXPECT_EQ(hud.hpValueText->Text(), "40");

    auto* fill = hud.hpBar->fillRect->Object().GetComponent<UiImage>();
    // The normal text colour is whatever the template has, so it is read before the first hit
    // changes it.
    Color textColor = hud.hpValueText->color;
    // With a scale of 0 the flash can end only if it runs on unscaled time.
    Time::SetScale(0);
    health.TakeDamage(27.8f);
    EXPECT_EQ(hud.hpValueText->Text(), "13");  // 12.2 rounds up
    EXPECT_EQ(fill->color, GameUIView::hpBarFlash);
    EXPECT_EQ(hud.hpValueText->color, GameUIView::hpValueFlash);  // dark on the white fill
    Frames(2);
    // If this hit took the current flash colours for the normal ones, the fill and the number
    // would never return to their own colours.
    health.TakeDamage(1);  // a second hit inside the flash
    Frames(6);
    EXPECT_EQ(fill->color, GameUIView::hpBarNormal);
    EXPECT_EQ(hud.hpValueText->color, textColor);
    Time::SetScale(1);
    health.Heal(10);
    EXPECT_EQ(fill->color, GameUIView::hpBarNormal);  // healing never flashes
    // 40 - 27.8 - 1 + 10 = 21.2 of 100 hit points.
    EXPECT_NEAR(hud.hpBar->Value(), 0.212f, 1e-3f);
}

TEST_F(Hud, EveryRefreshCountsTheModuleAndChassisUpgradesThatCanBePaidNow) {
    GameUIView& hud = MakeHud();
    std::vector<std::pair<bool, int>> reports;
    // Subscribed before Init, because Init already raises the first report.
    hud.onUpgradableModulesChanged.Subscribe(nullptr, [&](bool any, int count) { reports.push_back({any, count}); });
    Init(hud);
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back(), (std::pair{false, 0}));
    inventory.Add("Iron", 10);  // the inventory's change refreshes the HUD in the frame's layout stage
    Frames(1);
    // Each upgrade is weighed against the whole stock by itself: 10 iron pays for any one of the
    // three, so all three count, though not all could be bought.
    EXPECT_EQ(reports.back(), (std::pair{true, 3}));
    // Only iron is held, and a resource with no amount gets no row.
    ASSERT_EQ(ShownResourceRows(*hud.resourcesPanel).size(), 1u);
    EXPECT_EQ(ShownResourceRows(*hud.resourcesPanel)[0]->valueText->Text(), "10");
    size_t before = reports.size();
    hud.Refresh();
    // The count has not changed since the last report, yet listeners are called again and must
    // cope with repeats.
    EXPECT_EQ(reports.size(), before + 1);  // raised again at every refresh
}

// A battle's frame may see several kills and pickups: the HUD lays its rows out once for all of them, and the frame
// that draws them shows the last amounts.
TEST_F(Hud, ChangesWithinAFrameRefreshOnceBeforeItsLayoutAndAQuietFrameNotAtAll) {
    GameUIView& hud = MakeHud();
    int refreshes = 0;
    hud.onUpgradableModulesChanged.Subscribe(nullptr, [&](bool, int) { ++refreshes; });
    Init(hud);
    Frames(1);
    // Drops the refreshes from Init and the first frame, so that only those caused by the changes
    // below are counted.
    refreshes = 0;
    // The input stage comes before layout in the frame, so these changes stand for what play does
    // earlier in the same frame.
    Scene::AddSystem(FrameStage::Input, 0, [&] {
        // Lets the changes happen in one frame only: afterwards the iron is 15 and the condition
        // stays false in the quiet frames.
        if (refreshes == 0 && inventory.GetAmount("Iron") == 0) {
            inventory.Add("Iron", 10);
            inventory.Add("Copper", 4);
            inventory.Add("Iron", 5);
        }
    });
    std::string shownAtLayout;
    // Reads the first row during the layout stage. A refresh that came later in the frame would
    // leave this text empty instead of "15".
    Scene::AddSystem(FrameStage::Layout, 0, [&] {
        auto rows = ShownResourceRows(*hud.resourcesPanel);
        shownAtLayout = rows.empty() ? "" : rows[0]->valueText->Text();
    });
    Frames(1);
    EXPECT_EQ(refreshes, 1);
    // 10 + 5 iron: the row holds the sum after the last change, not the amount after the first.
    EXPECT_EQ(shownAtLayout, "15");
    EXPECT_EQ(ShownResourceRows(*hud.resourcesPanel).size(), 2u);
    // Two frames without a change must leave the count at 1.
    Frames(2);
    EXPECT_EQ(refreshes, 1);
}

// The panel lays its rows out with one pass over the layout they share, where it ran one for each row: one pass
// settles the shipped rows, so another for each row moves nothing.
TEST_F(Hud, OneLayoutPassSettlesTheResourceRowsAsAPassForEachRowWould) {
    GameUIView& hud = MakeHud();
    Init(hud);
    // Amounts of different lengths give rows of different widths, so a layout that had not settled
    // would show in the corners.
    inventory.Add("Iron", 12345);
    inventory.Add("Gold", 7);
    inventory.Add("Water", 250);
    inventory.Add("Food", 1);
    // Refreshes at once, so no frame has to run and add layout passes of its own.
    hud.Refresh();
    auto rows = ShownResourceRows(*hud.resourcesPanel);
    ASSERT_EQ(rows.size(), 4u);
    // Collects the corners of every rect under the panel, so a shift of an icon or a text inside a
    // row is seen too.
    auto corners = [&] {
        std::vector<std::array<Vec2, 4>> all;
        for (RectTransform* rect : hud.resourcesPanel->Object().GetComponentsInChildren<RectTransform>())
            all.push_back(rect->WorldCorners());
        return all;
    };
    auto once = corners();
    // Guards the comparison: if no layout had run and the rows lay on top of each other, equal
    // corners would prove nothing.
    ASSERT_NE(rows.front()->Object().GetComponent<RectTransform>()->WorldCorners(),
              rows.back()->Object().GetComponent<RectTransform>()->WorldCorners());  // laid out apart
    // Repeats the work row by row and then for the shared container. The corners are compared
    // exactly, with no tolerance.
    for (ResourceItemPanel* row : rows) UiLayout::ForceRebuild(*row->Object().GetComponent<RectTransform>());
    UiLayout::ForceRebuild(*hud.resourcesPanel->itemContainer);
    EXPECT_EQ(corners(), once);
}

TEST_F(Hud, TheWarmUpShowsMinutesAndSecondsOnlyAndHidesInTheFirstFrameAfterItEnds) {
    // From here time moves only through AdvanceUtc, so the remaining times below are exact.
    Clock::UseVirtual(638000000000000000);
    GameUIView& hud = MakeHud();
    SceneObject* vipObject = SceneObject::Create("Vip");
    auto& vip = vipObject->AddComponent<VipBonusService>();
    Init(hud, &vip);
    EXPECT_FALSE(hud.vipWarmUpIcon->ActiveSelf());

    vip.ActivateWarmUp(5);
    // 5:00 less 55 s leaves 4:05; the seconds keep their leading zero.
    Clock::AdvanceUtc(55 * Clock::TicksPerSecond);
    Frames(1);
    EXPECT_TRUE(hud.vipWarmUpIcon->ActiveSelf());
    EXPECT_EQ(hud.vipWarmUpTimerText->Text(), "4:05");

    // Starts the time anew instead of adding to the 4:05 left. 63 minutes less 57 s is 62:03, and
    // without the hour that reads 2:03.
    vip.ActivateWarmUp(63);
    Clock::AdvanceUtc(57 * Clock::TicksPerSecond);
    Frames(1);
    EXPECT_EQ(hud.vipWarmUpTimerText->Text(), "2:03");  // an hour and more: the hours are not shown

    // Exactly the 62:03 that remain, so the icon must hide when the time reaches zero and not only
    // once it has passed. The cast keeps the product with the ticks in 64 bits.
    Clock::AdvanceUtc(int64_t(62 * 60 + 3) * Clock::TicksPerSecond);
    Frames(1);
    EXPECT_FALSE(hud.vipWarmUpIcon->ActiveSelf());
}
