/*
 * Drives enemy bodies frame by frame and checks how they aggro, chase, attack, regenerate, die,
 * crowd together, steer and show their hit-point bar. The fixture provides a vehicle at the origin
 * and a fake chunk; a test spawns bodies into that chunk, runs frames at 30 a second and reads
 * internal state through the probe. Rewards and releases flow back from the body to the chunk,
 * which counts them. The list of active bodies is shared, and its order matters to the crowd pass.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "Engine/Scene/SceneFixture.h"
#include "Engine/Scene/SceneObject.h"
#include "Engine/Scene/Time.h"
#include "Game/Common/EnemyRegistry.h"
#include "Game/Common/HeroHealth.h"
#include "Game/Dravik/DravikController.h"
#include "Game/Enemies/EnemyHost.h"
#include "Game/Enemies/EnemyView.h"
#include "Game/Enemies/UnitContact.h"
#include "Game/Movement/StaticObstacle.h"
#include "Game/WorldGen/WorldConfig.h"
#include "Game/WorldGen/WorldOrigin.h"
#include "LogGuard.h"
#include "Vantle/Engine/ViewsPool.h"

// The tests' view of an enemy's body: its behaviour's state, its movement strategy and whether its HUD shows.
struct EnemyViewProbe {
    static EnemyView::AiState State(const EnemyView& o) { return o.state; }
    static IEnemyMovementStrategy* MovementStrategy(const EnemyView& o) { return o.movementStrategy.get(); }
    static bool HudVisible(const EnemyView& o) { return o.hudVisible; }
};

namespace {

// A hit-point bar that records what the body tells it.
struct Bar : Component, IUnitHud {
    SceneObject* target = nullptr;
    float hp = 0, maxHp = 0;
    int bonusReleases = 0;
    void Set(SceneObject* t, Vec3, float max) override { target = t, maxHp = max, hp = max; }
    void SetHp(float current) override { hp = current; }
    void SetBonus(IViewsPool*, KillBonusStat, float) override {}
    void SetModuleUpgradeBonus(IViewsPool*, const std::optional<std::string>&) override {}
    void ReleaseBonusIcon() override { ++bonusReleases; }
};

// A pool of bars only; anything else it is asked for is missing.
struct BarPool : IViewsPool {
    std::vector<SceneObject*> released;
    SceneObject* Take(const std::string& address) override {
        if (address != EnemyView::UnitHudTemplate) throw std::runtime_error("no template " + address);
        auto* bar = SceneObject::Create("UnitHud");
        bar->AddComponent<Bar>();
        return bar;
    }
    void Release(const std::string&, SceneObject* view) override { released.push_back(view); }
    void Dispose() override {}
};

// A chunk that owns enemies: it counts what the bodies hand back and parks a released body.
struct Chunk : IEnemyHost {
    // Created together with the chunk, so a Chunk may only be made once the scene exists; the
    // fixture therefore builds it in SetUp and not as a plain member.
    SceneObject* object = SceneObject::Create("Chunk");
    bool peace = false;
    int rewards = 0, releases = 0;
    SceneObject& HostTransform() const override { return *object; }
    IViewsPool* ViewsPool() const override { return pool; }
    SceneObject* HudContainer() const override { return hudContainer; }
    bool AliensAtPeace() const override { return peace; }
    // Null unless a test sets it, which must happen before Spawn, because the bar is taken while
    // the body is initialised.
    IViewsPool* pool = nullptr;
    SceneObject* hudContainer = nullptr;
    void SpawnRoamerDeathUnits(EnemyView&) override {}
    void ResolveKillRewards(EnemyView& enemy) override {
        ++rewards;
        enemy.RewardsResolved = true;
        enemy.NotifyKilled();
    }
    void ReleaseEnemyView(EnemyView& enemy) override {
        ++releases;
        enemy.Object().SetActive(false);
    }
    IWorldOrigin* Origin() const override { return origin; }
    const WorldConfig& Config() const override { return config ? *config : IEnemyHost::Config(); }

    IWorldOrigin* origin = nullptr;
    const WorldConfig* config = nullptr;
};

class EnemyBody : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        vehicle = SceneObject::Create("Dravik");
        health = &vehicle->AddComponent<HeroHealth>();
        vehicle->AddComponent<DravikController>().SetRadius(1);
        vehicle->SetPosition({0, 0.6f, 0});
        chunk = std::make_unique<Chunk>();
    }
    void TearDown() override {
        chunk.reset();
        SceneTest::TearDown();
    }

    // Places a body as a child of the chunk. Both at and spot are in the chunk's own coordinates:
    // with the chunk at logical (896, 384), (122, 116) is logical (1018, 500). Init is given the
    // definition's address, so callers pass a named local; a temporary would be gone once Spawn
    // returns.
    EnemyView& Spawn(const EnemyDefinition& definition, Vec2 at, Vec2 spot, float aggro = 0) {
        auto* object = SceneObject::Create("Enemy", chunk->object);
        auto& body = object->AddComponent<EnemyView>();
        body.Init(&definition, health, vehicle, chunk.get(), at, spot, 1, 1, KillBonusStat::LaserTurret, 0.5f, 3,
                  nullptr, aggro, 1.5f, 7, 2);
        return body;
    }

    SceneObject* vehicle = nullptr;
    HeroHealth* health = nullptr;
    std::unique_ptr<Chunk> chunk;
};

TEST_F(EnemyBody, AGuardAggroesChasesAndHitsOnItsCooldownFromTheFirstAttackFrame) {
    EnemyDefinition golem{.enemyId = "iron_golem_small",
                          .maxHp = 30,
                          .moveSpeed = 6,
                          .damage = 5,
                          .aggroRadius = 12,
                          .attackRange = 1,
                          .attackRate = 2,
                          .collisionRadius = 0.5f};
    EnemyView& body = Spawn(golem, {0, 12}, {0, 12});
    Frames(1);
    EXPECT_EQ(EnemyViewProbe::State(body), EnemyView::AiState::Chase);  // exactly at the aggro radius
    int framesToAttack = 0;
    while (EnemyViewProbe::State(body) != EnemyView::AiState::Attack && framesToAttack < 300)
        Frames(1), ++framesToAttack;
    ASSERT_EQ(EnemyViewProbe::State(body), EnemyView::AiState::Attack);
    EXPECT_FLOAT_EQ(health->CurrentHp(), 95);  // the first hit lands in the first attack frame
    // With attackRate 2 the hits are 1 / 2 = 0.5 s, or 15 frames, apart. Frame 14 after the first
    // hit must still show 95 and frame 16 shows 90, which leaves a frame of slack for rounding.
    Frames(14);
    EXPECT_FLOAT_EQ(health->CurrentHp(), 95);
    Frames(2);  // 0.5 s after the first
    EXPECT_FLOAT_EQ(health->CurrentHp(), 90);
    EXPECT_TRUE(body.IsAttacking());
}

TEST_F(EnemyBody, AChaseThatNeverReachesGivesUpAfterEightSecondsAndReturnsToItsSpot) {
    EnemyDefinition stuck{.enemyId = "iron_golem_small", .moveSpeed = 0, .aggroRadius = 12, .attackRange = 1};
    EnemyView& body = Spawn(stuck, {0, 10}, {0, 10});
    Frames(1);
    ASSERT_EQ(EnemyViewProbe::State(body), EnemyView::AiState::Chase);
    Frames(239);  // 8 s of chasing in all
    EXPECT_EQ(EnemyViewProbe::State(body), EnemyView::AiState::Chase);
    Frames(2);
    EXPECT_NE(EnemyViewProbe::State(body), EnemyView::AiState::Chase);  // returned, and at its spot already idle
    Frames(1);
    EXPECT_EQ(EnemyViewProbe::State(body), EnemyView::AiState::Idle);
}

TEST_F(EnemyBody, RegenerationWaitsTenSecondsOfPlayAfterAHitThenRestoresFivePercentASecond) {
    EnemyDefinition golem{.enemyId = "iron_golem_small", .maxHp = 100, .moveSpeed = 0, .aggroRadius = 1};
    EnemyView& body = Spawn(golem, {0, 50}, {0, 50});
    body.TakeDamage(40);
    EXPECT_FLOAT_EQ(body.Combat()->CurrentHp, 60);
    Frames(150);
    Time::SetScale(0);  // a window pauses play: the wait after the hit stands still
    // 600 frames are 20 s at 30 a second, twice the wait, so a timer that ran on during the pause
    // would show up as regained hit points.
    Frames(600);
    Time::SetScale(1);
    EXPECT_FLOAT_EQ(body.Combat()->CurrentHp, 60);
    Frames(150);  // 10 s of play: still waiting
    // One frame of regeneration is 100 x 0.05 / 30, about 0.17, so a tolerance of 0.2 lets the
    // wait end one frame early but no more.
    EXPECT_NEAR(body.Combat()->CurrentHp, 60, 0.2f);
    Frames(60);  // 2 s of regeneration
    EXPECT_NEAR(body.Combat()->CurrentHp, 70, 0.5f);
    Frames(3000);
    EXPECT_FLOAT_EQ(body.Combat()->CurrentHp, 100);
}

TEST_F(EnemyBody, DamageToExactlyZeroKillsOncePaysOnceAndIsThenIgnored) {
    EnemyDefinition golem{.enemyId = "iron_golem_small", .maxHp = 30};
    EnemyView& body = Spawn(golem, {0, 50}, {0, 50});
    int died = 0;
    body.Died.Subscribe(nullptr, [&](EnemyView*) { ++died; });
    // 30 - 30 is exactly 0, which already counts as dead. No frame runs between the two hits, so
    // the second one meets a body that died and was switched off within the first call.
    body.TakeDamage(30);
    body.TakeDamage(30);
    EXPECT_TRUE(body.IsDead());
    EXPECT_EQ(chunk->rewards, 1);
    EXPECT_EQ(chunk->releases, 1);  // no death animation and no sinking: released at once
    EXPECT_EQ(died, 1);
}

// Being inactive has to block damage by itself, without the body being dead. Otherwise a late hit
// would kill a pooled body, pay its rewards and release it a second time.
TEST_F(EnemyBody, ABodyBackInItsPoolTakesNoDamageAndIsNotHandedBackAgain) {
    EnemyDefinition golem{.enemyId = "iron_golem_small", .maxHp = 30};
    EnemyView& body = Spawn(golem, {0, 50}, {0, 50});
    body.Object().SetActive(false);  // what the pool does with a body of an unloaded chunk
    body.TakeDamage(30);
    EXPECT_FALSE(body.IsDead());
    EXPECT_EQ(chunk->rewards, 0);
    EXPECT_EQ(chunk->releases, 0);
}

TEST_F(EnemyBody, AliensAtPeaceNeitherAggroNorTakeDamage) {
    EnemyDefinition alien{.enemyId = "alien", .maxHp = 30, .aggroRadius = 12};
    chunk->peace = true;
    EnemyView& body = Spawn(alien, {0, 5}, {0, 5});
    Frames(2);
    EXPECT_EQ(EnemyViewProbe::State(body), EnemyView::AiState::Idle);
    body.TakeDamage(10);
    EXPECT_FLOAT_EQ(body.Combat()->CurrentHp, 30);
    // No frame runs after the flag changes, so the next hit only lands if the body asks its chunk
    // anew when it is damaged.
    chunk->peace = false;
    body.TakeDamage(10);
    EXPECT_FLOAT_EQ(body.Combat()->CurrentHp, 20);
}

TEST_F(EnemyBody, ASinkingBodyMovesWithItsChunkWhenTheOriginShifts) {
    EnemyDefinition sinker{.enemyId = "lava_crawler", .maxHp = 10, .sinkOnDeath = true};
    EnemyView& body = Spawn(sinker, {20, 50}, {20, 50});
    body.TakeDamage(10);
    Frames(10);
    Vec3 before = body.Object().Position();
    // A body that kept its sinking position in scene coordinates would be left 70 m behind here;
    // one that sinks relative to its chunk moves along and goes on down.
    chunk->object->SetPosition(chunk->object->Position() + Vec3(-70, 0, 0));  // the origin moved under the chunk
    Frames(1);
    Vec3 after = body.Object().Position();
    EXPECT_NEAR(after.x, before.x - 70, 0.01f);
    EXPECT_LT(after.y, before.y);
    Frames(60);
    EXPECT_EQ(chunk->releases, 1);
}

TEST_F(EnemyBody, TheCrowdPassSeparatesOverlappingBodiesButNeverMovesABoss) {
    EnemyDefinition golem{.enemyId = "iron_golem_small", .moveSpeed = 0, .aggroRadius = 1, .collisionRadius = 1};
    EnemyDefinition boss{.enemyId = "boss", .moveSpeed = 0, .aggroRadius = 1, .collisionRadius = 1, .bossId = "B"};
    EnemyView& a = Spawn(golem, {40, 40}, {40, 40});
    EnemyView& b = Spawn(golem, {41, 40}, {41, 40});
    EnemyView& big = Spawn(boss, {60, 40}, {60, 40});
    EnemyView& c = Spawn(golem, {61, 40}, {61, 40});
    EnemyView::ResolveCrowd();
    // a and b are 1 m apart but need 1 + 1 = 2, so each gives way by 0.5: 40 becomes 39.5 and 41
    // becomes 41.5. The boss takes no share, so c moves the whole 1 m from 61 to 62.
    EXPECT_GE(glm::length(UnitContact::GroundPosition(a) - UnitContact::GroundPosition(b)), 1.999f);
    EXPECT_NEAR(UnitContact::GroundPosition(a).x, 39.5f, 1e-3f);  // half the overlap each
    EXPECT_EQ(UnitContact::GroundPosition(big), Vec2(60, 40));
    EXPECT_NEAR(UnitContact::GroundPosition(c).x, 62, 1e-3f);
}

// The straightforward crowd pass: every pair in list order, positions read afresh. Away from the vehicle, lava and
// solids, placing a body is plain SetPosition, so this is what the crowd pass must reproduce bit for bit.
void SeparateEveryPair(const std::vector<EnemyView*>& bodies) {
    for (size_t i = 0; i < bodies.size(); ++i) {
        EnemyView* a = bodies[i];
        if (!UnitContact::IsLivingGroundUnit(a)) continue;
        for (size_t j = i + 1; j < bodies.size(); ++j) {
            EnemyView* b = bodies[j];
            if (!UnitContact::IsLivingGroundUnit(b)) continue;
            // An earlier pair may have moved either body, so both positions are read again for
            // each pair; values kept from the outer loop would give other results.
            Vec2 pa = UnitContact::GroundPosition(*a), pb = UnitContact::GroundPosition(*b);
            float ra = a->definition->collisionRadius, rb = b->definition->collisionRadius;
            Vec2 offset = pa - pb;
            if (glm::dot(offset, offset) >= (ra + rb) * (ra + rb)) continue;
            auto [na, nb] = UnitContact::SeparatePair(pa, ra, UnitContact::IsImmovableBoss(a), pb, rb,
                                                      UnitContact::IsImmovableBoss(b));
            Vec2 da = na - pa, db = nb - pb;
            float ya = a->Object().Position().y, yb = b->Object().Position().y;
            // Shifts with a squared length up to 1e-7, about 0.3 mm, are dropped. The crowd pass
            // has to drop the same ones for the results to match exactly. The height is kept.
            if (glm::dot(da, da) > 0.0000001f) a->Object().SetPosition({na.x, ya, na.y});
            if (glm::dot(db, db) > 0.0000001f) b->Object().SetPosition({nb.x, yb, nb.y});
        }
    }
}

TEST_F(EnemyBody, ADenseCrowdComesOutBitForBitAsEveryPairInListOrderWouldLeaveIt) {
    // Sized once and not grown afterwards, since the bodies are given the addresses of its
    // elements.
    std::vector<EnemyDefinition> kinds(4);
    for (size_t k = 0; k < kinds.size(); ++k)
        kinds[k] = {.enemyId = "iron_golem_small",
                    .moveSpeed = 0,
                    .aggroRadius = 0.1f,
                    .collisionRadius = 0.45f + 0.3f * static_cast<float>(k)};
    kinds[2].bossId = "B";     // an immovable one among them
    kinds[3].isFlying = true;  // and one that the pass leaves alone
    std::vector<EnemyView*> crowd;
    for (int i = 0; i < 48; ++i) {
        // The two remainders scatter the bodies over about 4.4 by 4.1 m, and no two of the 48
        // share a point, as the pattern repeats only after 13 x 11 = 143. Body 1 stands at 40 +
        // 0.37 x 7 = 42.59 and 40 + 0.41 x 5 = 42.05.
        Vec2 at{40 + 0.37f * static_cast<float>(i * 7 % 13), 40 + 0.41f * static_cast<float>(i * 5 % 11)};
        crowd.push_back(&Spawn(kinds[i % 11 == 5 ? 2 : i % 9 == 4 ? 3 : i % 2], at, at));
    }
    // Pairs are resolved in list order and each result feeds the next, so the comparison makes
    // sense only if both passes see the same order.
    ASSERT_EQ(EnemyView::ActiveBodies(), crowd);
    std::vector<Vec3> start;
    for (EnemyView* body : crowd) start.push_back(body->Object().Position());

    // Separating one pair can push a body into another, hence several sweeps; a single
    // ResolveCrowd call has to end where these four do.
    for (int i = 0; i < 4; ++i) SeparateEveryPair(crowd);
    std::vector<Vec3> expected;
    for (size_t i = 0; i < crowd.size(); ++i) {
        expected.push_back(crowd[i]->Object().Position());
        crowd[i]->Object().SetPosition(start[i]);
    }
    EnemyView::ResolveCrowd();
    int moved = 0;
    for (size_t i = 0; i < crowd.size(); ++i) {
        Vec3 got = crowd[i]->Object().Position();
        EXPECT_TRUE(got.x == expected[i].x && got.y == expected[i].y && got.z == expected[i].z) << "body " << i;
        moved += got != start[i];
    }
    // Of the 48, four are immovable and five fly, so at most 39 can be moved; more than 30 shows
    // that the match was not between two idle passes.
    EXPECT_GT(moved, 30);  // the crowd really was dense
}

TEST_F(EnemyBody, ABodyPushedOutOfTheVehicleIntoABossLandsOnAClearRimPoint) {
    EnemyDefinition golem{.enemyId = "iron_golem_small", .moveSpeed = 0, .aggroRadius = 0.1f, .collisionRadius = 1};
    EnemyDefinition boss{.enemyId = "boss", .moveSpeed = 0, .aggroRadius = 0.1f, .collisionRadius = 1, .bossId = "B"};
    Spawn(boss, {2.5f, 0}, {2.5f, 0});
    EnemyView& pushed = Spawn(golem, {0.5f, 0}, {0.5f, 0});
    // Pushed straight out along +x, the golem would stop at (2, 0), only 0.5 m from a boss it must
    // keep 2 m from. A point on the 2 m rim is clear of the boss when it lies about 51 degrees or
    // more off the +x axis.
    EnemyView::ResolveCrowd();
    Vec2 at = UnitContact::GroundPosition(pushed);
    EXPECT_NEAR(glm::length(at), 2, 1e-3f);  // on the rim of the vehicle's radius plus its own
    EXPECT_GE(glm::length(at - Vec2(2.5f, 0)), 2 - 1e-3f);
}

TEST_F(EnemyBody, ATakenBackBodyStartsIdleWithFullHitPointsAndKeepsItsMovementStrategy) {
    EnemyDefinition golem{.enemyId = "iron_golem_small", .maxHp = 30, .aggroRadius = 12};
    EnemyView& body = Spawn(golem, {0, 5}, {0, 5});
    auto* strategy = EnemyViewProbe::MovementStrategy(body);
    Frames(2);
    body.TakeDamage(30);
    body.Object().SetActive(true);
    body.Init(&golem, health, vehicle, chunk.get(), {0, 50}, {0, 50}, 1, 1, KillBonusStat::MaxHp, 0, 1, nullptr, 0,
              1.5f, 1, 1);
    EXPECT_FALSE(body.IsDead());
    EXPECT_FLOAT_EQ(body.Combat()->CurrentHp, 30);
    EXPECT_EQ(EnemyViewProbe::State(body), EnemyView::AiState::Idle);
    EXPECT_EQ(EnemyViewProbe::MovementStrategy(body), strategy);
}

TEST_F(EnemyBody, AGuardChasesAVehicleAcrossTheWorldsSeamAroundAWall) {
    // The guard stands at logical x 1018, the vehicle at logical x 10: 16 m apart across the seam, a wall between.
    WorldConfig config;
    // The origin sits close to the seam, so scene coordinates run straight across it and the two
    // stand 16 m apart there, although their logical x differs by 1008.
    WorldOriginService origin{config, {1020, 500}};
    chunk->origin = &origin;
    chunk->config = &config;
    chunk->object->SetPosition(origin.LogicalToScene({896, 0, 384}));
    vehicle->SetPosition(origin.LogicalToScene({10, 0.6f, 500}));
    Vec3 start = origin.LogicalToScene({1018, 0, 500});
    auto* wall = SceneObject::Create("Wall");
    // The midpoint is taken in scene coordinates; averaging the logical x values 1018 and 10 would
    // give 514, on the far side of the world. With half extents of 0.5 and 5 the wall blocks the
    // direct line over a width of 10 m.
    wall->SetPosition({(start.x + vehicle->Position().x) / 2, 0, start.z});
    wall->AddComponent<StaticObstacle>().Configure(StaticObstacle::Shape::Rect, {0.5f, 5}, {0, 0}, 0);
    EnemyDefinition golem{.enemyId = "iron_golem_small", .moveSpeed = 4, .aggroRadius = 20, .attackRange = 0.5f};
    EnemyView& body = Spawn(golem, {122, 116}, {122, 116});
    EXPECT_NEAR(body.LogicalPosition().x, 1018, 1e-3f);
    int frames = 0;
    while (EnemyViewProbe::State(body) != EnemyView::AiState::Attack && frames < 300) Frames(1), ++frames;
    EXPECT_EQ(EnemyViewProbe::State(body), EnemyView::AiState::Attack);  // round the wall within its 8 s of patience
    Vec2 at = body.LogicalPosition();
    EXPECT_TRUE(at.x < 20 || at.x > 1000);  // never the long way round the world
}

TEST_F(EnemyBody, TheHitPointBarFollowsTheBodyHidesBeyondSeventyMetresAndGoesBackWithIt) {
    BarPool pool;
    chunk->pool = &pool;
    chunk->hudContainer = SceneObject::Create("Hud");
    EnemyDefinition golem{.enemyId = "iron_golem_small", .maxHp = 40, .moveSpeed = 0, .aggroRadius = 1};
    EnemyView& body = Spawn(golem, {0, 60}, {0, 60});
    SceneObject* barObject = chunk->hudContainer->Child(0);
    ASSERT_NE(barObject, nullptr);
    auto* bar = barObject->GetComponent<Bar>();
    EXPECT_EQ(bar->target, &body.Object());
    EXPECT_FLOAT_EQ(bar->maxHp, 40);
    body.TakeDamage(15);
    EXPECT_FLOAT_EQ(bar->hp, 25);
    Frames(1);
    EXPECT_TRUE(EnemyViewProbe::HudVisible(body));  // 60 m: between the two distances it keeps its state
    // Going from 60 to 71 hides the bar, coming back to 60 does not show it, and 55 does: two
    // separate distances keep it from flickering when an enemy hovers around one of them.
    body.Object().SetLocalPosition({0, 0.6f, 71});
    Frames(1);
    EXPECT_FALSE(barObject->ActiveSelf());
    body.Object().SetLocalPosition({0, 0.6f, 60});
    Frames(1);
    EXPECT_FALSE(barObject->ActiveSelf());
    body.Object().SetLocalPosition({0, 0.6f, 55});
    Frames(1);
    EXPECT_TRUE(barObject->ActiveSelf());
    body.Object().SetActive(false);  // back to the pool: the bar goes back too
    EXPECT_EQ(pool.released, std::vector<SceneObject*>{barObject});
    EXPECT_EQ(bar->bonusReleases, 1);
}

TEST(UnitContactRules, SeparatePairSplitsTheOverlapOrGivesItAllToTheMovableOne) {
    struct Case {
        Vec2 a, b;
        bool aFixed, bFixed;
        Vec2 wantA, wantB;
    } cases[] = {
        {{0, 0}, {1.5f, 0}, false, false, {-0.25f, 0}, {1.75f, 0}},
        {{0, 0}, {0, 0}, false, false, {1, 0}, {-1, 0}},  // coincident: along +x for a
        {{0, 0}, {1.5f, 0}, true, false, {0, 0}, {2, 0}},
        {{0, 0}, {3, 0}, false, false, {0, 0}, {3, 0}},
    };
    // With radii of 1 the pair needs 2 m. At 1.5 m the overlap of 0.5 is split into 0.25 each, or
    // goes entirely to b when a is fixed: 1.5 + 0.5 = 2. Coincident centres give no direction of
    // their own, so one is prescribed, and at 3 m nothing moves.
    for (const Case& c : cases) {
        auto [a, b] = UnitContact::SeparatePair(c.a, 1, c.aFixed, c.b, 1, c.bFixed);
        EXPECT_NEAR(a.x, c.wantA.x, 1e-5f);
        EXPECT_NEAR(b.x, c.wantB.x, 1e-5f);
    }
}

TEST_F(EnemyBody, SteerAroundKeepsItsChosenSideAndClearsTheLockWhenNothingIsAhead) {
    EnemyDefinition golem{.enemyId = "iron_golem_small", .moveSpeed = 0, .aggroRadius = 0.1f, .collisionRadius = 1};
    EnemyView& blocker = Spawn(golem, {0, 3}, {0, 3});
    // The caller keeps the lock between calls: which body is being passed and on which side. An id
    // of 0 means no lock.
    int lockId = 0;
    float lockSign = 0;
    const auto* bodies = &EnemyView::ActiveBodies();
    Vec2 steered = UnitContact::SteerAround({0, 1}, {0, 0}, 1, 1 << 30, bodies, nullptr, lockId, lockSign);
    EXPECT_EQ(lockId, UnitContact::BodyId(blocker));
    EXPECT_EQ(lockSign, -1);                        // dead ahead, and its id is below ours
    EXPECT_GT(steered.x, 0);                        // turned toward (d.z, -d.x)
    blocker.Object().SetPosition({0.5f, 0.6f, 3});  // it drifts to the other side: the side is kept
    UnitContact::SteerAround({0, 1}, {0, 0}, 1, 1 << 30, bodies, nullptr, lockId, lockSign);
    EXPECT_EQ(lockSign, -1);
    blocker.Object().SetPosition({0, 0.6f, 3.3f});  // beyond the radius sum plus the padding
    // At 3 m the blocker still mattered and at 3.3 m it no longer does, with radii adding up to 2.
    // The direction comes back unchanged and the lock is dropped, so the next obstacle gets a
    // fresh choice of side.
    Vec2 straight = UnitContact::SteerAround({0, 1}, {0, 0}, 1, 1 << 30, bodies, nullptr, lockId, lockSign);
    EXPECT_EQ(straight, Vec2(0, 1));
    EXPECT_EQ(lockId, 0);
}

}  // namespace
