/*
 * Checks how population growth, staff reservations and storage limits follow from the buildings of
 * the attached bases. Both services read the same kind of test loadouts, and each test attaches
 * bases, balance and VIP bonus by hand, so it can leave one out and see what changes.
 */
#include "BasesFixture.h"
#include "Engine/Scene/SceneFixture.h"
#include "Engine/Scene/SceneObject.h"
#include "Game/Bases/BaseBuildingBalanceConfig.h"
#include "Game/Bases/PopulationService.h"
#include "Game/Bases/StorageCapacityService.h"
#include "LogGuard.h"

namespace {

struct Colony : SceneTest {
    BuildingRegistry registry = RegistryFrom(SmallRegistryText);
    TestLoadouts bases;
    BaseBuildingBalanceConfig balance;
    VipBonusService* vip = nullptr;

    void SetUp() override {
        SceneTest::SetUp();
        vip = &SceneObject::Create("Vip")->AddComponent<VipBonusService>();
    }
    TestInventory inventory;
};

}  // namespace

TEST_F(Colony, PopulationGrowsEveryTenSecondsTowardsCapacityAndOfflineOnlyCapacityLimitsIt) {
    bases.Add("A", registry, std::nullopt);  // hab houses 30
    PopulationService population(10);
    population.AttachBaseBuildingService(&bases);
    population.SetBalance(&balance);
    // Nine ticks of one second change nothing. The tenth applies all ten seconds together, at 12
    // people per hour about 0.033.
    for (int i = 0; i < 9; ++i) population.Tick(1);
    EXPECT_EQ(population.CurrentPopulation(), 10);
    population.Tick(1);
    EXPECT_NEAR(population.CurrentPopulation(), 10 + 12.0f / 3600 * 10, 1e-5);
    // Ten hours at 12 per hour would add 120 people, but the capacity of 30 stops the growth.
    population.CatchUpOffline(10 * 3600);
    EXPECT_EQ(population.CurrentPopulation(), 30);

    population.DebugAdd(5);
    population.CatchUpOffline(3600);
    EXPECT_EQ(population.CurrentPopulation(), 35);  // above capacity it stays
    population.SetGrowthEnabled(false);
    population.DebugReset();
    population.CatchUpOffline(3600);
    EXPECT_EQ(population.CurrentPopulation(), 0);
}

TEST_F(Colony, VipRaisesGrowthAndWithoutBalanceThereIsNone) {
    bases.Add("A", registry, std::nullopt);
    PopulationService population(10);
    population.AttachBaseBuildingService(&bases);
    population.SetVipBonus(vip);
    // An hour passes without a balance and nobody arrives. With the balance set, the VIP bonus of
    // 50 percent turns 12 per hour into 18.
    population.CatchUpOffline(3600);
    EXPECT_EQ(population.CurrentPopulation(), 10);
    population.SetBalance(&balance);
    vip->SetPerks({.populationGrowthBonusPercent = 50});
    EXPECT_EQ(population.GrowthPerHour(), 18);
}

TEST_F(Colony, AReservationMayLeaveADeficitOnlyWhenItDoesNotGrowTheWorkforce) {
    struct Case {
        float population, current, next;
        bool allowed;
    };
    // The base employs 2 (its farm) on top of what each case shifts.
    bases.Add("A", registry, std::vector<std::string>{"farm", "hab"});
    // The cases fit a workforce of 2 - current + next. Going from 0 to 4 needs 6 people, which 6
    // can staff and 5 cannot. With nobody left, 6 to 4 and 4 to 4 still pass because they add no
    // work, while 4 to 5 is refused.
    for (Case c : {Case{10, 4, 6, true}, Case{6, 0, 4, true}, Case{6, 4, 6, true}, Case{5, 0, 4, false},
                   Case{0, 6, 4, true}, Case{0, 4, 4, true}, Case{0, 4, 5, false}}) {
        PopulationService population(c.population);
        population.AttachBaseBuildingService(&bases);
        EXPECT_EQ(population.CanReserve(c.current, c.next), c.allowed)
            << c.population << " " << c.current << " -> " << c.next;
    }
}

TEST_F(Colony, EachStorageLineLimitsItsThreeTypesWithTheSumOfAllBasesAndTheVipBonus) {
    StorageCapacityService storage;
    EXPECT_FALSE(storage.GetCapacity(GameResourceType::Iron));
    storage.AttachBaseBuildingService(&bases);
    bases.Add("A", registry, std::vector<std::string>{"ore_storage"});
    bases.Add("B", registry, std::vector<std::string>{"ore_storage"});
    storage.SetVipBonus(vip);
    vip->SetPerks({.storageCapacityBonusPercent = 50});
    // Each base stores 100, and the sum of 200 grows by 50 percent to 300.
    for (auto type : {GameResourceType::Iron, GameResourceType::Copper, GameResourceType::Gold})
        EXPECT_EQ(storage.GetCapacity(type), 300.0f);
    EXPECT_FALSE(storage.GetCapacity(GameResourceType::Ruby));
    EXPECT_EQ(storage.GetLineCapacity("ore_storage"), 300.0f);
    EXPECT_FALSE(storage.GetLineCapacity("farm"));
    EXPECT_FALSE(storage.GetLineCapacity(""));

    inventory.Set("Copper", 320);
    // A stock of 320 is 20 over the limit, yet the remaining room is 0 and not negative.
    EXPECT_EQ(storage.GetRemaining(inventory, GameResourceType::Copper), 0);
    EXPECT_FALSE(storage.CanAccept(inventory, GameResourceType::Copper, 1));
    // A request that fills the store exactly is accepted, and the copper in stock takes no room
    // from iron.
    EXPECT_TRUE(storage.CanAccept(inventory, GameResourceType::Iron, 300));
    // An amount of 0 is refused even though the room for food is infinite.
    EXPECT_FALSE(storage.CanAccept(inventory, GameResourceType::Food, 0));
    EXPECT_TRUE(std::isinf(storage.GetRemaining(inventory, GameResourceType::Food)));

    // After the long tick only the store of base B counts, so 100 and the bonus give 150.
    bases.map.Find("A")->get()->Tick(3600 * 100, 2);  // broken storage holds nothing
    EXPECT_EQ(storage.GetCapacity(GameResourceType::Iron), 150.0f);
}
