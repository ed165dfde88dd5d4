// The scene: every object, the frame's passes, and destruction at the end of the frame.
//
// A frame runs: input; fixed steps; starts; frame hooks; routines, then load completions, tweens and animators;
// late hooks; interface layout; destruction; drawing. Engine systems join a frame through AddSystem at one of
// the marked places. At time scale 0 every hook still runs, with a frame time of 0.
// Rule: there is one scene; nothing in play iterates it by pointer order, only by creation order.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Scene/SceneObject.h"

enum class FrameStage {
    Input,          // before the fixed steps
    AfterRoutines,  // load completions, tweens, animators (by their order within the stage)
    Layout,         // after the late hooks
    Draw,           // after destruction
};

class Scene {
public:
    // Runs one frame of the given real length: Simulate, then Draw.
    static void RunFrame(float unscaledSeconds);
    // Everything of a frame up to and including destruction.
    static void Simulate(float unscaledSeconds);
    // The frame's drawing stage alone; a frame that skips it changes nothing but the picture.
    static void Draw();

    // Adds an engine system at a stage; lower order runs first. Returns an id for RemoveSystem.
    static int AddSystem(FrameStage stage, int order, std::function<void()> run);
    static void RemoveSystem(int id);
    // Whether a system is still in the frame; a fresh scene (Reset) drops them all, so lazy joiners ask this.
    static bool HasSystem(int id);

    // The objects at the root, in sibling order.
    static const std::vector<SceneObject*>& Roots();
    // Every live object, in creation order.
    static std::vector<SceneObject*> AllObjects();

    template <class T>
    static T* FindObjectOfType(bool includeInactive = false) {
        for (SceneObject* root : Roots())
            if (T* t = root->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    static std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
        std::vector<T*> found;
        for (SceneObject* root : Roots())
            for (T* t : root->GetComponentsInChildren<T>(includeInactive)) found.push_back(t);
        return found;
    }
    // A root object by name, or a path from a root ("UI/Windows").
    static SceneObject* Find(std::string_view path);

    // Tells every component with a pause hook that the application paused or resumed.
    static void SetPaused(bool paused);
    // Runs the quit hooks, then destroys everything, persistent objects too.
    static void Quit();
    // Destroys every object that is not persistent, at once, as loading another scene does.
    static void ClearForLoad();
    // Destroys everything and resets the clock: a fresh scene for a test.
    static void Reset();

    // Runs a hook of a component, logging an exception with the object's path instead of passing it on.
    static void Guard(Component* component, const char* hook, const std::function<void()>& call);
    static void Guard(const char* what, const std::function<void()>& call);

    // While suspended, added components wait for ResumeHooks before any hook runs: a template is built whole
    // and its references remapped first. Suspensions nest.
    static void SuspendHooks();
    static void ResumeHooks(SceneObject* builtRoot);
    static bool HooksSuspended();

private:
    friend class SceneObject;
    friend class Component;

    static void Register(SceneObject* object);
    static void AddRoot(SceneObject* object);
    static void RemoveRoot(SceneObject* object);
    static std::vector<SceneObject*>& MutableRoots();
    static void Enlist(Component* component);
    static void QueueStart(Component* component);
    static void QueueDestroy(SceneObject* object);
    static void QueueDestroy(Component* component);
    static void RunDestruction();
    static void RunPass(int which);
    static void RunStarts();
};
