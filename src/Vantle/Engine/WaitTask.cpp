/*
 * Turns a wait on the application object into a task. Start checks its preconditions, marks the
 * task running and hands the application a routine whose action completes the task. Dispose stops
 * that routine before the base is disposed, so no completion arrives afterwards.
 */
#include "Vantle/Engine/WaitTask.h"

#include <stdexcept>

#include "Vantle/Engine/VantleApplication.h"

namespace {

VantleApplication& Application(const char* task) {
    VantleApplication* application = VantleApplication::Instance();
    if (!application) throw std::logic_error(std::string(task) + " needs the application object");
    return *application;
}

}  // namespace

WaitTask::WaitTask(float delaySec) : delaySec(delaySec) {}

void WaitTask::Start() {
    // A second Start during the wait would launch another routine and lose the handle of the
    // first.
    if (IsDisposed() || State() == TaskState::Running) return;
    auto pin = Pin();
    if (!pin) throw std::logic_error("WaitTask must be held by a shared pointer");
    // Looked up before TaskBase::Start, so that a missing application throws without leaving the
    // task marked as running.
    VantleApplication& application = Application("WaitTask");
    TaskBase::Start();
    // The routine holds the task weakly; a strong pointer would keep a task alive for the whole
    // wait after its owners had let it go.
    std::weak_ptr<TaskBase> self = pin;
    waitRoutine = application.DelayedCall([self] { CompleteIfAlive(self); }, delaySec);
}

void WaitTask::Dispose() {
    if (IsDisposed()) return;
    waitRoutine.Stop();
    waitRoutine = {};
    TaskBase::Dispose();
}

WaitUntilTask::WaitUntilTask(std::function<bool()> isCompleteFunc) : isCompleteFunc(std::move(isCompleteFunc)) {}

void WaitUntilTask::Start() {
    if (IsDisposed() || State() == TaskState::Running) return;
    auto pin = Pin();
    if (!pin) throw std::logic_error("WaitUntilTask must be held by a shared pointer");
    VantleApplication& application = Application("WaitUntilTask");
    TaskBase::Start();
    std::weak_ptr<TaskBase> self = pin;
    // The condition goes through the task, which drops it on disposal; a task that is gone counts as done, and
    // then the completion does nothing.
    auto condition = [self] {
        auto task = std::static_pointer_cast<WaitUntilTask>(self.lock());
        if (!task || task->IsDisposed() || !task->isCompleteFunc) return true;
        // Called through a copy, because the condition may dispose this task, and Dispose empties
        // isCompleteFunc while it would still be executing.
        auto check = task->isCompleteFunc;
        return check();
    };
    waitRoutine = application.CallWhen(condition, [self] { CompleteIfAlive(self); });
}

void WaitUntilTask::Dispose() {
    if (IsDisposed()) return;
    waitRoutine.Stop();
    waitRoutine = {};
    // Frees whatever the condition captured, even if the task object itself is kept longer.
    isCompleteFunc = nullptr;
    TaskBase::Dispose();
}
