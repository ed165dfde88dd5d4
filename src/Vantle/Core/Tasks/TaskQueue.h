// A task that runs the tasks it holds one at a time, head first, and completes when it runs out of them.
// Tasks that finish inside their own Start chain as nested calls, so a queue of them completes within its Start.
// Rules: in FailOnAnyTask one failing task fails the queue, which (without keepAlive) disposes every task it still
// holds; in NeverFail a failure counts as a completion. An autoRestart queue never disposes itself on completion
// and restarts on the next AddTask into its empty list.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Vantle/Core/Tasks/TaskBase.h"

enum class TaskQueueMode { FailOnAnyTask = 0, NeverFail = 1 };

class TaskQueue : public TaskBase, public ICompositeTask {
public:
    TaskQueue(TaskQueueMode mode = TaskQueueMode::FailOnAnyTask, bool autoRestart = false, bool keepAlive = false);
    ~TaskQueue() override;

    TaskQueueMode Mode() const { return mode; }

    // The held tasks, head first.
    const std::vector<std::shared_ptr<ITask>>& SubTasks() const override { return tasks; }

    // Appends the task; false on a disposed queue, and for a finished task unless autoRestart.
    bool AddTask(std::shared_ptr<ITask> task) override;
    // Wrap the action in a SimpleTask or SimpleAsyncTask and add it.
    void AddSimpleTask(std::function<void()> action, std::string name = {});
    void AddSimpleAsyncTask(std::function<void(std::function<void()>, std::function<void()>)> action,
                            std::string name = {});
    // Takes a held task out without stopping or disposing it; nothing for a task that is not held.
    void RemoveTask(const std::shared_ptr<ITask>& task);

    // Starts the head (or completes at once when empty).
    void Start() override;
    // Runs once: fails a running queue, then disposes every held task in order without hearing their failures.
    void Dispose() override;

private:
    void TryStartNextTask();
    void OnInnerTaskComplete(const IEvent& event);
    void OnInnerTaskFailed(const IEvent& event);
    void Subscribe(const std::shared_ptr<ITask>& task);
    void Unsubscribe(const std::shared_ptr<ITask>& task);
    bool Holds(const std::shared_ptr<ITask>& task) const;

    TaskQueueMode mode;
    bool autoRestart;
    std::vector<std::shared_ptr<ITask>> tasks;
};
