// The shipped balance documents load, pass every rule and place on the default world, and the world they give is
// pinned: a change here changes every player's saved site ids.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <set>

#include "Engine/Assets/AssetPaths.h"
#include "Engine/Scene/SceneFixture.h"
#include "Engine/Scene/SceneObject.h"
#include "Game/Chunks/DetailTemplates.h"
#include "Game/Chunks/WorldHeadStart.h"
#include "Game/Movement/DravikRespawnRoutes.h"
#include "Game/Progression/ProgressionServices.h"
#include "Game/WorldGen/ChunkGenerator.h"
#include "Game/WorldGen/GeneratedWorld.h"
#include "Game/WorldGen/WorldConfigJsonLoader.h"
#include "Game/WorldGen/WorldMapPicture.h"
#include "GameCore/GameConfig.h"
#include "TempFolder.h"

namespace {

// The nearest assets folder holding the balance documents, from the test program's folder upward: the baked copy
// in the build folder first, else the sources.
std::filesystem::path AssetsFolder() {
    auto folder = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    for (; !folder.empty() && folder != folder.root_path(); folder = folder.parent_path())
        if (std::filesystem::exists(folder / "assets/Balance/Dravik/FixedWorldBalance.json")) return folder / "assets";
    return "assets";
}

struct Shipped {
    FolderBalanceResources resources{AssetsFolder()};
    std::optional<WorldConfig> config;
    std::optional<ZoneCatalog> zones;
    std::optional<DravikFixedWorldBalance> balance;

    Shipped() {
        config = WorldConfigJsonLoader().LoadOrDefault(resources, Path("WorldConfig"), std::nullopt);
        zones = ZoneCatalogJsonLoader().LoadOrDefault(resources, Path("ZoneCatalog"), std::nullopt,
                                                      [](const ZoneCatalog* c) { return c && !c->zoneTypes->empty(); });
        balance = DravikFixedWorldBalanceJsonLoader().LoadOrDefault(resources, Path("FixedWorldBalance"), std::nullopt);
    }

    static std::string Path(const char* name) { return GameConfigExtensions::BalancePath(nullptr, name); }

    std::unique_ptr<GeneratedWorld> Build(int seed, const WorldDetailCatalog* details = nullptr,
                                          const WorldDetailCatalog* story = nullptr) {
        WorldConfig c = *config;
        c.worldSeed = seed;
        return GeneratedWorld::Build({c, &*zones, std::make_shared<DravikFixedWorldBalance>(*balance), details, story,
                                      details || story ? DetailTemplateLoader(DetailTemplates::Load) : nullptr});
    }
};

struct Digest {
    uint32_t h = 0x811C9DC5u;
    void Add(uint32_t v) {
        for (int i = 0; i < 4; ++i) h = (h ^ ((v >> (8 * i)) & 0xFF)) * 16777619u;
    }
    void Add(float f) {
        uint32_t bits;
        std::memcpy(&bits, &f, 4);
        Add(bits);
    }
    void Add(Vec2 v) { Add(v.x), Add(v.y); }
};

uint32_t TerrainDigest(const GeneratedWorld& world) {
    Digest d;
    for (int gz = 0; gz < 128; ++gz)
        for (int gx = 0; gx < 128; ++gx) {
            d.Add(static_cast<uint32_t>(world.mountains->IsMountain(gx, gz)));
            d.Add(static_cast<uint32_t>(world.biomes->VisibleCorner(gx, gz, 8, *world.mountains)));
        }
    return d.h;
}

uint32_t LayoutDigest(const GeneratedWorld& world) {
    Digest d;
    for (const auto& zone : world.zones) d.Add(zone.position);
    for (const auto& [id, site] : world.layout->Sites()) {
        d.Add(static_cast<uint32_t>(id));
        d.Add(static_cast<uint32_t>(site->type));
        d.Add(site->localCenter);
        for (const auto& point : site->points) d.Add(static_cast<uint32_t>(point.id)), d.Add(point.localPosition);
        for (const auto& spawn : site->enemySpawns) d.Add(static_cast<uint32_t>(spawn.fixedLevel));
    }
    return d.h;
}

}  // namespace

TEST(ShippedWorld, TheDocumentsLoadValidateAndPlaceEveryZoneAndSite) {
    Shipped shipped;
    ASSERT_TRUE(shipped.config && shipped.zones && shipped.balance);
    EXPECT_EQ(shipped.config->worldSeed, 12345);
    EXPECT_EQ(shipped.config->biomeMovementModifiers.size(), 4u);
    auto start = std::chrono::steady_clock::now();
    auto world = shipped.Build(shipped.config->worldSeed);
    auto ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    RecordProperty("generationMilliseconds", static_cast<int>(ms));

    ASSERT_EQ(world->zones.size(), 15u);
    EXPECT_EQ(world->zones[0].id, "MainOutpost");
    EXPECT_EQ(world->zones[0].position, Vec2(512, 512));
    for (const auto& boss : *shipped.balance->bosses) {
        std::string lair = "WorldBossLair" + std::to_string(std::stoi(boss.bossId.substr(11)));
        const PlacedZone* zone = WorldZonePlacer::Find(&world->zones, lair);
        ASSERT_TRUE(zone) << lair;
        EXPECT_EQ(world->walls->RegionAt(zone->position), boss.region) << lair;
    }
    std::set<DravikRegion> bossRegions;
    for (const auto& boss : *shipped.balance->bosses) bossRegions.insert(boss.region);
    EXPECT_EQ(bossRegions.size(), 4u);

    const auto& sites = world->layout->Sites();
    int budget = 0;
    for (const auto& region : *shipped.balance->regions) budget += region.siteBudget;
    EXPECT_EQ(static_cast<int>(sites.size()), budget);
    EXPECT_GE(sites.size(), 300u);
    EXPECT_LT(sites.size(), 900u);
    for (const auto& [id, site] : sites) {
        EXPECT_LE(site->enemySpawns.size(), 2u);
        for (const auto& spawn : site->enemySpawns) ASSERT_TRUE(spawn.fixedEncounter);
    }
    // The second gate opens with the configured inner drill tier.
    EXPECT_EQ(world->walls->Passages()[0].requiredDrillTier, shipped.config->innerWallPassageRequiredDrillTier);
}

TEST(ShippedWorld, TheSameSeedGivesTheSameWorldAndItIsPinned) {
    Shipped shipped;
    auto first = shipped.Build(12345);
    auto second = shipped.Build(12345);
    EXPECT_EQ(TerrainDigest(*first), TerrainDigest(*second));
    EXPECT_EQ(LayoutDigest(*first), LayoutDigest(*second));
    EXPECT_EQ(TerrainDigest(*first), 1137323655u);
    EXPECT_EQ(LayoutDigest(*first), 2024803972u);
    // A few field samples pinned on their own, so that a change shows where it lies.
    EXPECT_EQ(first->mountains->IsMountain(10, 20), true);
    EXPECT_EQ(first->biomes->Sample({100, 500}), BiomeType::Desert);
}

TEST(ShippedWorld, ChunksHandOutTheirSitesAndEveryGenerationMovesTheIds) {
    Shipped shipped;
    auto world = shipped.Build(12345);
    ResourceDensityField density(world->config, *world->biomes);
    ChunkGenerator::Inputs inputs{world->config, density,        *world->mountains,
                                  &world->zones, &*world->walls, &world->details};
    size_t total = 0;
    for (int x = 0; x < 8; ++x) {
        for (int z = 0; z < 8; ++z) {
            std::map<int, Vec2> positions;
            std::map<int, SpotCategory> categories;
            ChunkData chunk = ChunkGenerator::Generate(inputs, {x, z}, nullptr, &positions, &categories);
            total += chunk.spots().size();
            EXPECT_EQ(positions.size(), chunk.spots().size());
            for (const auto& point : chunk.resourcePoints()) {
                EXPECT_GE(point.localPosition.x, 0);
                EXPECT_LT(point.localPosition.x, 128);
            }
        }
    }
    EXPECT_EQ(total, world->layout->Sites().size());
    ChunkData withPassage = ChunkGenerator::Generate(inputs, {4, 5}, nullptr, nullptr, nullptr);
    ASSERT_EQ(withPassage.wallPassages().size(), 1u);  // passage 0 at (512, 700)
    EXPECT_EQ(withPassage.wallPassages()[0].localPosition, Vec2(0, 60));
}

namespace {

// The detail templates load from the baked assets, so these tests need a scene and the asset folder.
class ShippedDetails : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        previous = AssetPaths::Root();
        AssetPaths::SetRoot(DRAVIK_BAKED_ASSETS);
    }
    void TearDown() override {
        AssetPaths::SetRoot(previous);
        SceneTest::TearDown();
    }
    std::string previous;
};

}  // namespace

// Placement drops an instance without a word when it finds no room, so the shipped story details are counted here:
// the quests need three wrecks, three artifacts and a memorial, and the vehicle must be able to drive to each.
TEST_F(ShippedDetails, TheStoryDetailsArePlacedInFullAndEachCanBeReachedFromTheCentre) {
    auto details = WorldDetailCatalog::Load(WorldDetailPlacer::CatalogAddress);
    auto story = WorldDetailCatalog::Load(WorldDetailPlacer::StoryCatalogAddress);
    ASSERT_TRUE(details && story && story->biomes);
    std::set<std::string> templates;
    size_t variants = 0;
    for (const auto& entry : *story->biomes)
        for (const auto& variant : entry->variants) {
            ++variants;
            templates.insert(variant.templateAddress);
        }
    EXPECT_EQ(templates.size(), variants) << "every story variant has its own template";

    Shipped shipped;
    auto world = shipped.Build(shipped.config->worldSeed, &*details, &*story);
    auto& gates = SceneObject::Create("Gates")->AddComponent<WallPassageProgressionService>();
    gates.Init(std::vector<int>{});
    for (const auto& passage : world->walls->Passages()) gates.RegisterOpened(passage.id);
    DravikRespawnRoutes routes(world->config, &*world->mountains, &*world->lava, &*world->walls);
    const Vec2 centre = WorldZonePlacer::WorldCenter(world->config), unreachable{-1, -1};

    std::map<std::string, int> placed;
    for (const auto& detail : world->details) {
        if (detail.storyKind.empty()) continue;
        ++placed[detail.storyKind];
        EXPECT_EQ(routes.Select(detail.position, std::vector<Vec2>{centre}, &gates, unreachable), centre)
            << detail.stableId << " at " << detail.position.x << ", " << detail.position.y;
    }
    EXPECT_GE(placed["wreck"], 3);
    EXPECT_GE(placed["artifact"], 3);
    EXPECT_GE(placed["memorial"], 1);
    // Every instance the catalog asks for finds room.
    int asked = 0;
    for (const auto& entry : *story->biomes)
        for (const auto& variant : entry->variants) asked += variant.count;
    EXPECT_EQ(placed["wreck"] + placed["artifact"] + placed["memorial"], asked);
}

namespace {

// Every site as the chunks hand it out in the world as played (details placed first, so the sites keep clear of
// them): chunk, id, world position, kind, category, resource, region, latency, and each point and guard.
uint32_t PlayedLayoutDigest(const GeneratedWorld& world) {
    Digest d;
    for (const auto& zone : world.zones) d.Add(zone.position);
    for (const auto& detail : world.details) d.Add(detail.position);
    const int chunks = world.config.worldSizeInChunks;
    for (int x = 0; x < chunks; ++x)
        for (int z = 0; z < chunks; ++z)
            for (const auto& site : world.layout->Chunk({x, z}, nullptr)) {
                d.Add(static_cast<uint32_t>(x)), d.Add(static_cast<uint32_t>(z));
                d.Add(static_cast<uint32_t>(site->id));
                d.Add(site->localCenter);
                for (char c : site->fixedClassId.value_or("")) d.Add(static_cast<uint32_t>(c));
                d.Add(static_cast<uint32_t>(site->category)), d.Add(static_cast<uint32_t>(site->type));
                d.Add(static_cast<uint32_t>(site->region));
                d.Add(static_cast<uint32_t>(site->requiresSecondRegionOpened));
                for (const auto& point : site->points) {
                    d.Add(static_cast<uint32_t>(point.id)), d.Add(point.localPosition);
                    d.Add(static_cast<uint32_t>(point.type)), d.Add(static_cast<uint32_t>(point.placementTier));
                }
                for (const auto& spawn : site->enemySpawns) {
                    d.Add(static_cast<uint32_t>(spawn.id)), d.Add(spawn.localPosition);
                    d.Add(static_cast<uint32_t>(spawn.fixedLevel));
                    for (char c : spawn.fixedEncounter ? spawn.fixedEncounter->id : "") d.Add(static_cast<uint32_t>(c));
                }
            }
    return d.h;
}

}  // namespace

// Saves name sites by id, so the layout that the game builds (with its biome and story details) must never move.
// A deliberate change to the world content changes these figures, and every saved world with them.
TEST_F(ShippedDetails, TheWorldAsPlayedIsPinnedBecauseSavesReferToItsSiteIds) {
    auto details = WorldDetailCatalog::Load(WorldDetailPlacer::CatalogAddress);
    auto story = WorldDetailCatalog::Load(WorldDetailPlacer::StoryCatalogAddress);
    ASSERT_TRUE(details && story);
    Shipped shipped;
    auto world = shipped.Build(shipped.config->worldSeed, &*details, &*story);
    EXPECT_EQ(PlayedLayoutDigest(*world),
              PlayedLayoutDigest(*shipped.Build(shipped.config->worldSeed, &*details, &*story)));

    const auto& sites = world->layout->Sites();
    std::map<DravikRegion, int> perRegion;
    for (const auto& [id, site] : sites) ++perRegion[site->region];
    EXPECT_EQ(sites.size(), 341u);
    EXPECT_EQ(perRegion[DravikRegion::First], 68);
    EXPECT_EQ(perRegion[DravikRegion::Second], 128);
    EXPECT_EQ(perRegion[DravikRegion::Ice], 76);
    EXPECT_EQ(perRegion[DravikRegion::Sand], 69);
    // The first and last sites spelled out, so that a change shows where it begins.
    auto worldPosition = [&](const SpotData& site) {  // sites keep chunk-local centres
        for (int x = 0; x < 8; ++x)
            for (int z = 0; z < 8; ++z)
                for (const auto& s : world->layout->Chunk({x, z}, nullptr))
                    if (s->id == site.id) return Vec2(x * 128.0f, z * 128.0f) + site.localCenter;
        return Vec2(-1, -1);
    };
    const SpotData& first = *sites.begin()->second;
    const SpotData& last = *sites.rbegin()->second;
    EXPECT_EQ(first.id, 0);
    EXPECT_EQ(first.fixedClassId.value_or(""), "C_first_volcanite");
    EXPECT_EQ(worldPosition(first), Vec2(668, 420));
    EXPECT_EQ(last.id, 340);
    EXPECT_EQ(last.fixedClassId.value_or(""), "L13+L12");
    EXPECT_EQ(worldPosition(last), Vec2(68, 572));
    EXPECT_EQ(PlayedLayoutDigest(*world), 4182144913u);
}

// The session takes the world that the start-up began generating on a worker; it must be the world as played, with
// the same details (their templates loaded beforehand on this thread), and it is handed out once, for its own seed.
TEST_F(ShippedDetails, TheWorldBegunAheadOfTheSessionIsTheWorldAsPlayed) {
    auto details = WorldDetailCatalog::Load(WorldDetailPlacer::CatalogAddress);
    auto story = WorldDetailCatalog::Load(WorldDetailPlacer::StoryCatalogAddress);
    ASSERT_TRUE(details && story);
    Shipped shipped;
    auto inPlace = shipped.Build(shipped.config->worldSeed, &*details, &*story);

    auto headStart = WorldHeadStart::Begin(shipped.resources, nullptr);
    ASSERT_TRUE(headStart);
    auto ahead = headStart->Take(*shipped.config);
    ASSERT_TRUE(ahead);
    EXPECT_EQ(PlayedLayoutDigest(*ahead), 4182144913u);
    EXPECT_EQ(TerrainDigest(*ahead), TerrainDigest(*inPlace));
    ASSERT_EQ(ahead->details.size(), inPlace->details.size());
    for (size_t i = 0; i < ahead->details.size(); ++i) {
        EXPECT_EQ(ahead->details[i].stableId, inPlace->details[i].stableId);
        EXPECT_EQ(ahead->details[i].radius, inPlace->details[i].radius);
    }
    EXPECT_EQ(ahead->mapPicture,
              WorldMapPicture::Paint(inPlace->config, *inPlace->biomes, *inPlace->mountains, &*inPlace->walls))
        << "the map painted with the world is the map of the world as played";
    EXPECT_FALSE(headStart->Take(*shipped.config)) << "a second session generates its own";

    WorldConfig other = *shipped.config;
    other.worldSeed += 1;
    EXPECT_FALSE(WorldHeadStart::Begin(shipped.resources, nullptr)->Take(other)) << "another seed is another world";

    TempFolder empty;
    FolderBalanceResources nothing{empty.path};
    EXPECT_FALSE(WorldHeadStart::Begin(nothing, nullptr)) << "without the documents the session reports them";
}
