/*
 * Runs the held tasks one after another by listening to their messengers. AddTask subscribes to a
 * task and Start starts the head; the head's completion event removes it and starts the next,
 * until an empty list completes the queue. A failure either fails the whole queue or is handled as
 * a completion, depending on the mode.
 */
#include "Vantle/Core/Tasks/TaskQueue.h"

#include <algorithm>
#include <stdexcept>

#include "Vantle/Core/Tasks/SimpleTask.h"

namespace {

// Keys that tell the queue's two listeners apart on a task's messenger.
const char completeKey = 0;
const char failKey = 0;

}  // namespace

TaskQueue::TaskQueue(TaskQueueMode mode, bool autoRestart, bool keepAlive) : mode(mode), autoRestart(autoRestart) {
    // An autoRestart queue has to outlive its completion, so it is kept alive whatever the
    // keepAlive argument says.
    this->keepAlive = autoRestart || keepAlive;
}

// Held tasks are only unsubscribed here; disposing them is left to Dispose.
TaskQueue::~TaskQueue() {
    for (auto& task : tasks) Unsubscribe(task);
}

bool TaskQueue::Holds(const std::shared_ptr<ITask>& task) const {
    return task && std::find(tasks.begin(), tasks.end(), task) != tasks.end();
}

void TaskQueue::Subscribe(const std::shared_ptr<ITask>& task) {
    EventMessenger* messenger = task->Events();
    if (!messenger) return;
    // A queue that is shared is reached through a weak pointer, so a listener still in a raise's snapshot never
    // calls a freed queue; one that is not shared unsubscribes in its destructor.
    std::weak_ptr<TaskBase> weak = weak_from_this();
    // Tells a queue that was never shared, whose listeners call it directly, from a shared one
    // already freed, whose weak pointer is just as empty.
    bool shared = !weak.expired();
    auto bind = [this, weak, shared](void (TaskQueue::*handler)(const IEvent&)) {
        return [this, weak, shared, handler](const IEvent& event) {
            std::shared_ptr<TaskBase> pin = weak.lock();
            if (shared && !pin) return;
            (this->*handler)(event);
        };
    };
    messenger->AddListener(static_cast<int32_t>(TaskEventType::TaskComplete),
                           EventDelegate(this, &completeKey, bind(&TaskQueue::OnInnerTaskComplete)));
    messenger->AddListener(static_cast<int32_t>(TaskEventType::TaskFailed),
                           EventDelegate(this, &failKey, bind(&TaskQueue::OnInnerTaskFailed)));
}

void TaskQueue::Unsubscribe(const std::shared_ptr<ITask>& task) {
    EventMessenger* messenger = task ? task->Events() : nullptr;
    if (!messenger) return;
    messenger->RemoveListener(static_cast<int32_t>(TaskEventType::TaskComplete), EventDelegate(this, &completeKey, {}));
    messenger->RemoveListener(static_cast<int32_t>(TaskEventType::TaskFailed), EventDelegate(this, &failKey, {}));
}

bool TaskQueue::AddTask(std::shared_ptr<ITask> task) {
    if (!task || State() == TaskState::Disposed) return false;
    if (!autoRestart && (task->State() == TaskState::Failed || task->State() == TaskState::Complete)) return false;
    auto pin = Pin();
    // Subscribing comes before Start, because a SimpleTask completes inside it and the queue must
    // hear that.
    Subscribe(task);
    // Read before push_back, while the list can still be empty. The first task added therefore
    // also starts an autoRestart queue on which Start was never called.
    bool restart = tasks.empty() && autoRestart;
    tasks.push_back(std::move(task));
    if (restart) Start();
    return true;
}

void TaskQueue::AddSimpleTask(std::function<void()> action, std::string name) {
    AddTask(std::make_shared<SimpleTask>(std::move(action), std::move(name)));
}

void TaskQueue::AddSimpleAsyncTask(std::function<void(std::function<void()>, std::function<void()>)> action,
                                   std::string name) {
    AddTask(std::make_shared<SimpleAsyncTask>(std::move(action), std::move(name)));
}

void TaskQueue::RemoveTask(const std::shared_ptr<ITask>& task) {
    auto it = std::find(tasks.begin(), tasks.end(), task);
    if (it == tasks.end()) return;
    Unsubscribe(task);
    tasks.erase(it);
}

void TaskQueue::Start() {
    if (IsDisposed()) return;
    auto pin = Pin();
    TaskBase::Start();
    TryStartNextTask();
}

void TaskQueue::TryStartNextTask() {
    if (tasks.empty()) {
        Complete();
        return;
    }
    std::shared_ptr<ITask> head = tasks.front();  // the head may leave the list while it starts
    head->Start();
}

void TaskQueue::OnInnerTaskComplete(const IEvent& event) {
    auto* taskEvent = event.As<TaskEvent>();
    std::shared_ptr<ITask> task = taskEvent ? taskEvent->Task() : nullptr;
    if (!Holds(task)) throw std::logic_error("TaskQueue: completion of a task that the queue does not hold");
    auto pin = Pin();
    if (State() != TaskState::Running) {
        RemoveTask(task);
        return;
    }
    // Read before the removal changes the front. With A, B, C held and A running, B finishing
    // early leaves A, C and starts nothing; A finishing then starts C.
    bool wasHead = tasks.front() == task;
    RemoveTask(task);
    if (wasHead) TryStartNextTask();
}

void TaskQueue::OnInnerTaskFailed(const IEvent& event) {
    auto* taskEvent = event.As<TaskEvent>();
    std::shared_ptr<ITask> task = taskEvent ? taskEvent->Task() : nullptr;
    if (!Holds(task)) throw std::runtime_error("TaskQueue: failure of a task that the queue does not hold");
    if (mode == TaskQueueMode::FailOnAnyTask) {
        Fail();
        return;
    }
    OnInnerTaskComplete(event);
}

void TaskQueue::Dispose() {
    if (IsDisposed()) return;
    auto pin = Pin();
    TaskBase::Dispose();
    // Moving the list out first leaves the queue empty while the tasks' own Dispose code runs.
    auto held = std::move(tasks);
    tasks.clear();
    for (auto& task : held) {
        // Unsubscribed first, because disposing a running task raises TaskFailed, and
        // OnInnerTaskFailed would throw for a task no longer in the list.
        Unsubscribe(task);
        task->Dispose();
    }
}
