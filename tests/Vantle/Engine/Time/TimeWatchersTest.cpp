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
    SceneObject::Create("Physics")->AddComponent<VantlePhysicsTimeWatcher>();
    Frames(1);  // starts: manual stepping
    ASSERT_EQ(Physics2D::SimulationMode(), Simulation2D::Manual);
    int64_t before = Physics2D::SimulatedSteps();
    clock.delta = 0;
    Frames(3);
    EXPECT_EQ(Physics2D::SimulatedSteps(), before);

    clock.delta = 0.05f;  // two steps and a carry of 0.01
    Frames(2);
    EXPECT_EQ(Physics2D::SimulatedSteps(), before + 5);
}
