/*
 * Builds small worlds from hand-made detail catalogs and checks where the details land. Catalog
 * wraps variants in a biome entry, Place runs them through GeneratedWorld::Build with Load as the
 * template source, and the tests inspect the details that come back. A second world built from the
 * same default config supplies the terrain fields to check against, so these tests rely on
 * generation being repeatable.
 */
#include <gtest/gtest.h>

#include "Game/WorldGen/ChunkGenerator.h"
#include "Game/WorldGen/GeneratedWorld.h"

namespace {

// Templates by address: "rock" and "tree" load with obstacle radii 3 and 2; anything else fails to load.
std::shared_ptr<const DetailTemplate> Load(const std::string& address) {
    if (address == "rock") return std::make_shared<DetailTemplate>(DetailTemplate{"rock-id", 3});
    if (address == "tree") return std::make_shared<DetailTemplate>(DetailTemplate{"tree-id", 2});
    return nullptr;
}

WorldDetailCatalog Catalog(std::vector<WorldDetailVariant> variants, BiomeType biome = BiomeType::Earth) {
    WorldDetailCatalog catalog;
    catalog.biomes.emplace();
    catalog.biomes->push_back(std::nullopt);  // skipped, and takes no variant index
    catalog.biomes->push_back(BiomeDetailSettings{biome, std::move(variants)});
    return catalog;
}

// Inputs keeps only the addresses of the catalogs, so both must live until Build returns. A
// temporary passed straight into the call does. The details are copied out before the built world
// is released.
std::vector<PlacedDetail> Place(const WorldDetailCatalog& catalog, const WorldDetailCatalog* story = nullptr) {
    GeneratedWorld::Inputs inputs{WorldConfig{}};
    inputs.detailCatalog = &catalog;
    inputs.storyDetailCatalog = story;
    inputs.loadTemplate = Load;
    return GeneratedWorld::Build(std::move(inputs))->details;
}

}  // namespace

TEST(WorldDetailPlacer, DetailsFitTheirChunkBiomeAndEachOtherAndRepeat) {
    // The rock leaves its footprint at 0 and so takes the template's 3, while the tree sets 4 over
    // the template's 2.
    auto catalog = Catalog({{"", "rock", 12, 0}, {"", "tree", 10, 4}});
    auto details = Place(catalog);
    ASSERT_GT(details.size(), 15u);
    auto world = GeneratedWorld::Build({WorldConfig{}});
    for (size_t i = 0; i < details.size(); ++i) {
        const PlacedDetail& d = details[i];
        // The remainder by 128 is the position inside the chunk. A detail of radius 4 must lie
        // between 4 and 124 on both axes, so no footprint crosses a chunk edge.
        float lx = std::fmod(d.position.x, 128.0f), lz = std::fmod(d.position.y, 128.0f);
        EXPECT_TRUE(lx >= d.radius && lx <= 128 - d.radius && lz >= d.radius && lz <= 128 - d.radius);
        EXPECT_EQ(world->biomes->SampleVisible(d.position, &*world->mountains), BiomeType::Earth);
        EXPECT_FALSE(world->mountains->BlocksMovement(d.position));
        for (size_t j = 0; j < i; ++j)
            EXPECT_GE(WorldCoordUtils::WrapDistance(d.position, details[j].position, 1024),
                      d.radius + details[j].radius);
    }
    // Searching backwards from position 0 can only match at the start, so this is a prefix test.
    EXPECT_EQ(details[0].stableId.rfind("12345:rock-id:", 0), 0u);
    EXPECT_EQ(details[0].radius, 3);
    EXPECT_EQ(details.back().radius, 4);  // a set footprint wins over the template's
    auto again = Place(catalog);
    ASSERT_EQ(again.size(), details.size());
    for (size_t i = 0; i < details.size(); ++i) EXPECT_EQ(again[i].stableId, details[i].stableId);
}

TEST(WorldDetailPlacer, SkippedVariantsKeepTheIndexOfLaterOnes) {
    // Neither a count of 0 nor a template that fails to load yields a detail, yet each uses up
    // index 0. The tree stays at index 1 in both worlds and must land on the same spots.
    auto withEmpty = Place(Catalog({{"", "rock", 0, 0}, {"", "tree", 6, 0}}));
    auto withMissing = Place(Catalog({{"", "missing", 5, 0}, {"", "tree", 6, 0}}));
    auto moved = Place(Catalog({{"", "tree", 6, 0}}));
    ASSERT_FALSE(withEmpty.empty());
    ASSERT_EQ(withEmpty.size(), withMissing.size());
    for (size_t i = 0; i < withEmpty.size(); ++i) EXPECT_EQ(withEmpty[i].position, withMissing[i].position);
    EXPECT_NE(moved[0].position, withEmpty[0].position);         // moving a variant changes its index and its details
    EXPECT_TRUE(Place(Catalog({{"", "rock", 5, 65}})).empty());  // wider than half a chunk never fits
}

TEST(WorldDetailPlacer, StoryDetailsKeepClearOfEveryProceduralSpot) {
    auto catalog = Catalog({{"", "rock", 8, 0}});
    auto story = Catalog({{"artifact", "tree", 3, 0}, {"memorial", "rock", 1, 0}});
    auto details = Place(catalog, &story);
    int artifacts = 0, memorials = 0;
    for (const auto& d : details) artifacts += d.storyKind == "artifact", memorials += d.storyKind == "memorial";
    EXPECT_EQ(artifacts, 3);
    EXPECT_EQ(memorials, 1);
    EXPECT_EQ(details.back().stableId.rfind("12345:rock-id:0", 0), 0u);

    auto world = GeneratedWorld::Build({WorldConfig{}});
    // The four story details come last: three artifacts, then the memorial. They are cut from the
    // list given to the chunk generator, so it can't steer round them itself, and the clearance
    // checked below must already come from where they were placed.
    std::vector<PlacedDetail> plain(details.begin(), details.end() - 4);
    for (int tier = 1; tier <= 3; ++tier) {
        ChunkGenerator::Inputs inputs{
            world->config, *world->density, *world->mountains, &world->zones, &*world->walls, &plain, tier};
        // 8 by 8 chunks of 128 units cover the whole world of 1024.
        for (int x = 0; x < 8; ++x) {
            for (int z = 0; z < 8; ++z) {
                ChunkData chunk = ChunkGenerator::Generate(inputs, {x, z}, nullptr, nullptr, nullptr);
                // Spot centres are local to their chunk, so the chunk's corner is added first.
                // Chunk (2, 1) adds (256, 128).
                for (const auto& spot : chunk.spots())
                    for (auto it = details.end() - 4; it != details.end(); ++it)
                        EXPECT_GE(WorldCoordUtils::WrapDistance(spot->localCenter + Vec2(x * 128, z * 128),
                                                                it->position, 1024),
                                  spot->radius + it->radius);
            }
        }
    }
    // Story additions count for overlaps only when asked for.
    std::vector<PlacedDetail> artifact{{{100, 100}, 0, nullptr, 5, "", "artifact"}};
    // The centres are 2 apart and the radii add up to 6, so the circles overlap. Only the last
    // argument decides whether the artifact counts.
    EXPECT_FALSE(WorldDetailPlacer::OverlapsAny({102, 100}, 1, &artifact, 1024, false));
    EXPECT_TRUE(WorldDetailPlacer::OverlapsAny({102, 100}, 1, &artifact, 1024, true));
    // The flag doesn't cover this kind: it blocks even when the argument is false.
    artifact[0].storyKind = "wreck";
    EXPECT_TRUE(WorldDetailPlacer::OverlapsAny({102, 100}, 1, &artifact, 1024, false));
}
