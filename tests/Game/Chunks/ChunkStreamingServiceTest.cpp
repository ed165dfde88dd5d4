#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "ChunkViewProbe.h"
#include "Engine/Core/Clock.h"
#include "Engine/Scene/Scene.h"
#include "Engine/Scene/SceneObject.h"
#include "Engine/Storage/Storage.h"
#include "Game/Chunks/ChunkStreamingService.h"
#include "Game/Chunks/ChunkView.h"
#include "Game/Chunks/WallPassageObstacleView.h"
#include "Game/Chunks/WorldSaveService.h"
#include "Game/Enemies/EnemyView.h"
#include "Game/Resources/LooseResourceView.h"
#include "Game/Resources/ResourcePointView.h"
#include "Game/WorldGen/GeneratedWorld.h"
#include "Game/WorldGen/TileTerrainBuilder.h"
#include "Game/WorldGen/WorldPositionAnchor.h"
#include "LogGuard.h"
#include "StorageFaults.h"
#include "TempFolder.h"
#include "Vantle/Engine/ViewsPool.h"

namespace {

// A generated world without a fixed layout, an origin, a focus anchor and the streaming component under a root.
class Streaming : public testing::Test {
protected:
    void SetUp() override {
        Scene::Reset();
        Clock::UseVirtual(638'000'000'000'000'000);
        world = GeneratedWorld::Build({WorldConfig{}});
        // A floor of plain boxes, so that every chunk has ground.
        auto floor = std::make_shared<TerrainTileSet>();
        floor->tiles[static_cast<size_t>(DualGrid::Shape::Fill)] =
            TerrainTileTemplate{std::make_shared<Mesh>(Mesh::Box(Vec3(1, 0.1f, 1))), nullptr};
        auto visual = std::make_shared<WorldVisualConfig>();
        visual->groundTilePreset = floor;
        world->config.visual = visual;
        origin = std::make_unique<WorldOriginService>(world->config, Vec2{0, 0});
        saves = std::make_unique<WorldSaveService>(WorldSaveSettings{"player", false, folder.path, "1.0.0", nullptr});
        SceneObject* focusObject = SceneObject::Create("Vehicle");
        focus = &focusObject->AddComponent<WorldPositionAnchor>();
        focus->SetLogicalPosition({3 * 128 + 64, 0, 3 * 128 + 64});
    }
    void TearDown() override {
        Scene::Reset();
        Storage::ResetFaults();
        Clock::UseReal();
    }

    ChunkStreamingService& Start(IViewsPool* pool = nullptr) {
        SceneObject* root = SceneObject::Create("ChunkStreaming");
        auto& service = root->AddComponent<ChunkStreamingService>();
        ChunkStreamingService::Inputs inputs{&world->config,   origin.get(),       saves.get(),    &*world->biomes,
                                             &*world->density, &*world->mountains, &*world->walls, focus,
                                             &world->zones,    &world->details};
        inputs.chunkServices.viewsPool = pool;
        service.Init(inputs);
        return service;
    }
    static void Frames(int count) {
        for (int i = 0; i < count; ++i) Scene::RunFrame(1.0f / 30);
    }

    TempFolder folder;
    std::unique_ptr<GeneratedWorld> world;
    std::unique_ptr<WorldOriginService> origin;
    std::unique_ptr<WorldSaveService> saves;
    WorldPositionAnchor* focus = nullptr;
};

}  // namespace

TEST_F(Streaming, NineChunksLoadInNineFramesAndStandAtTheirOrigins) {
    auto& service = Start();
    // The first chunk is built inside Init, the others one a frame.
    EXPECT_EQ(service.loadedChunkCount(), 1);
    EXPECT_FALSE(service.IsFocusAreaLoaded());
    int frames = 0;
    while (!service.IsFocusAreaLoaded() && frames < 20) Frames(1), ++frames;
    EXPECT_EQ(service.loadedChunkCount(), 9);
    EXPECT_LE(frames, 9);
    ChunkView* corner = service.TryGetLoadedChunk({2, 2});
    ASSERT_TRUE(corner);
    EXPECT_EQ(corner->Object().Name(), "Chunk_2_2");
    EXPECT_EQ(corner->ChunkWorldOrigin(), (Vec2{256, 256}));
    EXPECT_TRUE(ChunkViewProbe::GroundMesh(*corner));
}

TEST_F(Streaming, AnUnwritableFolderDoesNotStopStreaming) {
    auto& service = Start();
    Frames(10);
    // Mark a touched chunk, then make every write fail and drive two chunks east.
    service.TryGetLoadedChunk({2, 3})->mutableState.harvestedResourceIds.insert(1);
    Storage::FailEvery(StorageOp::CreateFolder);
    Storage::FailEvery(StorageOp::CreateFile);
    focus->SetLogicalPosition({5 * 128 + 64, 0, 3 * 128 + 64});
    Frames(10);
    EXPECT_TRUE(service.IsFocusAreaLoaded());
    EXPECT_FALSE(service.TryGetLoadedChunk({2, 3}));
    EXPECT_TRUE(service.TryGetLoadedChunk({6, 4}));
    // The touched chunk's state waits in the store, and the next save writes it once there is room.
    EXPECT_TRUE(saves->LoadChunk({2, 3}).harvestedResourceIds.contains(1));
    Storage::ResetFaults();
    service.SaveAllLoadedChunks();
    EXPECT_TRUE(std::filesystem::exists(saves->chunksFolder() / ("2_3" + saves->fileExtension())));
}

// Refuses its first request, as the real pool does for a template that cannot be loaded.
struct OnceFailingPool : IViewsPool {
    SceneObject* Take(const std::string& address) override {
        if (!failed) {
            failed = true;
            throw std::runtime_error("cannot load " + address);
        }
        return SceneObject::Create(address);
    }
    void Release(const std::string&, SceneObject* view) override { SceneObject::Destroy(view); }
    void Dispose() override {}
    bool failed = false;
};

TEST_F(Streaming, AnObjectWhoseTemplateCannotBeHadIsLeftOutAndStreamingGoesOn) {
    ExpectLoggedError("leaves out");
    OnceFailingPool pool;
    auto& service = Start(&pool);
    Frames(10);
    EXPECT_TRUE(pool.failed);
    EXPECT_TRUE(service.IsFocusAreaLoaded());
    EXPECT_EQ(service.loadedChunkCount(), 9);
    // Every chunk is there once.
    int chunkObjects = 0;
    for (int i = 0; i < service.Object().ChildCount(); ++i)
        chunkObjects += service.Object().Child(i)->GetComponent<ChunkView>() != nullptr;
    EXPECT_EQ(chunkObjects, 9);
}

TEST_F(Streaming, AnUnloadedChunkIsSavedAndComesBackWithItsState) {
    auto& service = Start();
    Frames(10);
    ChunkView* chunk = service.TryGetLoadedChunk({2, 3});
    ASSERT_TRUE(chunk);
    chunk->mutableState.progress[5] = 0.5f;
    chunk->mutableState.harvestedResourceIds.insert(6);
    std::vector<ChunkCoord> unloaded;
    struct Listener : Tracked {
        std::vector<ChunkCoord>* list;
        void On(ChunkCoord c) { list->push_back(c); }
    } listener;
    listener.list = &unloaded;
    service.ChunkUnloaded.Subscribe(&listener, &Listener::On);

    focus->SetLogicalPosition({5 * 128 + 64, 0, 3 * 128 + 64});
    Frames(10);
    EXPECT_NE(std::find(unloaded.begin(), unloaded.end(), ChunkCoord{2, 3}), unloaded.end());
    EXPECT_TRUE(saves->HasSavedChunk({2, 3}));

    focus->SetLogicalPosition({3 * 128 + 64, 0, 3 * 128 + 64});
    Frames(10);
    ChunkView* back = service.TryGetLoadedChunk({2, 3});
    ASSERT_TRUE(back);
    EXPECT_FLOAT_EQ(back->mutableState.GetProgress(5), 0.5f);
    EXPECT_TRUE(back->mutableState.IsHarvested(6));
    service.ChunkUnloaded.Unsubscribe(&listener, &Listener::On);
}

TEST_F(Streaming, ASpotWhoseCooldownRanOutRegeneratesWithinASecond) {
    auto& service = Start();
    Frames(10);
    ChunkView* chunk = nullptr;
    for (int z = 2; z <= 4 && !chunk; ++z)
        for (int x = 2; x <= 4 && !chunk; ++x)
            if (auto* view = service.TryGetLoadedChunk({x, z}); view && !view->data->spots().empty()) chunk = view;
    ASSERT_TRUE(chunk) << "some chunk near the start has a spot";
    auto spot = chunk->data->spots().front();
    int64_t now = Clock::UtcUnixSeconds();
    chunk->mutableState.spotCooldownStart[spot->id] = now - 100;
    chunk->mutableState.spotCooldownDurationSeconds[spot->id] = 60;

    Frames(32);
    EXPECT_FALSE(chunk->mutableState.spotCooldownStart.contains(spot->id));
    EXPECT_EQ(chunk->mutableState.GetSpotLastRespawnUnixSeconds(spot->id), now - 40);
    EXPECT_GT(chunk->mutableState.GetSpotRegenCounter(spot->id), spot->regenCounter);
    // The old generation is gone from the chunk's content.
    auto& spots = chunk->data->spots();
    EXPECT_EQ(std::find(spots.begin(), spots.end(), spot), spots.end());
}

namespace {

struct StandingEnemy : IEnemy {
    SceneObject* object = SceneObject::Create("Enemy");
    SceneObject& Transform() const override { return *object; }
    bool IsDead() const override { return false; }
    bool IsAttacking() const override { return false; }
    bool IsPeacefulWithPlayer() const override { return true; }
    const EnemyDefinition* Definition() const override { return nullptr; }
    void TakeDamage(float) override {}
    void BeginZoneHarvestHit() override {}
    void EndZoneHarvestHit() override {}
};

template <typename T>
T* Spawn(ChunkView& chunk) {
    return &SceneObject::Create("Content", &chunk.Object())->AddComponent<T>();
}

}  // namespace

TEST_F(Streaming, EntityQueriesListEveryLoadedChunkOnceAFrameInTheLoadedOrder) {
    auto& service = Start();
    Frames(10);
    ChunkView& first = *service.TryGetLoadedChunk({2, 2});
    ChunkView& last = *service.TryGetLoadedChunk({4, 4});
    auto* a = Spawn<ResourcePointView>(last);
    auto* b = Spawn<ResourcePointView>(first);
    last.resourcePointViewsList.push_back(a);
    first.resourcePointViewsList.push_back(b);
    auto* piece = Spawn<LooseResourceView>(first);
    first.looseResourceViewsList.push_back(piece);
    StandingEnemy enemy;
    last.enemyViewsList.push_back(&enemy);
    Frames(1);

    const auto& points = service.GetAllResourcePointViews();
    EXPECT_EQ(points, (std::vector<IResourcePoint*>{b, a}));
    EXPECT_EQ(service.GetAllLooseResourceViews(), std::vector<LooseResourceView*>{piece});
    EXPECT_EQ(service.GetActiveEnemies(), std::vector<IEnemy*>{&enemy});
    // The closed wall passages of the loaded chunks, in the loaded map's order.
    std::map<ChunkCoord, ChunkView*> loaded;
    for (int z = 2; z <= 4; ++z)
        for (int x = 2; x <= 4; ++x) loaded[{x, z}] = service.TryGetLoadedChunk({x, z});
    std::vector<WallPassageObstacleView*> passages;
    for (const auto& [coord, view] : loaded)
        passages.insert(passages.end(), view->wallPassageViewsList.begin(), view->wallPassageViewsList.end());
    EXPECT_EQ(service.GetAllWallPassageViews(), passages);

    // Spawned later in the frame: listed from the next frame on, in the same list object.
    auto* c = Spawn<ResourcePointView>(first);
    first.resourcePointViewsList.push_back(c);
    first.enemyViewsList.clear();
    EXPECT_EQ(&service.GetAllResourcePointViews(), &points);
    EXPECT_EQ(points.size(), 2u);
    EXPECT_EQ(service.GetActiveEnemies().size(), 1u);
    Frames(1);
    EXPECT_EQ(&service.GetAllResourcePointViews(), &points);
    EXPECT_EQ(points, (std::vector<IResourcePoint*>{b, c, a}));
    EXPECT_EQ(service.GetActiveEnemies(), std::vector<IEnemy*>{&enemy});

    // An unloaded chunk's content leaves the lists with it.
    focus->SetLogicalPosition({7 * 128 + 64, 0, 7 * 128 + 64});  // keeps chunks 5..1 of the ring of 8
    Frames(1);
    EXPECT_FALSE(service.TryGetLoadedChunk({4, 4}) || service.TryGetLoadedChunk({2, 2}));
    EXPECT_TRUE(service.GetAllResourcePointViews().empty());
    EXPECT_TRUE(service.GetAllLooseResourceViews().empty());
}

namespace {

// Asks for the entity lists in every frame before anything else runs, as the vehicle's modules do.
class EarlyQuery : public Component {
public:
    static constexpr int ExecutionOrder = -1000;
    ChunkStreamingService* service = nullptr;

protected:
    void OnFrame() override {
        if (!service) return;
        service->GetActiveEnemies();
        service->GetAllLooseResourceViews();
    }
};

}  // namespace

TEST_F(Streaming, AChunkUnloadedInAFrameLeavesTheListsGatheredEarlierInThatFrame) {
    auto& service = Start();
    Frames(10);
    ChunkView& chunk = *service.TryGetLoadedChunk({2, 2});
    StandingEnemy enemy;
    chunk.enemyViewsList.push_back(&enemy);
    auto* piece = Spawn<LooseResourceView>(chunk);
    chunk.looseResourceViewsList.push_back(piece);
    SceneObject::Create("Query")->AddComponent<EarlyQuery>().service = &service;
    Frames(1);
    ASSERT_EQ(service.GetActiveEnemies(), std::vector<IEnemy*>{&enemy});

    // The lists of this frame are gathered before the chunk goes: what it gave back to the pool must not stay in
    // them, or a weapon could kill a pooled body and hand it back a second time.
    focus->SetLogicalPosition({7 * 128 + 64, 0, 7 * 128 + 64});
    Frames(1);
    ASSERT_FALSE(service.TryGetLoadedChunk({2, 2}));
    EXPECT_TRUE(service.GetActiveEnemies().empty());
    EXPECT_TRUE(service.GetAllLooseResourceViews().empty());
}

TEST_F(Streaming, AnOpenedWallPassageLeavesTheListsGatheredEarlierInThatFrame) {
    auto& service = Start();
    Frames(10);
    ChunkView& chunk = *service.TryGetLoadedChunk({2, 2});
    auto* passage = Spawn<WallPassageObstacleView>(chunk);
    passage->chunk = &chunk;
    chunk.wallPassageViewsList.push_back(passage);
    Frames(1);
    ASSERT_NE(std::ranges::find(service.GetAllWallPassageViews(), passage), service.GetAllWallPassageViews().end());

    // Opened within the frame, after the lists were gathered: its object is gone at the frame's end, so neither a
    // later query of this frame nor one between frames may hand it out.
    chunk.CompleteWallPassage(*passage);
    EXPECT_EQ(std::ranges::find(service.GetAllWallPassageViews(), passage), service.GetAllWallPassageViews().end());
    Frames(1);
    EXPECT_EQ(std::ranges::find(service.GetAllWallPassageViews(), passage), service.GetAllWallPassageViews().end());
}
