/*
 * Drives a real vehicle controller frame by frame and checks its heading, velocity, position and
 * the damage it takes. The fixture builds a scene object with an anchor, health and the
 * controller, and a test initialises the controller before it runs frames. Input travels from a
 * key event or the test joystick to the controller, which turns the vehicle and moves the anchor's
 * logical position. A frame here lasts 1/30 s, so many expected values are frame counts times a
 * rate.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Engine/Input/Input.h"
#include "Engine/Input/InputActions.h"
#include "Engine/Scene/SceneFixture.h"
#include "Engine/Scene/SceneObject.h"
#include "FakeWorldQuery.h"
#include "Game/Common/EnemyRegistry.h"
#include "Game/Common/HeroHealth.h"
#include "Game/Dravik/DravikController.h"
#include "Game/Enemies/EnemyView.h"
#include "Game/WorldGen/BiomeField.h"
#include "Game/WorldGen/WorldOrigin.h"
#include "Game/WorldGen/WorldPositionAnchor.h"
#include "Game/WorldGen/ZoneWallField.h"
#include "GameCore/DialogueMode.h"
#include "GameCore/WorldEntityQuery.h"
#include "LogGuard.h"
#include "ShippedInput.h"
#include "Vantle/Engine/Ui/TestJoystick.h"

// The tests' view of the vehicle's controller: its heading, the biome under it and its speed factors.
struct DravikControllerProbe {
    static BiomeType CurrentBiome(const DravikController& o) { return o.currentBiome; }
    static float CurrentYaw(const DravikController& o) { return o.currentYaw; }
    static float MoveSpeedMultiplier(const DravikController& o) { return o.moveSpeedMultiplier; }
    static float TurnSpeedMultiplier(const DravikController& o) { return o.turnSpeedMultiplier; }
};

namespace {

// A minimal enemy that never dies and has no definition; the tests flip the two flags to make it
// stop attacking or count as peaceful.
struct Enemy : Component, IEnemy {
    bool attacking = true;
    bool peaceful = false;
    SceneObject& Transform() const override { return Object(); }
    bool IsDead() const override { return false; }
    bool IsAttacking() const override { return attacking; }
    bool IsPeacefulWithPlayer() const override { return peaceful; }
    const EnemyDefinition* Definition() const override { return nullptr; }
    void TakeDamage(float) override {}
    void BeginZoneHarvestHit() override {}
    void EndZoneHarvestHit() override {}
};

using Query = FakeWorldQuery;

// A vehicle on open ground far from the seam, driven by the real "Player/Move" keys.
class Driving : public SceneTest {
protected:
    // The vehicle is placed at the origin's own logical point, 500, 500. The controller is added
    // but not initialised, because the tests differ in the action map and biome field they pass.
    void SetUp() override {
        SceneTest::SetUp();
        Input::Reset();
        BindShippedInput();
        vehicle = SceneObject::Create("Dravik");
        anchor = &vehicle->AddComponent<WorldPositionAnchor>();
        anchor->Bind(origin);
        anchor->SetLogicalPosition({500, 0, 500});
        health = &vehicle->AddComponent<HeroHealth>();
        controller = &vehicle->AddComponent<DravikController>();
    }
    // The action is shared by the process, so it is enabled again after the scene is gone. Done
    // before SceneTest::TearDown, the dying controller would switch it off once more and the next
    // test's keys would do nothing.
    void TearDown() override {
        Input::Reset();
        DialogueMode::Reset();
        SceneTest::TearDown();
        InputActions::Find("Player/Move")->Enable();  // a destroyed controller switches it off
    }

    void Init(InputActionMap* actions = &InputActions::Map("Player")) {
        controller->Init({&config, anchor, actions, nullptr, nullptr, nullptr, health, joystick.Get()});
    }
    // Holds the key (or releases it) through the real input path.
    static void Key(const char* name, bool down) {
        std::vector<PlatformEvent> events{KeyEvent{down, false, name}};
        Input::BeginFrame(events, {540, 960});
    }
    Vec3 Logical() const { return anchor->LogicalPosition(); }

    WorldConfig config;
    // Built from config, so config has to stay declared above it: members are constructed in
    // declaration order.
    WorldOriginService origin{config, {500, 500}};
    TestJoystick joystick;
    SceneObject* vehicle = nullptr;
    WorldPositionAnchor* anchor = nullptr;
    HeroHealth* health = nullptr;
    DravikController* controller = nullptr;
};

}  // namespace

TEST_F(Driving, BeyondFortyFiveDegreesItTurnsOnTheSpotThenDrivesWhileStillTurning) {
    Init();
    Key("D", true);  // stick to +x: 90 degrees from the heading
    // At the start of the eighth frame the heading is 7 x 6 = 42, so 48 degrees remain, above the
    // 45 limit, and that frame turns without moving. It ends at 48, leaving 42 for the ninth.
    Frames(8);       // 6 degrees a frame; the eighth starts 48 off
    EXPECT_NEAR(DravikControllerProbe::CurrentYaw(*controller), 48, 1e-3f);
    EXPECT_EQ(Logical(), (Vec3{500, 0, 500}));
    EXPECT_TRUE(controller->IsSteering());
    Frames(1);  // 42 off before this frame's turn: it drives
    EXPECT_GT(Logical().x, 500);
    Frames(30);
    EXPECT_NEAR(DravikControllerProbe::CurrentYaw(*controller), 90, 1e-3f);
    EXPECT_NEAR(glm::length(controller->CurrentVelocity()), DravikController::MoveSpeedMetersPerSecond, 1e-3f);
    EXPECT_NEAR(vehicle->EulerAngles().y, 90, 1e-2f);
    SceneObject::Destroy(vehicle);
    Frames(1);
    EXPECT_FALSE(InputActions::Find("Player/Move")->Enabled());
}

TEST_F(Driving, AtExactlyHalfATurnItTurnsThePositiveWay) {
    Init();
    // Both ways round are 180 degrees, so the sign of the first 6 degree step shows which one was
    // chosen.
    Key("S", true);
    Frames(1);
    EXPECT_NEAR(DravikControllerProbe::CurrentYaw(*controller), 6, 1e-3f);
}

TEST_F(Driving, ReleasingTheStickDecaysTheVelocityUntilTheVehicleStops) {
    Init();
    Key("W", true);
    Frames(30);
    float driven = Logical().z - 500;
    // Thirty frames are one second, so full speed throughout would give 8.33 m; the expected 8.06
    // m leaves out one frame for speeding up.
    EXPECT_NEAR(driven, 8.333334f * 29 / 30, 0.4f);  // up to full speed within a frame or two
    Key("W", false);
    Frames(1);
    EXPECT_FALSE(controller->IsSteering());
    // e^-4 is about 0.018, so one frame leaves about 0.15 of the 8.33 m/s, under the limit of 0.2.
    EXPECT_LT(glm::length(controller->CurrentVelocity()), 0.2f);  // 1 - e^(-120/30) of the gap closed
    Frames(5);
    Vec3 stopped = Logical();
    Frames(3);
    EXPECT_EQ(Logical(), stopped);
    EXPECT_FALSE(controller->IsMoving());
}

TEST_F(Driving, SpeedMultipliersScaleTheTopSpeedAndDivideBack) {
    Init();
    // The factors multiply: 0.5 x 0.8 = 0.4, a top speed of about 3.33 m/s. Taking them off
    // divides 0.4 by 0.8 and then removes the 0.5, which must bring both factors back to 1.
    controller->AddSpeedMultiplier(0.5f, 0.5f);
    controller->MultiplySpeedMultipliers(0.8f);
    Key("W", true);
    Frames(30);
    // The velocity is two-dimensional; its y is the speed along the world's z, the way W drives.
    EXPECT_NEAR(controller->CurrentVelocity().y, 8.333334f * 0.4f, 1e-3f);
    controller->DivideSpeedMultipliers(0.8f);
    controller->RemoveSpeedMultiplier(0.5f, 0.5f);
    EXPECT_FLOAT_EQ(DravikControllerProbe::MoveSpeedMultiplier(*controller), 1);
    EXPECT_FLOAT_EQ(DravikControllerProbe::TurnSpeedMultiplier(*controller), 1);
}

TEST_F(Driving, WithoutTheMoveActionTheJoystickStillSteersAndAPressedJoystickWins) {
    InputActionMap other("Menu");
    ExpectLoggedError("Player/Move action not found");
    Init(&other);
    Key("W", true);
    Frames(5);
    EXPECT_EQ(Logical(), (Vec3{500, 0, 500}));  // the keys are not bound
    joystick.Hold({0, 0.2f});                   // the stick's length does not matter
    Frames(30);
    EXPECT_NEAR(controller->CurrentVelocity().y, 8.333334f, 1e-3f);
}

TEST_F(Driving, ADeadVehicleADialogueOrAPauseNeitherTurnsNorMoves) {
    Init();
    // The key stays down through all three blocks, so the heading would leave 0 in the first frame
    // that is not blocked.
    Key("D", true);
    DialogueMode::Acquire(this);
    Frames(3);
    EXPECT_EQ(DravikControllerProbe::CurrentYaw(*controller), 0);
    DialogueMode::Release(this);
    Time::SetScale(0);
    Frames(3);
    Time::SetScale(1);
    EXPECT_EQ(DravikControllerProbe::CurrentYaw(*controller), 0);
    health->TakeDamage(1000);
    Frames(3);
    EXPECT_EQ(DravikControllerProbe::CurrentYaw(*controller), 0);
    EXPECT_FALSE(controller->IsSteering());
}

TEST_F(Driving, AStepThroughTwoPushableEnemiesIsScaledByTheSmallerFactorAndABossIsNotEntered) {
    Init();
    EnemyDefinition golem{.enemyId = "iron_golem_big", .collisionRadius = 1};
    EnemyDefinition alien{.enemyId = "alien", .collisionRadius = 1};
    auto body = [&](const EnemyDefinition& definition, Vec3 at) {
        auto* object = SceneObject::Create("Enemy");
        object->SetPosition(at);
        object->AddComponent<EnemyView>().definition = &definition;
    };
    Key("W", true);
    Frames(30);
    EXPECT_NEAR(controller->CurrentVelocity().y, 8.333334f, 1e-3f);
    Vec3 scene = vehicle->Position();
    body(alien, scene + Vec3{0, 0, 1});
    body(golem, scene + Vec3{0.5f, 0, 1});
    float before = Logical().z;
    // A single frame, measured while both bodies are overlapped; half of 8.33 / 30 is about 0.139
    // m.
    Frames(1);
    EXPECT_NEAR(Logical().z - before, 8.333334f / 30 * 0.5f, 1e-4f);  // 0.5 of the golem, not 0.5 x 0.75

    EnemyDefinition boss{.enemyId = "boss", .collisionRadius = 3, .bossId = "MutantBoss"};
    scene = vehicle->Position();
    body(boss, {scene.x, 0, scene.z + 8});
    Frames(60);
    EXPECT_NEAR(vehicle->Position().z, scene.z + 8 - 3 - controller->Radius(), 1e-3f);  // held at the rim
}

TEST_F(Driving, AnAttackerIsFacedOnlyWhileThePlayerDoesNotSteer) {
    Init();
    auto* attackerObject = SceneObject::Create("Attacker");
    attackerObject->SetPosition(vehicle->Position() + Vec3{-10, 0, 0});  // at 270 degrees
    auto& attacker = attackerObject->AddComponent<Enemy>();
    // Passing the source with the damage is what tells the controller whom to face.
    health->TakeDamage(1, attackerObject);
    Frames(5);
    // 270 degrees is approached by the shorter way, through negative headings: five frames of -6
    // give -30, not 330.
    EXPECT_NEAR(DravikControllerProbe::CurrentYaw(*controller), -30, 1e-3f);
    EXPECT_EQ(Logical(), (Vec3{500, 0, 500}));
    attacker.attacking = false;
    Frames(2);
    EXPECT_NEAR(DravikControllerProbe::CurrentYaw(*controller), -30, 1e-3f);  // no longer attacking: forgotten
}

TEST_F(Driving, TheEntityListsAreGatheredOncePerFrameAndLeaveOutPeacefulEnemies) {
    Init();
    Query query;
    auto& hostile = SceneObject::Create("A")->AddComponent<Enemy>();
    auto& peaceful = SceneObject::Create("B")->AddComponent<Enemy>();
    peaceful.peaceful = true;
    query.enemies = {&hostile, &peaceful};
    Frames(1);
    // The first call in a frame fills the list; later calls hand back the same vector, so the
    // address comparison below proves that nothing was gathered anew.
    const auto& first = controller->GetActiveEnemiesCached(&query);
    EXPECT_EQ(first, (std::vector<IEnemy*>{&hostile}));
    query.enemies.clear();  // an enemy died later in the frame
    EXPECT_EQ(&controller->GetActiveEnemiesCached(&query), &first);
    EXPECT_EQ(first.size(), 1u);
    Frames(1);
    EXPECT_TRUE(controller->GetActiveEnemiesCached(&query).empty());
    EXPECT_TRUE(controller->GetResourcePointsCached(nullptr).empty());
    EXPECT_FALSE(controller->IsOnLava(nullptr));
}

namespace {

// The first logical position on an 8 m grid whose visible biome is the one asked for.
Vec2 FindBiome(const BiomeField& biomes, BiomeType biome) {
    for (int gx = 0; gx < 128; ++gx)
        for (int gz = 0; gz < 128; ++gz) {
            Vec2 p{gx * 8.0f + 4, gz * 8.0f + 4};
            if (biomes.SampleVisible(p, nullptr) == biome) return p;
        }
    // Marks the test as failed without stopping it, so the caller goes on with a zero position;
    // FAIL cannot be used in a function that returns a value.
    ADD_FAILURE() << "no such biome";
    return {};
}

}  // namespace

TEST_F(Driving, LavaHurtsOneIntervalAfterEnteringAndTheBiomeSetsTheSpeedOnlyOnAChange) {
    config.biomeMovementModifiers = {{BiomeType::Earth, 0.5f, 1, 120}, {BiomeType::Lava, 0.25f, 1, 120}};
    ZoneWallField walls{config};
    std::vector<PlacedZone> zones;
    BiomeField biomes{config, &zones, &walls};
    Vec2 lava = FindBiome(biomes, BiomeType::Lava), earth = FindBiome(biomes, BiomeType::Earth);
    controller->Init({&config, anchor, &InputActions::Map("Player"), nullptr, nullptr, &biomes, health, nullptr});
    auto placeAt = [&](Vec2 p) { anchor->SetLogicalPosition({p.x, 0, p.y}); };

    placeAt(earth);
    Key("W", true);
    Frames(30);  // still the construction values: Earth's entry is not applied without a change
    EXPECT_NEAR(controller->CurrentVelocity().y, 8.333334f, 1e-3f);
    Key("W", false);
    // Lets the vehicle come to rest first, so it does not roll off the lava cell after being
    // placed there.
    Frames(10);

    placeAt(lava);
    // 14 frames are 0.467 s, just short of the half-second interval; two more reach 0.533 s and
    // the first hit.
    Frames(14);
    EXPECT_EQ(DravikControllerProbe::CurrentBiome(*controller), BiomeType::Lava);
    EXPECT_EQ(health->CurrentHp(), 100);
    Frames(2);  // half a second on lava: 5 + 0.5 x 3% of 100
    EXPECT_FLOAT_EQ(health->CurrentHp(), 93.5f);
    // These 10 frames and the 14 after the return add up to 0.8 s; without the restart a hit would
    // fall among them.
    Frames(10);
    placeAt(earth);
    Frames(1);
    placeAt(lava);
    Frames(14);  // re-entering starts the timer afresh
    EXPECT_FLOAT_EQ(health->CurrentHp(), 93.5f);
    Frames(2);
    // 6.5 again, so the percentage is taken from the full 100 and not from the 93.5 that were
    // left.
    EXPECT_FLOAT_EQ(health->CurrentHp(), 87);

    placeAt(earth);
    Key("W", true);
    Frames(30);  // back on Earth after a change: Earth's entry now holds
    EXPECT_NEAR(glm::length(controller->CurrentVelocity()), 8.333334f * 0.5f, 1e-3f);
}
