/*
 * Runs queues of tasks and checks the state of queue and tasks after each step, together with the
 * order of their events. Simple tasks finish inside Start, while manual ones wait until the test
 * completes or fails them, which allows a look at the queue in between. Finished tasks and queues
 * are disposed unless they are kept alive or, for a queue, set to restart. Several tests end a
 * queue or task from inside its own callbacks, where a late call must find nothing left to do.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "LogGuard.h"
#include "Vantle/Core/Tasks/SimpleTask.h"
#include "Vantle/Core/Tasks/TaskQueue.h"

namespace {

// Records the task events of a messenger as "name:event".
struct EventLog {
    std::vector<std::string> lines;

    // Follows a task by one listener for each of four event types. The name is copied into each
    // callback, so one log can hold the mixed events of a queue and its tasks in the order they
    // were raised.
    void Listen(const std::shared_ptr<TaskBase>& task, const std::string& name) {
        for (auto type : {TaskEventType::TaskInit, TaskEventType::TaskStarted, TaskEventType::TaskComplete,
                          TaskEventType::TaskFailed}) {
            task->Events()->AddListener(
                static_cast<int32_t>(type),
                EventDelegate(this, task.get() + static_cast<int>(type),
                              [this, name, type](const IEvent&) { lines.push_back(name + ":" + Name(type)); }));
        }
    }

    static std::string Name(TaskEventType type) {
        switch (type) {
            case TaskEventType::TaskInit: return "init";
            case TaskEventType::TaskStarted: return "started";
            case TaskEventType::TaskComplete: return "complete";
            case TaskEventType::TaskFailed: return "failed";
            default: return "?";
        }
    }
};

// A task that finishes only when told, as a load or a sign-in does.
class ManualTask : public TaskBase {
public:
    using TaskBase::Complete;
    using TaskBase::ResetState;
};

// The name is copied into the action, but the list is held by reference and must still exist when
// the task runs.
std::shared_ptr<SimpleTask> Simple(std::vector<std::string>& calls, std::string name) {
    return std::make_shared<SimpleTask>([&calls, name] { calls.push_back(name); }, name);
}

}  // namespace

TEST(TaskQueue, AnEmptyQueueCompletesInStartAndAnAutoRestartQueueComesBackOnTheNextTask) {
    auto queue = std::make_shared<TaskQueue>();
    // With no task to wait for, the queue finishes before Start returns. It is then disposed, and
    // a disposed queue refuses new tasks.
    queue->Start();
    EXPECT_EQ(queue->State(), TaskState::Disposed);
    EXPECT_FALSE(queue->AddTask(std::make_shared<ManualTask>()));

    // The second argument makes the queue restart. Such a queue stays in the Complete state when
    // it runs empty and is not disposed.
    auto restarting = std::make_shared<TaskQueue>(TaskQueueMode::FailOnAnyTask, true);
    EventLog log;
    log.Listen(restarting, "q");
    restarting->Start();
    EXPECT_EQ(restarting->State(), TaskState::Complete);

    auto task = std::make_shared<ManualTask>();
    // Adding to the completed queue starts both the queue and the task, which gives the second
    // "q:started" without another Start call.
    ASSERT_TRUE(restarting->AddTask(task));
    EXPECT_EQ(restarting->State(), TaskState::Running);
    EXPECT_EQ(task->State(), TaskState::Running);
    task->Complete();
    EXPECT_EQ(restarting->State(), TaskState::Complete);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"q:started", "q:complete", "q:started", "q:complete"}));
}

TEST(TaskQueue, SimpleTasksChainInsideStartInOrderAndEachIsDisposedAfterTheNextRan) {
    std::vector<std::string> calls;
    auto queue = std::make_shared<TaskQueue>();
    std::vector<std::shared_ptr<SimpleTask>> tasks;
    for (std::string name : {"a", "b", "c"}) {
        auto task = std::make_shared<SimpleTask>(
            [&calls, &tasks, name] {
                std::string line = name;
                // Adds one mark per task, D for disposed and a dash for alive. The list is
                // captured by reference because it is still being filled here; by the time the
                // queue starts it holds all three tasks.
                for (auto& t : tasks) line += t->IsDisposed() ? "D" : "-";
                calls.push_back(line);
            },
            name);
        tasks.push_back(task);
        queue->AddTask(task);
    }
    queue->Start();
    // The chain is nested: every task is still alive while the next one runs.
    EXPECT_EQ(calls, (std::vector<std::string>{"a---", "b---", "c---"}));
    // Disposal happens while the nested calls return, so by the end of Start the tasks and the
    // queue are all disposed.
    for (auto& task : tasks) EXPECT_EQ(task->State(), TaskState::Disposed);
    EXPECT_EQ(queue->State(), TaskState::Disposed);
    EXPECT_TRUE(queue->SubTasks().empty());
}

TEST(TaskQueue, InFailOnAnyTaskOneFailureFailsTheQueueAndTheRestNeverRuns) {
    std::vector<std::string> calls;
    auto queue = std::make_shared<TaskQueue>(TaskQueueMode::FailOnAnyTask);
    EventLog log;
    log.Listen(queue, "q");
    auto first = Simple(calls, "a");
    auto second = std::make_shared<ManualTask>();
    auto third = Simple(calls, "c");
    queue->AddTask(first);
    queue->AddTask(second);
    queue->AddTask(third);
    queue->Start();
    // The first task already ran inside Start, so this one is the head. Its failure fails the
    // queue, and the third task is disposed without having run.
    second->Fail();

    EXPECT_EQ(calls, std::vector<std::string>{"a"});
    EXPECT_EQ(log.lines, (std::vector<std::string>{"q:started", "q:failed"}));
    EXPECT_EQ(second->State(), TaskState::Disposed);
    EXPECT_EQ(third->State(), TaskState::Disposed);
    EXPECT_EQ(queue->State(), TaskState::Disposed);
}

TEST(TaskQueue, AKeptAliveQueueStaysFailedWithTheFailedTaskAtItsHead) {
    // The last argument keeps the queue alive, so its Failed state can be read after the failure;
    // otherwise it would be disposed as in the test above.
    auto queue = std::make_shared<TaskQueue>(TaskQueueMode::FailOnAnyTask, false, true);
    auto failing = std::make_shared<ManualTask>();
    // The task is kept alive too, so it is still a failed task, not a disposed one, when it stays
    // at the head.
    failing->keepAlive = true;
    queue->AddTask(failing);
    queue->Start();
    failing->Fail();
    EXPECT_EQ(queue->State(), TaskState::Failed);
    EXPECT_EQ(queue->SubTasks().front(), failing);  // a failed head stays, holding the queue

    auto later = std::make_shared<ManualTask>();
    // The queue still accepts a task, but the failed head blocks it, so the new one stays in Init.
    EXPECT_TRUE(queue->AddTask(later));
    EXPECT_EQ(later->State(), TaskState::Init);
}

TEST(TaskQueue, InNeverFailAFailureMovesOnToTheNextTask) {
    std::vector<std::string> calls;
    auto queue = std::make_shared<TaskQueue>(TaskQueueMode::NeverFail);
    auto a = std::make_shared<ManualTask>();
    auto b = std::make_shared<ManualTask>();
    auto c = Simple(calls, "c");
    for (std::shared_ptr<ITask> t : std::vector<std::shared_ptr<ITask>>{a, b, c}) queue->AddTask(t);
    queue->Start();
    // Completing the first task starts the second, which is a manual one, so the third has not run
    // yet.
    a->Complete();
    EXPECT_TRUE(calls.empty());
    // In this mode a failure counts as an end like any other: c runs at once, the queue is then
    // empty and it is disposed.
    b->Fail();
    EXPECT_EQ(calls, std::vector<std::string>{"c"});
    EXPECT_EQ(queue->State(), TaskState::Disposed);
}

TEST(TaskQueue, AFinishedTaskIsRefusedUnlessTheQueueRestarts) {
    auto done = std::make_shared<ManualTask>();
    // Without this the task would be disposed on completion, and the test would no longer be about
    // a finished task. A task may complete or fail without having been started.
    done->keepAlive = true;
    done->Complete();
    auto failed = std::make_shared<ManualTask>();
    failed->keepAlive = true;
    failed->Fail();

    auto plain = std::make_shared<TaskQueue>();
    // A finished task would raise no further event to move the queue on, so it is turned away and
    // not stored.
    EXPECT_FALSE(plain->AddTask(done));
    EXPECT_FALSE(plain->AddTask(failed));
    EXPECT_TRUE(plain->SubTasks().empty());

    auto restarting = std::make_shared<TaskQueue>(TaskQueueMode::NeverFail, true);
    EXPECT_TRUE(restarting->AddTask(done));
    // Added to an empty restarting queue, the finished task is started again.
    EXPECT_EQ(done->State(), TaskState::Running);
}

TEST(TaskQueue, ATaskThatFinishesBehindTheHeadLeavesWithoutDisturbingIt) {
    auto queue = std::make_shared<TaskQueue>();
    auto head = std::make_shared<ManualTask>();
    auto behind = std::make_shared<ManualTask>();
    queue->AddTask(head);
    queue->AddTask(behind);
    queue->Start();
    behind->Start();  // started by its owner, as side-by-side waits are
    // Only this task leaves the list. Its completion must not be taken for that of the head, or
    // the queue would move on while the head is still running.
    behind->Complete();
    EXPECT_EQ(queue->SubTasks().size(), 1u);
    EXPECT_EQ(head->State(), TaskState::Running);
    EXPECT_EQ(queue->State(), TaskState::Running);

    // The other task has already left, so the queue is empty now and finishes.
    head->Complete();
    EXPECT_EQ(queue->State(), TaskState::Disposed);
}

TEST(TaskQueue, RemovingATaskNeitherStopsNorDisposesIt) {
    auto queue = std::make_shared<TaskQueue>();
    auto task = std::make_shared<ManualTask>();
    queue->AddTask(task);
    queue->Start();
    // The queue lets go of the task and stops listening to it, but the task goes on running.
    queue->RemoveTask(task);
    queue->RemoveTask(task);  // not held any more: ignored
    EXPECT_EQ(task->State(), TaskState::Running);
    task->Complete();  // the queue no longer hears it
    // Removing the last task does not complete the queue, and the task's own completion no longer
    // reaches it, so it keeps running.
    EXPECT_EQ(queue->State(), TaskState::Running);
}

TEST(TaskQueue, DisposingARunningQueueFailsItButItsTasksFailuresDoNotReachIt) {
    auto queue = std::make_shared<TaskQueue>();
    EventLog log;
    log.Listen(queue, "q");
    auto head = std::make_shared<ManualTask>();
    log.Listen(head, "head");
    queue->AddTask(head);
    queue->Start();
    // The running queue reports its own failure first and then disposes its head, which fails in
    // turn. The single "q:failed" shows that the head's failure is not passed back to the queue.
    queue->Dispose();
    EXPECT_EQ(log.lines, (std::vector<std::string>{"q:started", "head:started", "q:failed", "head:failed"}));
    EXPECT_EQ(head->State(), TaskState::Disposed);
    EXPECT_EQ(queue->Events(), nullptr);
}

TEST(TaskQueue, AQueueFreedByItsLastOwnerInsideATaskCallbackIsNotTouchedAfterwards) {
    auto queue = std::make_shared<TaskQueue>();
    auto task = std::make_shared<ManualTask>();
    queue->AddTask(task);
    queue->Start();
    // A listener ahead of the queue's drops the last owner of the queue during the raise.
    auto owner = std::make_shared<std::shared_ptr<TaskQueue>>(queue);
    // From here the holder has the test's only pointer to the queue. Emptying it in the listener
    // can free the queue while the task is still delivering its completion.
    queue.reset();
    task->Events()->AddListener(static_cast<int32_t>(TaskEventType::TaskComplete),
                                EventDelegate(owner.get(), nullptr, [owner](const IEvent&) { owner->reset(); }));
    task->Complete();
    // The task has to finish its own disposal even though its queue went away during the raise.
    EXPECT_EQ(task->State(), TaskState::Disposed);
}

TEST(TaskBase, StateRulesOfFailCompleteResetAndDispose) {
    auto task = std::make_shared<ManualTask>();
    // Lets the task stay in its finished state, so that it can be failed, restarted and reset
    // below.
    task->keepAlive = true;
    EventLog log;
    log.Listen(task, "t");
    task->Complete();
    task->Fail();   // finished already: nothing raised
    task->Start();  // a finished task may start again
    task->Start();  // running already: nothing
    // Takes the running task back to its initial state and raises "t:init", after which it can
    // start afresh.
    task->ResetState();
    task->Start();
    task->keepAlive = false;
    task->Dispose();  // running: counts as a failure
    EXPECT_EQ(log.lines, (std::vector<std::string>{"t:complete", "t:started", "t:init", "t:started", "t:failed"}));
    EXPECT_EQ(task->State(), TaskState::Disposed);
    EXPECT_EQ(task->Events(), nullptr);
    task->Start();  // a disposed task stays disposed
    EXPECT_EQ(task->State(), TaskState::Disposed);
    // Start is ignored after disposal, but Complete throws.
    EXPECT_ANY_THROW(task->Complete());

    auto done = std::make_shared<ManualTask>();
    done->keepAlive = true;
    done->Complete();
    done->keepAlive = false;
    // The task has already completed, so no failure is raised. With keepAlive now off, the call
    // still disposes it, which a caller can use to get rid of a finished task.
    done->Fail();  // raises nothing, still disposes
    EXPECT_EQ(done->State(), TaskState::Disposed);
}

TEST(SimpleAsyncTask, ACallbackThatArrivesAfterDisposalDoesNothing) {
    // The callbacks are stored outside the task, so the test decides when the work ends and can
    // call them after the task is gone.
    std::function<void()> complete, fail;
    auto task = std::make_shared<SimpleAsyncTask>([&](std::function<void()> c, std::function<void()> f) {
        complete = std::move(c);
        fail = std::move(f);
    });
    auto queue = std::make_shared<TaskQueue>();
    queue->AddTask(task);
    queue->Start();
    EXPECT_EQ(task->State(), TaskState::Running);
    // Disposing the queue disposes its running task as well. Both callbacks arrive late and must
    // neither change the state nor throw.
    queue->Dispose();  // the application quits during the work
    complete();
    fail();
    EXPECT_EQ(task->State(), TaskState::Disposed);

    // Once the task is freed as well, the callbacks still do nothing.
    task.reset();
    queue.reset();
    // The stored callback outlives the task, so it has to notice that the task no longer exists
    // before using it.
    complete();
}

TEST(SimpleAsyncTask, CompletesWhenItsWorkCallsBackLater) {
    std::function<void()> complete;
    auto task = std::make_shared<SimpleAsyncTask>(
        [&](std::function<void()> c, std::function<void()>) { complete = std::move(c); }, "load");
    auto queue = std::make_shared<TaskQueue>();
    queue->AddTask(task);
    queue->Start();
    EXPECT_EQ(queue->State(), TaskState::Running);
    // Stands for work that ends after Start has returned. The queue was still running until now
    // and finishes within this call.
    complete();
    EXPECT_EQ(queue->State(), TaskState::Disposed);
}

TEST(SimpleTask, AnActionThatDisposesItsQueueEndsTheChainQuietly) {
    std::vector<std::string> calls;
    auto queue = std::make_shared<TaskQueue>();
    // The action disposes the queue, and with it this task, while the task is still running. When
    // the action returns, the task must not go on to complete, or the next one would be started.
    queue->AddTask(std::make_shared<SimpleTask>([&] { queue->Dispose(); }, "quit"));
    queue->AddTask(Simple(calls, "after"));
    queue->Start();
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(queue->State(), TaskState::Disposed);
}

TEST(TaskBase, ToStringNamesTheTypeAndTheName) {
    EXPECT_EQ(SimpleTask([] {}, "Preload").ToString(), "[SimpleTask Preload]");
    EXPECT_EQ(SimpleTask([] {}).ToString(), "[SimpleTask]");
    ManualTask manual;
    // A manual task without a name prints a space before the bracket, while a SimpleTask without
    // one does not.
    EXPECT_EQ(manual.ToString(), "[ManualTask ]");
    manual.debugName = "x";
    EXPECT_EQ(manual.ToString(), "[ManualTask x]");
}
