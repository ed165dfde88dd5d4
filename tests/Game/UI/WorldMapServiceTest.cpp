/*
 * Checks the world map service against the generated world it draws from: texture pixels are
 * compared with fresh samples of the same fields, and radar lists with the points the chunk
 * generator makes. One world is built for the whole suite and shared, while each test makes its
 * own services. A setup carries pointers into that world and the fixture, so both must outlive the
 * service. Tests then add a zone catalog, a save folder or a streaming object to the same base
 * setup and check how the answers change.
 */
#include <gtest/gtest.h>

#include <set>

#include "../../Engine/Scene/SceneFixture.h"
#include "Engine/Scene/SceneObject.h"
#include "Game/Chunks/ChunkStreamingService.h"
#include "Game/Chunks/WorldSaveService.h"
#include "Game/UI/WorldMapService.h"
#include "Game/WorldGen/ChunkGenerator.h"
#include "Game/WorldGen/GeneratedWorld.h"
#include "Game/WorldGen/WorldCoordUtils.h"
#include "Game/WorldGen/WorldMapPicture.h"
#include "Game/WorldGen/ZoneCatalog.h"
#include "LogGuard.h"
#include "TempFolder.h"

namespace {

class MapService : public SceneTest {
protected:
    static void SetUpTestSuite() {
        WorldConfig config;
        // The pixel loops and byte offsets below are written for 128, so they have to change
        // together with this value.
        config.worldMapTextureResolution = 128;
        // The world is static and shared, so tests treat it as read-only; the one that needs
        // another resolution changes a copy of the config.
        world = GeneratedWorld::Build({config});
    }
    // Frees the world with the suite instead of leaving it to static destruction at program exit.
    static void TearDownTestSuite() { world.reset(); }

    // The default argument is evaluated on each call, so it follows the current world. The zone
    // catalog and save service are left unset for tests to fill in.
    WorldMapServiceSetup Setup(const WorldConfig* config = &world->config) const {
        WorldMapServiceSetup setup;
        setup.config = config;
        setup.biomeField = &*world->biomes;
        setup.mountainField = &*world->mountains;
        setup.densityField = &*world->density;
        setup.zones = &zones;
        setup.zoneWallField = &*world->walls;
        setup.worldDetails = &world->details;
        return setup;
    }
    // The points of every chunk, at their logical positions, as the generator makes them.
    std::vector<std::pair<Vec2, int>> AllPoints() const {
        std::vector<std::pair<Vec2, int>> points;
        const WorldConfig& c = world->config;
        ChunkGenerator::Inputs inputs{c,    *world->density, *world->mountains, &zones, nullptr, &world->details, 3,
                                      false};
        for (int z = 0; z < c.worldSizeInChunks; ++z)
            for (int x = 0; x < c.worldSizeInChunks; ++x) {
                // A fresh state for each chunk means that nothing is harvested and no regeneration
                // has happened, so the points are purely those the generator makes.
                ChunkMutableState state;
                ChunkData data = ChunkGenerator::Generate(inputs, {x, z}, &state.spotRegenCounter, &state.spotPositions,
                                                          &state.spotCategories);
                // Adding the chunk index times the chunk size turns a local position into a world
                // one: with chunks 64 wide, local (10, 5) in chunk (2, 1) is (138, 69). The wrap
                // brings a point past the world's edge in on the opposite side.
                for (const auto& p : data.resourcePoints())
                    points.push_back(
                        {WorldCoordUtils::Wrap(p.localPosition + Vec2(x, z) * float(c.chunkSize), float(c.WorldSize())),
                         p.id});
            }
        return points;
    }

    static inline std::unique_ptr<GeneratedWorld> world;
    // New and empty for each test. Setup passes its address, so a test fills it before it builds
    // the service.
    std::vector<PlacedZone> zones;
};

}  // namespace

TEST_F(MapService, TheTextureIsOneOpaqueSampleOfTheFieldsPerPixelWithNorthAtTheTop) {
    WorldMapService service(Setup());
    const Texture& texture = service.WorldTexture();
    ASSERT_EQ(texture.Width(), 128);
    EXPECT_EQ(texture.wrap, TextureWrap::Repeat);
    EXPECT_EQ(&texture, &service.WorldTexture());  // built once

    // The stored bytes of the fixed colours, and every pixel is one of them.
    auto bytes = [](Color c) {
        return std::array<int, 3>{WorldMapService::ToByte(c.r), WorldMapService::ToByte(c.g),
                                  WorldMapService::ToByte(c.b)};
    };
    // Written as plain numbers on purpose of the check: the pixel loop below calls BiomeColor
    // itself and would not notice a changed palette.
    EXPECT_EQ(bytes(WorldMapService::BiomeColor(BiomeType::Earth)), (std::array<int, 3>{173, 92, 12}));
    EXPECT_EQ(bytes(WorldMapService::BiomeColor(BiomeType::Desert)), (std::array<int, 3>{232, 194, 107}));
    EXPECT_EQ(bytes(WorldMapService::BiomeColor(BiomeType::Snow)), (std::array<int, 3>{187, 213, 243}));
    EXPECT_EQ(bytes(WorldMapService::BiomeColor(BiomeType::Lava)), (std::array<int, 3>{255, 122, 0}));
    EXPECT_EQ(bytes(WorldMapService::mountainColor), (std::array<int, 3>{117, 51, 26}));
    EXPECT_EQ(bytes(WorldMapService::snowMountainColor), (std::array<int, 3>{103, 117, 134}));

    // Sampled points: a mountain cell shows a mountain colour, anything else its visible biome; row 0 is the
    // southern edge, stored at the bottom of the texture.
    float size = float(world->config.WorldSize());
    int mountains = 0;
    // Steps of 9 and 7 check 15 rows by 19 columns, 285 pixels spread over the map instead of all
    // 16384.
    for (int r = 0; r < 128; r += 9)
        for (int c = 0; c < 128; c += 7) {
            // Half a pixel is added to sample at the pixel's centre. In a world 1024 wide, column
            // 7 gives 7.5 / 128 * 1024 = 60.
            Vec2 point{(c + 0.5f) / 128 * size, (r + 0.5f) / 128 * size};
            size_t at = WorldMapPicture::PixelIndex(c, r, 128);
            std::array<int, 3> got{texture.pixels[at], texture.pixels[at + 1], texture.pixels[at + 2]};
            EXPECT_EQ(texture.pixels[at + 3], 255);
            if (world->mountains->BlocksMovement(point)) {
                ++mountains;
                // Either mountain colour will do, as the test does not work out which mountains
                // are snowy.
                EXPECT_TRUE(got == bytes(WorldMapService::mountainColor) ||
                            got == bytes(WorldMapService::snowMountainColor));
            } else {
                EXPECT_EQ(got,
                          bytes(WorldMapService::BiomeColor(world->biomes->SampleVisible(point, &*world->mountains))))
                    << c << "," << r;
            }
        }
    // Makes sure the mountain branch ran at least once; otherwise its check could pass without
    // testing anything.
    EXPECT_GT(mountains, 0);
    // Row 0 is stored last, so its first byte comes after 127 full rows of 128 pixels with 4 bytes
    // each, at 65024.
    EXPECT_EQ(WorldMapPicture::PixelIndex(0, 0, 128), size_t(127) * 128 * 4);

    WorldConfig tiny = world->config;
    // Resolutions below 2 are raised to 2, so even a zero in the config gives a texture that can
    // be used.
    for (int resolution : {0, 1}) {
        tiny.worldMapTextureResolution = resolution;
        WorldMapService small(Setup(&tiny));
        EXPECT_EQ(small.WorldTexture().Width(), 2);
    }
    WorldMapService empty(WorldMapServiceSetup{});
    EXPECT_EQ(empty.WorldTexture().Width(), 512);  // no config: unfilled but usable
}

// The picture painted with the world is the texture, taken as it is; one of another size is painted again.
TEST_F(MapService, APicturePaintedAheadIsTheTextureWhenItsSizeFits) {
    // Painted from the same config and fields as the service uses, so the two pictures must agree
    // byte for byte.
    std::vector<uint8_t> painted =
        WorldMapPicture::Paint(world->config, *world->biomes, *world->mountains, &*world->walls);
    WorldMapService plain(Setup());
    EXPECT_EQ(plain.WorldTexture().pixels, painted);

    std::vector<uint8_t> marked = painted;
    marked[0] = 1;  // a byte no paint would give there, so that the texture shows which picture it holds
    WorldMapService ahead(Setup());
    // The picture is handed over before the texture is first asked for, because the texture is
    // built once and then kept.
    ahead.UsePaintedPicture(marked);
    EXPECT_EQ(ahead.WorldTexture().pixels, marked);

    WorldMapService wrongSize(Setup());
    // 16 bytes are a picture of 2 by 2 pixels, while a resolution of 128 needs 128 * 128 * 4 =
    // 65536, so the service paints its own.
    wrongSize.UsePaintedPicture(std::vector<uint8_t>(16, 1));
    EXPECT_EQ(wrongSize.WorldTexture().pixels, painted);
}

TEST_F(MapService, ZonesHiddenFromTheMapGetNoMarkerAndTheStoryTargetRaisesOnlyRealMoves) {
    // The catalog below describes only the first two. A zone without a definition still gets its
    // marker; only an explicit showOnMap = false removes one.
    zones = {{"Visible"}, {"Hidden"}, {"Unknown"}};
    ZoneCatalog catalog;
    ZoneDefinition visible, hidden;
    visible.id = "Visible";
    hidden.id = "Hidden";
    hidden.showOnMap = false;
    catalog.zoneTypes = std::vector<std::optional<ZoneDefinition>>{visible, hidden};
    WorldMapServiceSetup setup = Setup();
    setup.zoneCatalog = &catalog;
    WorldMapService service(setup);
    ASSERT_EQ(service.MarkerZones().size(), 2u);
    EXPECT_EQ(service.MarkerZones()[0]->id, "Visible");
    EXPECT_EQ(service.MarkerZones()[1]->id, "Unknown");

    int raised = 0;
    service.onMapMarkersChanged.Subscribe(nullptr, [&] { ++raised; });
    // There is no target yet, so clearing it changes nothing and raises nothing.
    service.SetStoryTarget(std::nullopt);
    EXPECT_EQ(raised, 0);
    service.SetStoryTarget(Vec2{100, 200});
    service.SetStoryTarget(Vec2{100, 200});
    EXPECT_EQ(raised, 1);
    // A hundredth of a unit already counts as a move, so the comparison must not treat nearby
    // points as equal.
    service.SetStoryTarget(Vec2{100.01f, 200});
    EXPECT_EQ(raised, 2);
    service.SetStoryTarget(std::nullopt);
    EXPECT_EQ(raised, 3);

    // No passage progression: every passage counts as closed.
    EXPECT_EQ(service.BlockedWallPassagePositions().size(), world->walls->Passages().size());
}

TEST_F(MapService, ARadarAcrossTheSeamListsEachVisiblePointInsideItOnceAndHarvestedOnesNotAtAll) {
    WorldMapService service(Setup());
    float size = float(world->config.WorldSize());
    // From (10, 10) a radius of 200 reaches 190 units past the edge on both axes, so part of the
    // circle lies at the far end of the map.
    Vec2 corner{10, 10};
    const float radius = 200;
    auto listed = service.GetActiveSpots({{corner, radius}, {corner, radius}});  // two overlapping radars
    std::set<int> ids;
    bool farSide = false;
    for (const auto& spot : listed) {
        // Both radars cover the same points, so without merging by id every one would be listed
        // twice.
        EXPECT_TRUE(ids.insert(spot.id).second) << "listed twice";
        // The wrapped difference is the short way round; a plain subtraction would put points
        // beyond the seam almost a whole world away.
        Vec2 d = WorldCoordUtils::WrapDelta(spot.worldPos, corner, size);
        EXPECT_LE(glm::dot(d, d), radius * radius);
        farSide |= spot.worldPos.x > size / 2 || spot.worldPos.y > size / 2;
    }
    ASSERT_FALSE(listed.empty());
    EXPECT_TRUE(farSide);  // points beyond the seam are found
    // Counted separately over all chunks, so that an equal total also rules out points the radar
    // missed.
    size_t expected = 0;
    for (auto [position, id] : AllPoints()) {
        Vec2 d = WorldCoordUtils::WrapDelta(position, corner, size);
        if (glm::dot(d, d) <= radius * radius) ++expected;
    }
    EXPECT_EQ(listed.size(), expected);  // procedural points are all of the first tiers, so every one shows

    // A point harvested in a saved chunk is left out; the cache reads the save once.
    TempFolder folder;
    WorldSaveService saves({"player", false, folder.path, "1"});
    const auto& first = listed.front();
    // The cast cuts off the fraction, which gives the right chunk only for coordinates of zero or
    // more.
    ChunkCoord coord{int(first.worldPos.x / world->config.chunkSize), int(first.worldPos.y / world->config.chunkSize)};
    ChunkMutableState state;
    // Takes the generator's output apart from the state to be saved, so that the save differs from
    // a fresh chunk only in its harvested ids.
    ChunkMutableState generated;
    ChunkGenerator::Inputs inputs{
        world->config, *world->density, *world->mountains, &zones, nullptr, &world->details, 3, false};
    ChunkData data = ChunkGenerator::Generate(inputs, coord, &generated.spotRegenCounter, &generated.spotPositions,
                                              &generated.spotCategories);
    // All points of the chunk are marked, which lets the check below go by chunk instead of by
    // single id.
    for (const auto& p : data.resourcePoints()) state.harvestedResourceIds.insert(p.id);
    ASSERT_TRUE(saves.SaveChunk(coord, state).Ok());
    WorldMapServiceSetup setup = Setup();
    setup.worldSaveService = &saves;
    WorldMapService saved(setup);
    for (const auto& spot : saved.GetActiveSpots(corner, radius))
        EXPECT_FALSE(int(spot.worldPos.x / world->config.chunkSize) == coord.x &&
                     int(spot.worldPos.y / world->config.chunkSize) == coord.z);
    EXPECT_TRUE(service.GetActiveEnemyMarkers(corner, radius).empty());  // no streaming: no enemies
    // Across the seam, size - 5 and 5 are 10 apart. A distance equal to the radius is inside,
    // while 9.9 falls just short.
    EXPECT_TRUE(WorldMapService::IsWithinAnyRadar({size - 5, 5}, {{{5, 5}, 10}}, size));
    EXPECT_FALSE(WorldMapService::IsWithinAnyRadar({size - 5, 5}, {{{5, 5}, 9.9f}}, size));
}

TEST_F(MapService, TheDotIsOpaqueWithinFifteenPixelsOfItsCentreAndClearFromSixteen) {
    const Texture& dot = MapMarkerStyle::DotSprite();
    ASSERT_EQ(dot.Width(), 32);
    for (int j = 0; j < 32; ++j)
        for (int i = 0; i < 32; ++i) {
            // The centre of 32 pixels lies between numbers 15 and 16, hence 15.5. Pixel (15, 15)
            // is about 0.7 away and opaque; the corner (0, 0) is about 21.9 away and clear.
            float d = std::hypot(i - 15.5f, j - 15.5f);
            int alpha = dot.pixels[(size_t(j) * 32 + i) * 4 + 3];
            if (d <= 15) {
                // Distances between 15 and 16 are left unchecked, so the rim is free to blend.
                EXPECT_EQ(alpha, 255);
            } else if (d >= 16) {
                EXPECT_EQ(alpha, 0);
            }
        }
}

TEST_F(MapService, AStreamingServiceThatGoesFirstLeavesTheMapServiceSafeToQueryAndDispose) {
    WorldMapService service(Setup());
    SceneObject* streamingObject = SceneObject::Create("ChunkStreaming");
    service.SetChunkStreaming(&streamingObject->AddComponent<ChunkStreamingService>());
    SceneObject::Destroy(streamingObject);
    // The frame lets the destruction take effect, so the queries below run with the streaming
    // component gone.
    Frames(1);
    EXPECT_FALSE(service.GetActiveSpots(Vec2{10, 10}, 50).empty());  // read from generated chunks instead
    EXPECT_TRUE(service.GetActiveEnemyMarkers(Vec2{10, 10}, 50).empty());
    service.Dispose();
}
