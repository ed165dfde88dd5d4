#include <gtest/gtest.h>

#include "Engine/Assets/AssetFixture.h"
#include "Engine/Render/SceneRendering.h"
#include "Engine/Scene/SceneObject.h"
#include "Game/Common/EnemyRegistry.h"
#include "Game/Common/HeroHealth.h"
#include "Game/Common/PlayContracts.h"
#include "Game/Enemies/EnemyHost.h"
#include "Game/Enemies/EnemyView.h"
#include "Game/Enemies/SecondaryAttacks.h"
#include "LogGuard.h"

// The tests' view of a plasma cast: whether it is casting.
struct PlasmaCastAttackProbe {
    static bool IsCasting(const PlasmaCastAttack& o) { return o.isCasting; }
};

namespace {

struct Chunk : IEnemyHost {
    SceneObject* object = SceneObject::Create("Chunk");
    SceneObject& HostTransform() const override { return *object; }
    IViewsPool* ViewsPool() const override { return nullptr; }
    SceneObject* HudContainer() const override { return nullptr; }
    bool AliensAtPeace() const override { return false; }
    void SpawnRoamerDeathUnits(EnemyView&) override {}
    void ResolveKillRewards(EnemyView&) override {}
    void ReleaseEnemyView(EnemyView&) override {}
};

class Attacks : public AssetTest {
protected:
    void SetUp() override {
        AssetTest::SetUp();
        chunk = std::make_unique<Chunk>();
        vehicle = SceneObject::Create("Dravik");
        health = &vehicle->AddComponent<HeroHealth>();
        vehicle->SetPosition({0, 0.6f, 0});
        WorldSounds::SetPlayer([this](std::string_view id, Vec3) { sounds.emplace_back(id); });
    }
    void TearDown() override {
        WorldSounds::SetPlayer({});
        chunk.reset();
        AssetTest::TearDown();
    }
    // A motionless guard at the point whose extra attack sits on a child turned by the yaw.
    template <class Attack>
    Attack& Guard(Vec2 at, float yaw = 0) {
        auto* object = SceneObject::Create("Guard", chunk->object);
        auto* head = SceneObject::Create("Head", object);
        head->SetLocalEulerAngles({0, yaw, 0});
        auto& attack = head->AddComponent<Attack>();
        auto& body = object->AddComponent<EnemyView>();
        body.Init(&definition, health, vehicle, chunk.get(), at, at, 1, 2, KillBonusStat::MaxHp, 0, 1, nullptr, 0, 1.5f,
                  1, 1);
        // The body finds attacks on its own object only; a child's attack is wired as a template would.
        attack.Init(body, 2);
        return attack;
    }

    EnemyDefinition definition{
        .enemyId = "robot_sentry", .moveSpeed = 0, .damage = 5, .aggroRadius = 20, .attackRange = 0.1f};
    std::unique_ptr<Chunk> chunk;
    SceneObject* vehicle = nullptr;
    HeroHealth* health = nullptr;
    std::vector<std::string> sounds;
};

}  // namespace

TEST_F(Attacks, AnEyeLaserFiresWithinItsConeAtOnceThenEveryCooldown) {
    struct Case {
        float yaw;
        bool fires;
    } cases[] = {{44, true}, {46, false}};
    for (const Case& c : cases) {
        auto& laser = Guard<EyeLaserAttack>({0, 10}, c.yaw);
        auto& body = *laser.Object().Parent()->GetComponent<EnemyView>();
        body.Object().SetRotation(Math::LookRotation({0, 0, -1}));  // already facing the vehicle
        float before = health->CurrentHp();
        Frames(1);
        laser.Tick(1.0f / 30);
        EXPECT_EQ(health->CurrentHp() < before, c.fires) << c.yaw;
        if (c.fires) {
            EXPECT_FLOAT_EQ(before - health->CurrentHp(), 10);          // the melee damage with its multiplier
            auto* flash = laser.Object().GetComponent<LineRenderer>();  // the shot's flash, drawn on the eye
            EXPECT_TRUE(flash && flash->Enabled());
            for (int i = 0; i < 70; ++i) laser.Tick(1.0f / 30);  // 2.33 s: still cooling down
            EXPECT_FLOAT_EQ(before - health->CurrentHp(), 10);
            for (int i = 0; i < 6; ++i) laser.Tick(1.0f / 30);
            EXPECT_FLOAT_EQ(before - health->CurrentHp(), 20);
        }
        SceneObject::Destroy(&body.Object());
        Frames(1);
    }
}

TEST_F(Attacks, APlasmaCastLaunchesAfterItsCastAndHitsOnlyNearTheAimedPoint) {
    Write("Plasma.json", R"({"name": "Plasma"})");
    auto& cast = Guard<PlasmaCastAttack>({0, 10});
    cast.projectilePrefab = "Plasma";
    Frames(1);
    cast.Tick(1.0f / 30);  // exactly 10 m away: the cast begins
    ASSERT_TRUE(PlasmaCastAttackProbe::IsCasting(cast));
    for (int i = 0; i < 16; ++i) cast.Tick(1.0f / 30);
    EXPECT_FALSE(PlasmaCastAttackProbe::IsCasting(cast));
    EXPECT_EQ(sounds.back(), "MissileShot");
    Frames(12);                                // 0.3 s of flight onto the vehicle's position at launch
    EXPECT_FLOAT_EQ(health->CurrentHp(), 84);  // 8 x 2

    for (int i = 0; i < 91; ++i) cast.Tick(1.0f / 30);  // the next cast no sooner than 3 s after the launch
    ASSERT_TRUE(PlasmaCastAttackProbe::IsCasting(cast));
    for (int i = 0; i < 16; ++i) cast.Tick(1.0f / 30);
    vehicle->SetPosition({0.6f, 0.6f, 0});  // moved more than the hit radius after the launch
    Frames(12);
    EXPECT_FLOAT_EQ(health->CurrentHp(), 84);
}

TEST_F(Attacks, APlasmaCastWithoutAProjectileSaysSoAndDealsNothing) {
    auto& cast = Guard<PlasmaCastAttack>({0, 5});
    Frames(1);
    ExpectLoggedError("PlasmaCastAttack: no projectilePrefab assigned.");
    for (int i = 0; i < 20; ++i) cast.Tick(1.0f / 30);
    EXPECT_TRUE(AllExpectedErrorsLogged());
    EXPECT_FLOAT_EQ(health->CurrentHp(), 100);
}
