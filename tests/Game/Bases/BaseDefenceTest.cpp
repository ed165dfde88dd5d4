/*
 * Checks turret targeting, both kinds of turret and the heal zone against a fake world query. A
 * test lists enemies through the fixture, places a building or zone in the scene, runs frames and
 * then reads recorded damage, sounds, launches or hit points. The turrets get their tier and their
 * context from a BaseLoadout attached to the object above them. The sound player, the projectile
 * starter and the dialogue mode live outside the fixture, so TearDown puts them back for the next
 * test.
 */
#include "BasesFixture.h"
#include "Engine/Assets/AssetFixture.h"
#include "Engine/Render/SceneRendering.h"
#include "Engine/Scene/SceneObject.h"
#include "FakeWorldQuery.h"
#include "Game/Bases/BaseTurrets.h"
#include "Game/Bases/DravikHealZone.h"
#include "LogGuard.h"

namespace {

// Adds up the damage it takes; the two flags let a test rule it out as a target.
struct Target : IEnemy {
    SceneObject& Transform() const override { return *body; }
    bool IsAttacking() const override { return false; }
    const EnemyDefinition* Definition() const override { return nullptr; }
    void BeginZoneHarvestHit() override {}
    void EndZoneHarvestHit() override {}
    bool IsDead() const override { return dead; }
    bool IsPeacefulWithPlayer() const override { return peaceful; }
    void TakeDamage(float amount) override { damage += amount; }
    SceneObject* body = nullptr;
    bool dead = false, peaceful = false;
    float damage = 0;
};

// The vehicle at the origin, so the turrets near it do their per-frame work.
struct Vehicle : Component, IVehicleBody {
    float Radius() const override { return 1; }
};

using World = FakeWorldQuery;

struct Defence : AssetTest {
    // The laser draws 6 and the generator gives 5, so a base with both is one short of power.
    BuildingRegistry registry = RegistryFrom(R"({"lines": [
      {"lineId": "generator", "tiers": [{"type": "Generator", "electricityOutput": 5}]},
      {"lineId": "hab", "tiers": [{"type": "Hab"}]},
      {"lineId": "turret_laser", "tiers": [{"type": "Turret", "damage": 7, "cooldown": 2, "range": 10,
                                            "electricityCost": 6}]},
      {"lineId": "turret_missile", "tiers": [{"type": "TurretMissile", "range": 10, "missilePrefab": "Missile"}]}]})");
    World world;
    // Held by pointer because the world's enemy list and the tests keep addresses of targets,
    // which must survive the growth of this vector.
    std::vector<std::unique_ptr<Target>> targets;
    std::vector<std::string> sounds;

    void SetUp() override {
        AssetTest::SetUp();
        SceneObject::Create("Player")->AddComponent<Vehicle>();
        WorldSounds::SetPlayer([this](std::string_view id, Vec3) { sounds.emplace_back(id); });
    }
    // The installed callbacks capture the fixture or a test's locals, and a test may end with
    // dialogue still acquired, so all three are cleared before the scene goes.
    void TearDown() override {
        WorldSounds::SetPlayer({});
        DialogueMode::Reset();
        BaseMissileTurretBuilding::ProjectileStarter() = {};
        AssetTest::TearDown();
    }
    Target& Enemy(Vec3 at) {
        auto& t = *targets.emplace_back(std::make_unique<Target>());
        t.body = SceneObject::Create("Enemy");
        t.body->SetPosition(at);
        world.enemies.push_back(&t);
        return t;
    }
};

}  // namespace

TEST_F(Defence, TheTargetIsTheNearestHostileStrictlyWithinRange) {
    // At exactly 10 units with a range of 10 the enemy is out of reach; at 9.99 it is a target.
    Target& atRange = Enemy({10, 0, 0});
    EXPECT_EQ(FindTurretTarget(world, {0, 0, 0}, 10), nullptr);
    Target& inside = Enemy({9.99f, 0, 0});
    EXPECT_EQ(FindTurretTarget(world, {0, 0, 0}, 10), &inside);
    // The dead enemy at 3 and the peaceful one at 4 are both nearer than the hostile at 5 and have
    // to be passed over.
    Enemy({3, 0, 0}).dead = true;
    Enemy({0, 0, 4}).peaceful = true;
    Target& hostile = Enemy({5, 0, 0});
    // Equally far as the previous enemy but listed later, so the earlier one is kept.
    Target& tie = Enemy({-5, 0, 0});
    EXPECT_EQ(FindTurretTarget(world, {0, 0, 0}, 10), &hostile);
    (void)atRange, (void)tie;
}

TEST_F(Defence, ALaserFiresOnlyWithPowerAndHidesItsBeamInDialogue) {
    auto* base = SceneObject::Create("Base");
    auto& laser = SceneObject::Create("Laser", base)->AddComponent<BaseLaserTurretBuilding>();
    laser.lineId = "turret_laser";
    auto loadout = BaseLoadout::CreateDefault("A", &registry, std::vector<std::string>{"generator", "turret_laser"});
    loadout.AttachToBase(base, {.chunkStreaming = &world, .baseLoadout = &loadout}, &registry);
    Target& enemy = Enemy({0, 0, 5});
    // Ninety frames are 3 s, longer than the 2 s cooldown, so only the missing power can explain
    // the silence.
    Frames(90);
    EXPECT_EQ(enemy.damage, 0);  // output 5, consumption 6

    // Installing again with no loadout drops the power check but keeps the bound tier, so the next
    // frame deals its 7 damage.
    laser.OnInstalled({.chunkStreaming = &world, .baseLoadout = nullptr});
    Frames();
    EXPECT_EQ(enemy.damage, 7);
    // A single entry also shows that no shot was heard during the unpowered frames.
    EXPECT_EQ(sounds, std::vector<std::string>{"LaserShot"});
    const auto* beam = laser.Object().Find("FlashLine")->GetComponent<LineRenderer>();
    EXPECT_TRUE(beam->Enabled());
    DialogueMode::Acquire(this);
    Frames();
    EXPECT_FALSE(beam->Enabled());
}

TEST_F(Defence, AMissileTurretLaunchesItsTemplateAtTheTargetsPosition) {
    Write("Missile.json", R"({"name": "Missile"})");
    std::vector<MissileLaunch> launches;
    // Replaces the launch itself, so the test sees the launch data without a missile flying.
    BaseMissileTurretBuilding::ProjectileStarter() = [&](SceneObject&, const MissileLaunch& l) {
        launches.push_back(l);
    };
    auto* base = SceneObject::Create("Base");
    auto& turret = SceneObject::Create("Missiles", base)->AddComponent<BaseMissileTurretBuilding>();
    turret.lineId = "turret_missile";
    // The turret's tier states no electricity cost, so this base does without a generator.
    auto loadout = BaseLoadout::CreateDefault("A", &registry, std::vector<std::string>{"turret_missile"});
    loadout.AttachToBase(base, {.chunkStreaming = &world, .baseLoadout = &loadout}, &registry);
    Enemy({6, 0, 0});
    Frames(2);
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0].target, Vec3(6, 0, 0));
    // The tier's text gives no splash radius; 2.5 is the default.
    EXPECT_EQ(launches[0].splashRadius, 2.5f);
    EXPECT_EQ(sounds, std::vector<std::string>{"MissileShot"});
}

TEST_F(Defence, AHealZoneRestoresTwelvePercentASecondOnlyWithinReachAndOutsideDialogue) {
    struct Health : IVehicleHealth {
        float MaxHp() const override { return 200; }
        float CurrentHp() const override { return hp; }
        // Stops at the maximum, as the last check relies on.
        void Heal(float amount) override { hp = std::min(200.0f, hp + amount); }
        float hp = 0;
    } health;
    auto* vehicle = SceneObject::Create("Vehicle");
    auto* zoneObject = SceneObject::Create("Heal");
    auto* glow = SceneObject::Create("Glow", zoneObject);
    auto* off = SceneObject::Create("Off", zoneObject);
    // Inactive before the zone starts, to show that the zone brings back only the children it hid
    // itself.
    off->SetActive(false);
    auto& zone = zoneObject->AddComponent<DravikHealZone>();
    zone.Init(vehicle, &health);
    vehicle->SetPosition({4.9f, 3, 0});
    Frames(30);
    EXPECT_EQ(health.hp, 0);
    // Height counts towards reach: with the same 4.9 units sideways, the vehicle is too far at
    // height 3 and within reach at height 2.
    vehicle->SetPosition({4.9f, 2, 0});
    Frames(30);
    // Thirty frames are one second, and 12% of 200 is 24.
    EXPECT_NEAR(health.hp, 24, 0.01);

    DialogueMode::Acquire(this);
    Frames(30);
    EXPECT_NEAR(health.hp, 24, 0.01);
    EXPECT_FALSE(glow->ActiveSelf());
    DialogueMode::Release(this);
    Frames();
    EXPECT_TRUE(glow->ActiveSelf());
    EXPECT_FALSE(off->ActiveSelf());
    // Eight seconds offer 192 more on top of about 25, so the vehicle ends at its limit of 200.
    Frames(30 * 8);
    EXPECT_EQ(health.hp, 200);
}
