/*
 * Drives timed and conditional waits through the app's frames and checks the state each ends in,
 * finished or disposed.
 */
#include <gtest/gtest.h>

#include <vector>

#include "AppFixture.h"
#include "LogGuard.h"
#include "Vantle/Engine/WaitTask.h"

using WaitTasks = AppTest;

TEST_F(WaitTasks, DisposingAWaitBeforeItEndsStopsItAndFailsTheTask) {
    Boot();
    std::vector<int32_t> events;
    auto wait = std::make_shared<WaitTask>(0.1f);
    wait->Events()->AddAnyEventListener(
        EventDelegate(this, nullptr, [&events](const IEvent& e) { events.push_back(e.EventType()); }));
    wait->Start();
    Frames(1, 0.04f);
    wait->Dispose();
    // One frame took 0.04 of the 0.1 wait; these four bring the total to 0.20, so a wait still
    // ticking would have completed here.
    Frames(4, 0.04f);
    EXPECT_EQ(wait->State(), TaskState::Disposed);
    EXPECT_EQ(events, (std::vector<int32_t>{20002, 20004}));
}

TEST_F(WaitTasks, AWaitUntilTaskCompletesOnceItsConditionHoldsAndNotAfterDisposal) {
    Boot();
    bool ready = false;
    auto waiting = std::make_shared<WaitUntilTask>([&ready] { return ready; });
    waiting->keepAlive = true;
    waiting->Start();
    Frames(2);
    EXPECT_EQ(waiting->State(), TaskState::Running);
    ready = true;
    Frames(1);
    EXPECT_EQ(waiting->State(), TaskState::Complete);

    ready = false;
    auto dropped = std::make_shared<WaitUntilTask>([&ready] { return ready; });
    dropped->Start();
    dropped->Dispose();
    // The condition turns true only after the disposal, so a task that was still polling would now
    // complete.
    ready = true;
    Frames(2);
    EXPECT_EQ(dropped->State(), TaskState::Disposed);
}
