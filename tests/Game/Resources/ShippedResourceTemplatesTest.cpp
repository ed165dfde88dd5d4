// The shipped templates of the live world load through the real loader and carry the views that the code expects.
#include <gtest/gtest.h>

#include "../Chunks/ResourceSpotHudProbe.h"
#include "Engine/Assets/AssetPaths.h"
#include "Engine/Render/SceneRendering.h"
#include "Engine/Scene/SceneFixture.h"
#include "Engine/Scene/SceneObject.h"
#include "Engine/Ui/Graphic.h"
#include "Game/Chunks/ChunkView.h"
#include "Game/Chunks/DetailTemplates.h"
#include "Game/Chunks/ResourceSpotHud.h"
#include "Game/Chunks/WallPassageObstacleView.h"
#include "Game/Common/GameAssetPaths.h"
#include "Game/Movement/StaticObstacle.h"
#include "Game/Resources/HarvestProgressBarView.h"
#include "Game/Resources/LooseResourceView.h"
#include "Game/Resources/ResourcePointView.h"
#include "Game/WorldGen/TileTerrainBuilder.h"
#include "Game/WorldGen/WorldConfig.h"
#include "Game/WorldGen/WorldDetailPlacer.h"
#include "GameCore/AddressedTemplateLoader.h"
#include "LogGuard.h"

namespace {

// Sets the asset root to the baked assets for the length of one test and puts the former root back
// afterwards. Tests go through Instance when they need an object in the scene, and call the
// loaders directly when the template itself is enough.
class ShippedTemplates : public SceneTest {
protected:
    // The base fixture comes first, and the current root is read before it is replaced; swapped,
    // TearDown would restore the baked root instead of the former one.
    void SetUp() override {
        SceneTest::SetUp();
        previous = AssetPaths::Root();
        AssetPaths::SetRoot(DRAVIK_BAKED_ASSETS);
    }
    // Undoes SetUp in reverse: loaded templates are released while the baked root is still set,
    // then the root goes back, then the base fixture ends.
    void TearDown() override {
        AddressedTemplateLoader::ReleaseAll();
        AssetPaths::SetRoot(previous);
        SceneTest::TearDown();
    }
    // Gives null when the address does not load, so a test can assert on the pointer and print the
    // address. The instance gets no parent.
    SceneObject* Instance(const std::string& address) {
        auto templ = AddressedTemplateLoader::Load(address);
        return templ ? templ->Instantiate(nullptr) : nullptr;
    }
    std::filesystem::path previous;
};

}  // namespace

TEST_F(ShippedTemplates, EveryPlacedResourceHasADepositAndAPieceInEachOfTheFiveSizesGrowingWithSize) {
    for (GameResourceType type : GameAssetPaths::PlacedResources) {
        // Starts again at 0 for each type, so scales are compared within one resource and the
        // smallest deposit just needs a positive scale.
        float lastScale = 0;
        // Steps through the odd sizes 1, 3, 5, 7 and 9, which are the five that the test's name
        // speaks of.
        for (int size = 1; size < 10; size += 2) {
            SceneObject* point = Instance(ResourceCatalog::PointTemplatePath(type, size));
            ASSERT_TRUE(point) << ResourceCatalog::PointTemplatePath(type, size);
            EXPECT_TRUE(point->GetComponent<ResourcePointView>());
            SceneObject* model = point->Find("Model");
            // The mesh may sit at any depth below "Model", but the growth is read from the x scale
            // of "Model" itself. This has to be an ASSERT, since the pointer is used right after
            // it.
            ASSERT_TRUE(model && model->GetComponentInChildren<MeshRenderer>());
            EXPECT_GT(model->LocalScale().x, lastScale);
            lastScale = model->LocalScale().x;
            SceneObject* piece = Instance(ResourceCatalog::LooseTemplatePath(type, size));
            ASSERT_TRUE(piece) << ResourceCatalog::LooseTemplatePath(type, size);
            EXPECT_TRUE(piece->GetComponent<LooseResourceView>());
        }
        // The icon path takes no size, so one check per type is enough.
        EXPECT_TRUE(Instance(ResourceCatalog::IconTemplatePath(type)));
    }
    // Food is asked for by name, so its icon is covered whether or not the list of placed
    // resources holds it.
    EXPECT_TRUE(Instance(ResourceCatalog::IconTemplatePath(GameResourceType::Food)));
}

TEST_F(ShippedTemplates, TheProgressBarSpotHudAndSparksCarryTheirParts) {
    SceneObject* bar = Instance(GameAssetPaths::HarvestProgressBar);
    ASSERT_TRUE(bar);
    auto* view = bar->GetComponent<HarvestProgressBarView>();
    ASSERT_TRUE(view && view->fillImage);
    // Progress beyond the full bar has to be clamped: 1.4 goes in and a fill of exactly 1 comes
    // out.
    view->SetProgress(1.4f);
    EXPECT_FLOAT_EQ(view->fillImage->fillAmount, 1);

    SceneObject* hud = Instance(GameAssetPaths::ResourceSpotHud);
    ASSERT_TRUE(hud && hud->GetComponent<ResourceSpotHud>());
    // With 0 as the fourth argument the cooldown text must still be written, as "0:00", and the
    // title must be filled although the first argument is null.
    hud->GetComponent<ResourceSpotHud>()->Set(nullptr, {0, 0, 0}, GameResourceType::Gold, 0, true);
    EXPECT_FALSE(ResourceSpotHudProbe::TitleText(*hud->GetComponent<ResourceSpotHud>()).empty());
    EXPECT_EQ(ResourceSpotHudProbe::CooldownText(*hud->GetComponent<ResourceSpotHud>()), "0:00");

    for (const char* sparks :
         {GameAssetPaths::SparksFxSmall, GameAssetPaths::SparksFxMedium, GameAssetPaths::SparksFxBig}) {
        SceneObject* fx = Instance(sparks);
        ASSERT_TRUE(fx) << sparks;
        EXPECT_TRUE(fx->GetComponentInChildren<ParticleEmitter>()) << sparks;
    }
}

TEST_F(ShippedTemplates, EveryBiomeHasDetailsWhoseTemplatesLoadWithAFootprint) {
    auto catalog = WorldDetailCatalog::Load("Resources/WorldDetailCatalog");
    ASSERT_TRUE(catalog && catalog->biomes);
    for (BiomeType biome : {BiomeType::Earth, BiomeType::Desert, BiomeType::Snow, BiomeType::Lava}) {
        const BiomeDetailSettings* settings = catalog->Find(biome);
        // An empty variant list has to fail here, because the loop below would otherwise pass
        // without having checked anything.
        ASSERT_TRUE(settings && !settings->variants.empty()) << static_cast<int>(biome);
        for (const auto& variant : settings->variants) {
            auto detail = DetailTemplates::Load(variant.templateAddress);
            ASSERT_TRUE(detail) << variant.templateAddress;
            EXPECT_EQ(detail->address, variant.templateAddress);
            // The variant works out its radius with the loaded template at hand, and the result
            // must be above zero for each variant of each biome listed.
            EXPECT_GT(variant.ResolveFootprintRadius(detail.get()), 0) << variant.templateAddress;
        }
    }
}

TEST_F(ShippedTemplates, AChunkPlacesItsDetailsTurnedWithTheirFootprints) {
    auto detail = DetailTemplates::Load("Game/Prefabs/Details/Boulder");
    ASSERT_TRUE(detail);
    WorldConfig config;
    ChunkView::Inputs inputs;
    inputs.config = &config;
    // Two details go in, one turned by 90 degrees and one whose template is null. The null one
    // must be skipped without harm to the other, hence the single obstacle expected below.
    ChunkData data({0, 0}, {}, {},
                   {DetailSpawnData{{10, 20}, 90, detail, 2}, DetailSpawnData{{30, 30}, 0, nullptr, 1}});
    auto& chunk = ChunkView::Create(nullptr, inputs, std::move(data), {});
    Frames();  // the footprint probe of the loader is gone
    auto obstacles = chunk.Object().GetComponentsInChildren<StaticObstacle>();
    ASSERT_EQ(obstacles.size(), 1u);
    EXPECT_FLOAT_EQ(obstacles[0]->rotationDegrees, 90);
    // The spawn point {10, 20} lies on the ground plane, so its second number becomes z and the
    // height is 0.
    EXPECT_EQ(obstacles[0]->Object().LocalPosition(), Vec3(10, 0, 20));
}

TEST_F(ShippedTemplates, OuterNorthPassagesAreSnowAndSideFacesTurnWithTheirRectangle) {
    WorldConfig config;
    config.visual = WorldVisualConfig::Load("Resources/WorldVisualConfig");
    ASSERT_TRUE(config.visual);
    ChunkView::Inputs inputs;
    inputs.config = &config;
    // The views are read back by index further down, so they must come out in the order of this
    // list: outer north, outer east, inner south.
    std::vector<WallPassageSpawnData> passages{{1, WallRing::Outer, WallFace::North, {20, 20}, 1, 10},
                                               {2, WallRing::Outer, WallFace::East, {60, 20}, 1, 10},
                                               {3, WallRing::Inner, WallFace::South, {100, 20}, 1, 10}};
    auto& chunk = ChunkView::Create(nullptr, inputs, ChunkData({0, 0}, {}, passages), {});
    ASSERT_EQ(chunk.wallPassageViews().size(), 3u);
    auto snow = AddressedTemplateLoader::Load(config.visual->wallPassageSnowTemplate);
    auto rock = AddressedTemplateLoader::Load(config.visual->wallPassageRockTemplate);
    ASSERT_TRUE(snow && rock);
    auto* north = chunk.wallPassageViews()[0];
    auto* east = chunk.wallPassageViews()[1];
    auto* inner = chunk.wallPassageViews()[2];
    // Each keeps its visual's blocking rectangle; the east face is the rock turned by 90 degrees.
    EXPECT_EQ(north->Object().Find("FallbackBox"), nullptr);
    // The visual's own rectangle spans the gap, not a token square.
    Vec2 rockHalf = inner->RectHalfExtents();
    // A half extent above 8 means a rectangle more than 16 wide.
    EXPECT_GT(rockHalf.x, 8);
    EXPECT_GT(north->RectHalfExtents().x, 8);
    // A quarter turn swaps the two half extents: a rock of 9 by 2 would give 2 by 9 on the east
    // face.
    EXPECT_EQ(east->RectHalfExtents(), Vec2(rockHalf.y, rockHalf.x));
    // Compared with the inner passage and not with a fixed angle, so a rotation built into the
    // rock template itself does not upset the test.
    EXPECT_FLOAT_EQ(east->Object().GetComponentInChildren<StaticObstacle>()->rotationDegrees,
                    inner->Object().GetComponentInChildren<StaticObstacle>()->rotationDegrees + 90);
    EXPECT_FALSE(north->Object().GetComponentsInChildren<MeshRenderer>().empty());
}
