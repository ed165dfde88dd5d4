/*
 * Checks the terrain fields against one another at chosen points and over grid sweeps: which
 * corners are mountain, which biome the ground has or shows, and where a resource family is
 * available. Each test builds its own WorldFields, in which the mountains read the walls and the
 * biomes read the walls and the zone list. Grid corners lie 8 units apart, 128 to a side, so
 * corner (64, 64) is the world point (512, 512). Several sweeps count their hits, since a loop
 * that matched nothing would otherwise pass.
 */
#include <gtest/gtest.h>

#include "Engine/Core/DualGrid.h"
#include "Game/WorldGen/BiomeField.h"
#include "Game/WorldGen/MountainField.h"
#include "Game/WorldGen/WorldZonePlacer.h"
#include "Game/WorldGen/ZoneWallField.h"

namespace {

// Members are initialised in the order they are declared, and the later ones take addresses of the
// earlier ones, so the order must stay. A copy would still point into the object it was copied
// from. The biomes hold the address of the zone list, so zones added after construction count as
// well.
struct WorldFields {
    WorldConfig config;
    ZoneWallField walls{config};
    MountainField mountains{config, &walls};
    std::vector<PlacedZone> zones;
    BiomeField biomes{config, &zones, &walls};
};

}  // namespace

TEST(MountainField, TheCentreAndThePassageCorridorsStayClearAndOtherWallIsMountain) {
    WorldFields f;
    EXPECT_FALSE(f.mountains.IsMountain(64, 64));
    // This corner is the point (528, 496), about 22.6 units from the centre.
    EXPECT_FALSE(f.mountains.IsMountain(66, 62));
    // The corridor in front of the inner north passage (512, 700) reaches 40 units beyond the band.
    for (int gz = 84; gz <= 93; ++gz) EXPECT_FALSE(f.mountains.IsMountain(64, gz)) << gz;
    int walls = 0;
    for (int gx = 0; gx < 128; ++gx) {
        for (int gz = 0; gz < 128; ++gz) {
            Vec2 p{gx * 8.0f, gz * 8.0f};
            // Leaves out the places where a wall may lack a mountain: the passage corridors and
            // the 32 units round the centre.
            if (!f.walls.IsWall(p) || f.walls.IsPassageMountainClear(p) || glm::length(p - Vec2{512, 512}) < 32)
                continue;
            ++walls;
            EXPECT_TRUE(f.mountains.IsMountain(gx, gz)) << gx << "," << gz;
        }
    }
    EXPECT_GT(walls, 500);
}

TEST(MountainField, OneMountainCornerBlocksItsWholeTileButNotTheNeighbours) {
    WorldFields f;
    // Stops at 126 so that the far corners of the tile, at gx + 1 and gz + 1, stay inside the
    // grid.
    for (int gx = 0; gx < 127; ++gx) {
        for (int gz = 0; gz < 127; ++gz) {
            int code = f.mountains.GetTileConfig(gx, gz);
            // The code must equal this one corner exactly, so tiles with further mountain corners
            // don't match.
            if (code != DualGrid::SouthEast) continue;
            // The point lies 1 unit from the west and north edges, diagonally opposite the
            // mountain corner, which shows that the whole tile blocks.
            EXPECT_TRUE(f.mountains.BlocksMovement({gx * 8.0f + 1, gz * 8.0f + 7}));
            EXPECT_FALSE(f.mountains.BlocksMovement({gx * 8.0f - 1, gz * 8.0f + 9}));  // tile (gx-1, gz+1)
            return;
        }
    }
    FAIL() << "no tile with a single south-east mountain corner";
}

TEST(MountainField, CornersBeyondTheWorldGiveTheAnswersOfTheirWrappedTwins) {
    WorldFields f;
    for (int g = 0; g < 128; g += 3) {
        EXPECT_EQ(f.mountains.IsMountain(128 + g, 5), f.mountains.IsMountain(g, 5));
        EXPECT_EQ(f.mountains.IsMountain(7, -128 + g), f.mountains.IsMountain(7, g));
    }
}

TEST(BiomeField, PatchesOverrideTheGroundAndRemovingTheLastRestoresIt) {
    WorldFields f;
    BiomeType before = f.biomes.Sample({304, 303});
    BiomeType visibleBefore = f.biomes.SampleVisible({304, 303}, &f.mountains);
    BiomeType beside = f.biomes.Sample({307, 300});
    // The patch reaches (304, 303), 5 units from its centre, but not (307, 300), which is 7 units
    // away.
    f.biomes.AddResourceGroundPatch({300, 300}, BiomeType::Lava);
    EXPECT_EQ(f.biomes.Sample({304, 303}), BiomeType::Lava);
    EXPECT_EQ(f.biomes.Sample({307, 300}), beside);
    f.biomes.RemoveLastResourceGroundPatch();
    EXPECT_EQ(f.biomes.Sample({304, 303}), before);
    // The visible biome is derived from the ground, so it must return to its old value along with
    // it.
    EXPECT_EQ(f.biomes.SampleVisible({304, 303}, &f.mountains), visibleBefore);
}

TEST(BiomeField, BeltsZonesAndPassageCorridorsDecideTheGround) {
    WorldFields f;
    EXPECT_EQ(f.biomes.Sample({512, 40}), BiomeType::Snow);
    EXPECT_EQ(f.biomes.Sample({512, 1000}), BiomeType::Snow);
    EXPECT_EQ(f.biomes.Sample({40, 512}), BiomeType::Desert);
    EXPECT_EQ(f.biomes.Sample({1000, 512}), BiomeType::Desert);
    EXPECT_EQ(f.biomes.Sample({512, 884}), BiomeType::Snow);  // corridor of an outer north passage
    // The last value tells whether a zone keeps its natural ground. Camp doesn't, so (515, 45),
    // about 5.8 units from its centre, turns from snow to earth. Wild does, so its own centre
    // stays desert.
    f.zones.push_back({"Camp", ZoneType::Outpost, {512, 40}, 20, false});
    f.zones.push_back({"Wild", ZoneType::Outpost, {40, 512}, 20, true});
    EXPECT_EQ(f.biomes.Sample({515, 45}), BiomeType::Earth);
    EXPECT_EQ(f.biomes.Sample({40, 512}), BiomeType::Desert);
    // The same answers across the seam.
    EXPECT_EQ(f.biomes.Sample({1024 + 40, 512}), f.biomes.Sample({40, 512}));
}

TEST(BiomeField, TheVisibleBiomeWeighsTheCornersOfItsTile) {
    WorldFields f;
    int checked = 0;
    for (int gx = 10; gx < 120 && checked < 40; ++gx) {
        for (int gz = 10; gz < 120 && checked < 40; ++gz) {
            BiomeType corner = f.biomes.VisibleCorner(gx, gz, 8, f.mountains);
            // Exactly on a corner, that corner alone decides.
            EXPECT_EQ(f.biomes.SampleVisible({gx * 8.0f, gz * 8.0f}, &f.mountains), corner);
            BiomeType k[4] = {corner, f.biomes.VisibleCorner(gx + 1, gz, 8, f.mountains),
                              f.biomes.VisibleCorner(gx, gz + 1, 8, f.mountains),
                              f.biomes.VisibleCorner(gx + 1, gz + 1, 8, f.mountains)};
            // Two against two at the centre: the first corner wins.
            if ((k[0] == k[1] && k[2] == k[3] && k[0] != k[2]) || (k[0] == k[2] && k[1] == k[3] && k[0] != k[1])) {
                // The tile's centre is equally far from all four corners, so the weights tie.
                EXPECT_EQ(f.biomes.SampleVisible({gx * 8.0f + 4, gz * 8.0f + 4}, &f.mountains), k[0]);
                ++checked;
            }
            // Next to a mountain the ground shows as earth, except where it is snow.
            if (k[0] != BiomeType::Snow && f.mountains.IsNearMountain(gx, gz)) {
                EXPECT_EQ(k[0], BiomeType::Earth);
            }
        }
    }
    EXPECT_GT(checked, 0);
}

TEST(BiomeField, LavaCellsNeverLieNearTheCentre) {
    WorldFields f;
    for (float x = 512 - 60; x <= 512 + 60; x += 3) {
        for (float z = 512 - 60; z <= 512 + 60; z += 3) EXPECT_FALSE(f.biomes.NearestLavaCell({x, z}));
    }
}

TEST(ResourceDensityField, ABiomeWithoutEnoughDensityReportsIronAndFalse) {
    WorldFields f;
    ResourceDensityField density(f.config, f.biomes);
    int found = 0, missed = 0;
    for (float x = 0; x < 1024; x += 37) {
        // Starts as a family that neither branch expects, so a call that left it untouched would
        // fail the test.
        GameResourceType family = GameResourceType::Gold;
        Vec2 p{x, 60};
        bool has = density.TryGetType(p, f.mountains, family);
        // The belt at z = 60 is sampled every 37 units, and only points that show snow are judged.
        // There the family is water when the density suffices and iron when it doesn't.
        if (f.biomes.SampleVisible(p, &f.mountains) != BiomeType::Snow) continue;
        if (has) {
            EXPECT_EQ(family, GameResourceType::Water);
            ++found;
        } else {
            EXPECT_EQ(family, GameResourceType::Iron);
            ++missed;
        }
    }
    EXPECT_GT(found, 0);
    EXPECT_GT(missed, 0);
}
