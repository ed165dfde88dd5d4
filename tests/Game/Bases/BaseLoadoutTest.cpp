/*
 * Checks the rules of a single BaseLoadout: how it is created or restored, what an upgrade, repair
 * or removal demands, and how decay, production and attaching work. Most tests build a loadout
 * from the small registry, set amounts in the inventory, call one operation and compare its result
 * code with the state left behind. Tests that need the population or storage service put their
 * loadouts in TestLoadouts, because those services read bases through a loadout source. Time
 * passes only through the seconds given to Tick and TickProduction, so the tests of decay and
 * production need no frames.
 */
#include "BasesFixture.h"
#include "Engine/Scene/SceneFixture.h"
#include "Engine/Scene/SceneObject.h"
#include "Game/Bases/BaseLoadout.h"
#include "Game/Bases/PopulationService.h"
#include "Game/Bases/StorageCapacityService.h"
#include "LogGuard.h"

namespace {

// The hit points that a building's line saves.
double SavedHp(const BaseLoadout& base, const std::string& lineId) { return *base.ToSaveData().hp->Find(lineId); }

// Loadouts and placed buildings point at definitions inside this registry, so it has to stay
// unchanged while they are in use.
struct Loadouts : SceneTest {
    BuildingRegistry registry = RegistryFrom(SmallRegistryText);
    TestInventory inventory;
    const BuildingLine& Line(const char* id) { return *registry.Find(id); }
};

using Upgrade = BaseLoadout::UpgradeResult;

}  // namespace

TEST_F(Loadouts, ANewBaseWithoutStartingLinesGetsTheCoreLinesAndMissingOnesAreLogged) {
    // An empty list counts as no list and falls back to the core lines, generator and hab.
    auto base = BaseLoadout::CreateDefault("A", &registry, std::vector<std::string>{});
    EXPECT_EQ(base.CurrentTier("generator"), 1);
    EXPECT_EQ(base.CurrentTier("hab"), 1);
    EXPECT_EQ(base.Lines().Size(), 2u);

    // The expected message is announced before the call that logs it.
    ExpectLoggedError("BaseLoadout[B]: no tier 1 for 'radar' in the registry - default base loadout is missing it.");
    auto other = BaseLoadout::CreateDefault("B", &registry, std::vector<std::string>{"farm", "radar"});
    EXPECT_TRUE(other.IsBuilt("farm"));
    EXPECT_FALSE(other.IsBuilt("radar"));
    // A list with entries is taken as it stands: the core lines are not added to it.
    EXPECT_FALSE(other.IsBuilt("generator"));
}

// A line the registry has at a tier it lacks stands at its first tier, its hit points within that tier's; one the
// registry lacks is dropped.
TEST_F(Loadouts, ASaveIsRestoredWithLegacyIdsBrokenLinesAndTheCoreLinesAdded) {
    BaseLoadoutSaveData saved;
    saved.tiers.emplace();
    // An older id for farm. As the save also holds farm itself, two entries compete for one line.
    saved.tiers->Set("plantation", 1);
    saved.tiers->Set("farm", 1);
    // The older id for hab. It has no hit points in the save, so the line comes back at full
    // health.
    saved.tiers->Set("housing", 1);
    saved.tiers->Set("ore_storage", 9);
    saved.tiers->Set("no_such_line", 1);
    saved.hp.emplace();
    saved.hp->Set("plantation", 40);
    saved.hp->Set("farm", 0);
    // Far above the tier's maximum, to show that restored hit points are cut to it.
    saved.hp->Set("ore_storage", 1e6f);
    auto base = BaseLoadout::LoadFrom("A", &saved, &registry, std::nullopt);
    EXPECT_EQ(base.CurrentTier("hab"), 1);
    EXPECT_EQ(base.CurrentTier("ore_storage"), 1);
    EXPECT_TRUE(base.IsFunctional("ore_storage"));
    EXPECT_EQ(*base.ToSaveData().hp->Find("ore_storage"), (*base.Lines().Find("ore_storage"))->maxHp);
    EXPECT_FALSE(base.IsBuilt("no_such_line"));
    EXPECT_TRUE(base.IsBuilt("farm"));
    EXPECT_FALSE(base.IsFunctional("farm"));  // the later "farm": 0 wins over the legacy entry
    EXPECT_TRUE(base.IsFunctional("hab"));
    EXPECT_EQ(base.HpFraction("hab"), 1);
    // The save never mentions a generator; restoring adds it as a core line.
    EXPECT_TRUE(base.IsBuilt("generator"));
    auto record = base.ToSaveData();
    EXPECT_EQ(*record.tiers->Find("farm"), 1);
    EXPECT_EQ(*record.hp->Find("farm"), 0);  // a zero is written, not left out
}

TEST_F(Loadouts, ElectricityMayStayInDeficitOnlyWhenAnUpgradeDoesNotDeepenIt) {
    auto base = BaseLoadout::CreateDefault("A", &registry, std::vector<std::string>{"generator", "pump"});
    // The generator gives 10 and the pump draws 12.
    EXPECT_EQ(base.AvailableElectricity(), -2);
    // Plenty of iron and no population service, so electricity alone can decide the results below.
    inventory.Set("Iron", 100);
    EXPECT_EQ(base.CanUpgrade(Line("generator"), inventory, nullptr, false), Upgrade::Ok);
    EXPECT_EQ(base.CanUpgrade(Line("pump"), inventory, nullptr, false), Upgrade::Ok);  // 12 -> 11
    // The farm would draw 2 more and take the balance from -2 to -4. The pump's second tier is
    // allowed although it only reaches -1, because the deficit shrinks.
    EXPECT_EQ(base.CanUpgrade(Line("farm"), inventory, nullptr, false), Upgrade::ElectricityOverBudget);
}

TEST_F(Loadouts, BuildKitsSkipEveryCheckButTheTier) {
    auto base = BaseLoadout::CreateDefault("A", &registry, std::vector<std::string>{"generator", "hab"});
    // The last argument asks for payment with a build kit. The hab has a single tier, and that is
    // reported before the missing kit.
    EXPECT_EQ(base.CanUpgrade(Line("hab"), inventory, nullptr, true), Upgrade::AlreadyMaxTier);
    EXPECT_EQ(base.CanUpgrade(Line("generator"), inventory, nullptr, true), Upgrade::NotEnoughResources);
    EXPECT_EQ(base.CanUpgrade(Line("generator"), inventory, nullptr, false), Upgrade::NotEnoughResources);
    // A kit is an inventory item with the id of its line. One kit replaces the 50 iron, of which
    // the inventory has none.
    inventory.Set("generator", 1);
    EXPECT_EQ(base.Upgrade(Line("generator"), inventory, nullptr, true), Upgrade::Ok);
    EXPECT_EQ(base.CurrentTier("generator"), 2);
    EXPECT_EQ(inventory.GetAmount("generator"), 0);
}

TEST_F(Loadouts, AnUpgradePaysRaisesTheTierAndNotifiesWhileARefusalChangesNothing) {
    auto base = BaseLoadout::CreateDefault("A", &registry, std::nullopt);
    int changes = 0;
    base.onChanged.Subscribe(nullptr, [&] { ++changes; });
    // One short of the 50 iron that tier 2 costs.
    inventory.Set("Iron", 49);
    EXPECT_EQ(base.Upgrade(Line("generator"), inventory, nullptr, false), Upgrade::NotEnoughResources);
    EXPECT_EQ(changes, 0);
    inventory.Set("Iron", 60);
    EXPECT_EQ(base.Upgrade(Line("generator"), inventory, nullptr, false), Upgrade::Ok);
    EXPECT_EQ(inventory.GetAmount("Iron"), 10);
    // The new tier's 20 replaces the old 10 and is not added to it.
    EXPECT_EQ(base.TotalElectricityOutput(), 20);
    EXPECT_EQ(changes, 1);
}

TEST_F(Loadouts, WorkforceBeyondThePopulationIsRefused) {
    TestLoadouts all;
    all.Add("A", registry, std::nullopt);
    // One inhabitant against a farm that needs 2 workers. The generator's power and the iron
    // suffice, so the population is what refuses the farm.
    PopulationService population(1);
    population.AttachBaseBuildingService(&all);
    inventory.Set("Iron", 100);
    EXPECT_EQ(all.map.Find("A")->get()->CanUpgrade(Line("farm"), inventory, &population, false),
              Upgrade::PopulationOverBudget);
    population.DebugAdd(1);
    EXPECT_EQ(all.map.Find("A")->get()->CanUpgrade(Line("farm"), inventory, &population, false), Upgrade::Ok);
}

TEST_F(Loadouts, DecayBreaksABuildingAfterItsHitPointsRunOutAndRepairRestoresIt) {
    auto base = BaseLoadout::CreateDefault("A", &registry, std::vector<std::string>{"generator", "farm"});
    // At 2 an hour, 49 hours take 98 of 100 hit points and leave a fraction of 0.02. The fiftieth
    // hour brings the farm to zero, which is when it stops working.
    for (int hour = 0; hour < 49; ++hour) base.Tick(3600, 2);
    EXPECT_TRUE(base.IsFunctional("farm"));
    EXPECT_NEAR(base.HpFraction("farm"), 0.02f, 1e-6);
    base.Tick(3600, 2);
    EXPECT_FALSE(base.IsFunctional("farm"));
    // A broken building draws no power, though its line still counts as built.
    EXPECT_EQ(base.TotalElectricityConsumption(), 0);
    // One more hour must not push the hit points below zero.
    base.Tick(3600, 2);
    EXPECT_EQ(SavedHp(base, "farm"), 0.0);

    inventory.Set("Iron", 4);
    // A repair costs 5 iron, and with 4 it is refused.
    EXPECT_FALSE(base.Repair("farm", inventory));
    inventory.Set("Iron", 5);
    EXPECT_TRUE(base.Repair("farm", inventory));
    EXPECT_FALSE(base.Repair("farm", inventory));
    EXPECT_EQ(inventory.GetAmount("Iron"), 0);
    EXPECT_EQ(base.HpFraction("farm"), 1);
    // Breaking and repairing leave the tier alone.
    EXPECT_EQ(base.CurrentTier("farm"), 1);
}

TEST_F(Loadouts, DecayInFrameSizedStepsKeepsItsRateAtHighHitPoints) {
    // Hides the fixture's registry, whose lines have only 100 hit points. Neither line is marked
    // mandatory here, yet both are in the default loadout.
    auto registry = RegistryFrom(R"({"lines": [{"lineId": "generator", "tiers": [{"maxHp": 1000}]},
                                                {"lineId": "hab", "tiers": [{"maxHp": 600}]}]})");
    auto base = BaseLoadout::CreateDefault("A", &registry, std::nullopt);
    // The frames add up to one hour, and each takes about 0.0000185 hit points. Between 512 and
    // 1024 neighbouring floats lie about 0.00006 apart, so subtracting such a step from a float
    // would round back to the old value and the building would never decay. The loss therefore has
    // to be kept at a finer precision.
    for (int frame = 0; frame < 30 * 3600; ++frame) base.Tick(1.0f / 30, 2);
    EXPECT_NEAR(SavedHp(base, "generator"), 998.0, 0.01);
    EXPECT_NEAR(SavedHp(base, "hab"), 598.0, 0.01);
}

TEST_F(Loadouts, AFarmDeliversWholeFoodAndDiscardsWhatStorageCannotHold) {
    TestLoadouts all;
    BaseLoadout& base = all.Add("A", registry, std::vector<std::string>{"farm"});
    StorageCapacityService storage;
    storage.AttachBaseBuildingService(&all);
    // Each step makes 10/360 of a food. After 35 steps the farm holds about 0.97 and delivers
    // nothing; the next step completes the first whole food, so fractions must survive between
    // calls.
    for (int step = 0; step < 35; ++step) base.TickProduction(10, &inventory, &storage, 0);
    EXPECT_EQ(inventory.GetAmount("Food"), 0);
    base.TickProduction(10, &inventory, &storage, 0);
    EXPECT_EQ(inventory.GetAmount("Food"), 1);

    // The depot belongs to another base, yet its capacity of 50 limits what this farm can deliver.
    BaseLoadout& depot = all.Add("B", registry, std::vector<std::string>{"supply_depot"});
    ASSERT_TRUE(depot.IsFunctional("supply_depot"));
    inventory.Set("Food", 50);
    // These 36 steps complete one food, which is lost because the store is full.
    for (int step = 0; step < 36; ++step) base.TickProduction(10, &inventory, &storage, 0);
    EXPECT_EQ(inventory.GetAmount("Food"), 50);
    // The last argument is a bonus in percent: 100 turns the 10 food of an hour into 20.
    base.TickProduction(3600, &inventory, &storage, 100);  // 20 food would fit nowhere; nothing is carried over
    inventory.Set("Food", 0);
    base.TickProduction(10, &inventory, &storage, 0);
    EXPECT_EQ(inventory.GetAmount("Food"), 0);
}

TEST_F(Loadouts, AttachingBindsThePlacedBuildingsAndTogglesOfBuiltLinesOnly) {
    // Counts installs and removals and keeps the last context, so the order of events during an
    // upgrade can be checked from outside.
    struct Building : Component, IBaseBuilding {
        std::string LineId() const override { return lineId; }
        const BuildingDefinition* Definition() const override { return definition; }
        void Bind(const BuildingDefinition* d) override { definition = d; }
        void OnInstalled(const BaseBuildingContext& c) override { context = c.baseLoadout, ++installs; }
        void OnRemoved() override { ++removals; }
        void SetFunctional(bool f) override { functional = f; }
        std::string lineId;
        const BuildingDefinition* definition = nullptr;
        BaseLoadout* context = nullptr;
        int installs = 0, removals = 0;
        bool functional = false;
    };
    auto* root = SceneObject::Create("Base");
    auto add = [&](const char* name, const char* line) {
        auto* object = SceneObject::Create(name, root);
        auto& b = object->AddComponent<Building>();
        b.lineId = line;
        // Buildings are placed inactive; the loadout switches on the ones whose line is built.
        object->SetActive(false);
        return &b;
    };
    Building* generator = add("Generator", "generator");
    // A second object for the same line. The first one found is bound, and this one stays
    // inactive.
    Building* duplicate = add("Generator2", "generator");
    Building* farm = add("Farm", "farm");
    auto* toggleObject = SceneObject::Create("Tier2Stack", root);
    auto& toggle = toggleObject->AddComponent<BuildingVisualToggle>();
    toggle.lineId = "generator";
    // Visible from tier 2 on, so it is hidden after attaching and appears with the upgrade.
    toggle.minTier = 2;

    auto base = BaseLoadout::CreateDefault("A", &registry, std::nullopt);
    // The context carries the address of base, so the loadout must stay where it is once it is
    // attached.
    base.AttachToBase(root, BaseBuildingContext{.baseLoadout = &base}, &registry);
    EXPECT_TRUE(generator->Object().ActiveSelf());
    EXPECT_EQ(generator->definition, registry.Find("generator")->TierDefinition(1));
    EXPECT_EQ(generator->context, &base);
    EXPECT_TRUE(generator->functional);
    EXPECT_FALSE(duplicate->Object().ActiveSelf());
    EXPECT_FALSE(farm->Object().ActiveSelf());
    EXPECT_FALSE(toggleObject->ActiveSelf());

    inventory.Set("Iron", 50);
    base.Upgrade(Line("generator"), inventory, nullptr, false);
    // An upgrade takes the placed building out and installs it again with the new tier. With the
    // install from attaching that makes two installs and one removal.
    EXPECT_EQ(generator->removals, 1);
    EXPECT_EQ(generator->installs, 2);
    EXPECT_EQ(generator->definition->tier, 2);
    EXPECT_TRUE(toggleObject->ActiveSelf());

    inventory.Set("Iron", 10);
    base.Upgrade(Line("farm"), inventory, nullptr, false);
    EXPECT_TRUE(farm->Object().ActiveSelf());
    // The generator is marked mandatory in the registry, so it can be upgraded but not removed.
    EXPECT_EQ(base.Remove(Line("generator")), BaseLoadout::RemoveResult::Mandatory);
    EXPECT_EQ(base.Remove(Line("farm")), BaseLoadout::RemoveResult::Ok);
    EXPECT_EQ(base.Remove(Line("farm")), BaseLoadout::RemoveResult::NotInstalled);
    EXPECT_FALSE(farm->Object().ActiveSelf());
    SceneObject::Destroy(root);
}
