// The shipped HUD and world map drawn through the real renderer, off screen, at a portrait and a landscape size, with
// the shipped texts and a generated world; the pictures are written beside the test program for a look. In every
// language the panels of the HUD must lie inside the screen and apart from each other, with each text fitting its box.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "../../Engine/Render/GpuTest.h"
#include "Engine/Assets/AssetPaths.h"
#include "Engine/Assets/AssetStore.h"
#include "Engine/Assets/Settings.h"
#include "Engine/Core/Clock.h"
#include "Engine/Localization/Localization.h"
#include "Engine/Render/Image.h"
#include "Engine/Render/RenderTarget.h"
#include "Engine/Scene/Scene.h"
#include "Engine/Scene/SceneObject.h"
#include "Engine/Scene/Time.h"
#include "Engine/Storage/Preferences/Preferences.h"
#include "Engine/Ui/Canvas.h"
#include "Engine/Ui/UiRendering.h"
#include "Game/Common/HeroHealth.h"
#include "Game/Dravik/DravikLoadout.h"
#include "Game/Dravik/ModuleRegistry.h"
#include "Game/Progression/KillBonusStatCatalog.h"
#include "Game/Progression/VipBonusService.h"
#include "Game/UI/GameUIView.h"
#include "Game/UI/HudPanels.h"
#include "Game/UI/MiniMapView.h"
#include "Game/UI/PopupViews.h"
#include "Game/UI/WorldMapService.h"
#include "Game/UI/WorldMapWindow.h"
#include "Game/WorldGen/GeneratedWorld.h"
#include "Game/WorldGen/WorldPositionAnchor.h"
#include "GameCore/AddressedTemplateLoader.h"
#include "GameCore/BalanceResources.h"
#include "GameCore/GameInventory.h"
#include "GameCore/Loc.h"
#include "GameCore/UiTemplateConfig.h"
#include "LogGuard.h"
#include "ShippedUiTemplates.h"
#include "Vantle/Engine/AddressedAssetProvider.h"
#include "Vantle/Engine/ViewsPool.h"

namespace {

// Owns what the HUD is given by pointer, so those objects outlive the views built in a test. The
// raw pointers below are the exception: they belong to the scene, end with Scene::Reset and are
// set anew by BuildHud.
class HudPicture : public GpuTest {
protected:
    static void SetUpTestSuite() {
        GpuTest::SetUpTestSuite();
        WorldConfig config;
        config.worldMapTextureResolution = 512;
        // Generated once for the suite, since every test can draw the same world.
        world = GeneratedWorld::Build({config});
    }
    static void TearDownTestSuite() {
        // Released before the base class takes down its part, the reverse of the order in which
        // they were set up.
        world.reset();
        GpuTest::TearDownTestSuite();
    }
    void SetUp() override {
        GpuTest::SetUp();
        previous = AssetPaths::Root();
        // The root has to be in place before the asset store is installed and the texts are
        // loaded, because the localization path is built from it.
        AssetPaths::SetRoot(DRAVIK_BAKED_ASSETS);
        Scene::Reset();
        AssetStore::Install();
        // The texture store is static, so entries left by an earlier test are dropped before this
        // one draws.
        UiRendering::ForgetTextures();
        // A fatal failure here keeps the test body from running, but TearDown still runs.
        ASSERT_TRUE(localization.Load(AssetPaths::Root() / "Localization", preferences).Ok());
        KillBonusStatCatalog::Configure(&balance, nullptr, "Balance/Dravik");
        // Time is held by a virtual clock, so what is read from it does not depend on when the
        // tests run.
        Clock::UseVirtual(638000000000000000);
        Loc::SetService(&localization);
        // If the templates cannot be loaded the registry stays empty, and Instantiate then reports
        // each key it fails to resolve.
        registry = LoadUiTemplates().value_or(UiTemplateConfig{});
    }
    void TearDown() override {
        Clock::UseReal();
        // The catalog and Loc hold pointers to members of this fixture. They are cleared here,
        // while those members still exist.
        KillBonusStatCatalog::Configure(nullptr, nullptr, "");
        Loc::SetService(nullptr);
        // The pool is missing if a test stopped before BuildHud. When there is one, it is emptied
        // before the templates its views came from are released.
        if (pool) pool->Dispose();
        AddressedTemplateLoader::ReleaseAll();
        Scene::Reset();
        UiRendering::ForgetTextures();
        AssetPaths::SetRoot(previous);
        // The screen size is static too, and a landscape round leaves it at 1280 x 720.
        Ui::SetScreenSize({540, 960});
    }

    // Failures are reported with EXPECT because a fatal gtest check cannot be used in a function
    // that returns a value. The caller gets null and has to check for it.
    SceneObject* Instantiate(const char* key, SceneObject* parent) {
        auto address = registry.Resolve(key);
        auto source = address ? AddressedTemplateLoader::Load(*address) : nullptr;
        EXPECT_TRUE(source) << key;
        return source ? source->Instantiate(parent) : nullptr;
    }

    // The HUD as a running game shows it: resources, stats, population, a site's card, a kill bonus and the
    // warm-up, over a plain ground colour.
    GameUIView* BuildHud(SceneObject* canvas) {
        // Made before the HUD, so it comes first among the children of the canvas and lies beneath
        // the panels.
        auto& ground = SceneObject::Create("World", canvas)->AddComponent<RectTransform>();
        ground.Stretch();
        ground.Object().AddComponent<UiImage>().color = Color::Bytes(173, 92, 12);
        provider = std::make_unique<AddressedAssetProvider>();
        pool = std::make_unique<ViewsPool>(provider.get());
        // Each line has a single tier, so the owned tier 1 set below stands for exactly the module
        // passed in.
        auto line = [](const char* id, std::shared_ptr<ModuleDefinition> tier) {
            ModuleLine l;
            l.lineId = id;
            l.tiers = std::vector<std::shared_ptr<const ModuleDefinition>>{tier};
            return l;
        };
        auto drill = std::make_shared<HarvestModuleDefinition>();
        drill->power = 22.5f;
        auto laser = std::make_shared<LaserTurretModuleDefinition>();
        modules.lines = std::vector<ModuleLine>{line("radar", std::make_shared<RadarModuleDefinition>()),
                                                line("drill", drill), line("laser_turret", laser)};
        (*chassis.tiers)[0].maxHp = 300;
        OrderedMap<std::string, int> owned;
        for (const char* id : {"radar", "drill", "laser_turret"}) owned.Set(id, 1);
        loadout = DravikLoadout::LoadFrom(owned, 1, &modules, &chassis);
        // One test builds the HUD many times with the same inventory, so it is loaded afresh each
        // time. Otherwise the amounts would pile up: 1250 Iron would be 2500 in the second
        // picture.
        inventory.LoadFrom(std::nullopt);
        for (auto [item, amount] :
             {std::pair{"Iron", 1250}, {"Copper", 340}, {"Gold", 18}, {"Water", 12500}, {"Food", 64}})
            inventory.Add(item, amount);
        vehicle = SceneObject::Create("Dravik");
        anchor = &vehicle->AddComponent<WorldPositionAnchor>();
        anchor->SetLogicalPosition({512, 0, 512});
        health = &vehicle->AddComponent<HeroHealth>();
        health->ResetHp(0.72f);
        vip = &SceneObject::Create("Vip")->AddComponent<VipBonusService>();
        // The warm-up is given in minutes: 12.5 is 12 minutes and 30 seconds, which the timer
        // shows as "12:30".
        vip->ActivateWarmUp(12.5f);
        // The service receives addresses inside the shared world. They stay valid because the
        // world is released only after the last test of the suite, when no fixture is left.
        WorldMapServiceSetup setup;
        setup.config = &world->config;
        setup.biomeField = &*world->biomes;
        setup.mountainField = &*world->mountains;
        setup.densityField = &*world->density;
        setup.zones = &world->zones;
        setup.zoneWallField = &*world->walls;
        setup.worldDetails = &world->details;
        maps = std::make_unique<WorldMapService>(setup);

        SceneObject* object = Instantiate(GameUiKeys::GameUI, canvas);
        auto* hud = object ? object->GetComponent<GameUIView>() : nullptr;
        if (!hud) return nullptr;
        // The null entries are services this picture does without; the HUD has to draw and lay out
        // its panels all the same.
        hud->Init({&inventory, loadout.get(), &modules, &chassis, pool.get(), nullptr, nullptr, nullptr, vip});
        hud->SetHeroHealth(health);
        // The damage comes after the HUD has been handed the health, so the panel has to follow a
        // change and not just show a starting value.
        health->TakeDamage(0.5f);
        hud->SetupMiniMap(maps.get(), anchor, vehicle, &world->config);
        hud->SetPopulation(24, 30);
        hud->ShowObjectInfo("ui/construction/far_outpost_a/name", "ui/construction/far_outpost_a/stage1", [] {});
        // The popup works from a queue, so nothing of it is seen until frames have run.
        hud->killBonusPopup->Enqueue(KillBonusStat::DrillPower, 1.5f);
        return hud;
    }

    // The target lives only for this call, so the pixels are read back into an image before it
    // returns. Drawing and capture name the same target, or the picture would come from somewhere
    // else.
    Image Draw(Vec2i size) {
        RenderTarget target(size.x, size.y);
        renderer->BeginFrame();
        UiRendering::Draw(*renderer, Ui::BuildDrawList(), DrawTarget{{target.Width(), target.Height()}, &target});
        return renderer->Capture(DrawTarget{{target.Width(), target.Height()}, &target});
    }
    // Steps have a fixed length of a thirtieth of a second, so 8 frames are about 0.27 seconds
    // however fast the machine is.
    static void Frames(int count) {
        for (int i = 0; i < count; ++i) Scene::RunFrame(1.0f / 30);
    }
    // The name has no folder, so the picture lands in the working directory and replaces one of
    // the same name.
    static void Write(const std::string& file, const Image& image) {
        auto png = image.EncodePng();
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    }
    // Bounds come in canvas units and are multiplied by the canvas scale to give pixels. At a
    // scale of 0.5, a panel at x 100 with a width of 200 covers pixels 50 to 150.
    static UiRect ScreenBounds(SceneObject* object) {
        UiRect r = object->GetComponent<RectTransform>()->WorldBounds();
        float s = Canvas::ScaleFactor();
        return {r.x * s, r.y * s, r.width * s, r.height * s};
    }

    static inline std::unique_ptr<GeneratedWorld> world;
    std::filesystem::path previous;
    Preferences preferences;
    FolderBalanceResources balance{DRAVIK_BAKED_ASSETS};
    Localization localization;
    UiTemplateConfig registry;
    std::unique_ptr<AddressedAssetProvider> provider;
    // Declared after the provider it points to, so it is destroyed first.
    std::unique_ptr<ViewsPool> pool;
    ModuleRegistry modules;
    ChassisConfig chassis;
    std::unique_ptr<DravikLoadout> loadout;
    GameInventory inventory;
    SceneObject* vehicle = nullptr;
    WorldPositionAnchor* anchor = nullptr;
    HeroHealth* health = nullptr;
    VipBonusService* vip = nullptr;
    std::unique_ptr<WorldMapService> maps;
};

}  // namespace

TEST_F(HudPicture, TheHudFitsThePortraitAndTheLandscapeScreenWithNoPanelOverAnotherInEveryLanguage) {
    // Guards the loops below: with no languages loaded they would check nothing and still pass.
    ASSERT_GE(localization.Languages().size(), 7u);
    for (const LanguageInfo& language : localization.Languages())
        for (Vec2i size : {Vec2i{540, 960}, Vec2i{1280, 720}}) {
            SCOPED_TRACE(language.code);
            // Chosen before the HUD is built, so the texts set while building it are already in
            // this language.
            ASSERT_TRUE(localization.SetLanguage(language.code));
            Scene::Reset();
            AssetStore::Install();
            // The size is set before the canvas and the HUD are made, so they are laid out for
            // this screen from the start.
            Ui::SetScreenSize(Vec2(size));
            Ui::Install();
            SceneObject* canvas = SceneObject::Create("Canvas");
            canvas->AddComponent<RectTransform>();
            canvas->AddComponent<Canvas>();
            GameUIView* hud = BuildHud(canvas);
            ASSERT_TRUE(hud);
            Frames(8);  // the kill bonus has faded in
            Write(fmt::format("Hud-{}-{}x{}.png", language.code, size.x, size.y), Draw(size));

            // Paths are relative to the HUD object. Each panel must exist and be active, since a
            // hidden one would say nothing about overlaps.
            const char* panels[] = {
                "HpPanel", "VipWarmUp",  "Resources",           "MiniMap",       "Population",
                "Stats",   "ObjectInfo", "KillBonusPopup/Root", "StoryHudPanel", "Joystick/Background"};
            std::vector<std::pair<const char*, UiRect>> shown;
            for (const char* path : panels) {
                SceneObject* panel = hud->Object().Find(path);
                ASSERT_TRUE(panel) << path;
                ASSERT_TRUE(panel->ActiveInHierarchy()) << path;
                UiRect r = ScreenBounds(panel);
                // Half a pixel of slack on each side absorbs rounding from the layout and the
                // scale.
                EXPECT_GE(r.x, -0.5f) << path;
                EXPECT_GE(r.y, -0.5f) << path;
                EXPECT_LE(r.x + r.width, size.x + 0.5f) << path;
                EXPECT_LE(r.y + r.height, size.y + 0.5f) << path;
                // Each panel is compared with those already accepted, so a pair is tested once: 10
                // panels make 45 pairs.
                for (auto& [other, o] : shown) {
                    UiRect common = r.Intersect(o);
                    // Only an overlap in both directions counts. Two panels sharing an edge have a
                    // common area 200 wide and 0 high, for example, and that is allowed.
                    EXPECT_FALSE(common.width > 0.5f && common.height > 0.5f) << path << " over " << other;
                }
                shown.push_back({path, r});
            }
            for (Label* label : hud->Object().GetComponentsInChildren<Label>()) {
                if (!label->IsActiveAndEnabled() || label->Text().empty()) continue;
                const TextLayoutResult& laid = label->Layout();
                // All three are needed: a text could otherwise pass by being cut short or by
                // breaking a word.
                EXPECT_TRUE(laid.fits && !laid.truncated && laid.wordsWhole)
                    << label->Object().Path() << " \"" << label->Text() << "\"";
            }
            // The texts are translated: the card shows the site's name in the language.
            EXPECT_EQ(hud->objectInfoPanel->titleText->Text(),
                      *localization.FindIn(language.code, "ui/construction/far_outpost_a/name"));
            // The exact words below hold only in the fallback language; the others go on to the
            // next round.
            if (language.code != Localization::FallbackCode) continue;
            EXPECT_EQ(hud->objectInfoPanel->titleText->Text(), "Northern Outpost");
            EXPECT_EQ(hud->Object().Find("ObjectInfo/Enter")->GetComponentInChildren<Label>()->Text(), "Enter");
            EXPECT_EQ(hud->vipWarmUpTimerText->Text(), "12:30");
        }
}

TEST_F(HudPicture, TheInfoCardShrinksToWhatItShows) {
    ASSERT_TRUE(localization.SetLanguage(Localization::FallbackCode));
    Scene::Reset();
    AssetStore::Install();
    Ui::SetScreenSize({540, 960});
    Ui::Install();
    SceneObject* canvas = SceneObject::Create("Canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>();
    GameUIView* hud = BuildHud(canvas);
    ASSERT_TRUE(hud);
    // Gives the layout time to settle before the height is measured; the same is done after the
    // card changes.
    Frames(2);
    SceneObject* card = hud->Object().Find("ObjectInfo");
    // Measured while the card still has its description and enter button, as the height to compare
    // with.
    float withEnter = ScreenBounds(card).height;

    // A card with a progress bar and no enter button, as a site being repaired shows it: no empty lower half.
    hud->ShowObjectInfo("ui/construction/far_outpost_a/name", "", nullptr);
    hud->SetObjectInfoProgress(true, 0.5f);
    Frames(2);
    UiRect box = ScreenBounds(card);
    UiRect bar = ScreenBounds(hud->Object().Find("ObjectInfo/Progress"));
    // The card must lose more than 30 percent of its height: from 200 pixels it would have to fall
    // below 140.
    EXPECT_LT(box.height, withEnter * 0.7f);
    EXPECT_GE(bar.y, box.y);
    EXPECT_LE(bar.y + bar.height, box.y + box.height);
    EXPECT_LT(bar.y - box.y, 24.0f);  // screen y grows upwards: the bar sits just above the lower edge
}

TEST_F(HudPicture, TheWorldMapFillsTheScreenWithItsFogAndMarkers) {
    for (Vec2i size : {Vec2i{540, 960}, Vec2i{1280, 720}}) {
        Scene::Reset();
        AssetStore::Install();
        Ui::SetScreenSize(Vec2(size));
        Ui::Install();
        SceneObject* canvas = SceneObject::Create("Canvas");
        canvas->AddComponent<RectTransform>();
        canvas->AddComponent<Canvas>();
        // Needed for more than the background: it also creates the maps, anchor, vehicle and
        // loadout that the window is given below.
        ASSERT_TRUE(BuildHud(canvas));
        SceneObject* object = Instantiate(GameUiKeys::WorldMapWindow, canvas);
        ASSERT_TRUE(object);
        // The window is prepared while hidden, then shown, and has its data from Init before the
        // first frame runs.
        object->SetActive(false);
        auto* window = object->GetComponent<WorldMapWindow>();
        window->Initialize();
        object->SetActive(true);
        window->Init({maps.get(), anchor, vehicle, &world->config, loadout.get(), nullptr});
        Frames(2);
        Write(fmt::format("WorldMap-{}x{}.png", size.x, size.y), Draw(size));
        // No language is chosen in this test. The localization object is new for each test, so
        // this relies on the language it starts with.
        EXPECT_EQ(window->titleText->Text(), "World Map");
        UiRect frame = ScreenBounds(object->Find("Frame"));
        EXPECT_GE(frame.x, 0);
        EXPECT_LE(frame.x + frame.width, size.x + 0.5f);
        EXPECT_LE(frame.y + frame.height, size.y + 0.5f);
        // The markers of the zones and closed passages are made, whether or not the opening view reaches one.
        auto marks = window->Object().GetComponentsInChildren<RectTransform>(true);
        // One marker of either kind is enough, and the search above includes inactive ones, so a
        // marker outside the view still counts.
        EXPECT_TRUE(std::ranges::any_of(marks, [](auto* mark) {
            return mark->Object().Name() == "ZoneMarker" || mark->Object().Name() == "WallPassageMarker";
        }));
    }
}
