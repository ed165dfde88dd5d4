/*
 * Runs the vehicle setup window over the baked balance data and a default loadout, and checks its
 * header, module buttons, info panel, prices, sounds and saves. SetUp loads the registry and the
 * chassis and builds the loadout from them; Open then passes all of these to the window. A test
 * selects a module button, which fills the info panel, and reads that panel by path or clicks its
 * actions, which change the loadout. The open window pauses play through global state, so TearDown
 * resets it. One test swaps in a small registry of its own to control the energy numbers.
 */
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "../Bases/BasesFixture.h"
#include "Engine/Scene/Time.h"
#include "Game/Dravik/DravikLoadout.h"
#include "Game/Dravik/ModuleRegistry.h"
#include "Game/Progression/KillBonusStatCatalog.h"
#include "Game/UI/DravikSetupWindow.h"
#include "GameCore/BalanceResources.h"
#include "GameCore/GameConfig.h"
#include "LogGuard.h"
#include "SetupWindowsFixture.h"

// The tests' view of the module panel: its price rows.
struct ModuleInfoPanelProbe {
    static const std::vector<Ref<PriceItemPanel>>& PriceItems(const ModuleInfoPanel& o) { return o.priceItems; }
};

namespace {

class VehicleWindow : public SetupWindowsTest {
protected:
    void SetUp() override {
        SetupWindowsTest::SetUp();
        // The catalog is configured globally with a pointer to this fixture's resources, so
        // TearDown has to clear it before the fixture goes.
        KillBonusStatCatalog::Configure(&resources, nullptr, "Balance/Dravik");
        // The prices, energy and hit points expected below come from these balance files, so a
        // change of balance changes the expected texts too.
        registry = *ModuleRegistryJsonLoader().LoadOrDefault(
            resources, GameConfigExtensions::BalancePath(nullptr, "ModuleRegistry"), std::nullopt);
        chassis = *ChassisConfigJsonLoader().LoadOrDefault(
            resources, GameConfigExtensions::BalancePath(nullptr, "ChassisConfig"), std::nullopt);
        loadout = DravikLoadout::CreateDefault(&registry, &chassis);
    }
    void TearDown() override {
        SetupWindowsTest::TearDown();
        // Some tests end with the window still open, and its pause would otherwise carry over into
        // the next test.
        GameplayPause::Reset();
        KillBonusStatCatalog::Configure(nullptr, nullptr, "");
    }
    DravikSetupWindow& Open() {
        window = DravikSetupWindow::Create(WindowTemplate("DravikSetupWindow"),
                                           {loadout.get(), &registry, &inventory, &chassis, nullptr, pool.get()});
        EXPECT_TRUE(window);
        Frames(1);
        return *window;
    }
    // Button objects are named after their module line, with "chassis" for the chassis. Gives null
    // for an unknown name, which Select does not check for.
    ModuleButton* ButtonNamed(const std::string& name) {
        SceneObject* o = window->Object().Find("Panel/Content/ModuleScroll/Modules/" + name);
        return o ? o->GetComponent<ModuleButton>() : nullptr;
    }
    // Raises the button's click directly, without a pointer. It toggles: selecting the shown
    // module again hides the info panel.
    void Select(const std::string& name) { ButtonNamed(name)->RaiseClicked(); }
    std::vector<std::string> PriceTexts() {
        std::vector<std::string> texts;
        // The resource prices come first and the energy need last, as in "60", "1" for the
        // thresher.
        for (const auto& row : ModuleInfoPanelProbe::PriceItems(*window->moduleInfoPanel))
            texts.push_back(row->valueText->Text());
        return texts;
    }
    std::string Info(const std::string& path) { return TextAt(&window->Object(), "Panel/Content/Info/" + path); }
    bool InfoShown(const std::string& path) { return Shown(&window->Object(), "Panel/Content/Info/" + path); }
    // Whether the info panel's header holds a shown icon.
    bool HeaderIconShown() {
        // An inactive icon left in the box counts as none.
        SceneObject* box = window->Object().Find("Panel/Content/Info/Icon");
        for (SceneObject* icon : box ? box->Children() : std::vector<SceneObject*>{})
            if (icon->ActiveSelf()) return true;
        return false;
    }

    FolderBalanceResources resources{std::filesystem::path(DRAVIK_BAKED_ASSETS)};
    // The loadout is given pointers to the registry and the chassis. They are declared before it
    // so that they are destroyed after it.
    ModuleRegistry registry;
    ChassisConfig chassis;
    std::unique_ptr<DravikLoadout> loadout;
    TestInventory inventory;
    DravikSetupWindow* window = nullptr;
};

}  // namespace

TEST_F(VehicleWindow, TheTwelveButtonsStandForTheirLinesAndTheChassisAndPlayPausesWhileOpen) {
    // Starts from a known scale, so that both the 0 while open and the 1 after closing mean
    // something.
    Time::SetScale(1);
    Open();
    EXPECT_TRUE(GameplayPause::IsPaused());
    EXPECT_EQ(Time::Scale(), 0);
    EXPECT_EQ(window->moduleButtons.size(), 12u);
    for (const auto& button : window->moduleButtons)
        EXPECT_EQ(button->iconContainer->ChildCount(), 1) << button->Object().Name();
    EXPECT_EQ(TextAt(&window->Object(), "Panel/Title"), "Vehicle");
    EXPECT_EQ(TextAt(&window->Object(), "Panel/Content/Header/Level/Text"), "Lv. 5");
    // The generator supplies 10 and the installed parts use 4, the chassis 1 of them, which leaves
    // the 6 free below.
    EXPECT_EQ(TextAt(&window->Object(), "Panel/Content/Header/Energy"), "4 / 10");
    EXPECT_EQ(TextAt(&window->Object(), "Panel/Content/Header/FreeEnergy"), "Free energy: 6");
    // The chassis is always installed; an unowned line shows the inactive look.
    ModuleButton* body = ButtonNamed("chassis");
    EXPECT_EQ(body->titleText->Text(), "Chassis");
    EXPECT_EQ(body->energyText->Text(), "1");
    ModuleButton* magnet = ButtonNamed("magnet");
    EXPECT_TRUE(magnet->notInstalledSign->ActiveSelf());
    EXPECT_EQ(magnet->titleTextInactive->Text(), "Magnet");
    EXPECT_FALSE(magnet->tierPanel->ActiveSelf());
    EXPECT_EQ(ButtonNamed("generator")->energyText->Text(), "+10");
    EXPECT_EQ(TakeSounds(), (std::vector<std::string>{"PopupShow"}));

    Click(&window->Object(), "Panel/Close");
    EXPECT_EQ(TakeSounds(), (std::vector<std::string>{"ButtonTap", "PopupHide"}));
    // Play resumes within the click itself: no frame is run between closing and this check.
    EXPECT_FALSE(GameplayPause::IsPaused());
    EXPECT_EQ(Time::Scale(), 1);
}

TEST_F(VehicleWindow, AnUpgradeIsRefusedWithLockedUntilPaidAndThenSaved) {
    Open();
    Select("thresher");
    EXPECT_EQ(Info("Name"), "Thresher");
    EXPECT_EQ(Info("TierPanel/Text"), "Tier 1");
    EXPECT_EQ(Info("Status"), "Cuts through soft deposits in front of the vehicle.\n\nPower: 15");
    // With no iron the 60 is red, while the 1 energy stays plain because 6 are free.
    EXPECT_EQ(PriceTexts(), (std::vector<std::string>{"<color=#FF4500>60</color>", "1"}));
    EXPECT_TRUE(HeaderIconShown());
    TakeSounds();
    Click(&window->Object(), "Panel/Content/Info/Actions/Upgrade");
    EXPECT_EQ(TakeSounds(), (std::vector<std::string>{"Locked"}));
    EXPECT_EQ(loadout->CurrentTier("thresher"), 1);

    // The Refresh is for the upgrade sign, which shows what was affordable at the last redraw. The
    // click looks at the inventory itself, as the chassis test shows by paying without a Refresh.
    inventory.Set("Iron", 60);
    window->Refresh();
    EXPECT_TRUE(InfoShown("UpgradeSign"));
    Click(&window->Object(), "Panel/Content/Info/Actions/Upgrade");
    EXPECT_EQ(TakeSounds(), (std::vector<std::string>{"Upgrade"}));
    EXPECT_EQ(loadout->CurrentTier("thresher"), 2);
    // One save for the whole test, so the refused click saved nothing.
    EXPECT_EQ(saves, (std::vector<SaveTrigger>{SaveTrigger::ProgressionChanged}));
    EXPECT_EQ(Info("TierPanel/Text"), "Tier 2");

    // A supplier has no energy row; an unowned line offers nothing.
    Select("generator");
    EXPECT_EQ(Info("EnergyPanel/Text"), "+10");
    EXPECT_EQ(PriceTexts(), (std::vector<std::string>{"<color=#FF4500>160</color>"}));
    Select("magnet");
    EXPECT_TRUE(PriceTexts().empty());
    EXPECT_FALSE(InfoShown("Actions/Upgrade"));
    EXPECT_FALSE(InfoShown("Actions/Install"));
    EXPECT_TRUE(InfoShown("NotInstalledSign"));
    EXPECT_EQ(Info("Status"), "Pulls loose pieces towards the vehicle.");
    Select("magnet");  // again: hides the panel and the header icon
    EXPECT_FALSE(InfoShown(""));
    EXPECT_FALSE(HeaderIconShown());
}

TEST_F(VehicleWindow, TheChassisShowsItsHitPointsWithTheTierBonusAndUpgradesLikeAModule) {
    Open();
    Select("chassis");
    // Tier 1 has no bonus, so the bracket with the breakdown is left out.
    EXPECT_EQ(Info("Status"), "Hit points: 300");
    EXPECT_EQ(PriceTexts(), (std::vector<std::string>{"<color=#FF4500>180</color>"}));
    inventory.Set("Iron", 180);
    Click(&window->Object(), "Panel/Content/Info/Actions/Upgrade");
    EXPECT_EQ(loadout->ChassisTier(), 2);
    // 300 * 1.35 = 405.
    EXPECT_EQ(Info("Status"), "Hit points: 405 (300 +35% tier bonus)");
}

TEST_F(VehicleWindow, StatLinesReadTheirKindOfModule) {
    Open();
    // The multiplier gives both the total and the percentage: 10 * 1.25 = 12.5 with +25%, and
    // below it 20 * 0.5 = 10 with -50%.
    EXPECT_EQ(DravikSetupWindow::StatBreakdown("ui/dravik_setup/damage_power", 10, 0, 1.25f, "/s"),
              "Damage: 12.5/s (10 +25% tier bonus)");
    EXPECT_EQ(DravikSetupWindow::StatBreakdown("ui/dravik_setup/power", 20, 0, 0.5f, ""),
              "Power: 10 (20 -50% tier bonus)");
    // The definitions from here on are built in place, so their numbers are the defaults of the
    // types and not those of the balance files.
    EngineModuleDefinition engine;
    EXPECT_EQ(window->BuildModuleStatusText("engine", &engine), "Top speed: 30 km/h");
    LaserTurretModuleDefinition laser;  // 15 every 2 s
    EXPECT_EQ(window->BuildModuleStatusText("laser_turret", &laser), "Damage: 7.5/s");
    DronePadModuleDefinition drones;
    drones.droneCount = 2;
    drones.damage = 9;
    drones.cooldown = 1.5f;
    // 9 damage every 1.5 s is 6/s. This is the rate of one drone and is not multiplied by the
    // count of 2.
    EXPECT_EQ(window->BuildModuleStatusText("drone_pad", &drones), "Drones: 2\nDamage: 6/s");
    MagnetModuleDefinition magnet;
    EXPECT_EQ(window->BuildModuleStatusText("magnet", &magnet), "Pull radius: 12 m\nPull speed: 0.3 to 18 m/s");
    EXPECT_EQ(window->BuildModuleStatusText("generator", &engine), "");
    EXPECT_EQ(window->BuildModuleStatusText("drill", &engine), "");  // a tier of another kind shows nothing
}

TEST_F(VehicleWindow, AnEnergyNeedAboveWhatIsFreeIsMarkedAndRefused) {
    // Tier 2 of the drill has no resource price, so energy is the only thing that can refuse the
    // upgrade. The new content goes into the same registry object that the window is given.
    registry = *ModuleRegistryJsonLoader().Parse(nlohmann::ordered_json::parse(R"({"lines": [
      {"lineId": "generator", "displayName": "modules/generator/name", "tiers": [{"tier": 1, "energyOutput": 3}]},
      {"lineId": "engine", "tiers": [{"type": "Engine", "tier": 1}]},
      {"lineId": "thresher", "tiers": [{"type": "Harvest", "tier": 1}]},
      {"lineId": "radar", "tiers": [{"type": "Radar", "tier": 1}]},
      {"lineId": "drill", "displayName": "modules/drill/name", "tiers": [
        {"type": "Harvest", "tier": 1, "energyCost": 1},
        {"type": "Harvest", "tier": 2, "energyCost": 4}]}]})"));
    OrderedMap<std::string, int> tiers;
    tiers.Set("generator", 1);
    tiers.Set("drill", 1);
    // Replaces the loadout from SetUp. It has no chassis, so the drill's 1 is the only energy
    // used: 3 - 1 = 2 free.
    loadout = DravikLoadout::LoadFrom(tiers, 1, &registry, nullptr);
    // The template's buttons of the lines this registry lacks are left unmapped, each with an error.
    for (const char* line : {"magnet", "repair", "saw", "laser_turret", "missile_turret", "drone_pad"})
        ExpectLoggedError(std::string("DravikSetupWindow: no '") + line + "' line in the registry.");
    // Opening the window maps the buttons and logs the errors, so they have to be announced before
    // this call.
    Open();
    Select("drill");
    EXPECT_EQ(TextAt(&window->Object(), "Panel/Content/Header/FreeEnergy"), "Free energy: 2");
    // The row shows the extra energy, not the cost of the tier: 4 - 1 = 3, which is more than the
    // 2 free.
    EXPECT_EQ(PriceTexts(), (std::vector<std::string>{"<color=#FF4500>3</color>"}));
    TakeSounds();
    Click(&window->Object(), "Panel/Content/Info/Actions/Upgrade");
    EXPECT_EQ(TakeSounds(), (std::vector<std::string>{"Locked"}));
    EXPECT_EQ(loadout->CurrentTier("drill"), 1);
}

TEST_F(VehicleWindow, ThePanelEndsUnderTheModulesAndGrowsDownForTheInfoWithoutMovingThem) {
    // One portrait and one landscape screen. The size is set before the window opens so that its
    // first layout already uses it.
    for (Vec2i size : {Vec2i{540, 960}, Vec2i{1280, 720}}) {
        Ui::SetScreenSize(Vec2(size));
        Open();
        SceneObject& modules = *window->Object().Find("Panel/Content/ModuleScroll/Modules");
        // Gets the last module button as the lower edge to compare with, and a callback that makes
        // the info panel appear by selecting a module.
        ExpectPanelFitsAndGrowsDown(
            window->Object(), *modules.Child(modules.ChildCount() - 1)->GetComponent<RectTransform>(),
            "Panel/Content/Info", [&] { Select("thresher"); }, fmt::format("{}x{}", size.x, size.y));
        // The old window and its object have to be gone before the next size opens a new one.
        window->Dispose();
        Frames(1);
    }
    // The screen size is global and outlives this test.
    Ui::SetScreenSize({540, 960});
}
