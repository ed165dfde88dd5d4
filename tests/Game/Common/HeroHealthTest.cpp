/*
 * Checks a vehicle's hit points, the follow camera with its shake, the preload and effect paths,
 * the distance rule for world activity and a constant rotator. Two fixtures carry the scene tests:
 * one records what the health component announces, the other puts a camera on a target at a known
 * position. Time moves through Frames, so shake and rotation are compared with values computed
 * from the elapsed time.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Engine/Scene/SceneFixture.h"
#include "Engine/Scene/SceneObject.h"
#include "Engine/Scene/Time.h"
#include "Game/Common/EnemyRegistry.h"
#include "Game/Common/GameAssetPaths.h"
#include "Game/Common/HeroHealth.h"
#include "Game/Common/WorldActivity.h"
#include "Game/Dravik/ConstantRotator.h"
#include "Game/Dravik/DravikController.h"
#include "Game/Dravik/TopDownFollowCamera.h"
#include "GameCore/UiTemplateConfig.h"

namespace {

// The handlers write into this fixture, so a test can check the number and order of announcements
// as well as the final hit points.
class Health : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        health = &SceneObject::Create("Dravik")->AddComponent<HeroHealth>();
        health->onHpChanged.Subscribe(nullptr, [this](float f) { fractions.push_back(f); });
        health->onDied.Subscribe(nullptr, [this] { ++deaths; });
    }
    HeroHealth* health = nullptr;
    std::vector<float> fractions;
    int deaths = 0;
};

}  // namespace

TEST_F(Health, DamageBelowOneTakesNothingAndDamageToTheLastPointDiesOnce) {
    health->TakeDamage(0);
    health->TakeDamage(-5);
    EXPECT_TRUE(fractions.empty());
    health->TakeDamage(100);
    health->TakeDamage(10);  // already dead
    // The hits of 0 and -5 announce nothing, the hit of 100 announces the fraction 0, and the hit
    // on the dead vehicle adds no second entry.
    EXPECT_EQ(fractions, (std::vector<float>{0}));
    EXPECT_EQ(deaths, 1);
    EXPECT_TRUE(health->IsDead());
    health->Heal(50);  // a dead vehicle is not healed
    EXPECT_EQ(health->CurrentHp(), 0);
    // Being dead is a state of its own and is not derived from having 0 hit points: this reset
    // clears it while the hit points stay at 0.
    health->ResetHp(0);  // alive at 0, and still not healed
    EXPECT_FALSE(health->IsDead());
    health->Heal(50);
    EXPECT_EQ(health->CurrentHp(), 0);
    // A fraction above 1 is capped, so 1.5 gives the maximum of 100 and not 150.
    health->ResetHp(1.5f);
    EXPECT_EQ(health->CurrentHp(), 100);
}

TEST_F(Health, ARaisedMaximumRaisesTheHitPointsOfALivingVehicleOnly) {
    struct Case {
        float newMax;
        bool dead;
        float hp, max;
    };
    // A living vehicle at 80 of 100 gains the added 100 and stands at 180 of 200. A maximum of 50
    // cuts it to 50, a dead one stays at 0 while its maximum still rises, and -1 changes nothing.
    for (Case c :
         {Case{200, false, 180, 200}, Case{50, false, 50, 50}, Case{200, true, 0, 200}, Case{-1, false, 80, 100}}) {
        // The previous round may have left the vehicle dead or with another maximum. Reviving it
        // and setting the maximum to 100 starts the round at 100 of 100.
        health->ResetHp(1);
        health->SetMaxHp(100);
        health->TakeDamage(c.dead ? 100 : 20);
        health->SetMaxHp(c.newMax);
        EXPECT_EQ(health->CurrentHp(), c.hp) << c.newMax;
        EXPECT_EQ(health->MaxHp(), c.max) << c.newMax;
    }
}

TEST_F(Health, AnAttackIsNamedAfterTheDamage) {
    SceneObject* attacker = SceneObject::Create("Golem");
    std::vector<std::string> order;
    health->onHpChanged.Subscribe(nullptr, [&](float) { order.push_back("hp"); });
    health->onAttacked.Subscribe(nullptr, [&](SceneObject* by) { order.push_back(by->Name()); });
    health->TakeDamage(5, attacker);
    // A listener to onAttacked can rely on the hit points having been lowered and announced
    // already.
    EXPECT_EQ(order, (std::vector<std::string>{"hp", "Golem"}));
}

class FollowCamera : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        target = SceneObject::Create("Dravik");
        target->SetPosition({10, 1, 40});
        camera = &SceneObject::Create("Camera")->AddComponent<TopDownFollowCamera>();
        camera->target = target;
    }
    SceneObject* target = nullptr;
    TopDownFollowCamera* camera = nullptr;
};

TEST_F(FollowCamera, ItSitsAboveAndBehindTheTargetLookingAtIt) {
    Frames(1);
    SceneObject& object = camera->Object();
    // The target is at (10, 1, 40), so the camera keeps an offset of 27 up and 20 back along z.
    EXPECT_EQ(object.Position(), (Vec3{10, 28, 20}));
    Vec3 toTarget = glm::normalize(target->Position() - object.Position());
    EXPECT_NEAR(glm::dot(object.Forward(), toTarget), 1, 1e-5f);
}

// The camera's x while a shake of this strength, started at that real time, moves it: its sideways swing.
static float ShakenX(double start, float strength) {
    float t = static_cast<float>(Time::UnscaledNow() - start);
    // The 10 in front is the target's x. The swing runs at 10 cycles a second, fades by e^(-7.5t)
    // and starts from half a metre at strength 1.
    return 10 + std::sin(t * 2 * Math::Pi * 10) * std::exp(-7.5f * t) * strength * 0.5f;
}

TEST_F(FollowCamera, AWeakerShakeDoesNotCutAStrongerOneShortAndDistanceScalesIt) {
    Frames(1);
    double first = Time::UnscaledNow();
    camera->Shake(1);
    Frames(3);  // 0.1 s: the first is at e^(-0.75), about 0.47
    double weaker = Time::UnscaledNow();
    camera->Shake(0.3f);
    // The new shake of 0.3 is weaker than the 0.47 left of the first, so the camera must go on
    // following the first.
    Frames(1);
    EXPECT_NEAR(camera->Object().Position().x, ShakenX(first, 1), 1e-4f);
    // Guards the check above: if both shakes predicted nearly the same x, it would pass whichever
    // one was running.
    EXPECT_GT(std::abs(ShakenX(first, 1) - ShakenX(weaker, 0.3f)), 0.01f);
    double stronger = Time::UnscaledNow();
    // After four frames the first shake is down to e^(-1), about 0.37, so 0.5 replaces it. The
    // comparison is with the strength that is left, not with the 1 it started at.
    camera->Shake(0.5f);
    Frames(1);
    EXPECT_NEAR(camera->Object().Position().x, ShakenX(stronger, 0.5f), 1e-4f);
    Frames(13);  // over 0.4 s: finished, and the camera is back on its mark
    EXPECT_EQ(camera->Object().Position(), (Vec3{10, 28, 20}));
    double near = Time::UnscaledNow();
    // The shake is full up to 5 m and gone at 20 m. At 12.5 m the factor is (20 - 12.5) / (20 - 5)
    // = 0.5.
    camera->ShakeAt(target->Position() + Vec3{12.5f, 0, 0}, 1, 20, 5);
    Frames(1);
    EXPECT_NEAR(camera->Object().Position().x, ShakenX(near, 0.5f), 1e-4f);
    EXPECT_GT(std::abs(ShakenX(near, 0.5f) - ShakenX(near, 1)), 0.01f);
}

TEST(GameAssetPaths, TheCriticalPreloadListsTheVehicleThePiecesAndTheResolvedInterface) {
    UiTemplateConfig registry;
    registry.entries.push_back({"GameUI", "UI/GameUI.prefab"});
    auto paths = GameAssetPaths::BuildCriticalPreload(&registry);
    // 18 paths are fixed and the registry adds the resolved interface as the last one. Without a
    // registry that entry is left out, which gives the 18 checked below.
    ASSERT_EQ(paths.size(), 19u);
    EXPECT_EQ(paths[0], "Game/Prefabs/Dravik.prefab");
    EXPECT_EQ(paths[2], "Game/Prefabs/ResourceEntities/DepositIron.prefab");
    EXPECT_EQ(paths[17], "Game/Prefabs/ResourceEntities/PickableVolcanite.prefab");
    EXPECT_EQ(paths[18], "UI/GameUI.prefab");
    EXPECT_EQ(GameAssetPaths::BuildCriticalPreload(nullptr).size(), 18u);

    EXPECT_STREQ(GameAssetPaths::SparksFxForResourceSize(ResourceSize::Size3), GameAssetPaths::SparksFxSmall);
    EXPECT_STREQ(GameAssetPaths::SparksFxForResourceSize(ResourceSize::Size4), GameAssetPaths::SparksFxMedium);
    EXPECT_STREQ(GameAssetPaths::SparksFxForResourceSize(ResourceSize::Size7), GameAssetPaths::SparksFxBig);
    // Both enemies are big, so the different results show that the boss id is looked at before the
    // size flag.
    EnemyDefinition big{.isBig = true}, boss{.isBig = true, .bossId = "MutantBoss"};
    EXPECT_STREQ(GameAssetPaths::SparksFxForEnemy(nullptr), GameAssetPaths::SparksFxSmall);
    EXPECT_STREQ(GameAssetPaths::SparksFxForEnemy(&big), GameAssetPaths::SparksFxMedium);
    EXPECT_STREQ(GameAssetPaths::SparksFxForEnemy(&boss), GameAssetPaths::SparksFxBig);
}

TEST_F(Health, EverythingIsDistantUntilAVehicleExistsThenBeyondAHundredMetres) {
    // With no vehicle in the scene even the origin counts as distant.
    EXPECT_TRUE(WorldActivity::IsDistant({0, 0, 0}));
    health->Object().AddComponent<DravikController>();
    // The limit itself still counts as near; distance must exceed 100 to be distant.
    EXPECT_FALSE(WorldActivity::IsDistant({0, 0, 100}));
    EXPECT_TRUE(WorldActivity::IsDistant({0, 0, 100.01f}));
    WorldActivity::Reset();  // forgotten, the vehicle is found again
    EXPECT_FALSE(WorldActivity::IsDistant({0, 0, 100}));
}

TEST_F(FollowCamera, AConstantRotatorTurnsAboutItsOwnAxisWithGameTime) {
    auto& rotator = target->AddComponent<ConstantRotator>();
    rotator.axis = {0, 0, 2};
    target->SetLocalEulerAngles({0, 90, 0});
    Frames(3, 0.25f / 3);
    // The yaw points the vehicle's right side along the world's z axis. A turn about the world's z
    // would leave it there, so only a turn about the vehicle's own z brings it to point up.
    EXPECT_NEAR(glm::dot(target->Right(), Vec3{0, 1, 0}), 1, 1e-4f);  // a quarter turn about its own (turned) z
    // At time scale 0 the frames still run but the rotator must not advance.
    Time::SetScale(0);
    Frames(3);
    Time::SetScale(1);
    EXPECT_NEAR(glm::dot(target->Right(), Vec3{0, 1, 0}), 1, 1e-4f);
}
