/*
 * Checks resource costs, their JSON reader and the catalog's lookups for cooldowns, levels, spot
 * rolls and template paths. A cost holds its amounts in fields per type or in an item list, and
 * the list takes precedence when all amounts are asked for. The rolls take their random number as
 * an argument, so each result is exact. The catalog's theme is static state, so the test that sets
 * one also clears it.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "GameCore/ResourceCatalog.h"
#include "GameCore/ResourceCostsJsonUtil.h"

using enum GameResourceType;

TEST(ResourceCosts, AmountsReadTheirFieldsAndItemsReplaceThemInAllAmounts) {
    // Values outside the enum count as Volcanite, both when adding and when reading: 4 + 1 = 5.
    ResourceCosts cost = ResourceCosts{}.WithAdded(Volcanite, 4).WithAdded(static_cast<GameResourceType>(42), 1);
    EXPECT_EQ(cost.Amount(Volcanite), 5);
    EXPECT_EQ(cost.Amount(static_cast<GameResourceType>(-3)), 5);
    EXPECT_EQ(cost.AllAmounts(), (std::vector<std::pair<std::string, int>>{{"Volcanite", 5}}));

    auto items = JsonNode::parse(R"({"items": {"Iron": 3, "Gem": 0, "Food": 2}, "iron": 9})");
    // With an item list present the "iron" field of 9 is not read, and the Copper added here does
    // not show in AllAmounts. Gem is left out for its 0, and the rest keep the order of the JSON.
    ResourceCosts fromItems = ResourceCostsJsonUtil::Parse(&items).WithAdded(Copper, 5);
    EXPECT_EQ(fromItems.iron, 0);
    EXPECT_EQ(fromItems.AllAmounts(), (std::vector<std::pair<std::string, int>>{{"Iron", 3}, {"Food", 2}}));
    // Covers leaves the item list out of account: even an empty cost covers one that asks for 3
    // Iron and 2 Food as items.
    EXPECT_TRUE(ResourceCosts{}.Covers(ResourceCostsJsonUtil::Parse(&items)));

    // A fraction is cut to 2, a numeric string is read as 7, and a boolean counts as no amount.
    auto perType = JsonNode::parse(R"({"copper": 2.5, "water": "7", "gold": true})");
    ResourceCosts typed = ResourceCostsJsonUtil::Parse(&perType);
    EXPECT_EQ(typed.NonZeroAmounts(), (std::vector<std::pair<GameResourceType, int>>{{Copper, 2}, {Water, 7}}));
    EXPECT_FALSE(typed.items);
    EXPECT_FALSE(ResourceCostsJsonUtil::Parse(nullptr).items);
    auto broken = JsonNode::parse(R"({"items": {"Iron": "lots"}})");
    EXPECT_THROW(ResourceCostsJsonUtil::Parse(&broken), std::invalid_argument);
}

TEST(ResourceCatalog, CooldownsRoundToTheStepOfTheirBand) {
    // The expected seconds rest on the default settings, so changing a default changes this table.
    CooldownSettings settings;
    struct Row {
        GameResourceType type;
        int size;
        int64_t seconds;
    };
    // Rarity steps 0, 1, 2, 4, 5, 14, 15, 20, 28 and 29.
    for (Row row : {Row{Iron, 0, 300},
                    {Iron, 1, 900},
                    {Iron, 2, 1800},
                    {Iron, 4, 3300},
                    {Iron, 5, 4200},
                    {Copper, 4, 10800},
                    {Ruby, 5, 10800},
                    {Gold, 0, 14400},
                    {Emerald, 8, 21600},
                    {Gold, 9, 21600}})
        EXPECT_EQ(ResourceCatalog::CooldownSeconds(row.type, row.size, settings), row.seconds)
            << static_cast<int>(row.type) << " " << row.size;
}

TEST(ResourceCatalog, TiersLevelsAndRollsFollowTheirTables) {
    EXPECT_EQ(ResourceCatalog::EffectiveSize(1, 1), 0);
    EXPECT_EQ(ResourceCatalog::EffectiveSize(5, 8), 9);
    EXPECT_EQ(ResourceCatalog::EnemyLevel(Gold, 1, 4), 5);
    EXPECT_EQ(ResourceCatalog::EnemyLevel(Iron, 0, 0), 1);
    EXPECT_EQ(ResourceCatalog::TypeTier(Food), 3);
    // The roll is held against the running sums 0.2, 0.6, 0.75 and 0.9: 0.1 falls in the first
    // share, 0.85 in the last, and 0.95 beyond them all, which gives no category.
    EXPECT_EQ(ResourceCatalog::RollCategory(0.1f, 0.2f, 0.4f, 0.15f, 0.15f), SpotCategory::Lair);
    EXPECT_EQ(ResourceCatalog::RollCategory(0.85f, 0.2f, 0.4f, 0.15f, 0.15f), SpotCategory::Epic);
    EXPECT_FALSE(ResourceCatalog::RollCategory(0.95f, 0.2f, 0.4f, 0.15f, 0.15f));
    // The category picks the tier within the type's own family: a rare spot turns Sapphire into
    // Ruby, a lair turns Iron into Gold.
    EXPECT_EQ(ResourceCatalog::PrimaryTypeForCategory(Sapphire, SpotCategory::Rare), Ruby);
    EXPECT_EQ(ResourceCatalog::PrimaryTypeForCategory(Iron, SpotCategory::Lair), Gold);
    EXPECT_EQ(ResourceCatalog::RollPointType(Water, SpotCategory::Epic, 0.9f, 0.5f, 0.3f, 3), Water);
    // Simple spots have no tier 3; an epic spot trickles tier 1 at 35 %.
    EXPECT_EQ(ResourceCatalog::RollPointType(Iron, SpotCategory::Simple, 0.99f, 0.5f, 0.3f, 3), Copper);
    EXPECT_EQ(ResourceCatalog::RollPointType(Iron, SpotCategory::Epic, 0.3f, 0.5f, 0.3f, 3), Copper);
    // Only tier 1 visible: everything rolls tier 1; nothing visible at all falls back to the unrestricted chances.
    EXPECT_EQ(ResourceCatalog::RollPointType(Sapphire, SpotCategory::Rare, 0.99f, 0.5f, 0.3f, 1), Sapphire);
    EXPECT_EQ(ResourceCatalog::RollPointType(Iron, SpotCategory::Rare, 0.99f, 0.5f, 0.3f, 0), Gold);
}

TEST(ResourceCatalog, TemplatePathsShareFiveVisualSizes) {
    // Two neighbouring sizes share a visual, size / 2 + 1: sizes 2 and 3 give 2, size 9 gives 5.
    // The first visual carries no suffix.
    EXPECT_EQ(ResourceCatalog::PointTemplatePath(Iron, 0), "Game/Prefabs/ResourceEntities/DepositIron.prefab");
    EXPECT_EQ(ResourceCatalog::PointTemplatePath(Iron, 2), "Game/Prefabs/ResourceEntities/DepositIron_Size2.prefab");
    EXPECT_EQ(ResourceCatalog::PointTemplatePath(Gold, 9), "Game/Prefabs/ResourceEntities/DepositGold_Size5.prefab");
    EXPECT_EQ(ResourceCatalog::PointTemplatePath(Food, 0), "Game/Prefabs/ResourceEntities/DepositVolcanite.prefab");
    EXPECT_EQ(ResourceCatalog::LooseTemplatePath(Water, 3), "Game/Prefabs/ResourceEntities/PickableWater_Size2.prefab");
    EXPECT_EQ(ResourceCatalog::IconTemplatePath(Gold), "Game/ResourceIcons/Gold.prefab");
    EXPECT_EQ(ResourceCatalog::DisplayNameKey(static_cast<GameResourceType>(12)), "content/resource/volcanite/name");
    auto theme = std::make_shared<ThemeCatalog>();
    // A themed path gets its size suffix before the extension: size 4 is visual 3. Empty fields
    // keep the defaults, as the display name shows.
    theme->resources.push_back({Gold, "", "", "Custom/Gold.prefab", ""});
    ResourceCatalog::SetTheme(theme);
    EXPECT_EQ(ResourceCatalog::PointTemplatePath(Gold, 4), "Custom/Gold_Size3.prefab");
    EXPECT_EQ(ResourceCatalog::DisplayNameKey(Gold), "content/resource/gold/name");
    // A theme left in place would change Gold's path for later tests.
    ResourceCatalog::SetTheme(nullptr);
    EXPECT_EQ(ResourceCrackSounds::For(Water), "CrackCrystal");
    EXPECT_EQ(ResourceCrackSounds::For(Food), "CrackOre");
}
