/*
 * Runs the alien ship through its life: the director spawns it far from the vehicle, it roams,
 * harvests golems, flees when hit, and is replaced once dead or pooled. A single fake chunk plays
 * both the spawning host and the world query, so the enemies it spawns are the ones the ship
 * finds. Bodies are deactivated and reused rather than destroyed, which makes stale references a
 * central concern. The last tests fly the departure model alone and across an origin shift. Frames
 * step by 1/30 s.
 */
#include <gtest/gtest.h>

#include "AlienShipBehaviorProbe.h"
#include "Engine/Scene/SceneFixture.h"
#include "Engine/Scene/SceneObject.h"
#include "Game/Common/EnemyRegistry.h"
#include "Game/Common/PooledParticleEffect.h"
#include "Game/Common/PooledParticleEffectProbe.h"
#include "Game/Enemies/AlienShip.h"
#include "Game/Enemies/EnemyHost.h"
#include "Game/Enemies/EnemyView.h"
#include "Game/UI/FakeViewsPool.h"
#include "Game/WorldGen/WorldConfig.h"
#include "Game/WorldGen/WorldOrigin.h"
#include "GameCore/WorldEntityQuery.h"
#include "LogGuard.h"

// The tests' view of the ship director: the wait before the next ship.
struct AlienShipDirectorProbe {
    static float RespawnTimer(const AlienShipDirector& o) { return o.respawnTimer; }
};

namespace {

// One chunk under the vehicle that spawns roamers and releases a body to its pool by deactivating it.
struct Chunk : IEnemyHost, IWorldEntityQuery {
    SceneObject* object = SceneObject::Create("Chunk");
    std::vector<IEnemy*> enemies;
    std::vector<IResourcePoint*> points;
    std::vector<LooseResourceView*> pieces;
    std::vector<WallPassageObstacleView*> passages;
    std::vector<SceneObject*> parked;
    int spawned = 0;

    SceneObject& HostTransform() const override { return *object; }
    IViewsPool* ViewsPool() const override { return nullptr; }
    SceneObject* HudContainer() const override { return nullptr; }
    bool AliensAtPeace() const override { return false; }
    void SpawnRoamerDeathUnits(EnemyView&) override {}
    // Skips rewards and reports the kill at once.
    void ResolveKillRewards(EnemyView& enemy) override { enemy.NotifyKilled(); }
    void ReleaseEnemyView(EnemyView& enemy) override { Park(enemy); }
    // Takes a parked body first, so the next ship may be the very object that died or was pooled;
    // Init then has to reset everything left from its earlier life.
    EnemyView* SpawnRoamer(const EnemyDefinition* definition, Vec3 local, int level) override {
        ++spawned;
        SceneObject* body = parked.empty() ? nullptr : parked.back();
        if (body) {
            parked.pop_back();
            body->SetActive(true);
        } else {
            body = SceneObject::Create("Ship", object);
            body->AddComponent<AlienShipBehavior>();
            body->AddComponent<EnemyView>();
        }
        auto* view = body->GetComponent<EnemyView>();
        view->Init(definition, nullptr, vehicle, this, {local.x, local.z}, {local.x, local.z}, 1, 1,
                   KillBonusStat::MaxHp, 0, -1, nullptr, 0, 1.5f, -1, level);
        enemies.push_back(view);
        return view;
    }
    // Removes the enemy from the active list and switches its object off without reporting a kill,
    // which is how a body leaves when its chunk unloads. The object stays alive and its address
    // stays valid.
    void Park(EnemyView& enemy) {
        std::erase(enemies, &enemy);
        enemy.Object().SetActive(false);
        parked.push_back(&enemy.Object());
    }
    // Adds the golem to the same list that GetActiveEnemies returns, which is how the ship comes
    // to see it as a target.
    EnemyView& Golem(const EnemyDefinition& definition, Vec2 at) {
        auto& body = SceneObject::Create("Golem", object)->AddComponent<EnemyView>();
        body.Init(&definition, nullptr, vehicle, this, at, at, 1, 1, KillBonusStat::MaxHp, 0, 1, nullptr, 0.1f, 1.5f, 1,
                  1);
        enemies.push_back(&body);
        return body;
    }

    const std::vector<IResourcePoint*>& GetAllResourcePointViews() override { return points; }
    const std::vector<LooseResourceView*>& GetAllLooseResourceViews() override { return pieces; }
    const std::vector<IEnemy*>& GetActiveEnemies() override { return enemies; }
    const std::vector<WallPassageObstacleView*>& GetAllWallPassageViews() override { return passages; }

    SceneObject* vehicle = nullptr;
};

// The chunk and vehicle must exist before director Init, which receives both. The scene starts
// around logical (4000, 4000) with the vehicle at x = z = 0, so distances from the vehicle are
// plain lengths of x and z.
class Ship : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        config.worldSizeInChunks = 64;  // room for the ship's 500 m ring
        origin = std::make_unique<WorldOriginService>(config, Vec2{4000, 4000});
        chunk = std::make_unique<Chunk>();
        chunk->vehicle = vehicle = SceneObject::Create("Dravik");
        vehicle->SetPosition({0, 0.6f, 0});
        director = &SceneObject::Create("AlienShipDirector")->AddComponent<AlienShipDirector>();
        // The lookup returns the same chunk for every coordinate, so the ship finds a host
        // wherever in its ring it is placed.
        director->Init(
            &shipDefinition, chunk.get(), [this](ChunkCoord) -> IEnemyHost* { return chunk.get(); }, vehicle,
            origin.get(), &config, nullptr, nullptr, nullptr);
    }
    void TearDown() override {
        chunk.reset();
        SceneTest::TearDown();
    }

    WorldConfig config;
    std::unique_ptr<WorldOriginService> origin;
    std::unique_ptr<Chunk> chunk;
    SceneObject* vehicle = nullptr;
    AlienShipDirector* director = nullptr;
    // Left non-const because a test slows the ship after it has spawned.
    EnemyDefinition shipDefinition{
        .enemyId = "alien_ship", .maxHp = 50, .moveSpeed = 300, .isFlying = true, .roamerHarvestPower = 30};
};

}  // namespace

TEST_F(Ship, TheFirstShipComesAtOnceFarFromTheVehicleAndTheNextFiveMinutesAfterItDies) {
    Frames(1);
    EnemyView* ship = director->Ship();
    ASSERT_NE(ship, nullptr);
    float distance = glm::length(Vec2(ship->Object().Position().x, ship->Object().Position().z));
    // The spawn ring runs from 425 to 500 m; the small tolerance allows for float rounding.
    EXPECT_GE(distance, 425 - 1e-3f);
    EXPECT_LE(distance, 500 + 1e-3f);
    // 1000 damage far exceeds the 50 health, so this one call kills the ship, and the director
    // lets go of it before the next frame.
    ship->TakeDamage(1000);
    EXPECT_EQ(director->Ship(), nullptr);
    EXPECT_FLOAT_EQ(AlienShipDirectorProbe::RespawnTimer(*director), 300);
    // After 299 s the wait of 300 s is still running. The 31 frames that follow add the last
    // second plus one frame of slack.
    Frames(30 * 299);
    EXPECT_EQ(chunk->spawned, 1);
    Frames(31);
    EXPECT_EQ(chunk->spawned, 2);
}

TEST_F(Ship, AShipPooledWithoutDyingCountsAsNoneAndAnotherComes) {
    Frames(1);
    ASSERT_NE(director->Ship(), nullptr);
    chunk->Park(*director->Ship());  // its chunk unloaded after a far respawn: no Died
    Frames(1);
    // The replacement comes in the next frame; the 300 s wait applies to a ship that died, not to
    // one that vanished into the pool.
    EXPECT_EQ(chunk->spawned, 2);
    EXPECT_NE(director->Ship(), nullptr);
}

TEST_F(Ship, AHitShipFleesFarAndAHuntedGolemReleasedToItsPoolIsDropped) {
    director->SetHuntGolemsMode(true);
    Frames(1);
    EnemyView* ship = director->Ship();
    ASSERT_NE(ship, nullptr);
    auto* behavior = ship->Object().GetComponent<AlienShipBehavior>();
    ASSERT_TRUE(AlienShipBehaviorProbe::HuntGolemsMode(*behavior));
    FakeViewsPool pool;
    // The host's ViewsPool() is null, so the ship needs a pool from here to show its beam, and the
    // test can count what was not returned.
    behavior->Configure(chunk.get(), &pool);
    EnemyDefinition golem{.enemyId = "iron_golem_small", .maxHp = 1000, .moveSpeed = 0};
    EnemyView& target = chunk->Golem(golem, {150, 0});
    shipDefinition.moveSpeed = 0.01f;  // it arrives nowhere while it looks for a target every 4 s
    // Five seconds cover at least one of the searches that run every 4 s.
    Frames(30 * 5);
    ASSERT_EQ(behavior->TargetEnemy(), &target);
    // Places the ship 1 m beside the golem, since at this speed it would not get there by itself.
    ship->Object().SetPosition({150, 0.6f, 1});
    Frames(30);
    ASSERT_EQ(AlienShipBehaviorProbe::State(*behavior), AlienShipBehavior::ShipState::Harvest);
    EXPECT_LT(target.Combat()->CurrentHp, 1000);
    // The beam hangs under the ship as a playing pooled effect, so its particles follow origin shifts.
    auto* beamEffect = ship->Object().GetComponentInChildren<PooledParticleEffect>();
    ASSERT_TRUE(beamEffect);
    EXPECT_EQ(beamEffect->Object().Name(), AlienShipBehavior::HarvestFx);
    EXPECT_TRUE(PooledParticleEffectProbe::IsPlaying(*beamEffect));

    // The same object is parked, switched on and initialised as a new golem 190 m away. Its
    // pointer is valid and active again, so neither a null check nor an active check would tell
    // the ship that its target is gone.
    chunk->Park(target);  // the golem's chunk gave it back to the pool; it is taken again elsewhere
    target.Object().SetActive(true);
    target.Init(&golem, nullptr, vehicle, chunk.get(), {-40, 0}, {-40, 0}, 1, 1, KillBonusStat::MaxHp, 0, 1, nullptr,
                0.1f, 1.5f, 2, 1);
    Frames(2);
    EXPECT_EQ(behavior->TargetEnemy(), nullptr);
    EXPECT_EQ(AlienShipBehaviorProbe::State(*behavior), AlienShipBehavior::ShipState::Roam);
    // Init refilled the health to 1000, so any lower value would mean the ship still harvests the
    // reused body.
    EXPECT_FLOAT_EQ(target.Combat()->CurrentHp, 1000);
    EXPECT_FALSE(ship->Object().GetComponentInChildren<PooledParticleEffect>());
    EXPECT_EQ(pool.Outstanding(AlienShipBehavior::HarvestFx), 0);  // it faded out and went back by itself

    // One point of damage leaves the ship alive and makes it pick a new destination at once,
    // without a frame in between, 300 to 500 m from the vehicle.
    ship->TakeDamage(1);
    Vec3 destination = AlienShipBehaviorProbe::RoamDestination(*behavior);
    float far = glm::length(Vec2(destination.x, destination.z) - Vec2(vehicle->Position().x, vehicle->Position().z));
    EXPECT_GE(far, 300 - 1e-3f);
    EXPECT_LE(far, 500 + 1e-3f);
}

TEST_F(Ship, TheRepairedUfoLiftsOffWhereItLayBeforeItSpeedsAway) {
    auto* model = SceneObject::Create("AlienShipDeparture");
    auto& fx = model->AddComponent<AlienShipDepartureFx>();
    fx.start = {0, 0, 0};
    fx.end = {300, 14, 0};
    Frames(1);
    EXPECT_LT(glm::length(model->Position()), 0.1f);  // no jump in the first frame
    Frames(65);                                       // over two seconds: up, still above its place
    // After 66 frames, 2.2 s, the climb of 14 m is complete while x has moved less than 2 m of
    // 300.
    EXPECT_NEAR(model->Position().y, 14, 0.01f);
    EXPECT_LT(model->Position().x, 2);
    Frames(60);
    float middle = model->Position().x;
    EXPECT_GT(middle, 10);
    Frames(53);  // speeding up on the way out
    // 53 frames cover more than 100 m, so the flight accelerates instead of crossing at an even
    // pace.
    EXPECT_GT(model->Position().x - middle, 100);
    // The reference turns false once the object is destroyed. After 179 frames the model still
    // flies; three more take it past 6 s, where it removes itself.
    Ref<SceneObject> alive = model;
    Frames(3);
    EXPECT_FALSE(alive);
}

TEST_F(Ship, TheDepartureFlightFollowsAnOriginShift) {
    auto* model = SceneObject::Create("AlienShipDeparture");
    auto& fx = model->AddComponent<AlienShipDepartureFx>();
    fx.start = {0, 0, 0};
    fx.end = {300, 10, 0};
    fx.FollowOrigin(origin.get());
    Frames(75);  // lifted, and on its way
    Vec3 before = model->Position();
    // A vehicle at logical x 4200 and scene x 200, which matches an origin still at 4000. It
    // ignores the position it is given, as the test watches just the model.
    struct Focus : IWorldAnchor {
        Vec3 logical;
        Vec3 LogicalPosition() const override { return logical; }
        void ApplyScenePosition(const IWorldOrigin&) override {}
        Vec3 ScenePosition() const override { return {200, 0, 0}; }
    } focus;
    focus.logical = {4000 + 200, 0, 4000};  // the vehicle drove far: the origin moves by 200 m
    origin->UpdateFocus(focus);
    Frames(1);
    float moved = model->Position().x - before.x;
    // Without following the origin the model would move a few metres forward; with the shift
    // applied it lands between -200 and -195, so its own step in that frame is under 5 m.
    EXPECT_GT(moved, -200);  // carried by the shift of -200 m, plus its own small step onward
    EXPECT_LT(moved, -195);
}
