/*
 * Checks how zones get their positions. PlaceZones goes through a catalog and tests candidates
 * against the walls, the mountains and the zones already placed, while the smaller functions it
 * can be compared with are also called directly. Some zone ids have fixed candidates, and a fixed
 * balance in the config shifts some of these, ties zones to regions and turns a failed placement
 * into an exception.
 */
#include <gtest/gtest.h>

#include "Game/WorldGen/FixedWorldBalance.h"
#include "Game/WorldGen/MountainField.h"
#include "Game/WorldGen/WorldConfig.h"
#include "Game/WorldGen/WorldZonePlacer.h"
#include "LogGuard.h"

namespace {

ZoneDefinition Zone(std::string id, float radius = 10, float minDistance = 30) {
    ZoneDefinition zone;
    zone.id = std::move(id);
    zone.radius = radius;
    zone.minDistanceFromOtherZones = minDistance;
    return zone;
}

// The mountains take the address of the walls, and both are built from the config, so the members
// must stay in this order.
struct World {
    WorldConfig config;
    ZoneWallField walls{config};
    MountainField mountains{config, &walls};
};

}  // namespace

TEST(WorldZonePlacer, TheMainOutpostSitsAtTheCentreAndAlwaysClearsItsBiome) {
    World w;
    ZoneCatalog catalog{std::vector<std::optional<ZoneDefinition>>{}};
    auto main = Zone("MainOutpost", 30);
    // Set so that the test can show it being ignored: the placed main outpost comes back with the
    // flag off.
    main.keepNaturalBiome = true;
    catalog.zoneTypes->push_back(main);
    // The empty entry and the unplaced one yield no zone but still take indices 1 and 2, so the
    // two camps have 3 and 4.
    catalog.zoneTypes->push_back(std::nullopt);
    auto unplaced = Zone("Hidden");
    unplaced.placed = false;
    catalog.zoneTypes->push_back(unplaced);
    catalog.zoneTypes->push_back(Zone("Camp"));
    catalog.zoneTypes->push_back(Zone("Camp"));
    auto zones = WorldZonePlacer::PlaceZones(w.config, &catalog, w.mountains);
    ASSERT_EQ(zones.size(), 3u);
    EXPECT_EQ(zones[0].position, Vec2(512, 512));
    EXPECT_FALSE(zones[0].keepNaturalBiome);
    // Both copies are placed; Find gives the first. The index counts empty and unplaced entries.
    EXPECT_EQ(WorldZonePlacer::Find(&zones, "Camp"), &zones[1]);
    // Recomputes the first camp's starting point from its catalog index, 3. Counting only placed
    // zones would give another seed and another position.
    Vec2 seeded = WorldZonePlacer::InitialCandidate(w.config, WorldRandom::Hash(w.config.worldSeed, 3 + 9000, 0));
    // The starting point may be blocked, in which case the placer picks another, so equality is
    // demanded only when it is clear.
    if (WorldZonePlacer::IsClearForZone(seeded, Zone("Camp"), {zones[0]}, w.walls, w.config, w.mountains)) {
        EXPECT_EQ(zones[1].position, seeded);  // a clear candidate is used exactly
    }
    EXPECT_GE(WorldCoordUtils::WrapDistance(zones[1].position, zones[2].position, 1024), 30);
    // Find returns the address of the catalog's own entry, the first with that id.
    EXPECT_EQ(catalog.Find("Camp"), &*(*catalog.zoneTypes)[3]);
}

TEST(WorldZonePlacer, FixedCandidatesDependOnTheFixedBalance) {
    WorldConfig config;
    EXPECT_NEAR(WorldZonePlacer::TryFixedRegionCandidate(config, "FarOutpostA")->x, 864.256f, 1e-3f);
    EXPECT_EQ(*WorldZonePlacer::TryFixedRegionCandidate(config, "Mine"), Vec2(0, 512));
    EXPECT_NEAR(WorldZonePlacer::TryFixedRegionCandidate(config, "Ufo")->y, 76.8f, 1e-3f);
    Vec2 lair1 = *WorldZonePlacer::TryFixedRegionCandidate(config, "WorldBossLair1");
    EXPECT_NEAR(lair1.x, 621.3f, 0.05f);
    EXPECT_NEAR(lair1.y, 642.2f, 0.05f);
    // The lair number is clamped to the range 1 to 10, so 0 gives lair 1 and 15 gives lair 10. A
    // suffix that isn't a number gives no candidate.
    EXPECT_EQ(*WorldZonePlacer::TryFixedRegionCandidate(config, "WorldBossLair0"),
              WorldZonePlacer::WorldBossLairCandidate(config, 1));
    EXPECT_EQ(*WorldZonePlacer::TryFixedRegionCandidate(config, "WorldBossLair15"),
              WorldZonePlacer::WorldBossLairCandidate(config, 10));
    EXPECT_FALSE(WorldZonePlacer::TryFixedRegionCandidate(config, "WorldBossLairX"));
    // Without a fixed balance no region is required of a lair.
    EXPECT_FALSE(WorldZonePlacer::RequiredRegion(config, "WorldBossLair3"));

    auto balance = std::make_shared<DravikFixedWorldBalance>();
    // Boss ids carry two digits and lair names don't: world_boss_03 belongs to WorldBossLair3.
    balance->bosses = std::vector<DravikFixedBoss>{{"world_boss_03", DravikRegion::Ice, 1, 1, {}},
                                                   {"world_boss_10", DravikRegion::Sand, 1, 1, {}}};
    config.fixedBalance = balance;
    EXPECT_NEAR(WorldZonePlacer::TryFixedRegionCandidate(config, "FarOutpostA")->y, 842.88f, 1e-3f);
    EXPECT_NEAR(WorldZonePlacer::TryFixedRegionCandidate(config, "FarOutpostB")->x, 853.12f, 1e-3f);
    EXPECT_EQ(WorldZonePlacer::RequiredRegion(config, "WorldBossLair3"), DravikRegion::Ice);
    EXPECT_EQ(WorldZonePlacer::RequiredRegion(config, "WorldBossLair10"), DravikRegion::Sand);
    EXPECT_EQ(WorldZonePlacer::RequiredRegion(config, "FarOutpostB"), DravikRegion::Second);
    // The balance lists no fourth boss, so that lair stays free of a region.
    EXPECT_FALSE(WorldZonePlacer::RequiredRegion(config, "WorldBossLair4"));
}

TEST(WorldZonePlacer, AZoneThatFitsNowhereThrowsWithAFixedBalanceAndIsPlacedAnywayWithout) {
    World w;
    // A radius of 600 is more than half the world's 1024, so no position can be clear.
    ZoneCatalog catalog{std::vector<std::optional<ZoneDefinition>>{Zone("Huge", 600)}};
    // The message names the zone's type, Outpost, not its id, Huge.
    ExpectLoggedError("could not find a clear position for zone Outpost near");
    auto zones = WorldZonePlacer::PlaceZones(w.config, &catalog, w.mountains);
    ASSERT_EQ(zones.size(), 1u);

    w.config.fixedBalance = std::make_shared<DravikFixedWorldBalance>();
    // The same catalog now throws instead of logging and placing the zone anyway.
    EXPECT_THROW(WorldZonePlacer::PlaceZones(w.config, &catalog, w.mountains), std::logic_error);
    // A missing catalog gives an empty list, even with a fixed balance set.
    EXPECT_TRUE(WorldZonePlacer::PlaceZones(w.config, nullptr, w.mountains).empty());
}

TEST(WorldZonePlacer, MountainClearanceTestsRingsUpToTheClearance) {
    World w;
    Vec2 clear = WorldZonePlacer::NearestClearPosition({512, 512}, w.config, w.mountains);
    // A position that is already clear comes back unchanged.
    EXPECT_EQ(clear, Vec2(512, 512));
    EXPECT_TRUE(WorldZonePlacer::HasMountainClearance({512, 512}, 0, w.mountains));
    EXPECT_TRUE(WorldZonePlacer::HasMountainClearance({512, 512}, 16, w.mountains));
    // A mountain corner of the inner wall band; the nearest clear position lies off it.
    Vec2 wall{512 + 100, 512 + 190};
    // If this point were clear, the search below would return it untouched and prove nothing.
    ASSERT_TRUE(w.mountains.BlocksMovement(wall));
    Vec2 moved = WorldZonePlacer::NearestClearPosition(wall, w.config, w.mountains);
    EXPECT_TRUE(WorldZonePlacer::HasMountainClearance(moved, 8, w.mountains));
    // Zones reach across the seam.
    std::vector<PlacedZone> zones{{"Z", ZoneType::Mine, {1020, 1020}, 15, true}};
    // The wrapped offset is 9 on both axes, a distance of about 12.7, within the radius of 15.
    EXPECT_TRUE(WorldZonePlacer::IsInsideAnyZone({5, 5}, w.config, &zones));
    // The zone keeps its natural biome, so it doesn't count as one that overrides the ground.
    EXPECT_FALSE(WorldZonePlacer::IsInsideAnyBiomeOverrideZone({5, 5}, w.config, &zones));
}
