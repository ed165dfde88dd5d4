/*
 * Pins the numbers that the balance config and the kill bonus catalog give, both with built-in
 * defaults and with the shipped documents. Small JSON texts show what a lookup returns when its
 * array is absent, and the shipped file is then checked to be complete, so that those neutral
 * answers do not slip into the game unnoticed. The catalog keeps its settings in static state, so
 * each Configure call decides what the lookups after it return.
 */
#include <gtest/gtest.h>

#include "Game/Progression/GameBalanceConfig.h"
#include "Game/Progression/KillBonusStatCatalog.h"
#include "ShippedContent.h"

namespace {
// Both parse results are dereferenced unchecked, so the text must be valid JSON.
GameBalanceConfig ParseText(const char* text) { return *GameBalanceConfigJsonLoader().Parse(*JsonUtils::Parse(text)); }
}  // namespace

TEST(GameBalanceConfig, LevelLookupsClampAndAbsentArraysAreNeutral) {
    GameBalanceConfig c;
    EXPECT_EQ(c.GetEnemyLevelMultipliers(0), std::make_pair(1.0f, 1.0f));
    EXPECT_EQ(c.GetEnemyLevelMultipliers(12), std::make_pair(2048.0f, 2048.0f));
    // Tier 0 lies below the first tier and still gives level 1.
    EXPECT_EQ(c.GetEnemyLevelFloor(0), 1);
    EXPECT_EQ(c.GetEnemyLevelFloor(7), 8);
    EXPECT_FLOAT_EQ(c.GetEnemyAggroRadius(3), 8.4f);

    // Every other array is left out of this text, and parsing does not fill those in from the
    // defaults.
    GameBalanceConfig empty = ParseText(R"({"resourceTiers": [], "enemyAggroRadiusBase": "x"})");
    EXPECT_FALSE(empty.GetResourceTier(1));
    // With no floor array the tier itself is the floor, so tier 4 gives 4.
    EXPECT_EQ(empty.GetEnemyLevelFloor(4), 4);
    EXPECT_EQ(empty.GetEnemyLevelMultipliers(5), std::make_pair(1.0f, 1.0f));
    EXPECT_EQ(empty.GetSourceSpawnChance(ResourceSize::Size3), 0.0f);
    EXPECT_EQ(empty.GetResourceYield(ResourceSize::Size3), std::make_pair(1, 1));
    // Even a big kill at level 10 comes out at just 1 HP or 0.1 power when no array scales it;
    // with the defaults the same HP grant is 1250.
    EXPECT_EQ(empty.GetKillBonusAmount(KillBonusStat::MaxHp, 10, true), 1.0f);
    EXPECT_FLOAT_EQ(empty.GetKillBonusAmount(KillBonusStat::SawPower, 10, true), 0.1f);
    EXPECT_EQ(empty.enemyAggroRadiusBase, 7.0f);  // a mistyped scalar keeps its value
}

TEST(GameBalanceConfig, KillBonusGrantsRoundByStatAndBigKillsDouble) {
    struct Case {
        KillBonusStat stat;
        float raw, expected;
    } cases[] = {{KillBonusStat::MaxHp, 12.5f, 10},     {KillBonusStat::MaxHp, 7.5f, 8},
                 {KillBonusStat::MaxHp, 0.2f, 1},       {KillBonusStat::MaxHp, 1251.525f, 1250},
                 {KillBonusStat::HpRegen, 0.01f, 0.1f}, {KillBonusStat::DrillPower, 0.31f, 0.4f}};
    // MaxHp goes to whole numbers when small (7.5 to 8) and to coarser ones when larger (12.5 to
    // 10, 1251.525 to 1250), and 0.2 still grants 1. The other two stats go up to the next tenth:
    // 0.31 becomes 0.4, and 0.01 becomes 0.1.
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(GameBalanceConfig::RoundKillBonusGrant(c.stat, c.raw), c.expected) << c.raw;
    GameBalanceConfig c;
    EXPECT_EQ(c.GetKillBonusAmount(KillBonusStat::MaxHp, 1, true), 2.0f);
    EXPECT_EQ(c.GetKillBonusAmount(KillBonusStat::MaxHp, 10, true), 1250.0f);
}

TEST(GameBalanceConfig, ColonistCountFollowsThePopulationCurve) {
    GameBalanceConfig c;
    EXPECT_EQ(c.GetColonistTargetCount(3), 5);
    // Rounding halves upward would give 13 here.
    EXPECT_EQ(c.GetColonistTargetCount(55), 12);  // 12.5 to even
    EXPECT_EQ(c.GetColonistTargetCount(500), 20);
}

TEST(GameBalanceConfig, TheShippedDocumentWritesEveryArrayAndTenTierRows) {
    FolderBalanceResources resources(ShippedAssetsFolder());
    // The fallback is nullopt, so a document that can't be loaded shows up as an empty result
    // instead of passing as defaults.
    auto c = GameBalanceConfigJsonLoader().LoadOrDefault(resources, ShippedPath("GameBalanceConfig"), std::nullopt);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->resourceTiers.size(), 10u);
    for (int t = 1; t <= 10; ++t) EXPECT_TRUE(c->GetResourceTier(t)) << t;
    // Presence is tested before size because each array is optional and must not be dereferenced
    // when absent.
    for (const auto* a :
         {&c->enemyLevelHpMultiplier, &c->enemyLevelDamageMultiplier, &c->sourceSpawnChanceByResourceSize,
          &c->killBonusAmountFractionByLevel, &c->attackKillBonusLevelMultiplier})
        EXPECT_TRUE(*a && (*a)->size() == 10);
    for (const auto* a : {&c->enemyLevelFloorByWorldTier, &c->resourcePiecesBySize, &c->resourceAmountPerPieceBySize})
        EXPECT_TRUE(*a && (*a)->size() == 10);
}

TEST(KillBonusStatCatalog, PicksOnlyStatsWhoseLineIsPresentAndReadsTheShippedWeights) {
    FolderBalanceResources resources(ShippedAssetsFolder());
    KillBonusStatCatalog::Configure(&resources, nullptr, "Balance/Dravik");
    for (KillBonusStat s : EnumUtils::GetAllValues<KillBonusStat>()) EXPECT_GT(KillBonusStatCatalog::Weight(s), 0);
    EXPECT_TRUE(KillBonusStatCatalog::IsAttackStat(KillBonusStat::LaserTurret));
    // The pick is random, so it is repeated to give an excluded stat many chances to turn up.
    for (int i = 0; i < 50; ++i)
        EXPECT_NE(KillBonusStatCatalog::PickEligible([](const std::string& l) { return l != "drill"; }),
                  KillBonusStat::DrillPower);
    EXPECT_EQ(KillBonusStatCatalog::IconTemplatePathForLine("magnet"), "Game/ParamIcons/Magnet.prefab");
    EXPECT_EQ(KillBonusStatCatalog::IconTemplatePathForLine(std::nullopt), "Game/ParamIcons/Chassis.prefab");
    // With a document but no translation the text key comes back; without a document, as below, it
    // is the bare stat name.
    EXPECT_EQ(KillBonusStatCatalog::DisplayName(KillBonusStat::MaxHp, {}), "stats/MaxHp");

    KillBonusStatCatalog::Configure(nullptr, nullptr, "");  // no document: every stat eligible, weight 2
    EXPECT_EQ(KillBonusStatCatalog::Weight(KillBonusStat::DrillPower), 2);
    EXPECT_FALSE(KillBonusStatCatalog::IsAttackStat(KillBonusStat::LaserTurret));
    EXPECT_EQ(KillBonusStatCatalog::DisplayName(KillBonusStat::HpRegen, {}), "HpRegen");
}
