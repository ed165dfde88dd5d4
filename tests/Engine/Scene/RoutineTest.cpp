/*
 * Drives coroutines owned by a component through simulated frames and checks when they advance,
 * finish or are cut short. Stepper supplies the routines, and its counter shows how far each has
 * come. Start runs a routine up to its first wait, then Frames resumes it. The liveFrames counter
 * tells whether an ended routine's frame was really freed, which a handle that no longer runs does
 * not prove.
 */
#include <gtest/gtest.h>

#include "LogGuard.h"
#include "SceneFixture.h"

namespace {

// Frames of routines not yet freed: each routine below holds one of these as a local, which goes with its frame.
int liveFrames = 0;
struct FrameLife {
    FrameLife() { ++liveFrames; }
    ~FrameLife() { --liveFrames; }
    // A copy would lower the count on destruction without ever having raised it.
    FrameLife(const FrameLife&) = delete;
};

class Stepper : public Component {
public:
    int steps = 0;
    bool finished = false;
    RoutineHandle handle;

    // Needs one frame more than its last step: Count(3) steps at start and in frames 1 and 2, then
    // leaves the loop in frame 3.
    Routine Count(int count) {
        FrameLife life;
        for (int i = 0; i < count; ++i) {
            ++steps;
            co_await NextFrame{};
        }
        finished = true;
    }

    Routine Inner() {
        ++steps;
        co_await WaitSeconds{0.1f};
        ++steps;
    }

    Routine Outer() {
        // Inner runs up to its own wait inside this call, so steps is already 1 when Start
        // returns.
        co_await Inner();
        ++steps;
        finished = true;
    }

    Routine StopsItself() {
        FrameLife life;
        ++steps;
        StopAllRoutines();
        ++steps;  // runs on to the next wait
        co_await NextFrame{};
        ++steps;  // never reached
    }

    Routine Immediate() {
        finished = true;
        // There is no wait here, so this statement is what makes the function a coroutine.
        co_return;
    }

    Routine Fails() {
        co_await NextFrame{};
        throw std::runtime_error("routine broke");
    }
};

}  // namespace

using Routines = SceneTest;

TEST_F(Routines, TheFirstStepRunsInsideStartAndEachWaitIsAFrame) {
    auto& s = SceneObject::Create("A")->AddComponent<Stepper>();
    s.handle = s.Start(s.Count(3));
    EXPECT_EQ(s.steps, 1);
    EXPECT_TRUE(s.handle.Running());
    Frames(3);
    EXPECT_TRUE(s.finished);
    EXPECT_FALSE(s.handle.Running());

    auto& t = SceneObject::Create("B")->AddComponent<Stepper>();
    RoutineHandle done = t.Start(t.Immediate());
    EXPECT_TRUE(t.finished);
    EXPECT_FALSE(done.Running());
}

TEST_F(Routines, NestedRoutinesWaitForGameTimeAndResumeTheirCaller) {
    auto& s = SceneObject::Create("A")->AddComponent<Stepper>();
    s.Start(s.Outer());
    EXPECT_EQ(s.steps, 1);
    Frames(2);  // 0.067 s
    EXPECT_EQ(s.steps, 1);
    // Four frames make 0.133 s, past the 0.1 s wait. Inner's second step and Outer's own then fall
    // in the same frame, taking steps from 1 to 3.
    Frames(2);
    EXPECT_EQ(s.steps, 3);
    EXPECT_TRUE(s.finished);
}

TEST_F(Routines, GameTimeStandsStillAtTimeScaleZero) {
    auto& s = SceneObject::Create("A")->AddComponent<Stepper>();
    Time::SetScale(0);
    s.Start(s.Outer());
    Frames(10);
    EXPECT_EQ(s.steps, 1);
    Time::SetScale(1);
    Frames(4);
    EXPECT_TRUE(s.finished);
}

TEST_F(Routines, OneThatStopsItselfRunsOnToItsNextWait) {
    auto& s = SceneObject::Create("A")->AddComponent<Stepper>();
    s.handle = s.Start(s.StopsItself());
    // Stopping takes effect at the next suspension, since a coroutine cannot be freed while its
    // body is running.
    EXPECT_EQ(s.steps, 2);
    EXPECT_FALSE(s.handle.Running());
    Frames(3);
    EXPECT_EQ(s.steps, 2);
    EXPECT_EQ(liveFrames, 0) << "its frames are freed";
}

TEST_F(Routines, EndWhenTheirObjectIsDeactivatedButNotWhenTheComponentIsDisabled) {
    auto* object = SceneObject::Create("A");
    auto& s = object->AddComponent<Stepper>();
    s.handle = s.Start(s.Count(100));
    s.SetEnabled(false);
    Frames(2);
    EXPECT_TRUE(s.handle.Running());
    // One step at start and one in each of two frames, although the component is disabled.
    EXPECT_EQ(s.steps, 3);
    object->SetActive(false);
    EXPECT_FALSE(s.handle.Running());
    // Activating the object again does not revive the routine; steps stays at 3.
    object->SetActive(true);
    Frames(2);
    EXPECT_EQ(s.steps, 3);
}

TEST_F(Routines, AFailureIsLoggedWithTheOwnerAndEndsOnlyThatRoutine) {
    auto& s = SceneObject::Create("Owner")->AddComponent<Stepper>();
    RoutineHandle failing = s.Start(s.Fails());
    s.handle = s.Start(s.Count(5));
    // Set before the frames, because the throw comes after the first wait and not inside Start.
    ExpectLoggedError("Owner");
    Frames(2);
    EXPECT_FALSE(failing.Running());
    EXPECT_TRUE(s.handle.Running());
}

TEST_F(Routines, ADestroyedOwnerTakesItsRoutinesWithIt) {
    auto* object = SceneObject::Create("A");
    auto& s = object->AddComponent<Stepper>();
    RoutineHandle handle = s.Start(s.Count(100));
    SceneObject::Destroy(object);
    // Destruction is carried out at the end of a frame, so one must run before the checks.
    Frames();
    EXPECT_FALSE(handle.Running());
    EXPECT_EQ(liveFrames, 0) << "its frames are freed";
}
