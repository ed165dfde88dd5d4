#include <gtest/gtest.h>

#include <set>

#include "Engine/Assets/AssetPaths.h"
#include "Engine/Assets/AssetStore.h"
#include "Engine/Render/Material.h"
#include "Engine/Scene/Scene.h"
#include "Engine/Scene/SceneObject.h"
#include "Game/WorldGen/GeneratedWorld.h"
#include "Game/WorldGen/TileTerrainBuilder.h"
#include "Game/WorldGen/WorldConfig.h"

namespace {

// Points the asset store at the baked assets while it lives, and back again also when an assertion ends the test.
struct BakedAssetRoot {
    std::filesystem::path previous = AssetPaths::Root();
    BakedAssetRoot() { AssetPaths::SetRoot(DRAVIK_BAKED_ASSETS); }
    ~BakedAssetRoot() { AssetPaths::SetRoot(previous); }
    BakedAssetRoot(const BakedAssetRoot&) = delete;
    BakedAssetRoot& operator=(const BakedAssetRoot&) = delete;
};

// Tile sets made in the test: each shape a small box, each set its own material, so that the result's material
// list shows which sets were used.
struct FakeVisuals {
    std::shared_ptr<const Mesh> tile = std::make_shared<Mesh>(Mesh::Box(Vec3(1, 0.1f, 1)));
    std::shared_ptr<const Mesh> rock = std::make_shared<Mesh>(Mesh::Box(Vec3(0.2f)));
    std::map<std::string, std::shared_ptr<const Material>> materials;

    std::shared_ptr<const TerrainTileSet> Set(const std::string& name) {
        auto set = std::make_shared<TerrainTileSet>();
        materials[name] = std::make_shared<Material>();
        for (auto& tile : set->tiles) tile = TerrainTileTemplate{this->tile, materials[name]};
        return set;
    }

    std::shared_ptr<WorldVisualConfig> All() {
        auto visual = std::make_shared<WorldVisualConfig>();
        visual->groundTilePreset = Set("ground");
        visual->mountainTilePreset = Set("mountain");
        visual->snowMountainTilePreset = Set("snowMountain");
        visual->desertTilePreset = Set("desert");
        visual->snowTilePreset = Set("snow");
        visual->lavaTilePreset = Set("lava");
        visual->edgeRockVariants = {{rock, 1}};
        return visual;
    }

    bool Uses(const std::vector<std::shared_ptr<const Material>>& list, const std::string& name) const {
        return std::find(list.begin(), list.end(), materials.at(name)) != list.end();
    }
};

struct World {
    std::unique_ptr<GeneratedWorld> world = GeneratedWorld::Build({WorldConfig{}});

    TileTerrainBuilder::Result Build(const WorldConfig& config, ChunkCoord chunk) const {
        Vec2 origin{static_cast<float>(chunk.x * config.chunkSize), static_cast<float>(chunk.z * config.chunkSize)};
        return TileTerrainBuilder::Build(config, *world->biomes, *world->mountains, &*world->walls, origin);
    }
};

std::vector<Vec3> Positions(const Mesh* mesh) { return mesh ? mesh->positions : std::vector<Vec3>{}; }

}  // namespace

TEST(TileTerrain, AChunkIsFloorEverywhereAndRebuildsIdentically) {
    World world;
    FakeVisuals fake;
    WorldConfig config = world.world->config;
    config.visual = fake.All();
    auto first = world.Build(config, {3, 5});
    auto again = world.Build(config, {3, 5});
    ASSERT_TRUE(first.groundMesh);
    EXPECT_EQ(first.groundMesh->name, "TileTerrain_Combined");
    EXPECT_EQ(first.groundMaterials.front(), fake.materials["ground"]);
    // 16 x 16 floor tiles at least, each a box of 12 triangles.
    EXPECT_GE(first.groundMesh->TriangleCount(), 256 * 12);
    EXPECT_EQ(Positions(first.groundMesh.get()), Positions(again.groundMesh.get()));
    EXPECT_EQ(Positions(first.overlayMesh.get()), Positions(again.overlayMesh.get()));
    EXPECT_EQ(first.groundMesh->SubMeshCount(), static_cast<int>(first.groundMaterials.size()));
}

TEST(TileTerrain, MountainsNextToSnowFallBackToPlainMountainTilesWithoutASnowSet) {
    World world;
    FakeVisuals fake;
    WorldConfig config = world.world->config;
    config.visual = fake.All();
    // Look for a chunk whose mountains touch snow.
    std::optional<ChunkCoord> snowy;
    for (int z = 0; z < config.worldSizeInChunks && !snowy; ++z)
        for (int x = 0; x < config.worldSizeInChunks && !snowy; ++x)
            if (fake.Uses(world.Build(config, {x, z}).groundMaterials, "snowMountain")) snowy = ChunkCoord{x, z};
    ASSERT_TRUE(snowy) << "the default world has snowy mountains";

    auto withSet = world.Build(config, *snowy);
    auto visual = fake.All();
    visual->snowMountainTilePreset = nullptr;
    config.visual = visual;
    auto without = world.Build(config, *snowy);
    EXPECT_FALSE(fake.Uses(without.groundMaterials, "snowMountain"));
    EXPECT_TRUE(fake.Uses(without.groundMaterials, "mountain"));
    EXPECT_EQ(withSet.groundMesh->TriangleCount(), without.groundMesh->TriangleCount());
}

TEST(TileTerrain, EdgeRocksSitAtTheEmptyBorderCornersAndDependOnlyOnTheWorldTile) {
    FakeVisuals fake;
    WorldConfig config;
    config.visual = fake.All();
    config.edgeRockJitter = 0;  // every rock exactly at its anchor's pull
    auto rocksOf = [&](int code, int localGx, int localGz) {
        std::vector<TileTerrainBuilder::TilePlacement> list;
        TileTerrainBuilder::ScatterEdgeRocks(config, 40, 17, localGx, localGz, code, 8, 0, nullptr, list,
                                             TileTerrainBuilder::SnowRockSalt);
        return list;
    };

    // A tile filled only at its north-west corner gets rocks toward north-east and south-west.
    auto single = rocksOf(DualGrid::NorthWest, 0, 0);
    ASSERT_FALSE(single.empty());
    for (const auto& rock : single) {
        Vec3 p = Vec3(rock.transform[3]) / 8.0f - Vec3(0.5f, 0, 0.5f);
        bool northEast = std::abs(p.x - 0.325f) < 1e-4f && std::abs(p.z - 0.325f) < 1e-4f;
        bool southWest = std::abs(p.x + 0.325f) < 1e-4f && std::abs(p.z + 0.325f) < 1e-4f;
        EXPECT_TRUE(northEast || southWest) << p.x << ", " << p.z;
    }
    EXPECT_TRUE(rocksOf(15, 0, 0).empty());
    EXPECT_TRUE(rocksOf(0, 0, 0).empty());

    // The same world tile built from another chunk gives the same rocks, moved by the local offset.
    auto elsewhere = rocksOf(DualGrid::NorthWest, 5, 2);
    ASSERT_EQ(elsewhere.size(), single.size());
    for (size_t i = 0; i < single.size(); ++i) {
        Mat4 moved = single[i].transform;
        moved[3] += Vec4(5 * 8, 0, 2 * 8, 0);
        for (int col = 0; col < 4; ++col)
            for (int row = 0; row < 4; ++row) EXPECT_NEAR(elsewhere[i].transform[col][row], moved[col][row], 1e-4f);
    }

    // A minimum above the maximum is clamped to the maximum: exactly one rock on every partial tile.
    config.edgeRockMinCount = 2;
    config.edgeRockMaxCount = 1;
    for (int code = 1; code < 15; ++code) EXPECT_EQ(rocksOf(code, 0, 0).size(), 1u) << code;
}

TEST(TileTerrain, CombiningGroupsByMaterialInOrderOfFirstUse) {
    FakeVisuals fake;
    auto a = std::make_shared<Material>(), b = std::make_shared<Material>();
    std::vector<TileTerrainBuilder::TilePlacement> list{
        {fake.tile, b, Mat4(1)},
        {fake.tile, a, Math::TRS({8, 0, 0}, Quat(1, 0, 0, 0), Vec3(1))},
        {fake.tile, b, Math::TRS({0, 0, 8}, Quat(1, 0, 0, 0), Vec3(1))}};
    auto [mesh, materials] = TileTerrainBuilder::CombineByMaterial(list);
    ASSERT_TRUE(mesh);
    EXPECT_EQ(materials, (std::vector<std::shared_ptr<const Material>>{b, a}));
    ASSERT_EQ(mesh->SubMeshCount(), 2);
    EXPECT_EQ(mesh->Part(0).indexCount, 2 * fake.tile->indices.size());
    EXPECT_EQ(mesh->Part(1).indexCount, fake.tile->indices.size());

    auto [none, noMaterials] = TileTerrainBuilder::CombineByMaterial({});
    EXPECT_FALSE(none);
    EXPECT_TRUE(noMaterials.empty());
}

TEST(TileTerrain, ATileSetWithoutAShapeLeavesThoseTilesOut) {
    FakeVisuals fake;
    auto set = std::make_shared<TerrainTileSet>(*fake.Set("ground"));
    set->tiles[static_cast<size_t>(DualGrid::Shape::Edge)].reset();
    TileTerrainBuilder::TilePlacement placement;
    EXPECT_FALSE(TileTerrainBuilder::TryGetTilePlacement(set.get(), *DualGrid::ShapeOf(3), 0, 0, 8, 0, placement));
    EXPECT_FALSE(placement.mesh);
    EXPECT_FALSE(TileTerrainBuilder::TryGetTilePlacement(nullptr, *DualGrid::ShapeOf(15), 0, 0, 8, 0, placement));
    auto override = std::make_shared<Material>();
    set->materialOverride = override;
    ASSERT_TRUE(TileTerrainBuilder::TryGetTilePlacement(set.get(), *DualGrid::ShapeOf(8), 2, 1, 8, -4, placement));
    EXPECT_EQ(placement.material, override);
    EXPECT_EQ(Vec3(placement.transform[3]), Vec3(20, -4, 12));
}

TEST(TileTerrain, TheShippedVisualSettingsNameAWholeTileSetForEveryLayer) {
    std::shared_ptr<const WorldVisualConfig> visual;
    {
        BakedAssetRoot baked;
        visual = WorldVisualConfig::Load("Resources/WorldVisualConfig");
        ASSERT_TRUE(visual);
        // Both closed-passage looks build.
        for (const auto& address : {visual->wallPassageRockTemplate, visual->wallPassageSnowTemplate}) {
            SceneObject* passage = AssetStore::Instantiate(address);
            ASSERT_TRUE(passage) << address;
            EXPECT_EQ(passage->Children().size(), 1u) << address;
            SceneObject::Destroy(passage);
        }
        Scene::RunFrame(0);
    }
    for (const auto& set : {visual->groundTilePreset, visual->mountainTilePreset, visual->snowMountainTilePreset,
                            visual->desertTilePreset, visual->snowTilePreset, visual->lavaTilePreset}) {
        ASSERT_TRUE(set);
        for (const auto& tile : set->tiles) {
            ASSERT_TRUE(tile);
            EXPECT_GT(tile->mesh->TriangleCount(), 0);
        }
    }
    EXPECT_EQ(visual->edgeRockVariants.size(), 3u);
}

TEST(TileTerrain, MountainTilesStandExactlyOnTheirCollisionBoxes) {
    // The collision box of each shape's own code, in tile units from the tile's centre: a single corner keeps two
    // thirds by two thirds against it, an edge loses a tenth on its open side, every other shape blocks whole.
    struct Case {
        DualGrid::Shape shape;
        Vec2 min, max;
    };
    const float a = 1.0f / 3, t = 0.1f;
    const std::vector<Case> cases{{DualGrid::Shape::Corner, {-0.5f, -0.5f + a}, {0.5f - a, 0.5f}},
                                  {DualGrid::Shape::Edge, {-0.5f, -0.5f + t}, {0.5f, 0.5f}},
                                  {DualGrid::Shape::InteriorCorner, {-0.5f, -0.5f}, {0.5f, 0.5f}},
                                  {DualGrid::Shape::DoubleInteriorCorner, {-0.5f, -0.5f}, {0.5f, 0.5f}},
                                  {DualGrid::Shape::Fill, {-0.5f, -0.5f}, {0.5f, 0.5f}}};
    BakedAssetRoot baked;
    for (const char* address : {"Terrain/Mountain", "Terrain/SnowMountain"}) {
        auto set = TerrainTileSet::Load(address);
        ASSERT_TRUE(set) << address;
        for (const Case& c : cases) {
            const Mesh& mesh = *set->Find(c.shape)->mesh;
            Bounds b;
            for (Vec3 p : mesh.positions) b.min = glm::min(b.min, p), b.max = glm::max(b.max, p);
            const char* name = std::array{"corner", "interior", "double", "edge", "fill"}[size_t(c.shape)];
            EXPECT_NEAR(b.min.x, c.min.x, 1e-3f) << address << " " << name;
            EXPECT_NEAR(b.min.z, c.min.y, 1e-3f) << address << " " << name;
            EXPECT_NEAR(b.max.x, c.max.x, 1e-3f) << address << " " << name;
            EXPECT_NEAR(b.max.z, c.max.y, 1e-3f) << address << " " << name;
            EXPECT_NEAR(b.min.y, -0.5f, 1e-3f) << address << " " << name;  // standing on the ground
        }
    }
}

TEST(TileTerrain, RockTilesKeepNoFaceWhereTheirUpperSlabStandsOnTheLowerOne) {
    // A rock tile is a lower slab with an upper one standing on it. The lower slab's top shows only as the ledge
    // around the upper one: a fill tile shows its upper top alone, and an edge still shows its ledge.
    BakedAssetRoot baked;
    for (const char* address : {"Terrain/Mountain", "Terrain/SnowMountain"}) {
        auto set = TerrainTileSet::Load(address);
        ASSERT_TRUE(set) << address;
        auto upHeights = [&](DualGrid::Shape shape) {
            const Mesh& mesh = *set->Find(shape)->mesh;
            std::set<float> heights;
            for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
                Vec3 a = mesh.positions[mesh.indices[i]], b = mesh.positions[mesh.indices[i + 1]],
                     c = mesh.positions[mesh.indices[i + 2]];
                if (glm::normalize(glm::cross(b - a, c - a)).y > 0.99f) heights.insert(std::round(a.y * 100) / 100);
            }
            return heights;
        };
        EXPECT_EQ(upHeights(DualGrid::Shape::Fill).size(), 1u) << address;
        EXPECT_EQ(upHeights(DualGrid::Shape::Edge).size(), 2u) << address;
    }
}

TEST(TileTerrain, EveryShippedLavaTileMeetsItsNeighboursAtExactlySharedCorners) {
    std::shared_ptr<const TerrainTileSet> lava;
    {
        BakedAssetRoot baked;
        lava = TerrainTileSet::Load("Terrain/Lava");
    }
    ASSERT_TRUE(lava);
    // All fifteen codes side by side, each turned its own way, in a chunk far from the origin.
    const float cell = 8;
    std::vector<TileTerrainBuilder::TilePlacement> list;
    TileTerrainBuilder::TilePlacement placement;
    for (int code = 1; code <= 15; ++code) {
        ASSERT_TRUE(TileTerrainBuilder::TryGetTilePlacement(lava.get(), *DualGrid::ShapeOf(code), code % 4 + 11,
                                                            code / 4 + 9, cell, -cell / 2 + 0.06f, placement));
        list.push_back(placement);
    }
    auto mesh = TileTerrainBuilder::CombineByMaterial(list).first;
    ASSERT_TRUE(mesh);
    // A corner on a tile border lies on it exactly, or the two tiles leave a crack between them.
    int onBorder = 0;
    for (Vec3 p : mesh->positions)
        for (float v : {p.x, p.z}) {
            float border = std::round(v / (cell / 2)) * (cell / 2);
            if (std::abs(v - border) > 1e-3f) continue;
            EXPECT_EQ(v, border);
            ++onBorder;
        }
    EXPECT_GT(onBorder, 100);
}
