// Tasks that wait through routines on the application object: WaitTask for a span of scaled game time,
// WaitUntilTask until a condition holds (asked once a frame).
// Rules: create them with std::make_shared; they need the application object, and their waits end with it.
// Disposing one while it waits stops the wait, and the task fails because it was running.
#pragma once

#include <functional>

#include "Engine/Scene/Routine.h"
#include "Vantle/Core/Tasks/TaskBase.h"

class WaitTask : public TaskBase {
public:
    explicit WaitTask(float delaySec);

    void Start() override;
    void Dispose() override;

    float delaySec = 0;

private:
    RoutineHandle waitRoutine;
};

class WaitUntilTask : public TaskBase {
public:
    explicit WaitUntilTask(std::function<bool()> isCompleteFunc);

    void Start() override;
    void Dispose() override;

    std::function<bool()> isCompleteFunc;

private:
    RoutineHandle waitRoutine;
};
