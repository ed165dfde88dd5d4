#include <gtest/gtest.h>

#include "../../../Engine/Scene/SceneFixture.h"
#include "Engine/Physics/Physics2D.h"
#include "Vantle/Engine/Time/TimeWatchers.h"
#include "Vantle/Engine/Time/VantleTime.h"

namespace {

// A clock the test sets by hand.
struct HandClock : ITime {
    float scale = 1, delta = 0, fixed = 0.02f;
    float time() const override { return 0; }
    float timeScale() const override { return scale; }
    float deltaTime() const override { return delta; }
    float fixedDeltaTime() const override { return fixed; }
};

}  // namespace

class TimeWatchers : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        VantleTime::SetCustomTime(&clock);
    }
    void TearDown() override {
        VantleTime::SetCustomTime(nullptr);
        SceneTest::TearDown();
        Physics2D::SetSimulationMode(Simulation2D::EveryFrame);
    }
    HandClock clock;
};

TEST_F(TimeWatchers, AStoppedClockStopsAnimatorsAndParticlesEvenWhenItStoodStillFromTheStart) {
    clock.scale = 0;
    SceneObject* object = SceneObject::Create("Effect");
    auto& animator = object->AddComponent<Animator>();
    auto& particles = object->AddComponent<ParticleEmitter>();
    VantleTimeUtils::AddTimeWatcher(*object, true);
    EXPECT_EQ(animator.speed, 0);
    EXPECT_EQ(particles.simulationSpeed, 0);

    clock.scale = 0.5f;
    Frames(1);
    EXPECT_EQ(animator.speed, 0.5f);
    EXPECT_EQ(particles.simulationSpeed, 0.5f);

    // Leaving restores normal speed.
    SceneObject::Destroy(object->GetComponent<VantleTimeWatcher>());
    Frames(1);
    EXPECT_EQ(animator.speed, 1);
}

TEST_F(TimeWatchers, PhysicsStepsInWholeFixedStepsOfTheGameClockAndNotAtAllWhileItStands) {
    auto& watcher = SceneObject::Create("Physics")->AddComponent<VantlePhysicsTimeWatcher>();
    Frames(1);  // starts: manual stepping
    ASSERT_EQ(Physics2D::SimulationMode(), Simulation2D::Manual);
    clock.delta = 0;
    Frames(3);
    EXPECT_EQ(watcher.timer, 0);

    clock.delta = 0.05f;  // two steps and a carry of 0.01, then three steps and no carry
    Frames(1);
    EXPECT_NEAR(watcher.timer, 0.01f, 1e-5f);
    Frames(1);
    EXPECT_NEAR(watcher.timer, 0, 1e-5f);

    clock.delta = 0.03f;
    Frames(1);
    ASSERT_NEAR(watcher.timer, 0.01f, 1e-5f);
    clock.fixed = 0;  // no fixed step: the carry is dropped
    Frames(1);
    EXPECT_EQ(watcher.timer, 0);
}
