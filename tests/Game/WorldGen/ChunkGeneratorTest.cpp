/*
 * Runs the chunk generator on a world built from the default WorldConfig and checks that equal
 * inputs give equal chunks. Generate can also take maps of regeneration counters, kept positions
 * and kept categories, keyed by spot id; what one call records there steers the next. The later
 * tests use small hand-made inputs for the chunk container, the placement rules, a wall passage on
 * a border and the autotiler.
 */
#include <gtest/gtest.h>

#include "Game/WorldGen/ChunkGenerator.h"
#include "Game/WorldGen/DualGridAutotiler.h"
#include "Game/WorldGen/GeneratedWorld.h"

namespace {

// Owns the world that the inputs point into, so it must stay alive while they are in use.
struct ProceduralWorld {
    std::unique_ptr<GeneratedWorld> world = GeneratedWorld::Build({WorldConfig{}});
    ChunkGenerator::Inputs Inputs() const {
        return {world->config, *world->density, *world->mountains, &world->zones, &*world->walls, &world->details};
    }
};

}  // namespace

TEST(ChunkGenerator, ProceduralSpotsStayInsideTheirChunkAndRepeatForTheSameInputs) {
    ProceduralWorld w;
    auto inputs = w.Inputs();
    size_t spots = 0;
    for (int x = 0; x < 8; ++x) {
        for (int z = 0; z < 8; ++z) {
            ChunkData first = ChunkGenerator::Generate(inputs, {x, z}, nullptr, nullptr, nullptr);
            ChunkData second = ChunkGenerator::Generate(inputs, {x, z}, nullptr, nullptr, nullptr);
            ASSERT_EQ(first.spots().size(), second.spots().size());
            for (size_t i = 0; i < first.spots().size(); ++i) {
                const SpotData& spot = *first.spots()[i];
                EXPECT_EQ(spot.localCenter, second.spots()[i]->localCenter);
                // With a chunk side of 128 and a radius of 8, a centre between 8 and 120 keeps the
                // whole circle inside the chunk.
                EXPECT_GE(spot.localCenter.x, 8);
                EXPECT_LE(spot.localCenter.y, 120);
                EXPECT_FALSE(spot.IsFixed());
                EXPECT_EQ(spot.radius, 8);
                for (const auto& point : spot.points) {
                    EXPECT_LE(glm::length(point.localPosition - spot.localCenter), 8.001f);
                    EXPECT_GE(point.placementTier, 1);
                }
                if (spot.category == SpotCategory::Lair) {
                    EXPECT_TRUE(spot.points.empty());
                    EXPECT_FALSE(spot.enemySpawns.empty());
                } else {
                    EXPECT_FALSE(spot.points.empty());
                }
            }
            spots += first.spots().size();
            EXPECT_EQ(first.resourcePoints().size(), second.resourcePoints().size());
        }
    }
    // Without this floor a generator that returned no spots would pass, since the loop over them
    // would check nothing.
    EXPECT_GT(spots, 100u);
}

TEST(ChunkGenerator, RecordedSlotsKeepTheirPlaceAcrossRegenerations) {
    ProceduralWorld w;
    auto inputs = w.Inputs();
    std::map<int, Vec2> positions;
    std::map<int, SpotCategory> categories;
    // Both maps go in empty and come back filled, with one position per spot, ready for the second
    // call to read.
    ChunkData first = ChunkGenerator::Generate(inputs, {2, 3}, nullptr, &positions, &categories);
    ASSERT_FALSE(first.spots().empty());
    EXPECT_EQ(positions.size(), first.spots().size());
    int slot = first.spots()[0]->id;
    positions[slot] = {40, 40};  // a kept position is used without any of the placement tests
    // Counter 1 means the slot has been regenerated once, which lifts its point ids to 10000 and
    // above.
    std::map<int, int> counters{{slot, 1}};
    ChunkData again = ChunkGenerator::Generate(inputs, {2, 3}, &counters, &positions, &categories);
    auto kept = again.FindSpot(slot);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->localCenter, Vec2(40, 40));
    EXPECT_EQ(kept->regenCounter, 1);
    for (const auto& point : kept->points) EXPECT_GE(point.id, 10000);
}

TEST(ChunkData, ReplacingASpotSwapsItsPointsAndSpawns) {
    auto spot = std::make_shared<SpotData>();
    spot->id = 4;
    spot->points.push_back({nullptr, false, 40, 4});
    spot->enemySpawns.push_back({1040, 4});
    auto other = std::make_shared<SpotData>();
    other->id = 5;
    other->points.push_back({nullptr, false, 50, 5});
    ChunkData chunk({1, 1}, {spot, other});
    EXPECT_EQ(chunk.resourcePoints().size(), 2u);
    chunk.ReplaceSpot(chunk.spots()[0], nullptr);  // the list's own element, which the call lets go of
    EXPECT_EQ(chunk.spots().size(), 1u);
    EXPECT_EQ(chunk.resourcePoints().size(), 1u);
    EXPECT_TRUE(chunk.enemySpawns().empty());
    // Points are held by value, so giving the copy id 10040 leaves the 40 in the original spot
    // alone.
    auto next = std::make_shared<SpotData>(*spot);
    next->points[0].id = 10040;
    // A null first argument adds a spot instead of replacing one, and its points join the end of
    // the chunk's list.
    chunk.ReplaceSpot(nullptr, next);
    EXPECT_EQ(chunk.FindSpot(4)->points[0].id, 10040);
    EXPECT_EQ(chunk.resourcePoints().back().id, 10040);
}

TEST(ChunkGenerator, PlacementTiersAndWeightsFollowTheirRules) {
    // The weight at index i belongs to tier i + 1: tier 1 weighs 0 here, so the roll of 0.2 falls
    // in the 0.5 of tier 2.
    EXPECT_EQ(ChunkGenerator::RollPlacementTier(0.2f, {0, 0.5f, 0.5f}), 2);
    EXPECT_EQ(ChunkGenerator::RollPlacementTier(0.99f, {0, 0, 0}), 1);
    // The roll exceeds the weights' sum of 1 and still gives tier 2, the last with a weight, not
    // the empty tier 3.
    EXPECT_EQ(ChunkGenerator::RollPlacementTier(1.5f, {0.5f, 0.5f, 0}), 2);
    WorldConfig config;
    auto centre = ChunkGenerator::InterpolatePlacementWeights(config, 0, 0);
    EXPECT_EQ(centre[0], 1);  // every other tier needs some distance from the centre
    EXPECT_EQ(centre[4], 0);
    auto edge = ChunkGenerator::InterpolatePlacementWeights(config, 1, 1);
    EXPECT_NEAR(edge[4], 0.35f, 1e-6f);
    config.centerPlacementWeights = {};
    EXPECT_TRUE(ChunkGenerator::InterpolatePlacementWeights(config, 0.5f, 0.5f).empty());
    EXPECT_EQ(ChunkGenerator::DistanceT(config, {512, 512}), 0);
    EXPECT_EQ(ChunkGenerator::DistanceT(config, {0, 0}), 1);
}

TEST(ChunkGenerator, APassageOnAChunkBorderBelongsToTheChunkOnItsPositiveSide) {
    WorldConfig config;
    config.innerWallHalfExtent = 136;  // with a 16-unit wall the north band middle lies at z = 512 + 128
    config.wallThickness = 16;
    ZoneWallField walls(config);
    ASSERT_EQ(walls.Passages()[0].worldPosition, Vec2(512, 640));
    MountainField mountains(config, &walls);
    BiomeField biomes(config, nullptr, &walls);
    ResourceDensityField density(config, biomes);
    ChunkGenerator::Inputs inputs{config, density, mountains, nullptr, &walls, nullptr};
    // Chunk (4, 5) starts at (4 * 128, 5 * 128) = (512, 640), exactly where the passage lies,
    // hence the local position (0, 0).
    ChunkData chunk = ChunkGenerator::Generate(inputs, {4, 5}, nullptr, nullptr, nullptr);
    bool found = false;
    for (const auto& passage : chunk.wallPassages()) found |= passage.id == 0 && passage.localPosition == Vec2(0, 0);
    EXPECT_TRUE(found);
}

TEST(DualGridAutotiler, CodesMapToShapesAndTilesSitAtTheirCentres) {
    DualGridAutotiler::TileShape shape;
    EXPECT_FALSE(DualGridAutotiler::TryGetShape(0, shape));
    ASSERT_TRUE(DualGridAutotiler::TryGetShape(8, shape));
    EXPECT_EQ(shape.rotation, 180);
    EXPECT_EQ(DualGridAutotiler::ConfigMap().size(), 15u);
    // Only the sample one step along x from the cell is filled, and that corner alone gives code
    // 8.
    EXPECT_EQ(DualGridAutotiler::ComputeConfig([](int x, int z) { return x == 1 && z == 0; }, 0, 0), 8);
    Mat4 transform = DualGridAutotiler::TileTransform(shape, 0, 2, 3, 8, -4, {1, 1, 1});
    // Cell (2, 3) of size 8 has its centre at (2.5 * 8, 3.5 * 8) = (20, 28); column 3 of a glm
    // matrix holds the translation.
    EXPECT_NEAR(transform[3].x, 20, 1e-5f);
    EXPECT_NEAR(transform[3].y, -4, 1e-5f);
    EXPECT_NEAR(transform[3].z, 28, 1e-5f);
    EXPECT_NEAR(glm::length(Vec3(transform[0])), 8, 1e-4f);
}
