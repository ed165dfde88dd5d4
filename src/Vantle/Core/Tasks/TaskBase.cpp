/*
 * Moves a task through its states and raises an event for each change except the one to Disposed.
 * Complete and Fail end in the virtual Dispose unless keepAlive is set, so a derived class's
 * clean-up runs from there too. The methods that change the state pin the task first, because a
 * listener may drop its last other owner.
 */
#include "Vantle/Core/Tasks/TaskBase.h"

#include <stdexcept>

#include "Vantle/Core/DebugUtils.h"

TaskBase::TaskBase() : events(std::make_shared<EventMessenger>()) {}

TaskBase::~TaskBase() = default;

std::string TaskBase::ToString() const {
    return "[" + DebugUtils::ShortTypeName(typeid(*this)) + " " + debugName.value_or("") + "]";
}

void TaskBase::Raise(TaskEventType type) {
    // The messenger may be dropped by a listener that disposes this task; the raise keeps its own copy.
    std::shared_ptr<EventMessenger> messenger = events;
    // A task that no shared pointer holds sends an event whose Task() is null.
    if (messenger) messenger->Raise(TaskEvent(type, weak_from_this()));
}

void TaskBase::Start() {
    if (isDisposed || state == TaskState::Running) return;
    auto pin = Pin();
    state = TaskState::Running;
    Raise(TaskEventType::TaskStarted);
}

void TaskBase::Fail() {
    auto pin = Pin();
    if (state == TaskState::Init || state == TaskState::Running) {
        state = TaskState::Failed;
        Raise(TaskEventType::TaskFailed);
    }
    if (!keepAlive) Dispose();
}

void TaskBase::Complete() {
    if (isDisposed) throw std::runtime_error("");
    auto pin = Pin();
    if (state == TaskState::Init || state == TaskState::Running) {
        state = TaskState::Complete;
        Raise(TaskEventType::TaskComplete);
    }
    if (!keepAlive) Dispose();
}

void TaskBase::ResetState() {
    auto pin = Pin();
    state = TaskState::Init;
    Raise(TaskEventType::TaskInit);
}

void TaskBase::Dispose() {
    if (isDisposed) return;
    auto pin = Pin();
    // Set before the raise, so a listener that calls Dispose again returns at once.
    isDisposed = true;
    if (state == TaskState::Running) {
        state = TaskState::Failed;
        Raise(TaskEventType::TaskFailed);
    }
    state = TaskState::Disposed;
    // Events() already gives null while the messenger is being disposed.
    if (auto messenger = std::move(events)) messenger->Dispose();
}

void TaskBase::CompleteIfAlive(const std::weak_ptr<TaskBase>& task) {
    if (auto held = task.lock(); held && !held->isDisposed) held->Complete();
}

void TaskBase::FailIfAlive(const std::weak_ptr<TaskBase>& task) {
    if (auto held = task.lock(); held && !held->isDisposed) held->Fail();
}
