// The base of the single application object. It drives the three tick passes from the engine's frame hooks, owns
// the start-up queue initTasks, creates the framework's root objects (camera manager, UI root, standard windows),
// routes the back key to the top window or else the current screen, and releases everything when the program quits.
// Rules: a subclass's Initialize calls the base first, returns false when the base did, and then adds its start-up
// tasks to initTasks; the start hook starts the queue after Initialize returns. A failing start-up task fails the
// whole queue and the application stays uninitialised.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "Engine/Scene/Routine.h"
#include "Vantle/Core/Tasks/TaskQueue.h"
#include "Vantle/Engine/VantleBehaviour.h"

class StandardWindows;

class VantleApplication : public VantleBehaviour {
public:
    VantleApplication();
    ~VantleApplication() override;

    // The running application object; null before start-up and after Dispose.
    static VantleApplication* Instance();
    // True once the application is quitting or disposing; cleared by Initialize.
    static bool IsApplicationQuit() { return isApplicationQuit; }

    bool Initialize() override;
    // Runs once: disposes the start-up queue, releases the singletons, destroys the application object.
    void Dispose() override;

    // Logs the message as an error.
    virtual void FatalError(const std::string& message);

    // Calls the action once after delay seconds of scaled game time; the routine ends with the application object.
    RoutineHandle DelayedCall(std::function<void()> action, float delay);
    // Calls the action once the condition holds; it is asked once a frame.
    RoutineHandle CallWhen(std::function<bool()> condition, std::function<void()> action);

    const std::shared_ptr<TaskQueue>& InitTasks() const { return initTasks; }

protected:
    // Calls Initialize, then starts initTasks.
    void OnStart() override;
    // The tick pass, then the back key when it was released in this frame.
    void OnFrame() override;
    void OnLateFrame() override;
    // The fixed-tick pass, then compaction of the registry.
    void OnFixedStep() override;
    // Marks the quit and disposes the application.
    void OnQuit() override;

    // Finds the canvas and creates the framework's root objects; an override calls the base.
    virtual void InitBaseObjects();
    // Called at the end of the base Initialize.
    virtual void SetupInitializationTasks() {}
    // Called once, when initTasks completes.
    virtual void OnInitializationComplete() {}
    // The top window gets the back key, else the current screen, else nobody.
    virtual void OnNativeBackButton();

    std::shared_ptr<TaskQueue> initTasks;
    static inline bool isApplicationQuit = false;

private:
    void OnInitializationTaskComplete(const IEvent& event);
    static Routine Delayed(std::function<void()> action, float delay);
    static Routine When(std::function<bool()> condition, std::function<void()> action);

    std::unique_ptr<StandardWindows> standardWindows;
};
