/*
 * Drives the quest evaluator with hand-made quests, worlds and inventories and checks the three
 * values it writes: current, target and complete. A test builds a quest with Quest, fills in the
 * fields its condition reads, then calls Run with or without the fixture's world. GoogleTest
 * builds a new fixture for each test, so stock, progress and world start empty, but within one
 * test they carry over from step to step. Many checks therefore depend on what the lines above
 * them left behind.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "App/Common/GameInventoryFeature.h"
#include "App/Notebook/QuestConditionEvaluator.h"
#include "Game/WorldGen/ZoneWallField.h"

namespace {

// An inventory feature without a scene: the evaluator reads only its inventory.
class HeldInventory : public IGameInventoryFeature {
public:
    void Initialize(IAppFeatureProvider&) override {}
    void Dispose() override {}
    IGameInventory* Inventory() const override { return inventory.get(); }
    // Made together with the object, so the inventory can be used without Initialize having run.
    std::unique_ptr<GameInventory> inventory = std::make_unique<GameInventory>();
};

// Sets only what the conditions share; a test adds resourceId, bossId, moduleLineIds and the like
// afterwards. An amount left at 0 counts as a target of 1 in the amount conditions.
QuestTemplate Quest(std::string condition, int amount = 0) {
    QuestTemplate quest;
    quest.id = "q";
    quest.condition = std::move(condition);
    quest.amount = amount;
    return quest;
}

struct Result {
    // Start values that a correct answer of 0, 1 and false does not match, so a test expecting
    // those fails if Evaluate returns without writing its outputs.
    int current = -1, target = -1;
    bool complete = true;
};

class Evaluator : public testing::Test {
protected:
    // Passes a null world unless one is given, even when the test has filled the fixture's world.
    // Progress and inventory are always handed over. The method is const, so Evaluate gets
    // progress as read-only and cannot record anything in it.
    Result Run(const QuestTemplate& quest, const QuestWorldSnapshot* on = nullptr) const {
        Result r;
        evaluator.Evaluate(&quest, on, &progress, r.current, r.target, r.complete);
        return r;
    }
    // Finds an id for a passage class by opening each catalog row alone in a fresh snapshot and
    // asking the evaluator. The tests thus hold no catalog ids of their own. Returns the first
    // match, or -1 when no row has the class, which callers must check before using the id.
    int PassageOf(DravikQuestConditionEvaluator::PassageClass wanted) const {
        for (const auto& row : WallPassageCatalog::All) {
            QuestWorldSnapshot probe;
            probe.openedWallPassageIds = {row.id};
            if (DravikQuestConditionEvaluator::HasOpenedPassage(&probe, wanted)) return row.id;
        }
        return -1;
    }

    HeldInventory inventory;
    // Keeps the address of inventory, so it is declared after it: members are destroyed in reverse
    // order, and the evaluator goes first.
    DravikQuestConditionEvaluator evaluator{&inventory};
    NotebookProgressData progress;
    QuestWorldSnapshot world;
};

}  // namespace

TEST_F(Evaluator, AmountTargetsAreAtLeastOneAndProgressIsRoundedDown) {
    struct Case {
        const char* condition;
        int amount;
        float maxHp, population;
        int current, target;
        bool complete;
    };
    // Columns are condition, amount, maxHp, population, then the expected current, target and
    // complete. Completion compares the rounded value: 4.99 people become 4, which is below 5.
    const Case cases[] = {
        {"MaxHpReached", 0, 300, 0, 300, 1, true},          // amount 0 gives target 1
        {"MaxHpReached", 1, 0.5f, 0, 0, 1, false},          // 0.5 rounds down to 0
        {"MaxHpReached", 150, 149.9f, 0, 149, 150, false},  // never rounded up into completion
        {"MaxHpReached", 150, 150, 0, 150, 150, true},     {"PopulationReached", 5, 0, 5, 5, 5, true},
        {"PopulationReached", 5, 0, 4.99f, 4, 5, false},
    };
    for (const Case& c : cases) {
        // One world serves all rows, so both inputs are overwritten each time; otherwise a row
        // would still see the previous row's value.
        world.maxHp = c.maxHp;
        world.totalPopulation = c.population;
        Result r = Run(Quest(c.condition, c.amount), &world);
        EXPECT_EQ(r.current, c.current) << c.condition << " " << c.amount;
        EXPECT_EQ(r.target, c.target) << c.condition << " " << c.amount;
        EXPECT_EQ(r.complete, c.complete) << c.condition << " " << c.amount;
    }
}

TEST_F(Evaluator, InventoryConditionsReadTheStockOfExactResourceNames) {
    // ironLower starts as a copy of iron and differs only in the case of its resource id, which is
    // enough to keep it from completing.
    QuestTemplate iron = Quest("HarvestResource", 50), ironLower = iron, any = Quest("HarvestAny", 50);
    iron.resourceId = "Iron";
    ironLower.resourceId = "iron";
    QuestTemplate total = Quest("HarvestOneTypeTotal", 5);
    EXPECT_FALSE(Run(any).complete);
    EXPECT_FALSE(Run(iron).complete);

    inventory.inventory->Add("Iron", 1);
    inventory.inventory->Add("Gold", 4);
    inventory.inventory->Add("iron", 9);  // not a resource name: never counted
    EXPECT_TRUE(Run(any).complete);       // one unit is enough whatever the amount
    EXPECT_TRUE(Run(iron).complete);
    EXPECT_FALSE(Run(ironLower).complete);
    // The total is the largest single stock, not the sum. Iron 1 and Gold 4 give 4; a sum would
    // give 5 and complete the quest, and counting the lowercase entry would give 9.
    EXPECT_EQ(Run(total).current, 4);
    EXPECT_EQ(Run(total).target, 5);

    inventory.inventory->Add("Gold", 1);
    EXPECT_TRUE(Run(total).complete);
    inventory.inventory->SpendUpTo("Gold", 3);  // the current stock, not a running total
    EXPECT_EQ(Run(total).current, 2);
    EXPECT_FALSE(Run(total).complete);

    // Without an inventory feature a harvest quest reads as incomplete, though the same quest
    // completed above. Since r.complete starts as true, the false has to come from Evaluate.
    DravikQuestConditionEvaluator noInventory(nullptr);
    Result r;
    noInventory.Evaluate(&any, &world, &progress, r.current, r.target, r.complete);
    EXPECT_FALSE(r.complete);
}

TEST_F(Evaluator, ModuleConditionsCountOwnedLinesAndTopTiers) {
    QuestTemplate installed = Quest("ModulesInstalled");
    EXPECT_EQ(Run(installed, &world).target, 1);  // no lines listed: never complete
    EXPECT_FALSE(Run(installed, &world).complete);
    // The target is the length of this list, repeats included. Drill is owned and listed twice,
    // saw at tier 0 is not owned, so current is 2 of 3.
    installed.moduleLineIds = {"drill", "saw", "drill"};
    world.moduleTiers.Set("drill", 2);
    world.moduleTiers.Set("saw", 0);
    EXPECT_EQ(Run(installed, &world).current, 2);  // repeats count per element
    EXPECT_EQ(Run(installed, &world).target, 3);
    EXPECT_EQ(Run(installed).current, 0);

    QuestTemplate ownAll = Quest("OwnAllModuleLines");
    EXPECT_FALSE(Run(ownAll, &world).complete);  // no top tiers known
    QuestTemplate max = Quest("MaxDravik");
    // Drops drill and saw, leaving just the ten lines added below. line0 gets tier 0, which counts
    // as not owned, so nine of ten remain.
    world.moduleTiers.Clear();
    world.chassisMaxTier = 10;
    for (int i = 0; i < 10; ++i) {
        std::string line = "line" + std::to_string(i);
        world.lineMaxTiers.Set(line, 10);
        world.moduleTiers.Set(line, i == 0 ? 0 : 10);
    }
    EXPECT_EQ(Run(ownAll, &world).current, 9);
    EXPECT_EQ(Run(ownAll, &world).target, 10);
    // The chassis counts as one more item beside the ten lines, hence 11.
    EXPECT_EQ(Run(max, &world).target, 11);
    EXPECT_EQ(Run(max, &world).current, 9);  // chassis at tier 1, one line unowned
    // Both gaps have to close: the chassis reaching its top tier adds one and line0 adds the
    // other, taking 9 to 11.
    world.chassisTier = 10;
    world.moduleTiers.Set("line0", 10);
    EXPECT_EQ(Run(max, &world).current, 11);
    EXPECT_TRUE(Run(max, &world).complete);
    EXPECT_TRUE(Run(ownAll, &world).complete);
}

TEST_F(Evaluator, AnUpgradeIsATierPastOneOrALineBeyondTheStartingSet) {
    QuestTemplate upgrade = Quest("UpgradeAny");
    // Engine and thresher at tier 1 are the starting set and prove no upgrade. Magnet at the same
    // tier does, because it lies outside that set.
    world.moduleTiers.Set("engine", 1);
    world.moduleTiers.Set("thresher", 1);
    EXPECT_FALSE(Run(upgrade, &world).complete);
    world.moduleTiers.Set("magnet", 1);
    EXPECT_TRUE(Run(upgrade, &world).complete);
    // Takes the first reason away, so the completion below can come only from the chassis being
    // past tier 1.
    world.moduleTiers.Set("magnet", 0);
    world.chassisTier = 2;
    EXPECT_TRUE(Run(upgrade, &world).complete);

    // Back to a world without upgrades. The completed evaluations above left no flag; it is
    // OnWorldReconciled that records one, here once engine reaches tier 2.
    world.chassisTier = 1;
    evaluator.OnWorldReconciled(&world, &progress);
    EXPECT_FALSE(progress.hasUpgradedAny);
    world.moduleTiers.Set("engine", 2);
    evaluator.OnWorldReconciled(&world, &progress);
    EXPECT_TRUE(progress.hasUpgradedAny);
    evaluator.OnWorldReconciled(nullptr, &progress);  // never cleared
    EXPECT_TRUE(progress.hasUpgradedAny);
    EXPECT_TRUE(Run(upgrade).complete);            // the flag alone, without a world
    evaluator.OnWorldReconciled(&world, nullptr);  // no progress: nothing to do
}

TEST_F(Evaluator, WorldFactsCompleteTheirQuests) {
    using Class = DravikQuestConditionEvaluator::PassageClass;
    int inner = PassageOf(Class::Inner), snow = PassageOf(Class::Snow), desert = PassageOf(Class::Desert);
    // A -1 here would make the later checks meaningless, so the test stops at once.
    ASSERT_GE(inner, 0);
    ASSERT_GE(snow, 0);
    ASSERT_GE(desert, 0);
    EXPECT_FALSE(Run(Quest("OpenSnowPassage"), &world).complete);
    // The unknown id stands first, which shows that the search goes on past it to the snow
    // passage.
    world.openedWallPassageIds = {999, snow};  // an id outside the table is skipped
    EXPECT_TRUE(Run(Quest("OpenSnowPassage"), &world).complete);
    EXPECT_FALSE(Run(Quest("OpenInnerPassage"), &world).complete);
    world.openedWallPassageIds = {inner, desert};
    EXPECT_TRUE(Run(Quest("OpenInnerPassage"), &world).complete);
    EXPECT_TRUE(Run(Quest("OpenDesertPassage"), &world).complete);

    // Each of these quests names its own target, so a fact about another one must not complete it:
    // world_boss_01 satisfies KillAnyBoss but not this boss quest.
    QuestTemplate boss = Quest("KillBoss"), site = Quest("CompleteConstruction"),
                  tier = Quest("BuildingTierReached", 3);
    boss.bossId = "world_boss_02";
    site.siteId = "Ufo";
    tier.buildingLineId = "farm";
    EXPECT_FALSE(Run(Quest("KillAnyBoss"), &world).complete);
    world.defeatedBossIds = {"world_boss_01"};
    EXPECT_TRUE(Run(Quest("KillAnyBoss"), &world).complete);
    EXPECT_FALSE(Run(boss, &world).complete);
    world.defeatedBossIds.push_back("world_boss_02");
    EXPECT_TRUE(Run(boss, &world).complete);
    world.completedConstructionSiteIds = {"Ufo"};
    EXPECT_TRUE(Run(site, &world).complete);
    world.totalEnemiesKilled = 1;
    // One kill is enough; the amount of 10 plays no part in this condition.
    EXPECT_TRUE(Run(Quest("KillAnyEnemy", 10), &world).complete);

    QuestTemplate full = Quest("BaseFullyUpgraded");
    world.baseBuildingLineMaxTiers.Set("farm", 4);
    world.baseLoadoutTiers.emplace_back();  // a base without buildings never counts
    EXPECT_FALSE(Run(full, &world).complete);
    OrderedMap<std::string, int> base;
    base.Set("farm", 2);
    world.baseLoadoutTiers.push_back(base);
    // The tier quest reports the best tier of its line over the bases: 2 now, then 4 once a second
    // base with farm at 4 is added, which passes the target of 3.
    EXPECT_EQ(Run(tier, &world).current, 2);
    base.Set("farm", 4);
    world.baseLoadoutTiers.push_back(base);
    EXPECT_EQ(Run(tier, &world).current, 4);
    EXPECT_TRUE(Run(tier, &world).complete);
    // One finished base is enough, although the list still holds an empty one and one with farm at
    // 2.
    EXPECT_TRUE(Run(full, &world).complete);
    world.baseLoadoutTiers.back().Set("hab", 9);  // a line the max-tier map lacks spoils that base
    // Removes the base with farm at 2. What remains is the empty base and the one with farm 4 and
    // hab 9, so neither counts as full.
    world.baseLoadoutTiers.erase(world.baseLoadoutTiers.begin() + 1);
    EXPECT_FALSE(Run(full, &world).complete);
}

TEST_F(Evaluator, WithoutAWorldOnlyFlagsAndInventoryCountAndUnknownConditionsNeverComplete) {
    progress.hasDiedAndRespawned = progress.hasCompletedBattlePass = progress.hasPurchasedFromMarket = true;
    // The family is matched against progress, so the quest completes without a world.
    progress.killedFamilies = {"robot"};
    QuestTemplate family = Quest("KillEnemyFamily");
    family.enemyFamily = "robot";
    for (const char* flagged : {"DieAndRespawn", "CompleteBattlePass", "MarketPurchaseAny"})
        EXPECT_TRUE(Run(Quest(flagged)).complete) << flagged;
    EXPECT_TRUE(Run(family).complete);
    for (const char* worldBased : {"KillAnyEnemy", "KillAnyBoss", "OpenInnerPassage", "MaxHpReached", "MaxDravik",
                                   "OwnAllModuleLines", "BaseFullyUpgraded", "UpgradeAny"})
        EXPECT_FALSE(Run(Quest(worldBased)).complete) << worldBased;

    // Five kills would complete KillAnyEnemy, so the lowercase spelling below failing shows that
    // condition names are case-sensitive.
    world.totalEnemiesKilled = 5;
    for (const char* never : {"Unimplemented", "NoSuchCondition", "killanyenemy"}) {
        // The amount of 3 is ignored: an unknown condition reports the fixed 0 of 1, the same
        // answer a null quest gets below.
        Result r = Run(Quest(never, 3), &world);
        EXPECT_EQ(r.current, 0) << never;
        EXPECT_EQ(r.target, 1) << never;
        EXPECT_FALSE(r.complete) << never;
    }
    Result none;
    evaluator.Evaluate(nullptr, &world, &progress, none.current, none.target, none.complete);
    EXPECT_EQ(none.current, 0);
    EXPECT_EQ(none.target, 1);
    EXPECT_FALSE(none.complete);
}
