/*
 * Runs construction sites through a real ConstructionSiteService: deposits from a test inventory
 * advance the stages, while the tests watch events, save requests, the info card and the stage
 * visuals. A test first registers its types and zones and writes any saved record or asset, and
 * only then calls Build, because the service creates its sites and their first visuals during
 * construction. The service works on pointers to the fixture's own members, so a test can change
 * the vehicle or the bosses afterwards and see the sites react.
 */
#include "BasesFixture.h"
#include "Engine/Assets/AssetFixture.h"
#include "Engine/Scene/SceneObject.h"
#include "Game/Bases/ConstructionSite.h"
#include "Game/Bases/ConstructionSiteService.h"
#include "Game/Bases/DravikHealZone.h"
#include "Game/WorldGen/WorldOrigin.h"
#include "Game/WorldGen/WorldPositionAnchor.h"
#include "GameCore/AddressedTemplateLoader.h"
#include "LogGuard.h"

namespace {

// Hiding clears only the visible flag. The title, description and enter action keep their last
// shown values, so a test has to check visible before it reads the others.
struct Card : IObjectInfoCard {
    void ShowObjectInfo(const std::string& t, const std::string& d, std::function<void()> e) override {
        title = t, description = d, enter = std::move(e), visible = true;
    }
    void HideObjectInfo() override { visible = false; }
    std::string title, description;
    std::function<void()> enter;
    bool visible = false;
};

struct Vehicle : IVehicleHealth {
    float MaxHp() const override { return 100; }
    float CurrentHp() const override { return hp; }
    void Heal(float amount) override { hp = std::min(100.0f, hp + amount); }
    float hp = 100;
};

ConstructionStageData Stage(const char* name, ResourceCosts cost = {}, std::optional<std::string> visual = {}) {
    return {name, cost, std::move(visual)};
}

struct Sites : AssetTest {
    WorldConfig world;
    std::unique_ptr<WorldOriginService> origin;
    // The list is present but empty, since Type appends to zoneTypes without checking that it
    // exists.
    ZoneCatalog catalog{std::vector<std::optional<ZoneDefinition>>{}};
    std::vector<PlacedZone> zones;
    OrderedMap<std::string, ConstructionSiteSaveData> saved;
    BossProgressionService* bosses = nullptr;
    TestInventory inventory;
    Card card;
    Vehicle health;
    SceneObject* vehicle = nullptr;
    SceneObject* parent = nullptr;
    // Declared after the zones, catalog, saved records and card it is given pointers to, so it is
    // destroyed before them.
    std::unique_ptr<ConstructionSiteService> service;
    int saves = 0, windows = 0;

    void SetUp() override {
        AssetTest::SetUp();
        origin = std::make_unique<WorldOriginService>(world, Vec2{0, 0});
        vehicle = SceneObject::Create("Vehicle");
        // Far from every zone the tests place, so no card appears until a test moves the vehicle
        // to a site.
        vehicle->SetPosition({1000, 0, 1000});
        bosses = &SceneObject::Create("Bosses")->AddComponent<BossProgressionService>();
        parent = SceneObject::Create("World");
    }
    void TearDown() override {
        AddressedTemplateLoader::ReleaseAll();  // the cache outlives the asset folder of one test
        AssetTest::TearDown();
    }

    // The returned reference points into the catalog's vector. Another call may move the elements,
    // so change the config at once and do not keep the reference.
    ConstructionSiteConfig& Type(const std::string& id, std::vector<ConstructionStageData> stages,
                                 std::optional<std::string> boss = {}) {
        ZoneDefinition zone;
        zone.id = id;
        zone.construction = ConstructionSiteConfig{};
        zone.construction->stages = std::move(stages);
        zone.requiredBossId = std::move(boss);
        catalog.zoneTypes->push_back(zone);
        return *catalog.zoneTypes->back()->construction;
    }

    // Returns the first site, so at least one zone must have a type with a construction by now.
    // The hooks count calls in saves and windows instead of saving or opening anything.
    ConstructionSite& Build() {
        ConstructionSiteService::Args args{&zones, &catalog, &world, origin.get(), vehicle, &health,
                                           &card,  parent,   &saved, bosses,       {}};
        args.hooks.requestProgressSave = [this] { ++saves; };
        args.hooks.openConstructionWindow = [this](ConstructionSite&) { ++windows; };
        service = std::make_unique<ConstructionSiteService>(args);
        return *service->Sites().front();
    }
};

ResourceCosts Cost(int iron, int copper) {
    ResourceCosts c;
    c.iron = iron, c.copper = copper;
    return c;
}

}  // namespace

TEST_F(Sites, DepositsPayWhatTheInventoryHoldsAndAdvanceOnceTheStageIsCovered) {
    Type("Camp", {Stage("s0"), Stage("s1", Cost(10, 5)), Stage("s2", Cost(1, 0))});
    zones.push_back({"Camp", ZoneType::Outpost, {100, 100}, 10, false});
    ConstructionSite& site = Build();
    std::vector<int> stages;
    // Packs both numbers into one: stage 1 with last stage 2 is recorded as 12.
    site.onStageCompleted.Subscribe(
        nullptr, [&](ConstructionSite*, int index, int last) { stages.push_back(index * 10 + last); });

    site.DepositAvailable(&inventory);
    EXPECT_EQ(saves, 0);  // nothing paid: no event, no save
    inventory.Set("Iron", 6);
    inventory.Set("Copper", 9);
    // The site stands at s0 and pays towards s1, which costs 10 iron and 5 copper. All 6 iron go
    // in and leave 4 to pay, while only 5 of the 9 copper are taken.
    site.DepositAvailable(&inventory);
    EXPECT_EQ(site.StageIndex(), 0);
    EXPECT_EQ(site.RemainingForCurrentStage(GameResourceType::Iron), 4);
    EXPECT_EQ(site.RemainingForCurrentStage(GameResourceType::Copper), 0);
    EXPECT_EQ(inventory.GetAmount("Copper"), 4);
    EXPECT_EQ(service->ToSaveData().Find("Camp")->deposited->Find("Iron")[0], 6);

    inventory.Set("Iron", 5);
    site.DepositAvailable(&inventory);
    EXPECT_EQ(site.StageIndex(), 1);  // the fifth iron stays: one deposit, one stage
    EXPECT_EQ(inventory.GetAmount("Iron"), 1);
    // Each of the two paying deposits asked for one save; completing a stage does not add another.
    EXPECT_EQ(saves, 2);
    EXPECT_EQ(stages, std::vector<int>{12});
    ASSERT_TRUE(service->ToSaveData().Find("Camp")->deposited);  // an empty map, not a missing one
    EXPECT_TRUE(service->ToSaveData().Find("Camp")->deposited->Empty());
    EXPECT_FALSE(site.IsActiveBase());

    int completions = 0;
    service->onSiteCompleted.Subscribe(nullptr, [&](ConstructionSite*) { ++completions; });
    // The one iron left over covers s2, the last stage, which completes the site and makes it an
    // active base.
    site.DepositAvailable(&inventory);
    EXPECT_TRUE(site.IsCompleted());
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(service->ActiveBases().size(), 1u);
    EXPECT_TRUE(service->IsActiveBase(&zones[0]));
    // The copy has the same id and position but is refused, because a base is recognised by the
    // address of its zone and not by its contents.
    PlacedZone sameId = zones[0];
    EXPECT_FALSE(service->IsActiveBase(&sameId));
}

TEST_F(Sites, SavedStagesAreClampedAndSitesArePlacedOnTheWrappedZonePosition) {
    Type("Camp", {Stage("s0"), Stage("s1", Cost(1, 0)), Stage("s2", Cost(1, 0))});
    Type("Single", {Stage("only")});
    zones.push_back({"Camp", ZoneType::Outpost, {-5, 20}, 10, false});
    zones.push_back({"Camp", ZoneType::Outpost, {30, 30}, 10, false});
    zones.push_back({"Single", ZoneType::Outpost, {60, 60}, 10, false});
    // No type named Bare is registered, so four zones give only three sites.
    zones.push_back({"Bare", ZoneType::Outpost, {90, 90}, 10, false});
    // The saved stage 7 lies beyond the last index 2 and is clamped to it.
    saved.Set("Camp", {7, {}});
    Build();
    ASSERT_EQ(service->Sites().size(), 3u);
    EXPECT_EQ(service->Sites()[0]->StageIndex(), 2);
    EXPECT_EQ(service->Sites()[1]->StageIndex(), 2);  // two zones of one id share the record's key
    // A type with a single stage is at its last stage from the start, so its site is an active
    // base without any deposit.
    EXPECT_TRUE(service->Sites()[2]->IsActiveBase());
    auto* anchor = service->Sites()[0]->Object().GetComponent<WorldPositionAnchor>();
    // The zone's x of -5 wraps to the far edge of the world, and its second coordinate becomes z.
    EXPECT_EQ(anchor->LogicalPosition(), Vec3(world.WorldSize() - 5, 0, 20));
    EXPECT_EQ(service->Sites()[0]->Object().Name(), "ConstructionSite_Camp");
}

TEST_F(Sites, AGuardedSiteRefusesDepositsAndShowsItsGuardUntilTheBossFalls) {
    Type("Camp", {Stage("s0"), Stage("build the wall", Cost(1, 0))}, "boss_1").displayName = "camp";
    zones.push_back({"Camp", ZoneType::Outpost, {0, 0}, 10, false});
    ConstructionSite& site = Build();
    // The horizontal offset of 9.9 is the same in both placements, so height alone decides: 2.5
    // hides the card and 2 shows it.
    vehicle->SetPosition(site.Object().Position() + Vec3(9.9f, 2.5f, 0));
    Frames();
    EXPECT_FALSE(card.visible);  // too high above it
    vehicle->SetPosition(site.Object().Position() + Vec3(9.9f, 2, 0));
    Frames();
    ASSERT_TRUE(card.visible);
    EXPECT_EQ(card.title, "camp");
    EXPECT_EQ(card.description, "ui/construction/guarded");
    // Without an enter action the construction window cannot be opened from the card while the
    // guard lives.
    EXPECT_FALSE(card.enter);
    inventory.Set("Iron", 5);
    site.DepositAvailable(&inventory);
    EXPECT_EQ(inventory.GetAmount("Iron"), 5);

    // The card has to change with the kill itself, as no frame runs before the next check. It now
    // names the stage to be built, not the one reached.
    bosses->RegisterBossKill("boss_1");
    EXPECT_EQ(card.description, "build the wall");
    ASSERT_TRUE(card.enter);
    card.enter();
    EXPECT_EQ(windows, 1);
    site.DepositAvailable(&inventory);
    EXPECT_TRUE(site.IsCompleted());
    // Completion hides the card at once, although the vehicle has not moved.
    EXPECT_FALSE(card.visible);
}

TEST_F(Sites, StageVisualsSwapAndOnlyTheNewestOfTwoQuickStagesIsBuilt) {
    Write("Camp/S0.json", R"({"name": "S0"})");
    Write("Camp/S1.json", R"({"name": "S1"})");
    Write("Camp/S2.json", R"({"name": "S2", "children": [{"name": "Heal", "components": [{"type": "DravikHealZone",
                                 "healPercentPerSecond": 3}]}]})");
    Type("Camp", {Stage("s0", {}, "Camp/S0"), Stage("s1", Cost(1, 0), "Camp/S1"), Stage("s2", Cost(1, 0), "Camp/S2")});
    zones.push_back({"Camp", ZoneType::Outpost, {10, 10}, 10, false});
    ConstructionSite& site = Build();
    // The first stage's visual is already there when the service has been constructed, with no
    // frame in between.
    ASSERT_TRUE(site.VisualRoot());
    EXPECT_EQ(site.VisualRoot()->Name(), "Zone_Camp_Stage0");

    inventory.Set("Iron", 2);
    // Both deposits land before a frame runs. The old visual is dropped at once, and of the two
    // pending loads only the one for stage 2 may place its result.
    site.DepositAvailable(&inventory);
    site.DepositAvailable(&inventory);
    EXPECT_EQ(site.VisualRoot(), nullptr);
    Frames(2);
    ASSERT_TRUE(site.VisualRoot());
    EXPECT_EQ(site.VisualRoot()->Name(), "Zone_Camp_Stage2");
    EXPECT_EQ(FindDeep(parent, "Zone_Camp_Stage1"), nullptr);
    auto* heal = site.VisualRoot()->GetComponentInChildren<DravikHealZone>(true);
    ASSERT_TRUE(heal);
    EXPECT_TRUE(heal->Enabled());
    // The asset says 3, so 12 shows that the template's own value is overwritten.
    EXPECT_EQ(heal->healPercentPerSecond, 12);
}

TEST_F(Sites, APreloadedStageVisualStandsBeforeTheStageEventsAreRaised) {
    Write("Camp/S0.json", R"({"name": "S0"})");
    Write("Camp/S1.json", R"({"name": "S1"})");
    Type("Camp", {Stage("s0", {}, "Camp/S0"), Stage("s1", Cost(1, 0), "Camp/S1")});
    zones.push_back({"Camp", ZoneType::Outpost, {10, 10}, 10, false});
    // Puts the template into the loader's cache, so stage 1 needs no frames to load and its visual
    // can stand when the handlers run.
    ASSERT_TRUE(AddressedTemplateLoader::Load("Camp/S1"));
    ConstructionSite& site = Build();
    std::string seenOnStage, seenOnCompleted;
    // Looks up the visual at the moment of the call, so each handler records what stood while its
    // event was raised.
    auto name = [&] { return site.VisualRoot() ? site.VisualRoot()->Name() : std::string("none"); };
    service->onSiteStageCompleted.Subscribe(nullptr, [&](ConstructionSite*, int, int) { seenOnStage = name(); });
    service->onSiteCompleted.Subscribe(nullptr, [&](ConstructionSite*) { seenOnCompleted = name(); });
    inventory.Set("Iron", 1);
    site.DepositAvailable(&inventory);
    EXPECT_EQ(seenOnStage, "Zone_Camp_Stage1");
    EXPECT_EQ(seenOnCompleted, "Zone_Camp_Stage1");
}

TEST_F(Sites, AMissingStageVisualIsReportedAndTheSiteKeepsWorking) {
    Type("Camp", {Stage("s0", {}, "Camp/Nothing"), Stage("s1", Cost(1, 0), "Camp/Nothing"), Stage("s2", Cost(1, 0))});
    zones.push_back({"Camp", ZoneType::Outpost, {10, 10}, 10, false});
    // Stage 0 loads inside Build and the service reports its failure, so both errors must be
    // announced before that call. Later stages load while frames run and the site reports them
    // itself.
    ExpectLoggedError("AddressedTemplateLoader: failed to load 'Camp/Nothing' after 3 attempts.");
    ExpectLoggedError("ConstructionSiteService: failed to load stage 0 visual for Camp.");
    ConstructionSite& site = Build();
    inventory.Set("Iron", 1);
    site.DepositAvailable(&inventory);
    ExpectLoggedError("AddressedTemplateLoader: failed to load 'Camp/Nothing' after 3 attempts.");
    ExpectLoggedError("ConstructionSite: failed to load stage 1's visual for Camp.");
    Frames(4);
    // The paid stage stays reached even though its visual never came.
    EXPECT_EQ(site.StageIndex(), 1);
    EXPECT_EQ(site.VisualRoot(), nullptr);
}
