/*
 * Checks the simulator that plays purchases forward to a wanted level, and the two rules it buys
 * by. The fixture tests run it on the shipped balance data and look at the loadout, kill bonuses
 * and inventory it leaves behind. The plain tests build tiny registries by hand, so that the
 * choice of the cheapest upgrade and the energy limit can be followed in numbers. Purchases change
 * the tiers, the chassis tier and the inventory passed in, so successive calls build on each
 * other.
 */
#include <gtest/gtest.h>

#include "../Progression/ShippedContent.h"
#include "Engine/Scene/SceneFixture.h"
#include "Engine/Scene/SceneObject.h"
#include "Game/Dravik/DebugProgressionSimulator.h"
#include "Game/Dravik/DravikLoadout.h"
#include "Game/Dravik/ModuleRegistry.h"
#include "Game/Progression/GameBalanceConfig.h"
#include "Game/Progression/KillBonusStatCatalog.h"
#include "Game/Progression/ProgressionServices.h"
#include "Game/WorldGen/WorldConfig.h"
#include "Game/WorldGen/WorldConfigJsonLoader.h"
#include "GameCore/GameInventory.h"
#include "Vantle/Core/EnumUtils.h"

namespace Sim = DebugProgressionSimulator;

namespace {

struct ShippedGame : SceneTest {
    // Declared before the configurations because their initialisers read from it, and members are
    // initialised in the order of declaration.
    FolderBalanceResources resources{ShippedAssetsFolder()};
    std::optional<ModuleRegistry> registry =
        ModuleRegistryJsonLoader().LoadOrDefault(resources, ShippedPath("ModuleRegistry"), std::nullopt);
    std::optional<ChassisConfig> chassis =
        ChassisConfigJsonLoader().LoadOrDefault(resources, ShippedPath("ChassisConfig"), std::nullopt);
    std::optional<GameBalanceConfig> balance =
        GameBalanceConfigJsonLoader().LoadOrDefault(resources, ShippedPath("GameBalanceConfig"), std::nullopt);
    std::optional<WorldConfig> world =
        WorldConfigJsonLoader().LoadOrDefault(resources, ShippedPath("WorldConfig"), std::nullopt);
    PersistentProgressionService* kills = nullptr;
    GameInventory inventory;

    void SetUp() override {
        SceneTest::SetUp();
        // A configuration that fails to load stops here. A fatal failure in SetUp keeps the test
        // body from running and dereferencing an empty optional.
        ASSERT_TRUE(registry && chassis && balance && world);
        // The catalog is given the address of this fixture's resources, so the setting must not
        // outlast the fixture.
        KillBonusStatCatalog::Configure(&resources, nullptr, "Balance/Dravik");
        kills = &SceneObject::Create("Kills")->AddComponent<PersistentProgressionService>();
        kills->Init(nullptr);
    }
    void TearDown() override {
        KillBonusStatCatalog::Configure(nullptr, nullptr, "");  // the resources go with the fixture
        SceneTest::TearDown();
    }
};

// Builds a tier whose only price is iron, so an upgrade's total cost equals the iron given here.
// Energy use and output stay 0 unless a test needs them.
std::shared_ptr<ModuleDefinition> Tier(int tier, int iron, float energyCost = 0, float energyOutput = 0) {
    auto definition = std::make_shared<ModuleDefinition>();
    definition->tier = tier;
    definition->energyCost = energyCost;
    definition->energyOutput = energyOutput;
    definition->upgradeCost.iron = iron;
    return definition;
}

}  // namespace

TEST_F(ShippedGame, SimulatingToLevelThirtyReachesItAndHandsOverBonusesAndLeftovers) {
    auto loadout = DravikLoadout::CreateDefault(&*registry, &*chassis);
    Sim::SimulateToLevel(*registry, &*chassis, *balance, *world, *kills, inventory, *loadout, 30);
    EXPECT_GE(loadout->DravikLevel(), 30);
    float bonuses = 0;
    // The sum over all stats is checked because which of them the run raises depends on the
    // shipped balance.
    for (KillBonusStat stat : EnumUtils::GetAllValues<KillBonusStat>()) bonuses += kills->GetBonus(stat);
    EXPECT_GT(bonuses, 0);
    EXPECT_GE(loadout->CurrentTier("thresher"), 1);
}

TEST_F(ShippedGame, ATargetAtTheStartingLevelAppliesTheStartingStateAlone) {
    auto loadout = DravikLoadout::CreateDefault(&*registry, &*chassis);
    // Lifts the lines to tier 3 first, so that lines the simulator sets back to 1 can be told from
    // those it leaves alone.
    loadout->DebugSetUniformTier(3, &*registry);
    Sim::SimulateToLevel(*registry, &*chassis, *balance, *world, *kills, inventory, *loadout, 5);
    for (const char* line : {"thresher", "engine", "generator", "radar"}) EXPECT_EQ(loadout->CurrentTier(line), 1);
    EXPECT_EQ(loadout->ChassisTier(), 1);
    EXPECT_EQ(loadout->CurrentTier("drill"), 3);  // lines the run never bought keep their real tiers
    // The run had nothing to collect, so no leftovers are handed over.
    EXPECT_TRUE(inventory.Items().begin() == inventory.Items().end());
}

TEST(DebugProgressionSimulator, BuysTheCheapestUpgradeAndPrefersAModuleOnATie) {
    ModuleRegistry registry;
    registry.lines = std::vector<ModuleLine>(2);
    (*registry.lines)[0].lineId = "a";
    (*registry.lines)[1].lineId = "b";
    (*registry.lines)[0].tiers = std::vector<std::shared_ptr<const ModuleDefinition>>{Tier(1, 0), Tier(2, 40)};
    (*registry.lines)[1].tiers = std::vector<std::shared_ptr<const ModuleDefinition>>{Tier(1, 0), Tier(2, 40)};
    ChassisConfig chassis;
    chassis.tiers = std::vector<ChassisTierData>(2);
    (*chassis.tiers)[1].upgradeCost.iron = 40;

    OrderedMap<std::string, int> tiers;
    tiers.Set("a", 1);
    tiers.Set("b", 1);
    int chassisTier = 1;
    GameInventory inventory;
    inventory.Add("Iron", 100);
    // Line a, line b and the chassis each offer an upgrade for 40 iron, and the 100 in stock
    // covers any one of them.
    ASSERT_TRUE(Sim::TryBuyCheapestAffordable(registry, &chassis, tiers, chassisTier, inventory));
    EXPECT_EQ(*tiers.Find("a"), 2);  // equal totals: the first line, and a module over the chassis
    EXPECT_EQ(chassisTier, 1);
    (*chassis.tiers)[1].upgradeCost.iron = 39;
    ASSERT_TRUE(Sim::TryBuyCheapestAffordable(registry, &chassis, tiers, chassisTier, inventory));
    EXPECT_EQ(chassisTier, 2);  // strictly cheaper
    // 100 - 40 - 39 = 21.
    EXPECT_EQ(inventory.GetAmount("Iron"), 21);
    // Line a and the chassis are at their top tier, and the 40 for line b is more than the 21
    // left. A refusal is reported as false.
    EXPECT_FALSE(Sim::TryBuyCheapestAffordable(registry, &chassis, tiers, chassisTier, inventory));
}

TEST(DebugProgressionSimulator, BuyingRaisesTheLineToTheLookedUpTierWhateverTheDefinitionSays) {
    ModuleRegistry registry;
    registry.lines = std::vector<ModuleLine>(1);
    (*registry.lines)[0].lineId = "a";
    // The second definition carries a wrong tier field; buying it must still move the line on.
    (*registry.lines)[0].tiers = std::vector<std::shared_ptr<const ModuleDefinition>>{Tier(1, 0), Tier(1, 10)};
    OrderedMap<std::string, int> tiers;
    tiers.Set("a", 1);
    int chassisTier = 1;
    GameInventory inventory;
    inventory.Add("Iron", 25);
    // A null chassis configuration is allowed; the choice is then among the modules alone.
    ASSERT_TRUE(Sim::TryBuyCheapestAffordable(registry, nullptr, tiers, chassisTier, inventory));
    // The tier comes from the position looked up, one above the present one. Taking it from the
    // definition would leave the line at 1 and let the same upgrade be bought again.
    EXPECT_EQ(*tiers.Find("a"), 2);
    EXPECT_FALSE(Sim::TryBuyCheapestAffordable(registry, nullptr, tiers, chassisTier, inventory));
    // One purchase of 10 out of 25. The 15 left would have paid for it a second time.
    EXPECT_EQ(inventory.GetAmount("Iron"), 15);
}

TEST(DebugProgressionSimulator, TheEnergyBudgetMayNotTurnNegativeNorWorsenADeficit) {
    ModuleRegistry registry;
    registry.lines = std::vector<ModuleLine>(2);
    (*registry.lines)[0].lineId = "generator";
    (*registry.lines)[0].tiers = std::vector<std::shared_ptr<const ModuleDefinition>>{Tier(1, 0, 0, 10)};
    (*registry.lines)[1].lineId = "laser";
    (*registry.lines)[1].tiers =
        std::vector<std::shared_ptr<const ModuleDefinition>>{Tier(1, 0, 4), Tier(2, 0, 12), Tier(3, 0, 8)};
    OrderedMap<std::string, int> tiers;
    tiers.Set("generator", 1);
    tiers.Set("laser", 1);
    // Fetches the laser definition for a tier number, to be passed as the upgrade under
    // consideration. The laser uses 4, 12 and 8 energy at tiers 1 to 3, against the generator's
    // 10.
    auto next = [&](int tier) { return (*registry.lines)[1].TierDefinition(tier); };
    EXPECT_FALSE(Sim::EnergyBudgetOk(registry, nullptr, tiers, 1, "laser", next(2), 1));      // 10 - 12 < 0
    tiers.Set("laser", 2);                                                                    // now a deficit of 2
    // 10 - 8 leaves 2, up from -2.
    EXPECT_TRUE(Sim::EnergyBudgetOk(registry, nullptr, tiers, 1, "laser", next(3), 1));       // better
    // With no module considered and the chassis tier kept, the budget stays at -2. An existing
    // deficit alone is no reason to refuse.
    EXPECT_TRUE(Sim::EnergyBudgetOk(registry, nullptr, tiers, 1, std::nullopt, nullptr, 1));  // unchanged
    ChassisConfig chassis;
    chassis.tiers = std::vector<ChassisTierData>(2);
    (*chassis.tiers)[1].energyCost = 1;
    // The second chassis tier uses 1 energy, which takes the budget from -2 to -3.
    EXPECT_FALSE(Sim::EnergyBudgetOk(registry, &chassis, tiers, 1, std::nullopt, nullptr, 2));  // worse
    EXPECT_EQ(Sim::TotalCost(next(1)->upgradeCost), 0);
}
