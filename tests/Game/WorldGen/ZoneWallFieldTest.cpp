/*
 * Checks the walls that divide the world into rings: the repeating noise, the passages through the
 * walls, the wall bands with their gaps and corners, and the region each point belongs to. The
 * field derives its passages when it is built from a config, so each test sets the config,
 * including an optional fixed balance, before constructing it. Expected positions are measured
 * from the world centre, (512, 512).
 */
#include <gtest/gtest.h>

#include "Game/WorldGen/FixedWorldBalance.h"
#include "Game/WorldGen/WorldConfig.h"
#include "Game/WorldGen/ZoneWallField.h"

TEST(PeriodicValueNoise, LatticePointsGiveTheirValuesAndTheNoiseRepeats) {
    PeriodicValueNoise2D noise{99, 16, 8};
    // With cells 16 units wide, (32, 48) is exactly lattice point (2, 3), so no blending takes
    // place.
    EXPECT_EQ(noise.Sample({32, 48}), noise.LatticeValue(2, 3));
    for (Vec2 p : {Vec2{3.5f, 7.25f}, Vec2{100.1f, 5}})
        EXPECT_NEAR(noise.Sample(p), noise.Sample(p + Vec2{8 * 16, 0}), 1e-5f);
    float v = noise.Sample({5.5f, 9.75f});
    EXPECT_GE(v, -1.0f);
    EXPECT_LT(v, 1.0f);
}

TEST(ZoneWallField, TheEighteenPassagesLieWhereTheDefaultsPutThem) {
    WorldConfig config;
    ZoneWallField walls(config);
    struct Row {
        Vec2 position;
        int tier;
        float health;
    };
    // In order of id: the four inner passages 188 from the centre, the outer north and south rows
    // 372 away, then the east and west pairs 388 away. The rows aren't symmetric: the fourth north
    // passage lies at x = 960, the fourth south one at x = 64.
    const Row rows[18] = {{{512, 700}, 3, 160}, {{512, 324}, 3, 160}, {{700, 512}, 3, 160}, {{324, 512}, 3, 160},
                          {{240, 884}, 5, 800}, {{512, 884}, 5, 800}, {{784, 884}, 5, 800}, {{960, 884}, 5, 800},
                          {{240, 140}, 5, 800}, {{512, 140}, 5, 800}, {{784, 140}, 5, 800}, {{64, 140}, 5, 800},
                          {{900, 256}, 7, 800}, {{124, 256}, 7, 800}, {{900, 512}, 7, 800}, {{124, 512}, 7, 800},
                          {{900, 768}, 7, 800}, {{124, 768}, 7, 800}};
    ASSERT_EQ(walls.Passages().size(), 18u);
    for (int i = 0; i < 18; ++i) {
        const auto& passage = walls.Passages()[i];
        EXPECT_EQ(passage.id, i);
        EXPECT_EQ(passage.worldPosition, rows[i].position) << "passage " << i;
        EXPECT_EQ(passage.requiredDrillTier, rows[i].tier) << "passage " << i;
        EXPECT_EQ(passage.maxHealth, rows[i].health) << "passage " << i;
    }
    EXPECT_EQ(walls.innerHalfExtent, 192);
    EXPECT_EQ(walls.outerHalfExtent, Vec2(392, 376));
    // Offsets from the centre: 512 - 272 = 240 and 512 + 448 = 960 are the outer x values in the
    // north row.
    EXPECT_EQ(walls.outerOffsetsXNorth, (std::vector<float>{-272, 0, 272, 448}));
    EXPECT_EQ(walls.outerOffsetsZ, (std::vector<float>{-256, 0, 256}));
}

TEST(ZoneWallField, TheFirstGateOfARegionOverridesItsPassages) {
    WorldConfig config;
    auto balance = std::make_shared<DravikFixedWorldBalance>();
    // The ice has two gates. The first must win, so its passages take tier 4 and not 9.
    balance->gates = std::vector<DravikFixedGate>{
        {DravikRegion::Ice, 4, 500}, {DravikRegion::Ice, 9, 900}, {DravikRegion::Second, 2, 100}};
    config.fixedBalance = balance;
    ZoneWallField walls(config);
    // The inner passages lead to the second region, so its gate replaces their default tier 3 and
    // health 160.
    EXPECT_EQ(walls.Passages()[0].requiredDrillTier, 2);
    EXPECT_EQ(walls.Passages()[0].maxHealth, 100);
    EXPECT_EQ(walls.Passages()[7].requiredDrillTier, 4);   // the desert wedge leads to the ice too
    EXPECT_EQ(walls.Passages()[12].requiredDrillTier, 7);  // no gate to the sand keeps the configured values
}

TEST(ZoneWallField, GapsCornersAndFringesFollowTheBands) {
    WorldConfig config;
    ZoneWallField walls(config);
    Vec2 c = walls.worldCenter;
    EXPECT_FALSE(walls.IsWall(c + Vec2{0, 188}));  // the middle of the inner north gap
    EXPECT_TRUE(walls.IsWallIgnoringGaps(c + Vec2{0, 188}));
    // 40 units to the side of the passage the gap has ended and the band is solid again.
    EXPECT_TRUE(walls.IsWall(c + Vec2{40, 188}));
    // The corner arc centred at (144, 144): distance 35 lies inside the plain band's inner radius 40 but in the
    // widened corner band (32, 48].
    Vec2 diagonal{0.70710678f, 0.70710678f};
    EXPECT_TRUE(walls.IsWall(c + Vec2{144, 144} + diagonal * 35.0f));

    WorldConfig plain;
    // A negative amplitude is clamped to 0, which leaves the bands without a noisy fringe.
    plain.wallNoiseAmplitude = -5;
    ZoneWallField noFringe(plain);
    EXPECT_EQ(noFringe.wallNoiseAmplitude, 0);
    // The inner band ends 192 from the centre, so with no fringe there is no wall from 193
    // outwards.
    for (float z = 193; z < 215; z += 1) EXPECT_FALSE(noFringe.IsWall(c + Vec2{40, z})) << z;
    // 30 is less than the corner band's inner radius of 32.
    EXPECT_FALSE(noFringe.IsWall(c + Vec2{144, 144} + diagonal * 30.0f));
}

TEST(ZoneWallField, RegionsFollowTheRings) {
    WorldConfig config;
    ZoneWallField walls(config);
    EXPECT_EQ(walls.RegionAt({512, 512}), DravikRegion::First);
    EXPECT_EQ(walls.RegionAt({512, 1000}), DravikRegion::Ice);
    EXPECT_EQ(walls.RegionAt({1000, 512}), DravikRegion::Sand);
    EXPECT_EQ(walls.RegionAt({512, 900}), DravikRegion::Ice);
    // The outer north wall lies near z = 884, so 870 is still the second region while 900 is
    // already ice.
    EXPECT_EQ(walls.RegionAt({512, 870}), DravikRegion::Second);
    // Across the seam the same regions continue.
    EXPECT_EQ(walls.RegionAt({512, -20}), walls.RegionAt({512, 1004}));
    EXPECT_EQ(walls.RegionAt({-3, 512}), DravikRegion::Sand);
}

TEST(ZoneWallField, AHugeCornerMarginStacksTheOuterPassagesOnOneSpot) {
    WorldConfig config;
    // The margin leaves no room along the wall, so the side offsets, 272 by default, shrink to 0
    // and the passages meet in the middle.
    config.outerPassageCornerMargin = 5000;
    ZoneWallField walls(config);
    EXPECT_EQ(walls.Passages()[4].worldPosition, walls.Passages()[6].worldPosition);
    EXPECT_EQ(walls.Passages()[4].worldPosition, Vec2(512, 884));
}
