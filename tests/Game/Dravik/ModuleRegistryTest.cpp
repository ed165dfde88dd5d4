/*
 * Checks the loaders for module lines and chassis tiers, first on small inline JSON and then on
 * the shipped catalogs. The inline cases pin the lookup rules: tiers count from 1, a number
 * outside the table gives null, and fields left out of the text are filled in on loading. The last
 * test joins both catalogs, since a line can be mounted only where some chassis slot accepts its
 * id.
 */
#include <gtest/gtest.h>

#include <set>

#include "../Progression/ShippedContent.h"
#include "Game/Dravik/ModuleRegistry.h"

TEST(ModuleRegistry, TypesAreExactAndTiersAreOneBased) {
    auto registry = ModuleRegistryJsonLoader().Parse(*JsonUtils::Parse(R"({"lines": [
        {"lineId": "laser", "tiers": [{"type": "LaserTurret", "damage": 20}, {"type": "laserturret", "tier": 2}]},
        {"lineId": "laser", "mandatory": true}]})"));
    const ModuleLine* line = registry->Find("laser");
    ASSERT_TRUE(line);
    EXPECT_FALSE(line->mandatory);  // the earlier of two lines with one id
    // Two tiers are listed, so 1 and 2 are valid; 0 and 3 lie just outside on either side and must
    // give null, not a neighbouring record.
    EXPECT_FALSE(line->TierDefinition(0));
    EXPECT_FALSE(line->TierDefinition(3));
    auto* laser = dynamic_cast<const LaserTurretModuleDefinition*>(line->TierDefinition(1));
    ASSERT_TRUE(laser);
    EXPECT_EQ(laser->damage, 20);
    // The JSON gives this tier no range, number or cost, so 8, 1 and the empty cost are what
    // loading fills in.
    EXPECT_EQ(laser->range, 8);
    EXPECT_EQ(laser->tier, 1);
    EXPECT_TRUE(laser->upgradeCost.AllAmounts().empty());
    // The cast gives null for a missing record as well as for one of another kind, so this check
    // accepts either outcome.
    EXPECT_FALSE(dynamic_cast<const LaserTurretModuleDefinition*>(line->TierDefinition(2)));  // a warning
}

TEST(ChassisConfig, MissingTiersGiveAnEmptyTableAndSlotsAcceptOnlyListedLines) {
    auto none = ChassisConfigJsonLoader().Parse(*JsonUtils::Parse("{}"));
    EXPECT_EQ(none->MaxTier(), 0);
    EXPECT_FALSE(none->TierData(1));
    auto c = ChassisConfigJsonLoader().Parse(*JsonUtils::Parse(
        R"({"tiers": [{"slots": [{"slotId": "a"}, {"slotId": "b", "allowedModuleLineIds": ["drill"]}]}]})"));
    const ChassisTierData* t = c->TierData(1);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->maxHp, 300);
    // Slot "a" has no list of line ids, and a missing list accepts nothing rather than everything.
    EXPECT_FALSE((*t->slots)[0].Accepts("drill"));
    EXPECT_TRUE((*t->slots)[1].Accepts("drill"));
    EXPECT_FALSE(c->TierData(-1));
}

TEST(ModuleRegistry, TheShippedCatalogsHaveElevenLinesOfTenTiersAndASlotForEachAtEveryChassisTier) {
    FolderBalanceResources resources(ShippedAssetsFolder());
    auto registry = ModuleRegistryJsonLoader().LoadOrDefault(resources, ShippedPath("ModuleRegistry"), std::nullopt);
    auto chassis = ChassisConfigJsonLoader().LoadOrDefault(resources, ShippedPath("ChassisConfig"), std::nullopt);
    ASSERT_TRUE(registry && chassis);
    ASSERT_EQ(registry->lines->size(), 11u);
    for (const char* id : {"engine", "thresher", "generator", "radar", "drill", "saw", "magnet", "repair",
                           "laser_turret", "missile_turret", "drone_pad"}) {
        const ModuleLine* line = registry->Find(id);
        ASSERT_TRUE(line) << id;
        // Must be an ASSERT: the loop below dereferences tiers 1 to 10 without a null check.
        ASSERT_EQ(line->MaxTier(), 10) << id;
        for (int n = 1; n <= 10; ++n) {
            EXPECT_EQ(line->TierDefinition(n)->tier, n) << id;
            EXPECT_FALSE(line->TierDefinition(n)->modulePrefab.empty()) << id;
        }
        EXPECT_GT(line->TierDefinition(2)->upgradeCost.AllAmounts().size(), 0u) << id;
    }
    EXPECT_TRUE(dynamic_cast<const HarvestModuleDefinition*>(registry->Find("drill")->TierDefinition(1)));
    ASSERT_EQ(chassis->MaxTier(), 10);
    // The slot ids of tier 1 are the yardstick for every tier. Comparing sets ignores the order of
    // slots but catches an id that is added, dropped or renamed.
    std::set<std::string> firstIds;
    for (const auto& s : *chassis->TierData(1)->slots) firstIds.insert(s.slotId);
    for (int n = 1; n <= 10; ++n) {
        std::set<std::string> ids;
        for (const auto& s : *chassis->TierData(n)->slots) ids.insert(s.slotId);
        EXPECT_EQ(ids, firstIds) << n;  // stable slot ids
        for (const auto& line : *registry->lines) {
            bool accepted = false;
            for (const auto& s : *chassis->TierData(n)->slots) accepted |= s.Accepts(line.lineId);
            EXPECT_TRUE(accepted) << line.lineId << " tier " << n;
        }
    }
}
