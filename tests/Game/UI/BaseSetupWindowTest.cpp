/*
 * Opens the base window over a small building registry of its own and checks what it shows, plays,
 * saves and gives back to the pool. A test first declares its bases with Site, then Start builds
 * the services over them, and Open creates the window on those services; the order matters because
 * each step works on what the one before left. The tests then click nodes or call the window's
 * handlers and read back texts, visible nodes, sounds and save triggers. Where a test changes the
 * stock or a loadout behind the window's back, it calls Refresh before it reads new figures.
 */
#include <fmt/format.h>

#include "../../Vantle/Engine/ViewsPoolProbe.h"
#include "../Bases/BasesFixture.h"
#include "BaseSetupWindowProbe.h"
#include "Game/Bases/BaseBuildingService.h"
#include "Game/Bases/PopulationService.h"
#include "Game/Bases/StorageCapacityService.h"
#include "Game/Progression/VipBonusService.h"
#include "Game/UI/BaseSetupWindow.h"
#include "LogGuard.h"
#include "SetupWindowsFixture.h"

// The tests' view of the building panel: its price rows.
struct BuildingInfoPanelProbe {
    // Reaches the rows as they are now; they are replaced as the selection or the stock changes,
    // so callers read them anew.
    static const std::vector<Ref<PriceItemPanel>>& PriceItems(const BuildingInfoPanel& o) { return o.priceItems; }
};

namespace {

// Generator and hab as the core, a farm of two tiers that can break, a store and a turret.
const char* WindowRegistryText = R"({"lines": [
  {"lineId": "generator", "displayName": "ui/buildings/generator/name", "mandatory": true,
   "iconPrefabPath": "Game/Icons/Buildings/generator.prefab", "tiers": [
    {"type": "Generator", "tier": 1, "electricityOutput": 10},
    {"type": "Generator", "tier": 2, "electricityOutput": 20, "upgradeCost": {"iron": 50}}]},
  {"lineId": "hab", "displayName": "ui/buildings/hab/name", "mandatory": true, "tiers": [
    {"type": "Hab", "tier": 1, "populationCapacity": 30}]},
  {"lineId": "farm", "displayName": "ui/buildings/farm/name", "description": "ui/buildings/farm/description",
   "buildKitIconPrefabPath": "Game/Icons/BuildKits/farm.prefab", "tiers": [
    {"type": "Farm", "tier": 1, "foodPerHour": 10, "electricityCost": 2, "populationCost": 2,
     "upgradeCost": {"iron": 10}, "repairCost": {"copper": 5}},
    {"type": "Farm", "tier": 2, "foodPerHour": 20, "electricityCost": 3, "populationCost": 5,
     "upgradeCost": {"iron": 30, "water": 12345}}]},
  {"lineId": "ore_storage", "displayName": "ui/buildings/ore_storage/name", "tiers": [
    {"type": "Storage", "tier": 1, "capacity": 100}]},
  {"lineId": "turret_laser", "tiers": [
    {"type": "Turret", "tier": 1, "damage": 12, "cooldown": 1.5, "range": 14}]}
]})";

// Owns the data and services that the window and the building service take by address, so these
// members have to stay in place while a window is open.
class BaseWindow : public SetupWindowsTest {
protected:
    // A test may assign another registry, but does so before Start, as the service and the window
    // both get this object's address.
    BuildingRegistry registry = RegistryFrom(WindowRegistryText);
    BaseBuildingBalanceConfig balance;
    ZoneCatalog catalog{std::vector<std::optional<ZoneDefinition>>{}};
    std::vector<PlacedZone> zones;
    WorldConfig world;
    TestInventory inventory;
    // Ten colonists at the start, which is where the free 10 in the header and the affordable
    // population prices come from.
    PopulationService population{10};
    StorageCapacityService storage;
    std::unique_ptr<ConstructionSiteService> sites;
    BaseBuildingService* service = nullptr;
    BaseSetupWindow* window = nullptr;

    // Adds a base in both places the site service looks: its definition in the catalog and its
    // placement in the zone list, joined by the same id. Without lines the window offers just the
    // core; the starting lines are the ones already built.
    void Site(const std::string& id, std::optional<std::vector<std::string>> lines,
              std::vector<std::string> starting = {"generator", "hab"}) {
        ZoneDefinition zone;
        zone.id = id;
        zone.construction = ConstructionSiteConfig{};
        zone.construction->displayName = "ui/construction/" + id;
        zone.construction->buildingSet = BaseBuildingSetConfig{lines, starting};
        zone.construction->stages.push_back({"stage", {}, {}});
        catalog.zoneTypes->push_back(zone);
        zones.push_back({id, ZoneType::Outpost, {0, 0}, 10, false});
    }
    // Can be called again in the same test after more Site calls; it then builds a new site
    // service and a new building service over the longer lists.
    void Start() {
        sites = std::make_unique<ConstructionSiteService>(ConstructionSiteService::Args{&zones, &catalog, &world});
        service = &SceneObject::Create("BaseBuildingService")->AddComponent<BaseBuildingService>();
        service->Init(
            {sites.get(), &registry, &balance, nullptr, &inventory, nullptr, nullptr, &population, &storage, nullptr});
        // The two sides need each other: the service is given population and storage when it is
        // set up, and they can be pointed back at it only once it exists.
        population.AttachBaseBuildingService(service);
        storage.AttachBaseBuildingService(service);
    }
    // An empty initial id leaves the choice of base to the window. The VIP service is null in most
    // tests, so figures carry no bonus unless a test passes one.
    BaseSetupWindow& Open(std::optional<std::string> initial = std::nullopt, const VipBonusService* vip = nullptr) {
        window =
            BaseSetupWindow::Create(WindowTemplate("BaseSetupWindow"),
                                    {service, &registry, &inventory, &population, pool.get(), vip, &storage}, initial);
        EXPECT_TRUE(window);
        Frames(1);
        return *window;
    }
    SceneObject& W() { return window->Object(); }
    // Returns null when the line has no card, as for a line that the selected base does not offer.
    BuildingButton* ButtonOf(const std::string& lineId) {
        for (const auto& b : BaseSetupWindowProbe::BuildingButtons(*window))
            if (b->LineId() == lineId) return b.Get();
        return nullptr;
    }
    // The id must belong to a base declared with Site before Start, since the result is
    // dereferenced unchecked.
    BaseLoadout& Base(const std::string& id) { return *service->FindLoadout(id); }
    std::vector<std::string> ButtonLines() {
        std::vector<std::string> ids;
        for (const auto& b : BaseSetupWindowProbe::BuildingButtons(*window)) ids.push_back(b->LineId());
        return ids;
    }
    // The colour markup stays in the text, so one comparison covers both the amount and whether it
    // can be paid: a plain "50" is affordable, a tagged one is not.
    std::vector<std::string> PriceTexts() {
        std::vector<std::string> texts;
        for (const auto& row : BuildingInfoPanelProbe::PriceItems(*window->buildingInfoPanel))
            texts.push_back(row->valueText->Text());
        return texts;
    }
    static constexpr const char* Info = "Panel/Content/Info";
};

}  // namespace

TEST_F(BaseWindow, OneBaseShowsNoTabsAndABaseWithoutBuildingSetOffersOnlyTheCoreLines) {
    Site("Main", std::nullopt);
    Start();
    Open("Nowhere");  // an unknown initial base selects the first one
    EXPECT_EQ(BaseSetupWindowProbe::SelectedSiteId(*window), "Main");
    EXPECT_EQ(ButtonLines(), (std::vector<std::string>{"generator", "hab"}));
    EXPECT_FALSE(Shown(&W(), "Panel/Content/Tabs"));
    // Opening selects a base but no building, so the info panel waits for a click on a card.
    EXPECT_FALSE(Shown(&W(), Info));
    EXPECT_EQ(TextAt(&W(), "Panel/Title"), "ui/construction/Main");  // a term without a text shows as written
    // Nothing draws power yet: the hab has no electricity cost, and the tier 1 generator supplies
    // 10.
    EXPECT_EQ(TextAt(&W(), "Panel/Content/Header/Electricity"), "0 / 10");
    EXPECT_EQ(TextAt(&W(), "Panel/Content/Header/FreeElectricity"), "Free energy: 10");
    // 10 colonists against the hab's 30 places; no building needs workers, so every one is free.
    EXPECT_EQ(TextAt(&W(), "Panel/Content/PopulationRow/Population"), "Colonists 10 / 30, working 0, free 10");
    EXPECT_EQ(TakeSounds(), (std::vector<std::string>{"PopupShow"}));
    // The generator shows its output as a supply, with its tier and its icon from the pool.
    BuildingButton* generator = ButtonOf("generator");
    EXPECT_EQ(generator->electricityText->Text(), "+10");
    EXPECT_EQ(generator->tierText->Text(), "1");
    EXPECT_EQ(generator->titleText->Text(), "Generator");
    // Exactly one child: a second would mean that an icon was added without taking away the one
    // before.
    EXPECT_EQ(generator->iconContainer->ChildCount(), 1);
    EXPECT_FALSE(generator->notBuiltSign->ActiveSelf());
}

TEST_F(BaseWindow, WithoutBasesTheWindowSaysSoAndAnUnknownLineIsSkippedWithAnError) {
    Start();
    Open();
    EXPECT_EQ(TextAt(&W(), "Panel/Title"), "No active base");
    EXPECT_EQ(TextAt(&W(), "Panel/Content/Header/Electricity"), "-");
    EXPECT_EQ(TextAt(&W(), "Panel/Content/Header/FreeElectricity"), "");
    EXPECT_TRUE(BaseSetupWindowProbe::BuildingButtons(*window).empty());
    // The first window is closed and a frame run before the services are rebuilt, so the next one
    // opens into a scene without it.
    window->Dispose();
    Frames(1);

    Site("Main", std::vector<std::string>{"generator", "windmill", "farm"});
    Start();
    ExpectLoggedError("BaseSetupWindow: no 'windmill' line in the registry.");
    Open();
    // The windmill has no registry entry and is dropped. The hab is missing for another reason: it
    // is a starting building, but this base's list does not name it.
    EXPECT_EQ(ButtonLines(), (std::vector<std::string>{"generator", "farm"}));
    // Not built: the inactive look with the sign, and no figures.
    BuildingButton* farm = ButtonOf("farm");
    EXPECT_TRUE(farm->notBuiltSign->ActiveSelf());
    EXPECT_TRUE(farm->titleTextInactive->Object().ActiveSelf());
    EXPECT_FALSE(farm->titleText->Object().ActiveSelf());
    EXPECT_FALSE(farm->electricityPanel->ActiveSelf());
}

TEST_F(BaseWindow, TabsFollowTheBasesAndOnlyAnotherBasesTabChangesTheSelection) {
    Site("Main", std::vector<std::string>{"generator", "hab", "farm"});
    Site("Far", std::vector<std::string>{"generator", "ore_storage"});
    Start();
    Open("Far");
    ASSERT_EQ(BaseSetupWindowProbe::TabButtons(*window).size(), 2u);
    EXPECT_TRUE(Shown(&W(), "Panel/Content/Tabs"));
    // Tabs keep the order in which the bases were declared, so index 0 is Main and index 1 is Far,
    // the one opened.
    EXPECT_FALSE(BaseSetupWindowProbe::TabButtons(*window)[0]->selectedGo->ActiveSelf());
    EXPECT_TRUE(BaseSetupWindowProbe::TabButtons(*window)[1]->selectedGo->ActiveSelf());
    EXPECT_EQ(ButtonLines(), (std::vector<std::string>{"generator", "ore_storage"}));
    // A building is selected so that the two tab clicks can be told apart: the first must keep
    // this selection, the second must drop it.
    window->OnBuildingButtonClicked(ButtonOf("generator"));
    TakeSounds();

    BaseSetupWindowProbe::TabButtons(*window)[1]->RaiseClicked();  // the selected one: nothing at all
    EXPECT_TRUE(TakeSounds().empty());
    EXPECT_TRUE(BaseSetupWindowProbe::SelectedButton(*window));

    BaseSetupWindowProbe::TabButtons(*window)[0]->RaiseClicked();
    EXPECT_EQ(TakeSounds(), (std::vector<std::string>{"ButtonTap"}));
    EXPECT_EQ(BaseSetupWindowProbe::SelectedSiteId(*window), "Main");
    EXPECT_EQ(ButtonLines(), (std::vector<std::string>{"generator", "hab", "farm"}));
    // The selection is dropped although Main has a generator too; it belongs to the base and does
    // not carry over by line id.
    EXPECT_FALSE(BaseSetupWindowProbe::SelectedButton(*window));
    EXPECT_FALSE(Shown(&W(), Info));
    EXPECT_TRUE(BaseSetupWindowProbe::TabButtons(*window)[0]->selectedGo->ActiveSelf());
}

TEST_F(BaseWindow, AnUpgradeIsAskedOfTheLoadoutRefusedWithLockedAndPaidWithASave) {
    Site("Main", std::vector<std::string>{"generator", "hab", "farm"});
    Start();
    Open();
    window->OnBuildingButtonClicked(ButtonOf("generator"));
    ASSERT_TRUE(Shown(&W(), Info));
    EXPECT_EQ(TextAt(&W(), std::string(Info) + "/Name"), "Generator");
    EXPECT_EQ(TextAt(&W(), std::string(Info) + "/TierPanel/Text"), "Tier 1");
    EXPECT_TRUE(Shown(&W(), std::string(Info) + "/Actions/Upgrade"));
    EXPECT_FALSE(Shown(&W(), std::string(Info) + "/Actions/Build"));
    EXPECT_FALSE(Shown(&W(), std::string(Info) + "/UpgradeSign"));
    EXPECT_EQ(PriceTexts(), (std::vector<std::string>{"<color=#FF4500>50</color>"}));
    TakeSounds();

    // The button stays clickable without the iron. The press reaches the loadout, which refuses
    // it, and the player hears that instead of nothing happening.
    Click(&W(), std::string(Info) + "/Actions/Upgrade");
    EXPECT_EQ(TakeSounds(), (std::vector<std::string>{"Locked"}));
    EXPECT_EQ(Base("Main").CurrentTier("generator"), 1);
    // A refused upgrade must not ask for a save.
    EXPECT_TRUE(saves.empty());

    // The registry writes the cost as "iron" while the stock is kept under "Iron"; the window has
    // to bring the two together.
    inventory.Set("Iron", 60);
    window->Refresh();
    EXPECT_EQ(PriceTexts(), (std::vector<std::string>{"50"}));
    EXPECT_TRUE(Shown(&W(), std::string(Info) + "/UpgradeSign"));
    EXPECT_TRUE(ButtonOf("generator")->upgradeSign->ActiveSelf());
    Click(&W(), std::string(Info) + "/Actions/Upgrade");
    EXPECT_EQ(TakeSounds(), (std::vector<std::string>{"Build"}));
    EXPECT_EQ(Base("Main").CurrentTier("generator"), 2);
    // 60 less the price of 50, so the cost is taken once.
    EXPECT_EQ(inventory.GetAmount("Iron"), 10);
    EXPECT_EQ(saves, (std::vector<SaveTrigger>{SaveTrigger::ProgressionChanged}));
    // At the last tier: no price and no action.
    EXPECT_TRUE(PriceTexts().empty());
    EXPECT_FALSE(Shown(&W(), std::string(Info) + "/Actions/Upgrade"));
    EXPECT_EQ(TextAt(&W(), "Panel/Content/Header/Electricity"), "0 / 20");

    // The selected button again hides the panel.
    window->OnBuildingButtonClicked(ButtonOf("generator"));
    EXPECT_FALSE(Shown(&W(), Info));
}

TEST_F(BaseWindow, AFarmIsBuiltThenBreaksAndIsPricedInFullUntilRepaired) {
    Site("Main", std::vector<std::string>{"generator", "hab", "farm"});
    Start();
    Open();
    window->OnBuildingButtonClicked(ButtonOf("farm"));
    // Not built: the first tier at its full electricity and population, resources first.
    EXPECT_TRUE(Shown(&W(), std::string(Info) + "/Actions/Build"));
    EXPECT_TRUE(Shown(&W(), std::string(Info) + "/NotBuiltSign"));
    EXPECT_FALSE(Shown(&W(), std::string(Info) + "/TierPanel"));
    // The iron comes first and is tagged because none is in stock. The two plain figures are 2
    // colonists and 2 of electricity, both within the free 10 of each.
    EXPECT_EQ(PriceTexts(), (std::vector<std::string>{"<color=#FF4500>10</color>", "2", "2"}));
    EXPECT_EQ(TextAt(&W(), std::string(Info) + "/Status"), "Grows food while it is working.");
    inventory.Set("Iron", 100);
    // No Refresh comes between the new stock and the click, so the purchase is judged by the
    // inventory itself and not by the prices last drawn.
    Click(&W(), std::string(Info) + "/Actions/Build");
    ASSERT_EQ(Base("Main").CurrentTier("farm"), 1);
    EXPECT_EQ(TextAt(&W(), std::string(Info) + "/Status"), "Grows food while it is working.\n\nFood: 10 per hour");
    // Working, the next tier asks only for the increase.
    EXPECT_EQ(PriceTexts(), (std::vector<std::string>{"30", "<color=#FF4500>12.4K</color>", "3", "1"}));
    EXPECT_FALSE(Shown(&W(), std::string(Info) + "/Actions/Repair"));

    Base("Main").Tick(1, 3600 * 100);  // every hit point gone in one second, the generator's too
    ASSERT_FALSE(Base("Main").IsFunctional("farm"));
    window->Refresh();
    // A broken farm counts as holding nothing, so tier 2 is priced at the full 5 colonists and 3
    // of electricity. The electricity is tagged because the generator broke as well and supplies
    // none.
    EXPECT_EQ(PriceTexts(),
              (std::vector<std::string>{"30", "<color=#FF4500>12.4K</color>", "5", "<color=#FF4500>3</color>"}));
    ASSERT_TRUE(Shown(&W(), std::string(Info) + "/Actions/Repair"));
    auto* repair = W().Find(std::string(Info) + "/Actions/Repair")->GetComponent<Button>();
    // Unlike the upgrade button, this one is shown as unavailable while the copper is missing; a
    // press still gets the refusing sound.
    EXPECT_FALSE(repair->Interactable());
    TakeSounds();
    Click(&W(), std::string(Info) + "/Actions/Repair");
    EXPECT_EQ(TakeSounds(), (std::vector<std::string>{"Locked"}));

    inventory.Set("Copper", 5);
    window->Refresh();
    // The button found before the refresh is still the one in the panel, so Refresh updates it in
    // place.
    EXPECT_TRUE(repair->Interactable());
    // Building the farm has already asked for a save; clearing the list lets the count below stand
    // for the repair alone.
    saves.clear();
    Click(&W(), std::string(Info) + "/Actions/Repair");
    EXPECT_EQ(TakeSounds(), (std::vector<std::string>{"Build"}));
    EXPECT_TRUE(Base("Main").IsFunctional("farm"));
    EXPECT_EQ(saves.size(), 1u);
    EXPECT_FALSE(Shown(&W(), std::string(Info) + "/Actions/Repair"));
}

TEST_F(BaseWindow, BuildKitsShowTheirCountAndPayInsteadOfResources) {
    Site("Main", std::vector<std::string>{"generator", "hab", "farm"});
    Start();
    // Kits are ordinary stock kept under the line's own id, so 2 of "farm" are two farm kits.
    inventory.Set("farm", 2);
    Open();
    window->OnBuildingButtonClicked(ButtonOf("farm"));
    // No iron was added, so any building that happens here is paid by the kit.
    EXPECT_TRUE(Shown(&W(), std::string(Info) + "/Actions/BuildByKit"));
    EXPECT_FALSE(Shown(&W(), std::string(Info) + "/Actions/UpgradeByKit"));
    EXPECT_EQ(TextAt(&W(), std::string(Info) + "/Actions/BuildByKit/Count/Text"), "2");
    EXPECT_TRUE(ButtonOf("farm")->upgradeSign->ActiveSelf());  // the kit alone makes it buildable
    Click(&W(), std::string(Info) + "/Actions/BuildByKit");
    EXPECT_EQ(Base("Main").CurrentTier("farm"), 1);
    // One of the two kits is used up and no other price is taken.
    EXPECT_EQ(inventory.GetAmount("farm"), 1);
    // With the farm at tier 1 the same stock now serves upgrades: the build button gives way to
    // the upgrade one, with the remaining count.
    EXPECT_FALSE(Shown(&W(), std::string(Info) + "/Actions/BuildByKit"));
    EXPECT_TRUE(Shown(&W(), std::string(Info) + "/Actions/UpgradeByKit"));
    EXPECT_EQ(TextAt(&W(), std::string(Info) + "/Actions/UpgradeByKit/Count/Text"), "1");
}

TEST_F(BaseWindow, StatusLinesFollowTheKindOfBuildingWithTheVipShare) {
    // The turret is among the starting buildings but not in the list of lines, so it has no card.
    // Its text can still be checked, because BuildStatusText takes the tier and the line directly
    // and needs no selection.
    Site("Main", std::vector<std::string>{"generator", "hab", "farm", "ore_storage"},
         {"generator", "hab", "farm", "ore_storage", "turret_laser"});
    Start();
    auto& vip = SceneObject::Create("Vip")->AddComponent<VipBonusService>();
    VipGamePerks perks;
    perks.foodProductionBonusPercent = 25;
    perks.storageCapacityBonusPercent = 10;
    vip.SetPerks(perks);
    // The storage service needs its own pointer to the bonus: the capacity text shows 100 raised
    // by 10% to 110, while the window applies the food bonus through the pointer passed to Open.
    storage.SetVipBonus(&vip);
    Open(std::nullopt, &vip);
    const BuildingLine& farm = *registry.Find("farm");
    // 10 food an hour plus 25% is 12.5; the share is named so the player can see where the extra
    // comes from.
    EXPECT_EQ(window->BuildStatusText(farm.TierDefinition(1), "farm"), "Food: 12.5 per hour (+25% VIP)");
    EXPECT_EQ(window->BuildStatusText(registry.Find("ore_storage")->TierDefinition(1), "ore_storage"),
              "Holds up to 110 of each of its resources (+10% VIP)");
    EXPECT_EQ(window->BuildStatusText(registry.Find("turret_laser")->TierDefinition(1), "turret_laser"),
              "Damage 12 every 1.5 s, range 14 m");
    EXPECT_EQ(window->BuildStatusText(registry.Find("generator")->TierDefinition(1), "generator"), "Power output: 10");
    EXPECT_EQ(window->BuildStatusText(registry.Find("hab")->TierDefinition(1), "hab"),
              "Rooms: 30. Growth: 0 colonists per hour");
    // At 0% the note disappears as well as the extra. The window is not reopened, so the perks are
    // read each time a text is built.
    perks.foodProductionBonusPercent = 0;
    vip.SetPerks(perks);
    EXPECT_EQ(window->BuildStatusText(farm.TierDefinition(1), "farm"), "Food: 10 per hour");
}

TEST_F(BaseWindow, ClosingPlaysItsSoundsAndGivesEveryPooledViewBack) {
    Site("Main", std::vector<std::string>{"generator", "hab", "farm"});
    Site("Far", std::nullopt);
    Start();
    Open();
    window->OnBuildingButtonClicked(ButtonOf("farm"));
    // References are gathered while the window is open, because once it is closed its lists can no
    // longer be asked.
    std::vector<Ref<SceneObject>> pooled;
    for (const auto& b : BaseSetupWindowProbe::BuildingButtons(*window)) pooled.emplace_back(&b->Object());
    for (const auto& t : BaseSetupWindowProbe::TabButtons(*window)) pooled.emplace_back(&t->Object());
    for (const auto& r : BuildingInfoPanelProbe::PriceItems(*window->buildingInfoPanel))
        pooled.emplace_back(&r->Object());
    // Three cards, two tabs and three price rows: iron, population and electricity for the unbuilt
    // farm. The exact count proves that each kind of view is really among those followed.
    ASSERT_EQ(pooled.size(), 3u + 2u + 3u);
    TakeSounds();
    Ref<SceneObject> self = &W();
    Click(&W(), "Panel/Close");
    // The window object goes away with the next frame, so its end is checked after one.
    Frames(1);
    EXPECT_EQ(TakeSounds(), (std::vector<std::string>{"ButtonTap", "PopupHide"}));
    EXPECT_FALSE(self.Alive());
    for (const auto& view : pooled) {
        ASSERT_TRUE(view.Alive());
        // A returned view has to be alive, hidden and back under the pool's container; one left
        // under the window would have been destroyed with it.
        EXPECT_FALSE(view->ActiveSelf());
        EXPECT_EQ(view->Parent(), ViewsPoolProbe::Container(*pool));
    }
}

TEST_F(BaseWindow, AWindowDestroyedWithItsLayerTakesItsViewsAlongAndLeavesThePoolSound) {
    Site("Main", std::vector<std::string>{"generator", "hab", "farm"});
    Start();
    Open();
    window->OnBuildingButtonClicked(ButtonOf("farm"));
    Ref<SceneObject> button = &ButtonOf("farm")->Object();
    // The object is destroyed directly, without the window's Dispose or its close button, as
    // happens when a parent layer is removed.
    SceneObject::Destroy(&W());
    Frames(1);
    EXPECT_FALSE(button.Alive());
    // The views die with their parent and are not moved into the pool's container on the way out.
    EXPECT_EQ(ViewsPoolProbe::Container(*pool)->ChildCount(), 0);
    pool->Dispose();  // walks its container: no child of it may be gone
}

TEST_F(BaseWindow, ThePanelEndsUnderItsLastCardAndGrowsDownForTheInfoWithoutMovingTheCards) {
    // The fullest base shows nine cards in three rows; one without a building set shows the two core lines.
    std::string lines =
        R"({"lineId": "generator", "tiers": [{"type": "Generator", "tier": 1, "electricityOutput": 10}]},)"
        R"({"lineId": "hab", "tiers": [{"type": "Hab", "tier": 1, "populationCapacity": 30}]})";
    std::vector<std::string> nine{"generator", "hab"};
    // Seven stores join the two core lines to make nine. The doubled braces in the format string
    // are fmt's way of writing single ones, and each entry brings its own leading comma.
    for (int i = 1; i <= 7; ++i) {
        nine.push_back(fmt::format("store{}", i));
        lines += fmt::format(R"(, {{"lineId": "{}", "tiers": [{{"type": "Storage", "tier": 1, "capacity": 100}}]}})",
                             nine.back());
    }
    // Replaced before Start, so the services are built over the nine lines and not over the
    // registry the fixture began with.
    registry = RegistryFrom(R"({"lines": [)" + lines + "]}");
    Site("Full", nine);
    Site("Core", std::nullopt);
    Start();
    // Two screen shapes, upright and wide, times two bases give four windows, each opened and
    // closed in turn.
    for (Vec2i size : {Vec2i{540, 960}, Vec2i{1280, 720}})
        for (const auto& [site, cards] : {std::pair<std::string, size_t>{"Full", 9}, {"Core", 2}}) {
            std::string name = fmt::format("{} at {}x{}", site, size.x, size.y);
            Ui::SetScreenSize(Vec2(size));
            Open(site);
            ASSERT_EQ(BaseSetupWindowProbe::BuildingButtons(*window).size(), cards) << name;
            // One more frame after opening lets the layout settle before positions are measured.
            Frames(1);
            // The last card marks where the closed panel should end. The lambda selects the first
            // card, which brings up the info, so the helper can measure before and after.
            ExpectPanelFitsAndGrowsDown(
                W(), *BaseSetupWindowProbe::BuildingButtons(*window).back()->Object().GetComponent<RectTransform>(),
                Info,
                [&] { window->OnBuildingButtonClicked(BaseSetupWindowProbe::BuildingButtons(*window).front().Get()); },
                name);
            // The window is closed and a frame run before the next size, so no two windows are
            // open at once and the pool has its views back.
            window->Dispose();
            Frames(1);
        }
    // The screen size is shared state outside the fixture, so it is set back to the upright format
    // after the wide one.
    Ui::SetScreenSize({540, 960});
}
