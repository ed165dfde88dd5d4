/*
 * Runs the laser turret, the missile turret and the drone pad against real enemy views in a faked
 * world. The fixture supplies a stub host that counts kills, a world query that lists the enemies
 * and an origin whose shifts are raised by hand. Install binds a tier to a module and passes these
 * in, then Frames lets the module find a target, fire and cool down. Results are read from the
 * enemies' hit points, the recorded sounds and the modules' own objects. Frames last a thirtieth
 * of a second, and the expected numbers depend on that.
 */
#include <gtest/gtest.h>

#include "Engine/Assets/AssetFixture.h"
#include "Engine/Render/SceneRendering.h"
#include "Engine/Scene/SceneObject.h"
#include "FakeWorldQuery.h"
#include "Game/Common/EnemyRegistry.h"
#include "Game/Common/PlayContracts.h"
#include "Game/Dravik/CombatModules.h"
#include "Game/Enemies/EnemyHost.h"
#include "Game/Enemies/EnemyView.h"
#include "Game/Progression/ProgressionServices.h"
#include "Game/WorldGen/WorldConfig.h"
#include "Game/WorldGen/WorldOrigin.h"
#include "GameCore/DialogueMode.h"
#include "GameCore/WorldEntityQuery.h"
#include "LogGuard.h"

// The tests' view of a drone pad: the drones it has out.
struct DronePadModuleProbe {
    static const std::vector<Ref<SceneObject>>& SpawnedDrones(const DronePadModule& o) { return o.spawnedDrones; }
};

namespace {

// The least an enemy needs from its host: a parent object, a kill counter and a release. There is
// no views pool and no display container, so both are returned as null.
struct Chunk : IEnemyHost {
    SceneObject* object = SceneObject::Create("Chunk");
    int kills = 0;
    SceneObject& HostTransform() const override { return *object; }
    IViewsPool* ViewsPool() const override { return nullptr; }
    SceneObject* HudContainer() const override { return nullptr; }
    bool AliensAtPeace() const override { return false; }
    void SpawnRoamerDeathUnits(EnemyView&) override {}
    void ResolveKillRewards(EnemyView&) override { ++kills; }
    // The enemy is switched off and not destroyed, so a test can still ask a killed enemy whether
    // it is dead.
    void ReleaseEnemyView(EnemyView& enemy) override { enemy.Object().SetActive(false); }
};

using World = FakeWorldQuery;

// An origin whose shifts the test raises by hand.
struct Origin : IWorldOrigin {
    std::function<void(Vec3)> handler;
    Vec3 LogicalToScene(Vec3 p) const override { return p; }
    Vec3 SceneToLogical(Vec3 p) const override { return p; }
    void RegisterAnchor(IWorldAnchor&) override {}
    void UnregisterAnchor(IWorldAnchor&) override {}
    int SubscribeOriginShifted(std::function<void(Vec3)> h) override {
        // There is room for one handler. A second subscriber would replace the first, and
        // unsubscribing clears the handler whatever id is given.
        handler = std::move(h);
        return 1;
    }
    void UnsubscribeOriginShifted(int) override { handler = nullptr; }
};

LaserTurretModuleDefinition Laser(float damage, float cooldown, float range, float multiplier) {
    LaserTurretModuleDefinition tier;
    tier.damage = damage, tier.cooldown = cooldown, tier.range = range, tier.statMultiplier = multiplier;
    return tier;
}

class Combat : public AssetTest {
protected:
    void SetUp() override {
        AssetTest::SetUp();
        chunk = std::make_unique<Chunk>();
        vehicle = SceneObject::Create("Dravik");
        kills = &vehicle->AddComponent<PersistentProgressionService>();
        kills->Init(nullptr);
        // The player function captures this fixture, so TearDown has to replace it before the
        // fixture goes.
        WorldSounds::SetPlayer([this](std::string_view id, Vec3) { sounds.emplace_back(id); });
    }
    void TearDown() override {
        WorldSounds::SetPlayer({});
        DialogueMode::Reset();
        chunk.reset();
        AssetTest::TearDown();
    }
    // Creates an enemy at the given x and z; the height in the argument is not passed on. With no
    // move speed and a tiny aggro radius it stays where the test puts it.
    EnemyView& Enemy(Vec3 at, float hp = 1000, bool flying = false) {
        // Each definition has its own heap allocation because the enemy is given its address. Held
        // by value, the definitions would move when the vector grows and leave earlier enemies
        // with dangling pointers.
        auto& definition = *definitions.emplace_back(std::make_unique<EnemyDefinition>());
        definition = {.enemyId = "iron_golem_small",
                      .maxHp = hp,
                      .moveSpeed = 0,
                      .aggroRadius = 0.1f,
                      .isFlying = flying,
                      .aimHeight = 1};
        auto& body = SceneObject::Create("Enemy", chunk->object)->AddComponent<EnemyView>();
        body.Init(&definition, nullptr, nullptr, chunk.get(), {at.x, at.z}, {at.x, at.z}, 1, 1, KillBonusStat::MaxHp, 0,
                  1, nullptr, 0, 1.5f, 1, 1);
        // Modules find targets through this list, so an enemy that is not in it cannot be shot at.
        world.enemies.push_back(&body);
        return body;
    }
    template <class Module, class Definition>
    Module& Install(Definition definition, Vec3 at = {0, 0, 0}) {
        auto& module = SceneObject::Create("Module", vehicle)->AddComponent<Module>();
        module.Object().SetPosition(at);
        module.Bind(std::make_shared<const Definition>(definition));
        module.OnInstalled({.chunkStreaming = &world, .killProgression = kills, .origin = &origin});
        return module;
    }

    std::unique_ptr<Chunk> chunk;
    World world;
    Origin origin;
    SceneObject* vehicle = nullptr;
    PersistentProgressionService* kills = nullptr;
    std::vector<std::unique_ptr<EnemyDefinition>> definitions;
    std::vector<std::string> sounds;
};

}  // namespace

TEST_F(Combat, TheTargetIsTheNearestLivingEnemyStrictlyWithinRangeAndTheEarlierOnATie) {
    EnemyView& atRange = Enemy({8, 0, 0});
    // The only enemy is exactly 8 m away on the ground, and an enemy at the range itself is not a
    // target.
    EXPECT_EQ(CombatTargeting::FindNearest(world.enemies, {0, 0.6f, 0}, 8), nullptr);
    EnemyView& first = Enemy({0, 0, 5});
    EnemyView& tie = Enemy({0, 0, -5});
    // Both are 5 m away, and the one listed earlier wins. Once it is dead the search passes over
    // it and returns the other.
    EXPECT_EQ(CombatTargeting::FindNearest(world.enemies, {0, 0.6f, 0}, 8), &first);
    first.TakeDamage(5000);
    EXPECT_EQ(CombatTargeting::FindNearest(world.enemies, {0, 0.6f, 0}, 8), &tie);
    (void)atRange;
}

TEST_F(Combat, TheLaserKillsAtOnceWithItsKillBonusAndShowsItsBeamBriefly) {
    kills->AddBonus(KillBonusStat::LaserTurret, 5);
    EnemyView& golem = Enemy({0, 0, 4}, 40);
    auto& laser = Install<LaserTurretModule>(Laser(15, 2, 8, 2));
    EXPECT_FLOAT_EQ(laser.EffectiveDamage(), 40);  // (15 + 5) x 2
    Frames(1);
    EXPECT_TRUE(golem.IsDead());
    EXPECT_EQ(chunk->kills, 1);
    EXPECT_EQ(sounds, (std::vector<std::string>{"CrackOre", "LaserShot"}));
    const auto* beam = laser.Object().GetComponent<LineRenderer>();
    ASSERT_TRUE(beam);
    EXPECT_TRUE(beam->Enabled());
    EXPECT_FLOAT_EQ(beam->startColor.a, 1);
    Frames(2);  // the flash fades over its 0.15 s
    EXPECT_TRUE(beam->Enabled());
    // Two frames after the shot 0.067 s have passed, which leaves an alpha of (0.15 - 0.067) /
    // 0.15, about 0.56.
    EXPECT_NEAR(beam->startColor.a, (0.15f - 2.0f / 30) / 0.15f, 1e-4f);
    EXPECT_EQ(beam->endColor.a, beam->startColor.a);
    // Five frames since the shot make 0.167 s, just past the 0.15 s of the flash.
    Frames(3);
    EXPECT_FALSE(beam->Enabled());
}

TEST_F(Combat, AShownBeamMovesWithAnOriginShift) {
    Enemy({0, 0, 4});
    auto& laser = Install<LaserTurretModule>(Laser(15, 2, 8, 1));
    Frames(1);
    auto* beam = laser.Object().GetComponent<LineRenderer>();
    ASSERT_TRUE(beam && beam->Enabled());
    Vec3 end = beam->end;
    ASSERT_TRUE(origin.handler);
    // The beam's end is kept in scene coordinates, so it has to be moved by the shift or the beam
    // would point 70 m off.
    origin.handler({-70, 0, 0});
    EXPECT_EQ(beam->end, end + Vec3(-70, 0, 0));
}

TEST_F(Combat, TheLaserWaitsOutItsCooldownAndHoldsFireInDialogue) {
    EnemyView& golem = Enemy({0, 0, 4});
    Install<LaserTurretModule>(Laser(15, 2, 8, 1));
    Frames(1);
    EXPECT_FLOAT_EQ(golem.Combat()->CurrentHp, 985);
    // 50 frames are 1.67 s of the 2 s cooldown, so no second shot is due yet.
    Frames(50);
    EXPECT_FLOAT_EQ(golem.Combat()->CurrentHp, 985);
    DialogueMode::Acquire(this);
    Frames(30);  // the cooldown does not run on in dialogue
    EXPECT_FLOAT_EQ(golem.Combat()->CurrentHp, 985);
    DialogueMode::Release(this);
    // These frames bring the time outside dialogue to 58 frames or 1.93 s, still short of 2 s. Had
    // the second spent in dialogue counted, the laser would have fired by now.
    Frames(8);
    EXPECT_FLOAT_EQ(golem.Combat()->CurrentHp, 985);
    // 62 frames are 2.07 s, so the second shot has landed and another 15 points are gone.
    Frames(4);
    EXPECT_FLOAT_EQ(golem.Combat()->CurrentHp, 970);
}

TEST_F(Combat, AMissileLandsWhereAGroundTargetWasAndSplashesUpToItsRimInclusive) {
    Write("Missile.json", R"({"name": "Missile"})");
    kills->AddBonus(KillBonusStat::MissileTurret, 10);
    MissileTurretModuleDefinition tier;
    tier.damage = 30, tier.splashRadius = 2, tier.cooldown = 3, tier.range = 10, tier.arcHeight = 3;
    tier.flightSeconds = 0.5f, tier.missilePrefab = "Missile";
    EnemyView& target = Enemy({6, 0, 0}, 100);
    EnemyView& rim = Enemy({6, 0, 2}, 100);  // aim points exactly 2 m apart
    EnemyView& outside = Enemy({6, 0, 2.1f}, 100);
    Install<MissileTurretModule>(tier);
    Frames(1);
    ASSERT_EQ(sounds, std::vector<std::string>{"MissileShot"});
    // The new place is 3 m from the aim point, outside the splash radius of 2, so the target
    // itself goes unhurt.
    target.Object().SetPosition({6, 0.6f, -3});  // walks away: the missile keeps its aim point
    rim.Object().SetPosition({6, 0.6f, 2});
    // 20 frames are 0.67 s, enough for the flight of 0.5 s.
    Frames(20);
    EXPECT_FLOAT_EQ(target.Combat()->CurrentHp, 100);
    EXPECT_FLOAT_EQ(rim.Combat()->CurrentHp, 60);  // 30 + 10 bonus
    EXPECT_FLOAT_EQ(outside.Combat()->CurrentHp, 100);
    EXPECT_EQ(sounds.back(), "MissileExplosion");
}

TEST_F(Combat, AMissileFollowsAFlyingTargetAndAnOriginShift) {
    auto& missile = SceneObject::Create("Missile")->AddComponent<MissileProjectile>();
    EnemyView& flyer = Enemy({10, 0, 0}, 100, true);
    // The aim point of 1.6 is the enemy's height of 0.6 plus its aim height of 1.
    missile.Init({0, 0, 0}, {10, 1.6f, 0}, 2, 1, 1, 25, &world, nullptr, &origin, &flyer);
    Frames(15);
    flyer.Object().SetPosition({10, 0.6f, 5});
    ASSERT_TRUE(origin.handler);
    // The handler only tells the missile about the shift. This origin moves no objects, so the
    // next lines move the missile and the flyer by the same 70 m, and 10 becomes -60.
    origin.handler({-70, 0, 0});  // the scene moved under everything by 70 m
    missile.Object().SetPosition(missile.Object().Position() + Vec3(-70, 0, 0));
    flyer.Object().SetPosition({-60, 0.6f, 5});
    Vec3 before = missile.Object().Position();
    Frames(1);
    EXPECT_LT(glm::length(missile.Object().Position() - before), 5);  // no jump back by 70 m
    Ref<MissileProjectile> alive = &missile;                          // the missile's object goes once it has exploded
    Frames(20);
    // Either answer means the missile is gone: the reference may be empty already or still name a
    // destroyed component.
    EXPECT_TRUE(!alive || alive->IsDestroyed());
    EXPECT_FLOAT_EQ(flyer.Combat()->CurrentHp, 75);
}

TEST_F(Combat, ThePadLaunchesAtLeastOneDroneThatShootsAndIsReleasedWithThePad) {
    Write("Drone.json", R"({"name": "Drone"})");
    kills->AddBonus(KillBonusStat::DroneDamage, 4);
    DronePadModuleDefinition tier;
    // A count of 0 is raised to one drone.
    tier.droneCount = 0, tier.damage = 6, tier.cooldown = 1, tier.range = 8, tier.dronePrefab = "Drone";
    EnemyView& golem = Enemy({0, 0, 6}, 100);
    auto& pad = Install<DronePadModule>(tier);
    Frames(2);
    ASSERT_EQ(DronePadModuleProbe::SpawnedDrones(pad).size(), 1u);
    SceneObject* drone = DronePadModuleProbe::SpawnedDrones(pad)[0].Get();
    EXPECT_FLOAT_EQ(golem.Combat()->CurrentHp, 90);  // 6 + 4
    // The drone is measured against the vehicle and hovers 2 m above it.
    Vec3 offset = drone->Position() - vehicle->Position();
    EXPECT_NEAR(offset.y, 2, 1e-4f);
    pad.SetEnabled(false);  // the vehicle died: the drones pause out of sight
    EXPECT_FALSE(drone->ActiveSelf());
    pad.SetEnabled(true);
    // After removal the pad must no longer list any drone.
    pad.OnRemoved();
    Frames(1);
    EXPECT_TRUE(DronePadModuleProbe::SpawnedDrones(pad).empty());
}

TEST_F(Combat, AMissileThatOutlivesTheSessionsOriginLeavesItAlone) {
    WorldConfig config;
    auto sessionOrigin = std::make_unique<WorldOriginService>(config, Vec2{100, 100});
    auto& missile = SceneObject::Create("Missile")->AddComponent<MissileProjectile>();
    missile.Init({0, 0, 0}, {5, 0, 0}, 1, 1, 1, 10, &world, nullptr, sessionOrigin.get(), nullptr);
    sessionOrigin.reset();  // the session ended with the missile still in flight
    Frames(40);             // it lands, explodes and is destroyed without touching the gone origin
    // There is no value to compare. The test passes if the missile's end gets by without the
    // origin.
    SUCCEED();
}
