// Tasks around a plain action. SimpleTask runs the action and completes inside Start; SimpleAsyncTask hands the
// action a complete and a fail callback, which it calls whenever its work ends, possibly in a later frame.
// Rule: create them with std::make_shared; the callbacks of SimpleAsyncTask do nothing once the task is disposed.
#pragma once

#include <functional>
#include <string>

#include "Vantle/Core/Tasks/TaskBase.h"

class SimpleTask : public TaskBase {
public:
    explicit SimpleTask(std::function<void()> action, std::string name = {});

    // "[SimpleTask name]", or "[SimpleTask]" without a name.
    std::string ToString() const override;
    // Runs the action, then completes (and, without keepAlive, is disposed before Start returns).
    void Start() override;
    void Dispose() override;

    std::function<void()> taskAction;
    std::string taskName;
};

class SimpleAsyncTask : public TaskBase {
public:
    using Action = std::function<void(std::function<void()> complete, std::function<void()> fail)>;

    explicit SimpleAsyncTask(Action action, std::string name = {});

    std::string ToString() const override;
    // Calls the action with callbacks to Complete and Fail.
    void Start() override;
    void Dispose() override;

    Action taskAction;
    std::string taskName;
};
