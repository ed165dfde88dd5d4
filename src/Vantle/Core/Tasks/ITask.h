// Tasks: units of work that may finish later than the call that started them (a preload, a sign-in, a wait).
// A task announces its state changes on its own messenger. Tasks are shared: hold them by std::shared_ptr, and
// create them with std::make_shared, because a task that finishes may dispose itself while it is still on the stack.
// Rule: a finished task disposes itself unless keepAlive is set; a disposed task is still safe to read.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "Vantle/Core/Events/EventMessenger.h"
#include "Vantle/Core/Utils.h"

enum class TaskState { Init = 0, Running = 1, Complete = 2, Failed = 3, Disposed = 4 };

// The tasks' block of event ids.
enum class TaskEventType : int32_t {
    _First = 20000,
    TaskInit = 20001,      // ResetState
    TaskStarted = 20002,   // Start moved the task to Running
    TaskComplete = 20003,  // the task entered Complete
    TaskFailed = 20004,    // the task entered Failed
};

class ITask : public IHaveEvents, public IDisposable {
public:
    virtual TaskState State() const = 0;
    virtual void Start() = 0;
    virtual void Fail() = 0;
};

// A task made of other tasks.
class ICompositeTask : public virtual ITask {
public:
    virtual const std::vector<std::shared_ptr<ITask>>& SubTasks() const = 0;
    // Takes the task in; false when it is refused.
    virtual bool AddTask(std::shared_ptr<ITask> task) = 0;
};

// A state change of a task. It holds the task weakly, so an event never keeps its task alive.
class TaskEvent : public IEvent {
public:
    TaskEvent(TaskEventType type, std::weak_ptr<ITask> task)
        : eventType(static_cast<int32_t>(type)), task(std::move(task)) {}

    int32_t EventType() const override { return eventType; }
    // The task, or null once it is gone.
    std::shared_ptr<ITask> Task() const { return task.lock(); }

    int32_t eventType = 0;

private:
    std::weak_ptr<ITask> task;
};
