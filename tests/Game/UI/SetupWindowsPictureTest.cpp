// Draws every setup window over the shipped content through the real renderer, off screen, at a portrait and a
// landscape size in every shipped language, keeps the pictures in the build folder for a look, and checks that each
// window lies inside the screen with every text fitting its box and none left untranslated.
#include <fstream>
#include <regex>

#include "../Bases/BasesFixture.h"
#include "BaseSetupWindowProbe.h"
#include "Engine/Platform/Window.h"
#include "Engine/Render/Image.h"
#include "Engine/Render/RenderTarget.h"
#include "Engine/Render/Renderer.h"
#include "Engine/Ui/UiRendering.h"
#include "Game/Bases/BaseBuildingService.h"
#include "Game/Bases/ConstructionSite.h"
#include "Game/Bases/PopulationService.h"
#include "Game/Bases/StorageCapacityService.h"
#include "Game/Dravik/DravikLoadout.h"
#include "Game/Dravik/ModuleRegistry.h"
#include "Game/Progression/KillBonusStatCatalog.h"
#include "Game/UI/BaseSetupWindow.h"
#include "Game/UI/ConstructionWindow.h"
#include "Game/UI/DravikSetupWindow.h"
#include "Game/WorldGen/ZoneCatalog.h"
#include "GameCore/BalanceResources.h"
#include "GameCore/GameConfig.h"
#include "SetupWindowsFixture.h"

namespace {

// One window and one renderer serve the whole suite, while the balance tables and the inventory
// are made anew for each test. A test builds the services its window needs, opens the window for
// each language and screen size, hands it to Check and disposes of it before the next round.
class SetupWindowsPicture : public SetupWindowsTest {
protected:
    // A failed assertion here only leaves this function, so the renderer can still be null when a
    // test starts; SetUp checks for that.
    static void SetUpTestSuite() {
        std::string error;
        window = Window::Open({"Dravik", {540, 960}, true}, error);
        ASSERT_TRUE(window) << error;
        renderer =
            std::make_unique<Renderer>(RendererSettings{std::filesystem::path(DRAVIK_SOURCE_ASSETS) / "Shaders"});
    }
    static void TearDownTestSuite() {
        // The renderer goes before the window, the reverse of the order they were made in.
        renderer.reset();
        window.reset();
    }
    void SetUp() override {
        SetupWindowsTest::SetUp();
        ASSERT_TRUE(renderer && renderer->Ready());
        // The renderer outlives the tests, but the base SetUp has just reset the asset store, so
        // textures remembered from an earlier test must not be used again.
        UiRendering::ForgetTextures();
        KillBonusStatCatalog::Configure(&resources, nullptr, "Balance/Dravik");
        // Kept as members because the services and windows are given their addresses and read them
        // throughout the test.
        buildings = *BuildingRegistryJsonLoader().LoadOrDefault(resources, Path("BuildingRegistry"), std::nullopt);
        zoneCatalog = *ZoneCatalogJsonLoader().LoadOrDefault(resources, Path("ZoneCatalog"), std::nullopt);
        modules = *ModuleRegistryJsonLoader().LoadOrDefault(resources, Path("ModuleRegistry"), std::nullopt);
        chassis = *ChassisConfigJsonLoader().LoadOrDefault(resources, Path("ChassisConfig"), std::nullopt);
    }
    void TearDown() override {
        SetupWindowsTest::TearDown();
        // The catalog is global and holds the address of this fixture's resources, so it is
        // cleared before the fixture goes.
        KillBonusStatCatalog::Configure(nullptr, nullptr, "");
        UiRendering::ForgetTextures();
        // The screen size and the pause are global too, and would otherwise carry over into the
        // next test.
        Ui::SetScreenSize({540, 960});
        GameplayPause::Reset();
    }
    static std::string Path(const char* name) { return GameConfigExtensions::BalancePath(nullptr, name); }

    // Each shipped language with each screen size: the language is switched before the window opens.
    template <class Open>
    void ForEachLanguageAndScreen(Open open) {
        // Guards the loop itself: with languages missing from the baked content it would run fewer
        // rounds and still pass.
        ASSERT_GE(localization.Languages().size(), 7u);
        for (const LanguageInfo& language : localization.Languages()) {
            ASSERT_TRUE(localization.SetLanguage(language.code));
            for (Vec2i size : {Vec2i{540, 960}, Vec2i{1280, 720}}) {
                Ui::SetScreenSize(Vec2(size));
                // A fatal assertion inside the callback leaves only that call, so the remaining
                // sizes and languages are still tried.
                open(language.code, size);
            }
        }
        localization.SetLanguage(Localization::FallbackCode);
    }

    // Draws the open window, keeps the picture and checks what a player would see.
    void Check(ModalWindow& open, const std::string& window, const std::string& language, Vec2i size) {
        std::string name = window + "-" + language;
        // The frames let the layout take in the new language and screen size before anything is
        // drawn or measured.
        Frames(2);
        // The target has exactly the screen's size, so the picture shows what that screen would.
        RenderTarget target(size.x, size.y);
        renderer->BeginFrame();
        UiRendering::Draw(*renderer, Ui::BuildDrawList(), DrawTarget{{target.Width(), target.Height()}, &target});
        Image picture = renderer->Capture(DrawTarget{{target.Width(), target.Height()}, &target});
        auto bytes = picture.EncodePng();
        // Written before the checks, so a failing window still leaves its picture behind. The name
        // holds window, language and size, so pictures of one run don't overwrite each other,
        // while a later run replaces them.
        std::ofstream(fmt::format("SetupWindow-{}-{}x{}.png", name, size.x, size.y), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));

        UiRect bounds = open.Object().Find("Panel")->GetComponent<RectTransform>()->WorldBounds();
        // Bounds are in canvas units and the screen is in pixels, so each edge is scaled before it
        // is compared. The slack of 0.01 on the far edges takes up float rounding.
        float scale = Canvas::ScaleFactor();
        EXPECT_GE(bounds.x * scale, 0) << name;
        EXPECT_GE(bounds.y * scale, 0) << name;
        EXPECT_LE((bounds.x + bounds.width) * scale, float(size.x) + 0.01f) << name;
        EXPECT_LE((bounds.y + bounds.height) * scale, float(size.y) + 0.01f) << name;
        // Matches text that is still a localization key: lower-case words joined by slashes, such
        // as "ui/close". A count like "12/20" does not match, because the first part may hold no
        // digits.
        static const std::regex term("^[a-z_]+(/[a-z0-9_]+)+$");
        for (Label* label : open.Object().GetComponentsInChildren<Label>()) {
            // Hidden and empty labels are passed over, since a player would not see them.
            if (!label->IsActiveAndEnabled() || label->Text().empty()) continue;
            const TextLayoutResult& laid = label->Layout();
            // Three separate demands: the text fits its box, none of it is cut off, and no word is
            // broken across lines.
            EXPECT_TRUE(laid.fits && !laid.truncated && laid.wordsWhole)
                << name << ": " << label->Object().Path() << " \"" << label->Text() << "\"";
            EXPECT_FALSE(std::regex_match(label->Text(), term)) << name << ": untranslated " << label->Text();
        }
    }

    static inline std::unique_ptr<Window> window;
    static inline std::unique_ptr<Renderer> renderer;
    FolderBalanceResources resources{std::filesystem::path(DRAVIK_BAKED_ASSETS)};
    BuildingRegistry buildings;
    ZoneCatalog zoneCatalog;
    ModuleRegistry modules;
    ChassisConfig chassis;
    TestInventory inventory;
};

}  // namespace

TEST_F(SetupWindowsPicture, TheBaseWindowFitsBothScreensInEveryLanguage) {
    BaseBuildingBalanceConfig balance;
    WorldConfig world;
    // The window is opened for the first zone; the second gives the construction service a site
    // with saved progress.
    std::vector<PlacedZone> zones{{"MainOutpost", ZoneType::Outpost, {0, 0}, 30, false},
                                  {"FarOutpostA", ZoneType::Outpost, {300, 0}, 24, false}};
    OrderedMap<std::string, ConstructionSiteSaveData> saved;
    saved.Set("FarOutpostA", {3, {}});
    PopulationService population{12};
    StorageCapacityService storage;
    ConstructionSiteService sites({&zones, &zoneCatalog, &world, nullptr, nullptr, nullptr, nullptr, nullptr, &saved});
    auto& service = SceneObject::Create("BaseBuildingService")->AddComponent<BaseBuildingService>();
    service.Init({&sites, &buildings, &balance, nullptr, &inventory, nullptr, nullptr, &population, &storage, nullptr});
    // The base service is given the population and storage services, and they need it in return,
    // so they are attached once it has been set up.
    population.AttachBaseBuildingService(&service);
    storage.AttachBaseBuildingService(&service);
    inventory.Set("Iron", 120);
    inventory.Set("farm", 1);
    ForEachLanguageAndScreen([&](const std::string& language, Vec2i size) {
        auto* open = BaseSetupWindow::Create(
            WindowTemplate("BaseSetupWindow"),
            {&service, &buildings, &inventory, &population, pool.get(), nullptr, &storage}, std::string("MainOutpost"));
        ASSERT_TRUE(open);
        // Picks the farm, so the picture and the checks cover the window with a building selected.
        for (const auto& button : BaseSetupWindowProbe::BuildingButtons(*open))
            if (button->LineId() == "farm") open->OnBuildingButtonClicked(button.Get());
        Check(*open, "Base", language, size);
        open->Dispose();
        // A frame passes after Dispose, so the closed window is gone before the next one is opened
        // and drawn.
        Frames(1);
    });
    // The service reads this test's balance and services, so it goes before they do.
    SceneObject::Destroy(&service.Object());
}

TEST_F(SetupWindowsPicture, TheVehicleWindowFitsBothScreensInEveryLanguage) {
    // Every line owned but the last, so both the owned (bold) and the locked titles are laid out.
    OrderedMap<std::string, int> owned;
    // Written as i + 1 < size because the size is unsigned: size - 1 would wrap to a huge number
    // for an empty list.
    for (size_t i = 0; i + 1 < modules.lines->size(); ++i) owned.Set((*modules.lines)[i].lineId, 1);
    auto loadout = DravikLoadout::LoadFrom(owned, 1, &modules, &chassis);
    inventory.Set("Iron", 100);
    ForEachLanguageAndScreen([&](const std::string& language, Vec2i size) {
        auto* open = DravikSetupWindow::Create(WindowTemplate("DravikSetupWindow"),
                                               {loadout.get(), &modules, &inventory, &chassis, nullptr, pool.get()});
        ASSERT_TRUE(open);
        // Raises the click on one module's button, so the window is checked with a module
        // selected.
        open->Object()
            .Find("Panel/Content/ModuleScroll/Modules/thresher")
            ->GetComponent<ModuleButton>()
            ->RaiseClicked();
        Check(*open, "Vehicle", language, size);
        open->Dispose();
        Frames(1);
    });
}

TEST_F(SetupWindowsPicture, TheConstructionWindowFitsBothScreensInEveryLanguage) {
    const ZoneDefinition* far = zoneCatalog.Find("FarOutpostA");
    // Both the zone and its construction are needed, since the site below takes the address of
    // that configuration.
    ASSERT_TRUE(far && far->construction);
    PlacedZone zone{"FarOutpostA", ZoneType::Outpost, {0, 0}, 24, false};
    // Part payments, so the cost rows are laid out with amounts already delivered.
    ResourceCosts paid;
    paid.iron = 400;
    paid.copper = 90;
    ForEachLanguageAndScreen([&](const std::string& language, Vec2i size) {
        // Each round has its own site, made before the window that shows it and destroyed only
        // after that window is disposed of.
        auto* site = &SceneObject::Create("Site")->AddComponent<ConstructionSite>();
        ConstructionSite::InitArgs args;
        args.zone = &zone;
        args.config = &*far->construction;
        // Stage indices start at 0, so one stage is already complete and the second is under way.
        args.savedStageIndex = 1;
        args.savedDeposited = paid;
        site->Init(args);
        auto* open = ConstructionWindow::Create(WindowTemplate("ConstructionWindow"), site, &inventory, pool.get());
        ASSERT_TRUE(open);
        Check(*open, "Construction", language, size);
        open->Dispose();
        SceneObject::Destroy(&site->Object());
        Frames(1);
    });
}

TEST_F(SetupWindowsPicture, EveryTemplateTheWindowsTakeFromThePoolIsShipped) {
    // Gathers the addresses first and tries them all at the end. They come from the panels'
    // constants, the resource types, the building lines and the module lines, so a line added to
    // the balance is covered without a change here.
    std::vector<std::string> addresses{PriceItemPanel::TemplateAddress,
                                       BuildingButton::TemplateAddress,
                                       BaseTabButton::TemplateAddress,
                                       ConstructionCostItemPanel::TemplateAddress,
                                       ConstructionWindow::CompletedStageAddress,
                                       ConstructionWindow::CurrentStageAddress,
                                       ConstructionWindow::LaterStageAddress,
                                       PriceItemPanel::EnergyIcon,
                                       PriceItemPanel::PopulationIcon,
                                       PriceItemPanel::BitsIcon};
    for (int i = 0; i < GameResourceTypeCount; ++i)
        addresses.push_back(ResourceCatalog::IconTemplatePath(static_cast<GameResourceType>(i)));
    for (const BuildingLine& line : buildings.lines) {
        // A line with no icon path puts a text that names it in the list. No template has that
        // address, so the failure tells which line lacks its icon.
        addresses.push_back(line.iconTemplatePath.value_or("<no icon of " + line.lineId.value_or("?") + ">"));
        addresses.push_back(
            line.buildKitIconTemplatePath.value_or("<no kit icon of " + line.lineId.value_or("?") + ">"));
    }
    // Asking with no line gives the icon that stands for the chassis.
    addresses.push_back(KillBonusStatCatalog::IconTemplatePathForLine(std::nullopt).value_or("<no chassis icon>"));
    for (const ModuleLine& line : *modules.lines)
        addresses.push_back(
            KillBonusStatCatalog::IconTemplatePathForLine(line.lineId).value_or("<no icon of " + line.lineId + ">"));
    for (const std::string& address : addresses) {
        SceneObject* view = pool->Take(address);  // throws for a template that cannot be had
        ASSERT_TRUE(view) << address;
        // Given back under the address it was taken with, so no view is still out when the pool is
        // disposed of.
        pool->Release(address, view);
    }
}
