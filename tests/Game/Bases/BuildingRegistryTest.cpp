/*
 * Checks how registry text becomes building lines and typed tier definitions, and how lines and
 * tiers are looked up. The type key of a tier picks the definition class, and keys left out take
 * that class's defaults. Each test parses its own text or the shared small registry and then asks
 * through Find and TierDefinition, which answer null for an unknown id or tier.
 */
#include "BasesFixture.h"
#include "Game/Bases/BuildingRegistry.h"
#include "LogGuard.h"

TEST(BuildingRegistry, ReadsEachKindWithItsOwnValuesAndDefaults) {
    // Four kinds share one line, each leaving out some keys, so both the given values and the
    // defaults can be read from a single parse.
    auto registry = RegistryFrom(R"({"lines": [{"lineId": "t", "iconPrefabPath": "Icons/T", "tiers": [
        {"type": "TurretMissile", "tier": 1, "damage": 40, "electricityCost": 1.5, "repairCost": {"iron": 3}},
        {"type": "Farm", "tier": 2},
        {"type": "Radar", "tier": 3, "visionRadius": 170},
        {"type": "Storage", "tier": 4, "capacity": 900, "upgradeCost": {"items": {"Gold": 2}}}]}]})");
    const BuildingLine* line = registry.Find("t");
    ASSERT_TRUE(line);
    EXPECT_EQ(line->iconTemplatePath, "Icons/T");
    EXPECT_FALSE(line->mandatory);
    auto* missile = dynamic_cast<const TurretMissileDefinition*>(line->TierDefinition(1));
    ASSERT_TRUE(missile);
    EXPECT_EQ(missile->damage, 40);
    // Splash radius and maximum hit points are absent from the text, so 2.5 and 100 are defaults,
    // as are the farm's 10 food an hour.
    EXPECT_EQ(missile->splashRadius, 2.5f);
    EXPECT_EQ(missile->electricityCost, 1.5f);
    EXPECT_EQ(missile->maxHp, 100);
    EXPECT_EQ(missile->repairCost.iron, 3);
    // A missing missile path leaves the template empty and does not fail the parse.
    EXPECT_FALSE(missile->missileTemplate);
    EXPECT_EQ(dynamic_cast<const FarmDefinition*>(line->TierDefinition(2))->foodPerHour, 10);
    EXPECT_EQ(dynamic_cast<const RadarBuildingDefinition*>(line->TierDefinition(3))->visionRadius, 170);
    auto* storage = dynamic_cast<const StorageDefinition*>(line->TierDefinition(4));
    EXPECT_EQ(storage->capacity, 900);
    ASSERT_TRUE(storage->upgradeCost.items);
}

TEST(BuildingRegistry, TierLookupIsOneBasedAndBoundedOnBothSides) {
    auto registry = RegistryFrom(SmallRegistryText);
    const BuildingLine& generator = *registry.Find("generator");
    EXPECT_EQ(generator.MaxTier(), 2);
    // Tiers count from 1, so 0 and negative numbers give null just as a number past the last tier
    // does.
    EXPECT_EQ(generator.TierDefinition(0), nullptr);
    EXPECT_EQ(generator.TierDefinition(-1), nullptr);
    EXPECT_EQ(generator.TierDefinition(2)->electricityOutput, 20);
    EXPECT_EQ(generator.TierDefinition(3), nullptr);
    EXPECT_EQ(registry.Find("nothing"), nullptr);
}

TEST(BuildingRegistry, TheFirstOfTwoLinesWithOneIdWins) {
    auto registry = RegistryFrom(R"({"lines": [{"lineId": "a", "displayName": "first"},
                                               {"lineId": "a", "displayName": "second"}]})");
    EXPECT_EQ(registry.Find("a")->displayName, "first");
    // A line without a tiers key is kept, with a highest tier of 0.
    EXPECT_EQ(registry.Find("a")->MaxTier(), 0);
}

TEST(BuildingRegistry, AnUnknownKindIsAPlainTierThatIgnoresTurretKeys) {
    // Kinds are matched by exact case: "turret" is not "Turret". Neither tier states its number,
    // so the order in the list decides.
    auto registry = RegistryFrom(R"({"lines": [{"lineId": "a", "tiers": [
        {"type": "turret", "damage": 99, "maxHp": 7}, {"maxHp": 8}]}]})");
    const BuildingLine& line = *registry.Find("a");
    // The exact type is compared because a cast to the base class would succeed for a turret as
    // well.
    EXPECT_EQ(typeid(*line.TierDefinition(1)), typeid(BuildingDefinition));
    EXPECT_EQ(line.TierDefinition(1)->maxHp, 7);
    EXPECT_EQ(typeid(*line.TierDefinition(2)), typeid(BuildingDefinition));
    EXPECT_TRUE(RegistryFrom("{}").lines.empty());
}
