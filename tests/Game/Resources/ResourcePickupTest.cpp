/*
 * Follows a resource piece from its drop through its flight to the vehicle and back to its chunk,
 * and a resource point from its first worker to its completed harvest. The fixture joins a real
 * collector to fakes that record what they are asked: the pool its addresses, the host its
 * returned pieces, the sink its credited amounts. Each frame the collector looks through the
 * pieces in the query, credits the ones it takes and flies them in. Pieces are placed in the
 * chunk's local space, while the vehicle moves in world space. Frames moves time on, so the frame
 * counts in the tests matter.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "Engine/Render/SceneRendering.h"
#include "Engine/Scene/SceneFixture.h"
#include "Engine/Scene/SceneObject.h"
#include "FakeWorldQuery.h"
#include "Game/Bases/BasesFixture.h"
#include "Game/Bases/StorageCapacityService.h"
#include "Game/Common/GameAssetPaths.h"
#include "Game/Common/PooledParticleEffect.h"
#include "Game/Resources/LooseResourceView.h"
#include "Game/Resources/ResourceHost.h"
#include "Game/Resources/ResourcePickupCollector.h"
#include "Game/Resources/ResourcePointView.h"
#include "Game/WorldGen/ChunkData.h"
#include "Game/WorldGen/FixedWorldBalance.h"
#include "GameCore/PlayContracts.h"
#include "LogGuard.h"
#include "ResourcePointViewProbe.h"
#include "Vantle/Engine/ViewsPool.h"

// The tests' view of the pickup collector: the pieces in flight to the vehicle.
struct ResourcePickupCollectorProbe {
    // Hands out the collector's own list by reference, so each call shows its current content.
    static const std::vector<LooseResourceView*>& CollectingResources(const ResourcePickupCollector& o) {
        return o.collectingResources;
    }
};

namespace {

// Hands out a fresh object named after the address it was asked for; sparks come with an emitter.
struct NamingPool : IViewsPool {
    // A new object is made on each call, even for an address released before, so tests can tell
    // objects apart.
    SceneObject* Take(const std::string& address) override {
        taken.push_back(address);
        SceneObject* object = SceneObject::Create(address);
        made[address] = object;
        if (address.find("Sparks") != std::string::npos) object->AddComponent<ParticleEmitter>();
        return object;
    }
    // Only notes the address and leaves the object alive, which lets a test go on inspecting an
    // object after its release.
    void Release(const std::string& address, SceneObject*) override { released.push_back(address); }
    void Dispose() override {}
    std::vector<std::string> taken;
    std::vector<std::string> released;
    std::map<std::string, SceneObject*> made;  // the latest object of each address
};

// A chunk (placed at (100, 0, 0) by the fixture) that keeps progress per point and records what comes back to it.
struct Host : IResourceHost {
    // Must be set before any piece or point is created, since HostTransform dereferences it.
    SceneObject* object = nullptr;
    int worldTier = 1;
    std::map<int, float> progress;
    std::vector<ResourcePointView*> completed;
    std::vector<LooseResourceView*> collected;

    SceneObject& HostTransform() const override { return *object; }
    SceneObject* HeroTransform() const override { return nullptr; }
    int WorldTier() const override { return worldTier; }
    // A point seen for the first time starts at 0, and the sum stops at 1. The new total is
    // returned, not the step.
    float AddProgress(int id, float delta) override { return progress[id] = std::min(1.0f, progress[id] + delta); }
    // The point is only recorded, not removed, so it can still be compared afterwards.
    void CompleteHarvest(ResourcePointView& point) override { completed.push_back(&point); }
    void CollectLooseResource(LooseResourceView& piece) override { collected.push_back(&piece); }
};

using Pieces = FakeWorldQuery;

// Only collected resources are recorded, one entry per credit, so a double credit would show as an
// extra pair; the other events are ignored.
struct Reports : IGameProgressSink {
    void OnResourceCollected(GameResourceType type, int amount) override { collected.emplace_back(type, amount); }
    void OnEnemyKilled(const std::string&, const std::string&, const std::string&) override {}
    void OnDravikRespawned() override {}
    void OnModuleUpgraded(const std::string&, int) override {}
    void OnModulePurchased(const std::string&, int) override {}
    void OnLoadoutChanged() override {}
    void OnWallPassageOpened(int) override {}
    void OnBossDefeated(const std::string&) override {}
    void OnConstructionSiteCompleted(const std::string&) override {}
    void OnMaxHpChanged(float) override {}
    void Reconcile(const QuestWorldSnapshot&) override {}
    std::vector<std::pair<GameResourceType, int>> collected;
};

// Chunk and vehicle both start at (100, 0, 0), so a piece's local position is also its offset from
// the vehicle until one of them moves.
class Pickup : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        // Made after the scene is reset, which destroys whatever was made before.
        host.object = SceneObject::Create("Chunk");
        host.object->SetPosition({100, 0, 0});
        // The player captures this fixture, so TearDown must clear it before the fixture is
        // destroyed.
        WorldSounds::SetPlayer([this](std::string_view id, Vec3) { sounds.emplace_back(id); });
        vehicle = SceneObject::Create("Vehicle");
        vehicle->SetPosition({100, 0, 0});
        collector = &vehicle->AddComponent<ResourcePickupCollector>();
        // The null argument is the storage service; without one no capacity limits the pickup.
        collector->Init(&query, &inventory, nullptr, &reports);
    }
    void TearDown() override {
        WorldSounds::SetPlayer(nullptr);
        SceneTest::TearDown();
    }
    // A piece of the host lying (landed) at the local position.
    LooseResourceView& Lying(Vec3 local, int amount = 5) {
        // Start and target are the same point, and one tick of the full drop duration lands the
        // piece at once, without running a frame in which the collector could act.
        auto& piece = LooseResourceView::Create(pool, host, GameResourceType::Iron, 0, amount, local, local);
        piece.TickDrop(LooseResourceView::DropDuration);
        // The collector finds pieces through the query alone, so a piece left out of this list
        // would never be picked up.
        query.pieces.push_back(&piece);
        return piece;
    }

    NamingPool pool;
    Host host;
    Pieces query;
    TestInventory inventory;
    Reports reports;
    std::vector<std::string> sounds;
    SceneObject* vehicle = nullptr;
    ResourcePickupCollector* collector = nullptr;
};

}  // namespace

TEST_F(Pickup, ALandedPieceIsTakenWhenItsCircleTouchesThePickupCircleWithinTwoMetresOfHeight) {
    // The offset (2, 2, 2) is taken because height is judged apart from the circle: across the
    // ground it is √8 = 2.83 away, below 2.9, and its height of 2 is just allowed. In a straight
    // line it would be 3.46 away.
    struct Case {
        Vec3 local;
        bool taken;
    };
    // Radius 2.5 + 0.4: strictly below 2.9 on the ground, at most 2 apart in height.
    for (const Case& c : {Case{{2.89f, 0, 0}, true}, Case{{0, 0, 2.9f}, false}, Case{{2, 2, 2}, true},
                          Case{{0, 2.1f, 0}, false}, Case{{-2.0f, 0, -2.0f}, true}}) {
        // Drops the piece of the case before, so each case is decided by its own piece.
        query.pieces.clear();
        auto& piece = Lying(c.local);
        Frames();
        EXPECT_EQ(piece.isBeingCollected, c.taken) << c.local.x << " " << c.local.y << " " << c.local.z;
    }
}

TEST_F(Pickup, APieceIsNeverTakenDuringItsDropAndLandsExactlyOnItsTarget) {
    // Sizes are passed as an index from zero, so 4 gives the name Size5.
    auto& piece = LooseResourceView::Create(pool, host, GameResourceType::Gold, 4, 3, {0, 1, 0}, {0.5f, 0, 0});
    // Listed while still falling, so nothing but the unfinished drop holds the collector back.
    query.pieces.push_back(&piece);
    EXPECT_EQ(pool.taken, std::vector<std::string>{ResourceCatalog::LooseTemplatePath(GameResourceType::Gold, 4)});
    EXPECT_EQ(piece.Object().Name(), "Loose_Gold_Size5");
    EXPECT_FLOAT_EQ(piece.Object().LocalScale().x, 0.7f * 1.35f);
    Frames(7, 1.0f / 30);  // 0.233 s: still in the air, though inside the pickup circle
    EXPECT_FALSE(piece.isCollectible);
    EXPECT_FALSE(piece.isBeingCollected);
    EXPECT_GT(piece.Object().LocalPosition().y, 0.1f);
    EXPECT_EQ(inventory.GetAmount("Gold"), 0);
    // The eighth frame brings the drop to 0.267 s or so and ends it; the pickup is checked one
    // frame later.
    Frames(1);
    EXPECT_TRUE(piece.isCollectible);
    EXPECT_EQ(piece.Object().LocalPosition(), Vec3(0.5f, 0, 0));
    Frames(1);
    EXPECT_TRUE(piece.isBeingCollected);
    EXPECT_EQ(inventory.GetAmount("Gold"), 3);
}

TEST_F(Pickup, CreditsAtTheStartOfTheFlightAndHandsThePieceBackToItsChunkOnArrival) {
    auto& piece = Lying({1, 0, 0}, 4);
    Frames();
    // The amount is credited as soon as the flight begins, so whatever happens to the piece on its
    // way can't lose it.
    EXPECT_EQ(inventory.GetAmount("Iron"), 4);
    EXPECT_EQ(reports.collected, (std::vector<std::pair<GameResourceType, int>>{{GameResourceType::Iron, 4}}));
    EXPECT_EQ(ResourcePickupCollectorProbe::CollectingResources(*collector), std::vector<LooseResourceView*>{&piece});
    EXPECT_TRUE(host.collected.empty());
    // The flight is 0.5 s; the first frame of it ran with the pickup.
    Frames(13);
    EXPECT_TRUE(host.collected.empty());
    // Moved just before the last frame, so a target remembered from the start of the flight would
    // miss the position checked below.
    vehicle->SetPosition({110, 0, 5});  // the target is wherever the vehicle is now
    Frames(1);
    EXPECT_EQ(host.collected, std::vector<LooseResourceView*>{&piece});
    EXPECT_TRUE(ResourcePickupCollectorProbe::CollectingResources(*collector).empty());
    EXPECT_NEAR(glm::distance(piece.Object().Position(), Vec3(110, 0, 5)), 0, 1e-4f);
    EXPECT_EQ(inventory.GetAmount("Iron"), 4);  // credited once
}

TEST_F(Pickup, APieceWhoseFlightElsewhereIsGivenUpFallsBackAndIsPickedUpAgain) {
    // Pulled in by someone other than the vehicle (a ship), which stops halfway.
    auto& piece = Lying({8, 0, 0}, 6);
    // At 8 m the piece is far out of the vehicle's reach, so the collector has no part in this
    // flight and must credit nothing for it.
    piece.StartCollect();
    // The flight lasts 0.5 s, so 0.2 s leaves the piece in the air.
    piece.TickCollect({100, 10, 20}, 0.2f);
    Frames(3);
    EXPECT_EQ(inventory.GetAmount("Iron"), 0);
    // The piece falls to the place where it lay before, not to the ground under the point it had
    // reached, and becomes collectible again once it lands.
    piece.DropBack();
    Frames(8, 1.0f / 30);
    EXPECT_TRUE(piece.isCollectible);
    EXPECT_EQ(piece.Object().LocalPosition(), Vec3(8, 0, 0));
    // The piece lies at world x 108, so the vehicle is now 1 m away and takes it in the normal
    // way, with its first and only credit.
    vehicle->SetPosition({107, 0, 0});
    Frames(1);
    EXPECT_TRUE(piece.isBeingCollected);
    EXPECT_EQ(inventory.GetAmount("Iron"), 6);
}

TEST_F(Pickup, APieceWhoseChunkWasUnloadedInFlightGoesBackToThePoolOnArrival) {
    auto& piece = Lying({1, 0, 0}, 4);
    Frames();
    ASSERT_TRUE(piece.isBeingCollected);
    // Must come before the detach: the flight's start is stored relative to the chunk and has to
    // be turned into a world position while the chunk is still the parent.
    piece.RebaseCollectFromBeforeDetach();
    piece.Object().SetParent(nullptr, true);
    piece.host = nullptr;  // as the unloading chunk leaves it
    // More than enough frames to finish the flight. With no host to take the piece, it is released
    // to the pool under its template's address.
    Frames(20);
    EXPECT_TRUE(host.collected.empty());
    EXPECT_EQ(pool.released, std::vector<std::string>{piece.TemplateId()});
    EXPECT_EQ(inventory.GetAmount("Iron"), 4);
}

TEST_F(Pickup, PiecesThatNoLongerFitThisFrameStayOnTheGround) {
    BuildingRegistry registry = RegistryFrom(SmallRegistryText);
    TestLoadouts bases;
    bases.Add("A", registry, std::vector<std::string>{"ore_storage"});
    StorageCapacityService storage;
    storage.AttachBaseBuildingService(&bases);
    // The sums below rest on this limit, so the test stops if the registry gives another one.
    ASSERT_EQ(storage.GetCapacity(GameResourceType::Iron), 100.0f);
    // A second Init swaps in the storage service that SetUp left out.
    collector->Init(&query, &inventory, &storage, &reports);
    // Room for 7 with pieces of 5: the first brings the total to 98, and the second would make
    // 103. The credit of the first must already count when the second is tried in the same frame.
    inventory.Set("Iron", 93);
    auto& first = Lying({1, 0, 0});
    auto& second = Lying({-1, 0, 0});
    Frames();
    EXPECT_TRUE(first.isBeingCollected);
    EXPECT_FALSE(second.isBeingCollected);
    EXPECT_EQ(inventory.GetAmount("Iron"), 98);
    EXPECT_EQ(reports.collected.size(), 1u);
    inventory.Set("Iron", 90);  // room again: tried every frame
    Frames();
    EXPECT_TRUE(second.isBeingCollected);
}

TEST_F(Pickup, ThePickupSoundPlaysAtMostOncePerTenthOfASecond) {
    // All three lie within reach and are taken in the same frame, yet only one sound may play.
    for (int i = 0; i < 3; ++i) Lying({0.1f * static_cast<float>(i), 0, 0});
    Frames(1, 0.04f);
    EXPECT_EQ(sounds, std::vector<std::string>{"ResourcePickup"});
    Lying({0, 0, 1});
    // Only 0.04 s after the first sound, so this pickup is silent.
    Frames(1, 0.04f);
    EXPECT_EQ(sounds.size(), 1u);
    Lying({0, 0, -1});
    Frames(1, 0.07f);  // 0.11 s since the first
    EXPECT_EQ(sounds.size(), 2u);
}

TEST_F(Pickup, TheFlightStartFollowsTheChunkUntilItIsRebasedAndDetached) {
    auto& piece = Lying({1, 0, 0});
    // The start is kept in the chunk's space, which lets the flight move along when the whole
    // scene is shifted.
    piece.StartCollect();
    EXPECT_EQ(piece.collectFromLocal, Vec3(1, 0, 0));
    host.object->SetPosition({50, 0, 0});  // an origin shift
    // A tick of zero time leaves the piece at the start of its flight, so its position shows the
    // start alone, whatever the target: 50 + 1 = 51.
    piece.TickCollect({0, 0, 0}, 0);
    EXPECT_EQ(piece.Object().Position(), Vec3(51, 0, 0));
    piece.RebaseCollectFromBeforeDetach();
    piece.Object().SetParent(nullptr);
    // After the rebase and the detach the chunk's moves no longer count, so the piece must stay at
    // 51.
    host.object->SetPosition({0, 0, 0});
    piece.TickCollect({0, 0, 0}, 0);
    EXPECT_EQ(piece.Object().Position(), Vec3(51, 0, 0));
}

TEST_F(Pickup, APointCountsItsWorkersAndResolvesItsSizeFromTheFixedDepositAlone) {
    DravikFixedDeposit deposit;
    deposit.hpPerObject = 40;
    // Differs from the plain value above so that the check for 90 shows which of the two a ruby
    // point uses.
    deposit.crystalHpPerObject = 90;
    ResourcePointData data;
    data.fixedDeposit = &deposit;
    data.id = 7;
    data.spotId = 3;
    data.type = GameResourceType::Ruby;
    data.placementTier = 12;
    // The second coordinate is the depth, so the point stands at (4, 0, -2) in its chunk.
    data.localPosition = {4, -2};
    // Two world tiers far apart must give the same size, as the fixed deposit decides it.
    for (int tier : {1, 10}) {
        host.worldTier = tier;
        auto& point = ResourcePointView::Create(pool, host, data);
        EXPECT_EQ(point.Size(), ResourceSize::Size10);
        // The name ends with the point's id 7, not its spot id 3.
        EXPECT_EQ(point.Object().Name(), "Resource_Ruby_Size10_7");
        EXPECT_EQ(pool.taken.back(), ResourceCatalog::PointTemplatePath(GameResourceType::Ruby, 9));
        // Size10 uses a template whose address says Size5, so the size can't be read back from the
        // address.
        EXPECT_EQ(pool.taken.back().find("_Size5") != std::string::npos, true) << pool.taken.back();
        EXPECT_EQ(point.TemplateId(), pool.taken.back());
        EXPECT_EQ(point.FixedMaxHealth, 90);
        EXPECT_EQ(point.Object().LocalPosition(), Vec3(4, 0, -2));
        EXPECT_EQ(point.Object().Parent(), host.object);
    }
    auto& point = ResourcePointView::Create(pool, host, data);
    // If this call took the count to -1, two begins and one end would leave 0, and the sparks
    // checked below would have stopped.
    point.EndHarvesting();  // with no worker: ignored, so one of the two below is left
    point.BeginHarvesting();
    point.BeginHarvesting();
    point.EndHarvesting();
    // The sparks fly while a worker is left, and stop when the last one ends.
    SceneObject* sparksObject = pool.made[GameAssetPaths::SparksFxForResourceSize(ResourceSize::Size10)];
    // Looking up an address that was never taken yields null, so this guard turns missing sparks
    // into a failed assertion instead of a crash.
    auto* sparks = sparksObject ? sparksObject->GetComponent<ParticleEmitter>() : nullptr;
    ASSERT_TRUE(sparks);
    EXPECT_TRUE(sparks->IsPlaying());
    point.EndHarvesting();
    EXPECT_FALSE(sparks->IsPlaying());
    // The sum is kept by the host under the point's id, and the point passes back the host's new
    // total.
    EXPECT_FLOAT_EQ(point.AddProgress(0.25f), 0.25f);
    EXPECT_FLOAT_EQ(point.AddProgress(0.25f), 0.5f);
    EXPECT_FLOAT_EQ(host.progress[7], 0.5f);
    point.CompleteHarvest();
    EXPECT_EQ(host.completed, std::vector<ResourcePointView*>{&point});

    // Without a fixed deposit the point has no health of its own to report, hence 0.
    data.fixedDeposit = nullptr;
    data.type = GameResourceType::Iron;
    EXPECT_EQ(ResourcePointView::Create(pool, host, data).FixedMaxHealth, 0);
}

TEST_F(Pickup, ThePointsSparksDieOutWhenTheWorkStopsAndGoAtOnceWhenItsBarIsGivenBack) {
    ResourcePointData data;
    data.id = 9;
    data.type = GameResourceType::Iron;
    data.localPosition = {3, 1};
    auto& point = ResourcePointView::Create(pool, host, data);
    std::string address = GameAssetPaths::SparksFxForResourceSize(point.Size());
    // Counts releases of the sparks alone, as the pool records other addresses in the same list.
    auto sparksReleased = [&] { return std::ranges::count(pool.released, address); };

    point.BeginHarvesting();
    PooledParticleEffect* sparks = ResourcePointViewProbe::SparksFx(point);
    ASSERT_TRUE(sparks);
    // The sparks hang on the chunk and not on the point, so their local position repeats the
    // point's own x and z.
    EXPECT_EQ(sparks->Object().Parent(), host.object);
    // Above the lump, where they can be seen: from the ground they would stay inside it.
    EXPECT_EQ(sparks->Object().LocalPosition(), Vec3(3, ResourcePointView::SparksHeight, 1));
    // Lets the emitter put some particles in the air, without which the slow ending below would
    // prove nothing.
    Frames(6);
    // Fetched now because EndHarvesting clears the point's pointer to the effect. It stays
    // readable after the release only because this pool destroys nothing.
    auto* emitter = sparks->Object().GetComponent<ParticleEmitter>();
    ASSERT_FALSE(emitter->Particles().empty());

    point.EndHarvesting();
    EXPECT_EQ(ResourcePointViewProbe::SparksFx(point), nullptr);
    EXPECT_FALSE(emitter->IsPlaying());
    EXPECT_FALSE(emitter->Particles().empty());  // the sparks in the air fly on
    // The effect must not return to the pool while its last particles are still flying.
    Frames(1);
    EXPECT_EQ(sparksReleased(), 0);
    // Long enough for the remaining particles to die, after which the effect is released exactly
    // once.
    Frames(60);
    EXPECT_TRUE(emitter->Particles().empty());
    EXPECT_EQ(sparksReleased(), 1);

    point.BeginHarvesting();
    ASSERT_TRUE(ResourcePointViewProbe::SparksFx(point));
    // No frame runs between this call and the count, so the second release has to happen inside
    // the call, without waiting for particles.
    point.ReleaseProgressBar();
    EXPECT_EQ(ResourcePointViewProbe::SparksFx(point), nullptr);
    EXPECT_EQ(sparksReleased(), 2);
}
