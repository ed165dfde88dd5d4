/*
 * Checks how BaseBuildingService gives active bases their loadouts, runs decay and production over
 * time, and binds a loadout to the visual of its site. Zones declared through Site become
 * construction sites in Start, which then creates the service on a scene object and connects the
 * storage service to it. From there a test drives everything by depositing iron and by running
 * frames of a chosen length. Zones have to be declared before Start, since the sites and the
 * loadouts of finished bases are built inside it.
 */
#include "BasesFixture.h"
#include "Engine/Assets/AssetFixture.h"
#include "Engine/Scene/SceneObject.h"
#include "Game/Bases/BaseBuildingService.h"
#include "Game/Bases/PopulationService.h"
#include "Game/Bases/StorageCapacityService.h"
#include "GameCore/AddressedTemplateLoader.h"
#include "LogGuard.h"

namespace {

// The hit points that a building's line saves.
double SavedHp(const BaseLoadout& base, const std::string& lineId) { return *base.ToSaveData().hp->Find(lineId); }

// The services hold these fields by address, so a test can change the balance or the inventory
// after Start and later frames use the new values.
struct Service : AssetTest {
    BuildingRegistry registry = RegistryFrom(SmallRegistryText);
    BaseBuildingBalanceConfig balance;
    ZoneCatalog catalog{std::vector<std::optional<ZoneDefinition>>{}};
    std::vector<PlacedZone> zones;
    WorldConfig world;
    TestInventory inventory;
    StorageCapacityService storage;
    std::unique_ptr<ConstructionSiteService> sites;
    BaseBuildingService* service = nullptr;

    // The first stage is the state a site begins in, and its iron is not asked for: a site with
    // one stage is complete at Start, while one with two needs a single iron.
    void Site(const std::string& id, int stages, bool becomesBase = true, std::optional<std::string> visual = {}) {
        ZoneDefinition zone;
        zone.id = id;
        zone.construction = ConstructionSiteConfig{};
        zone.construction->becomesActiveBase = becomesBase;
        zone.construction->buildingSet = BaseBuildingSetConfig{{}, std::vector<std::string>{"generator", "farm"}};
        for (int i = 0; i < stages; ++i) {
            ResourceCosts cost;
            cost.iron = 1;
            zone.construction->stages.push_back({"stage", cost, visual});
        }
        catalog.zoneTypes->push_back(zone);
        zones.push_back({id, ZoneType::Outpost, {0, 0}, 10, false});
    }

    // A saved entry takes effect when its site becomes an active base, so the entry of an
    // unfinished site waits past Init until the last deposit.
    void Start(const OrderedMap<std::string, BaseLoadoutSaveData>* saved = nullptr) {
        sites = std::make_unique<ConstructionSiteService>(ConstructionSiteService::Args{&zones, &catalog, &world});
        service = &SceneObject::Create("BaseBuildingService")->AddComponent<BaseBuildingService>();
        service->Init(
            {sites.get(), &registry, &balance, nullptr, &inventory, nullptr, nullptr, nullptr, &storage, saved});
        storage.AttachBaseBuildingService(service);
    }
    BaseLoadout& Base(const char* id) { return *service->FindLoadout(id); }
    void TearDown() override {
        AddressedTemplateLoader::ReleaseAll();  // the cache outlives the asset folder of one test
        AssetTest::TearDown();
    }
};

}  // namespace

TEST_F(Service, ActiveBasesGetLoadoutsAndCompletingSitesJoinUnlessTheyStayPlain) {
    Site("Main", 1);
    Site("Far", 2);
    Site("Relay", 2, false);
    OrderedMap<std::string, BaseLoadoutSaveData> saved;
    BaseLoadoutSaveData far;
    far.tiers.emplace();
    // The entry names a generator at tier 2 and no farm, so a restored base can be told from one
    // with the default starting lines.
    far.tiers->Set("generator", 2);
    saved.Set("Far", far);
    Start(&saved);
    ASSERT_EQ(service->Loadouts().Size(), 1u);
    EXPECT_TRUE(Base("Main").IsBuilt("farm"));
    EXPECT_EQ(*service->DisplayNames().Find("Main"), "ui/construction/site");

    // One iron goes to Far and one to Relay. Both sites complete, yet only Far adds a loadout, as
    // Relay was declared with becomesBase false.
    inventory.Set("Iron", 2);
    sites->Sites()[1]->DepositAvailable(&inventory);
    sites->Sites()[2]->DepositAvailable(&inventory);
    ASSERT_EQ(service->Loadouts().Size(), 2u);
    EXPECT_EQ(Base("Far").CurrentTier("generator"), 2);  // restored, so the other starting lines are not added
    EXPECT_FALSE(Base("Far").IsBuilt("farm"));
    EXPECT_EQ(service->ToSaveData().Size(), 2u);
}

TEST_F(Service, DecayRunsEveryFrameAndProductionEveryTenSecondsOnlyWhileEnabled) {
    Site("Main", 1);
    balance.buildingHpDecayPerHour = 3600;  // one hit point a second
    Start();
    // Two frames of 4 s take 8 of the farm's 100 hit points.
    Frames(2, 4);
    EXPECT_EQ(SavedHp(Base("Main"), "farm"), 92.0);
    Frames(1, 4);  // 12 s of production at once
    // The farm makes 10 food an hour, or one in 360 s, so 12 s yield a thirtieth of a food and the
    // inventory still shows none.
    EXPECT_EQ(inventory.GetAmount("Food"), 0);
    EXPECT_EQ(SavedHp(Base("Main"), "farm"), 88.0);

    service->SetProductionEnabled(false);
    // At one hit point a second the 88 left would run out during the 3000 s below, and a broken
    // farm could not deliver the food expected at the end.
    balance.buildingHpDecayPerHour = 0;
    Frames(3, 1000);  // far beyond a food; none arrives and the time is discarded
    EXPECT_EQ(inventory.GetAmount("Food"), 0);
    service->SetProductionEnabled(true);
    // Had the 3000 s been kept, about nine food would arrive here instead of one.
    Frames(1, 360);
    EXPECT_EQ(inventory.GetAmount("Food"), 1);
}

TEST_F(Service, OfflineProductionIsCappedAtTheBalanceHours) {
    Site("Main", 1);
    Start();
    service->CatchUpProductionOffline(20 * 3600);
    // Twenty hours are cut to eight by the default balance: 8 h at 10 food an hour make 80, not
    // 200.
    EXPECT_EQ(inventory.GetAmount("Food"), 80);
    service->SetProductionEnabled(false);
    service->CatchUpProductionOffline(3600);
    EXPECT_EQ(inventory.GetAmount("Food"), 80);
}

TEST_F(Service, ABaseWhoseVisualIsStillLoadingIsBoundInTheFirstFrameItExists) {
    // Records the definition it is bound to and ignores the other calls, which is enough to tell
    // whether the loadout reached the placed object.
    struct Farm : Component, IBaseBuilding {
        void Describe(Fields& f) override { f("lineId", lineId); }
        std::string LineId() const override { return lineId; }
        const BuildingDefinition* Definition() const override { return definition; }
        void Bind(const BuildingDefinition* d) override { definition = d; }
        void OnInstalled(const BaseBuildingContext&) override {}
        void OnRemoved() override {}
        void SetFunctional(bool) override {}
        std::string lineId;
        const BuildingDefinition* definition = nullptr;
    };
    // A local static registers the type once per process, even when the test is repeated.
    static const bool registered = ComponentTypes::Register<Farm>("ServiceTestFarm");
    (void)registered;
    // The farm starts inactive, so finding it active later shows that attaching switched it on.
    Write("Base.json", R"({"name": "Base", "children": [{"name": "Farm", "active": false,
                           "components": [{"type": "ServiceTestFarm", "lineId": "farm"}]}]})");
    Site("Far", 2, true, "Base");
    Start();
    AddressedTemplateLoader::ReleaseAll();  // the next stage's template has not been preloaded
    inventory.Set("Iron", 1);
    sites->Sites()[0]->DepositAvailable(&inventory);
    ASSERT_TRUE(service->FindLoadout("Far"));
    // The loadout exists as soon as the site completes, while attaching has to wait for a visual
    // root.
    EXPECT_FALSE(Base("Far").IsAttached());
    Frames(2);
    ASSERT_TRUE(Base("Far").IsAttached());
    auto* farm = FindDeep(sites->Sites()[0]->VisualRoot(), "Farm");
    EXPECT_TRUE(farm->ActiveSelf());
    EXPECT_EQ(farm->GetComponent<Farm>()->definition, registry.Find("farm")->TierDefinition(1));
}
