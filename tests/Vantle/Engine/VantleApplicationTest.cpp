#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "AppFixture.h"
#include "LogGuard.h"
#include "SingletonProbe.h"
#include "Vantle/Core/Tasks/SimpleTask.h"
#include "Vantle/Engine/Singleton.h"
#include "Vantle/Engine/VantleApplication.h"
#include "Vantle/Engine/WaitTask.h"

using Application = AppTest;

TEST_F(Application, AnEmptyStartUpQueueCompletesInsideTheStartHook) {
    TestApp& app = Boot();
    EXPECT_EQ(VantleApplication::Instance(), &app);
    EXPECT_EQ(app.completions, 1);
    EXPECT_FALSE(app.Initialize());
}

TEST_F(Application, StartUpTasksRunInOrderWithGameTimeWaitsBetween) {
    TestApp::setup = [](TestApp& app) {
        app.Queue().AddSimpleTask([&app] { app.log.push_back("first"); });
        app.Queue().AddTask(std::make_shared<WaitTask>(0.1f));
        app.Queue().AddSimpleTask([&app] { app.log.push_back("second"); });
    };
    TestApp& app = Boot();
    EXPECT_EQ(app.log, std::vector<std::string>{"first"});
    Frames(2, 0.04f);
    EXPECT_EQ(app.log, std::vector<std::string>{"first"});
    Frames(2, 0.04f);
    EXPECT_EQ(app.log, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(app.completions, 1);
}

TEST_F(Application, AFailingStartUpTaskLeavesTheApplicationUninitialised) {
    TestApp::setup = [](TestApp& app) {
        app.Queue().AddSimpleAsyncTask([](std::function<void()>, std::function<void()> fail) { fail(); });
        app.Queue().AddSimpleTask([&app] { app.log.push_back("never"); });
    };
    TestApp& app = Boot();
    EXPECT_TRUE(app.log.empty());
    EXPECT_EQ(app.completions, 0);
}

TEST_F(Application, QuittingInTheMiddleOfTheStartUpQueueEndsItsCallbacksQuietly) {
    std::function<void()> lateComplete, lateFail;
    std::shared_ptr<WaitTask> wait;
    TestApp::setup = [&](TestApp& app) {
        app.Queue().AddSimpleAsyncTask([&](std::function<void()> complete, std::function<void()> fail) {
            lateComplete = std::move(complete);
            lateFail = std::move(fail);
        });
        wait = std::make_shared<WaitTask>(0.1f);
        app.Queue().AddTask(wait);
    };
    TestApp& app = Boot();
    Frames(1);
    bool quittingWhenDisposed = false;
    app.Queue().Events()->AddListener(static_cast<int32_t>(TaskEventType::TaskFailed),
                                      EventDelegate(&app, nullptr, [&](const IEvent&) {
                                          quittingWhenDisposed = VantleApplication::IsApplicationQuit();
                                      }));

    Scene::Quit();  // quit hooks first: the application disposes its queue
    EXPECT_TRUE(quittingWhenDisposed);
    EXPECT_EQ(VantleApplication::Instance(), nullptr);
    // The sign-in or load that was under way finishes after the quit.
    lateComplete();
    lateFail();
    EXPECT_EQ(wait->State(), TaskState::Disposed);
    Frames(5);
    EXPECT_EQ(SingletonProbe::Count(), 0u);
    (void)app;
}

TEST_F(Application, AStartUpTaskMayQuitTheApplicationItself) {
    TestApp::setup = [](TestApp& app) {
        app.Queue().AddSimpleTask([] { Scene::Quit(); });
        app.Queue().AddSimpleTask([&app] { app.log.push_back("never"); });
    };
    Boot();
    Frames(3);
    EXPECT_EQ(VantleApplication::Instance(), nullptr);
}

TEST_F(Application, DelayedCallRunsOnceAfterScaledTimeAndCanBeStopped) {
    TestApp& app = Boot();
    int calls = 0;
    app.DelayedCall([&] { ++calls; }, 0.1f);
    RoutineHandle stopped = app.DelayedCall([&] { calls += 10; }, 0.1f);
    stopped.Stop();
    Frames(4, 0.04f);
    EXPECT_EQ(calls, 1);
    Frames(4, 0.04f);
    EXPECT_EQ(calls, 1);
}
