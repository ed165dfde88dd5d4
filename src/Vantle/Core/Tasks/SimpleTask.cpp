/*
 * Wraps a plain function as a task: SimpleTask completes within Start, while SimpleAsyncTask stays
 * Running until one of its two callbacks is used. Both pin themselves, let TaskBase::Start
 * announce the run, then call a copy of the action. Disposal drops the stored action and with it
 * what it captured.
 */
#include "Vantle/Core/Tasks/SimpleTask.h"

#include <stdexcept>

#include "Vantle/Core/DebugUtils.h"

namespace {

std::string Bracketed(const std::type_info& type, const std::string& name) {
    return "[" + DebugUtils::ShortTypeName(type) + (name.empty() ? "" : " " + name) + "]";
}

}  // namespace

SimpleTask::SimpleTask(std::function<void()> action, std::string name)
    : taskAction(std::move(action)), taskName(std::move(name)) {}

std::string SimpleTask::ToString() const { return Bracketed(typeid(*this), taskName); }

void SimpleTask::Start() {
    if (IsDisposed() || State() == TaskState::Running) return;
    auto pin = Pin();
    TaskBase::Start();
    auto action = taskAction;  // the action may dispose the task, which drops it
    // The copy is taken after TaskStarted is raised, so a listener that disposes the task there
    // leaves it empty and nothing runs.
    if (action) action();
    // An action that quits the application disposes its queue and this task with it.
    if (!IsDisposed()) Complete();
}

void SimpleTask::Dispose() {
    if (IsDisposed()) return;
    TaskBase::Dispose();
    taskAction = nullptr;
}

SimpleAsyncTask::SimpleAsyncTask(Action action, std::string name)
    : taskAction(std::move(action)), taskName(std::move(name)) {}

std::string SimpleAsyncTask::ToString() const { return Bracketed(typeid(*this), taskName); }

void SimpleAsyncTask::Start() {
    if (IsDisposed() || State() == TaskState::Running) return;
    auto pin = Pin();
    // Without a shared owner the weak pointer below would be empty and both callbacks would do
    // nothing, leaving the task Running.
    if (!pin) throw std::logic_error("SimpleAsyncTask must be held by a shared pointer");
    TaskBase::Start();
    std::weak_ptr<TaskBase> self = pin;
    auto action = taskAction;
    if (action) action([self] { CompleteIfAlive(self); }, [self] { FailIfAlive(self); });
}

void SimpleAsyncTask::Dispose() {
    if (IsDisposed()) return;
    TaskBase::Dispose();
    taskAction = nullptr;
}
