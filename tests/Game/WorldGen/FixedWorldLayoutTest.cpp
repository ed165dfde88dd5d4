/*
 * Places the sites of a small balance plan on the default world and checks their spacing, guards,
 * ids and failures. SmallBalance writes the plan, which goes either through the full world build
 * or, in BuildError, into a layout put together by hand so that obstacles can be passed in. A
 * site's id is fixed by the order of placement, and the ids of its points and guards are computed
 * from it, which is what ties these tests together.
 */
#include <gtest/gtest.h>

#include "Game/WorldGen/GeneratedWorld.h"

namespace {

// A small world plan: a few guarded deposits and lairs per region, and one volcanite site that needs a repair.
std::shared_ptr<DravikFixedWorldBalance> SmallBalance(int firstIronSites = 6) {
    // FIRST and IRON stand where numbers belong, so the text is not valid JSON until both are
    // replaced below.
    std::string text = R"({
      "revision": 1,
      "encounters": [{"id": "L1", "hp": 10, "totalDamagePerSecond": 2}, {"id": "L2", "hp": 20, "totalDamagePerSecond": 3},
                     {"id": "L3", "hp": 30, "totalDamagePerSecond": 4}, {"id": "Boss", "hp": 90, "totalDamagePerSecond": 9}],
      "deposits": [{"id": "A1", "objectCount": 4, "hpPerObject": 1, "crystalHpPerObject": 1, "unitsPerObject": 8,
                    "respawnSeconds": 60, "guardEncounterId": "L2", "guardCount": 2},
                   {"id": "C1", "objectCount": 3, "hpPerObject": 1, "crystalHpPerObject": 1, "unitsPerObject": 1,
                    "respawnSeconds": 60, "guardEncounterId": "L1", "guardCount": 1}],
      "regions": [
        {"region": "First", "siteBudget": FIRST, "resourceSites": [
            {"resource": "Iron", "depositId": "A1", "count": IRON, "nearEntrance": true},
            {"resource": "Volcanite", "depositId": "C1", "count": 1, "requiresLava": true, "requiresSecondRegionOpened": true}],
         "lairs": [{"count": 2, "encounterIds": ["L3", "Boss"], "respawnSeconds": 5}]},
        {"region": "Second", "siteBudget": 2, "resourceSites": [{"resource": "Copper", "depositId": "C1", "count": 2}],
         "lairs": []},
        {"region": "Ice", "siteBudget": 1, "resourceSites": [{"resource": "Water", "depositId": "C1", "count": 1}],
         "lairs": []},
        {"region": "Sand", "siteBudget": 1, "resourceSites": [{"resource": "Gold", "depositId": "C1", "count": 1}],
         "lairs": []}],
      "upgradePrices": [
        {"lineId": "drill", "tier": 3, "availableAfterEntering": "First", "cost": {"Iron": 5}},
        {"lineId": "drill", "tier": 5, "availableAfterEntering": "Second", "cost": {"Copper": 5}},
        {"lineId": "drill", "tier": 7, "availableAfterEntering": "Ice", "cost": {"Water": 5}}],
      "bosses": [{"bossId": "b1", "region": "First", "hp": 5, "totalDamagePerSecond": 1}],
      "baseRepairs": [{"zoneId": "Z", "requiredBossId": "b1", "stages": [{"Iron": 1}, {"Iron": 2}, {"Iron": 3}]}],
      "gates": [{"destination": "Second", "requiredDrillTier": 3, "hp": 160},
                {"destination": "Ice", "requiredDrillTier": 5, "hp": 800},
                {"destination": "Sand", "requiredDrillTier": 7, "hp": 800}]
    })";
    // The budget must match the entries of the region: the iron sites plus one volcanite site and
    // two lairs. Six iron sites give 9, and with 2, 1 and 1 in the other regions the plan has 13
    // sites. The search respects case, so it passes over "First" and "Iron".
    text.replace(text.find("FIRST"), 5, std::to_string(firstIronSites + 3));
    text.replace(text.find("IRON"), 4, std::to_string(firstIronSites));
    auto balance = std::make_shared<DravikFixedWorldBalance>();
    *balance = DravikFixedWorldBalanceJsonLoader::ParseText(text);
    return balance;
}

// Returns the message of the exception that stopped the layout, or an empty string if it was
// built. The walls come first because the mountains and biomes take their address, and the layout
// in turn takes all three.
std::string BuildError(const std::shared_ptr<DravikFixedWorldBalance>& balance,
                       const std::vector<PlacedDetail>& details = {}) {
    try {
        WorldConfig config;
        config.fixedBalance = balance;
        ZoneWallField walls(config);
        MountainField mountains(config, &walls);
        BiomeField biomes(config, nullptr, &walls);
        DravikFixedWorldLayout layout({config, balance, biomes, mountains, walls, nullptr, &details});
    } catch (const std::exception& error) {
        return error.what();
    }
    return "";
}

}  // namespace

TEST(FixedWorldLayout, SitesKeepApartAndCarryTheirDepositsGuardsAndLairs) {
    auto world = GeneratedWorld::Build({WorldConfig{}, nullptr, SmallBalance()});
    const auto& sites = world->layout->Sites();
    ASSERT_EQ(sites.size(), 13u);
    EXPECT_EQ(world->layout->RepairedGroundSites(), 1);  // the first region has no lava wide enough for a site
    for (const auto& [id, site] : sites) {
        EXPECT_TRUE(site->IsFixed());
        EXPECT_EQ(site->lairEnemyId, "alien");
        for (const auto& point : site->points) {
            EXPECT_EQ(point.spotId, id);
            // At generation 0 a point's id is ten times its site's id plus a small index, so
            // dividing by 10 gives the site back.
            EXPECT_EQ(point.id / 10, id);
            EXPECT_GE(point.localPosition.x, 0);
            EXPECT_LT(point.localPosition.y, 128);
        }
    }
    const SpotData& iron = *sites.at(1);  // the lava quota goes first
    EXPECT_EQ(iron.fixedClassId, "A1");
    EXPECT_EQ(iron.points[0].placementTier, 3);  // 8 units per point
    ASSERT_EQ(iron.enemySpawns.size(), 2u);
    // Guard ids add 1000 to the same scheme: 1000 + 1 * 10 for the first guard of site 1.
    EXPECT_EQ(iron.enemySpawns[0].id, 1010);
    EXPECT_EQ(iron.enemySpawns[0].localPosition, iron.localCenter - Vec2(5, 0));
    EXPECT_EQ(iron.enemySpawns[1].localPosition, iron.localCenter + Vec2(5, 0));
    // An L2 guard stands at its own level or one above it, so both results are right.
    EXPECT_TRUE(iron.enemySpawns[0].fixedLevel == 2 || iron.enemySpawns[0].fixedLevel == 3);
    const SpotData& volcanite = *sites.at(0);
    EXPECT_EQ(volcanite.type, GameResourceType::Volcanite);
    EXPECT_TRUE(volcanite.requiresSecondRegionOpened);
    EXPECT_EQ(volcanite.enemySpawns[0].fixedLevel, 1);  // an "L1" guard never rolls a bump
    // Ids follow the order of placement: 0 is the volcanite site, 1 to 6 are the iron sites and 7
    // is the first lair.
    const SpotData& lair = *sites.at(7);
    EXPECT_EQ(lair.category, SpotCategory::Lair);
    EXPECT_EQ(lair.fixedClassId, "L3+Boss");
    EXPECT_EQ(lair.radius, 6);
    EXPECT_EQ(lair.enemySpawns[1].fixedLevel, 3);  // "Boss" has no level: 3 in the first region
    EXPECT_TRUE(lair.points.empty());

    // No two sites closer than 16 units, across chunks and the seam.
    std::vector<Vec2> worldCenters;
    // Sites keep chunk-local centres, so their world positions are gathered by walking the 8 by 8
    // chunks and adding each chunk's origin.
    for (int x = 0; x < 8; ++x)
        for (int z = 0; z < 8; ++z)
            for (const auto& spot : world->layout->Chunk({x, z}, nullptr))
                worldCenters.push_back(spot->localCenter + Vec2(x * 128, z * 128));
    // A site missed by its chunk or handed out by two would change this count.
    ASSERT_EQ(worldCenters.size(), sites.size());
    // The distance is compared squared, 16 * 16 = 256, and measured across the seam: x = 1020 and
    // x = 4 are 8 apart, not 1016.
    for (size_t i = 0; i < worldCenters.size(); ++i)
        for (size_t j = i + 1; j < worldCenters.size(); ++j)
            EXPECT_GE(WorldCoordUtils::WrapDistanceSquared(worldCenters[i], worldCenters[j], 1024), 256);
}

TEST(FixedWorldLayout, EveryGenerationMovesPointAndGuardIdsByTenThousand) {
    auto world = GeneratedWorld::Build({WorldConfig{}, nullptr, SmallBalance()});
    const auto& layout = *world->layout;
    const SpotData& placed = *layout.Sites().at(3);
    auto again = layout.Regenerate(3, 0);
    auto next = layout.Regenerate(3, 1);
    ASSERT_EQ(next->points.size(), placed.points.size());
    EXPECT_EQ(again->points[0].id, placed.points[0].id);
    // Generation 1 of site 3 gives 1 * 10000 + 3 * 10 = 10030 for the first point, and 1000 more
    // for the first guard. Only the ids move; the positions stay as placed.
    EXPECT_EQ(next->points[0].id, 10030);
    EXPECT_EQ(next->enemySpawns[0].id, 11030);
    EXPECT_EQ(next->regenCounter, 1);
    EXPECT_EQ(next->points[0].localPosition, placed.points[0].localPosition);
    // Generation 300000 would need ids from 3000000000 on, beyond a 32-bit int, so it throws
    // instead of producing ids that wrap.
    EXPECT_THROW(layout.Regenerate(3, 300000), std::overflow_error);
    EXPECT_THROW(layout.Regenerate(999, 0), std::out_of_range);

    // A chunk takes each site at the generation of its counter; a site the map lacks comes at generation 0.
    std::map<int, int> counters{{3, 2}};
    for (int x = 0; x < 8; ++x) {
        for (int z = 0; z < 8; ++z) {
            for (const auto& spot : layout.Chunk({x, z}, &counters))
                EXPECT_EQ(spot->regenCounter, spot->id == 3 ? 2 : 0);
        }
    }
}

TEST(FixedWorldLayout, AnImpossiblePlanStopsTheStartWithItsReason) {
    // Only the start of the message is compared, since the number of sites placed before the quota
    // fails depends on the terrain.
    EXPECT_TRUE(
        BuildError(SmallBalance(400)).starts_with("Fixed world seed 12345: insufficient First/Iron sites; placed "))
        << "a quota larger than the region";
    // A single large detail on the world centre is enough to close the way into the first region.
    std::vector<PlacedDetail> rock{{{512, 512}, 0, nullptr, 70, "", ""}};
    EXPECT_EQ(BuildError(SmallBalance(), rock), "Fixed world seed 12345: blocked entrance to First");
}

TEST(FixedWorldLayout, DepthsAndPointCountsFollowTheirRules) {
    // The digit alone does not decide the depth: C1 gives 0.8 where X1 gives 0. An id without a
    // digit, such as X, falls back to 0.7.
    EXPECT_EQ(DravikFixedWorldLayout::Depth("C1"), 0.8f);
    EXPECT_EQ(DravikFixedWorldLayout::Depth("X1"), 0);
    EXPECT_EQ(DravikFixedWorldLayout::Depth("X3"), 0.8f);
    EXPECT_EQ(DravikFixedWorldLayout::Depth("X"), 0.7f);
    EXPECT_EQ(DravikFixedWorldLayout::Depth(""), 0.7f);
    using enum GameResourceType;
    // Region, resource and biome must agree together: gold suits the desert of Sand but is refused
    // in First, and iron in Second is refused on lava.
    EXPECT_TRUE(DravikFixedWorldLayout::Suitable(DravikRegion::Ice, Ruby, BiomeType::Snow));
    EXPECT_FALSE(DravikFixedWorldLayout::Suitable(DravikRegion::Ice, Water, BiomeType::Earth));
    EXPECT_TRUE(DravikFixedWorldLayout::Suitable(DravikRegion::Sand, Gold, BiomeType::Desert));
    EXPECT_FALSE(DravikFixedWorldLayout::Suitable(DravikRegion::Second, Iron, BiomeType::Lava));
    EXPECT_FALSE(DravikFixedWorldLayout::Suitable(DravikRegion::First, Gold, BiomeType::Earth));

    auto world = GeneratedWorld::Build({WorldConfig{}, nullptr, SmallBalance()});
    for (int average : {2, 4, 6}) {
        for (int count : {1, 5, 8}) {
            auto counts = world->layout->ResourceCounts(count, 17, average);
            int sum = 0;
            for (int c : counts) {
                sum += c;
                EXPECT_GE(c, 2);
                EXPECT_LE(c, 6);
                // Counts stay within 2 to 6, so an average at either end leaves a pair no room to
                // differ: a sum of 4 can only be 2 + 2, and 12 only 6 + 6. An average of 4 also
                // allows 3 + 5 or 2 + 6.
                if (average != 4) {
                    EXPECT_EQ(c, average);
                }
            }
            EXPECT_EQ(sum, count * average) << "pairs sum to twice the average, an odd last one is the average";
        }
    }
}
