// The base of every task: its state, its messenger and its disposal rule.
// Rules: Start on a running task does nothing and on a disposed one nothing either; Complete on a disposed task
// throws, so callbacks that arrive after disposal must go through CompleteIfAlive or FailIfAlive instead.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Vantle/Core/Tasks/ITask.h"

class TaskBase : public virtual ITask, public std::enable_shared_from_this<TaskBase> {
public:
    ~TaskBase() override;

    TaskState State() const final { return state; }
    // The task's messenger; null once it is disposed.
    EventMessenger* Events() const final { return events.get(); }
    bool IsDisposed() const { return isDisposed; }

    // "[Type debugName]".
    virtual std::string ToString() const;
    // Moves to Running and raises TaskStarted; nothing when running already or disposed.
    void Start() override;
    // Moves Init or Running to Failed and raises TaskFailed; then disposes unless keepAlive.
    void Fail() override;
    // Runs once: a running task fails first; then the state becomes Disposed and every listener is dropped.
    void Dispose() override;

    std::optional<std::string> debugName;
    // When false, a task that completes or fails disposes itself.
    bool keepAlive = false;

protected:
    TaskBase();

    // Moves Init or Running to Complete and raises TaskComplete; then disposes unless keepAlive. Throws on a
    // disposed task.
    virtual void Complete();
    // Back to Init, raising TaskInit, whatever the state was.
    virtual void ResetState();

    // What asynchronous callbacks hand back: completes or fails the task unless it has been disposed (or freed)
    // in the meantime, as it is when the application quits during a wait.
    static void CompleteIfAlive(const std::weak_ptr<TaskBase>& task);
    static void FailIfAlive(const std::weak_ptr<TaskBase>& task);

    // A shared copy of this task for the length of a call that may drop the last other owner; null when the task is
    // not shared.
    std::shared_ptr<TaskBase> Pin() { return weak_from_this().lock(); }

    void Raise(TaskEventType type);

private:
    std::shared_ptr<EventMessenger> events;
    TaskState state = TaskState::Init;
    bool isDisposed = false;
};
