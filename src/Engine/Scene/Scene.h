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
    // Everything of a frame up to and including destruction; elapsed: the frame's whole real length where a stall
    // was shortened to the given length (Time::ElapsedDelta), negative when it was not.
    static void Simulate(float unscaledSeconds, float elapsedSeconds = -1);
    // The frame's drawing stage alone; a frame that skips it changes nothing but the picture.
    static void Draw();
    // Runs the starts queued so far, outside a frame: a launch starts its first scene's objects before the first
    // frame, so that what they load already starts in that frame.
    static void StartPending();

    // Adds an engine system at a stage; lower order runs first. Returns an id for RemoveSystem.
    static int AddSystem(FrameStage stage, int order, std::function<void()> run);
    static void RemoveSystem(int id);
    // Whether a system is still in the frame; a fresh scene (Reset) drops them all, so lazy joiners ask this.
    static bool HasSystem(int id);

    // The objects at the root, in sibling order.
    static const std::vector<SceneObject*>& Roots();
    // Every live object, in creation order.
    static std::vector<SceneObject*> AllObjects();

    // The first found in scene order: depth first from the roots, active objects only unless asked.
    template <class T>
    static T* FindObjectOfType(bool includeInactive = false) {
        std::vector<Component*> listed = Listed<T>();
        if (listed.size() > MostSortedFinds) {
            for (SceneObject* root : Roots())
                if (T* t = root->GetComponentInChildren<T>(includeInactive)) return t;
            return nullptr;
        }
        KeepFound(listed, includeInactive);
        return listed.empty() ? nullptr : ComponentTypes::As<T>(listed.front());
    }
    // Every one found, in scene order.
    template <class T>
    static std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
        std::vector<T*> found;
        std::vector<Component*> listed = Listed<T>();
        if (listed.size() > MostSortedFinds) {
            for (SceneObject* root : Roots())
                for (T* t : root->GetComponentsInChildren<T>(includeInactive)) found.push_back(t);
            return found;
        }
        KeepFound(listed, includeInactive);
        for (Component* c : listed) found.push_back(ComponentTypes::As<T>(c));
        return found;
    }
    // Every component that is a T and not being destroyed, on active and inactive objects alike, in creation
    // order. The scene lists components by type as they come and go, so this walks nothing.
    template <class T>
    static std::vector<T*> ComponentsOfType() {
        std::vector<T*> found;
        for (Component* c : Listed<T>()) found.push_back(ComponentTypes::As<T>(c));
        return found;
    }
    // Sorts objects into scene order: a parent before its children, siblings in their order.
    static void SortInSceneOrder(std::vector<SceneObject*>& objects);
    // A root object by name, or a path from a root ("UI/Windows").
    static SceneObject* Find(std::string_view path);

    // Tells every component with a pause hook that the application paused or resumed.
    static void SetPaused(bool paused);
    // Runs the quit hooks, then destroys everything, persistent objects too.
    static void Quit();
    // Destroys every object that is not persistent, at once, as loading another scene does.
    static void ClearForLoad();
    // Destroys the object at once, with every destroy hook that follows from it, together with whatever else is
    // already queued. Only outside the frame's passes: a quit hook uses it to let a subtree go before the services
    // that the subtree hands things back to are disposed.
    static void DestroyNow(SceneObject* object);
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

    // Above this many listed, a search walks the scene instead of sorting what the lists hold.
    static constexpr size_t MostSortedFinds = 512;

    // The component types that have had components, and each one's components in creation order.
    static const std::vector<const ComponentType*>& UsedTypes();
    static const std::vector<Component*>& ComponentsOf(const ComponentType& type);
    template <class T>
    static std::vector<Component*> Listed() {
        // Which used types are a T, kept across calls: a type is decided by its first component and never changes,
        // and used types are only ever added, so each call looks at the types that came since and the undecided.
        struct Kinds {
            size_t seen = 0;
            std::vector<const ComponentType*> yes, undecided;
        };
        static Kinds kinds;
        const std::vector<const ComponentType*>& used = UsedTypes();
        for (; kinds.seen < used.size(); ++kinds.seen) kinds.undecided.push_back(used[kinds.seen]);
        std::erase_if(kinds.undecided, [](const ComponentType* type) {
            const std::vector<Component*>& list = ComponentsOf(*type);
            if (list.empty()) return false;
            if (ComponentTypes::CastOf<T>(list.front(), *type).state == ComponentTypes::CastOffset::Yes)
                kinds.yes.push_back(type);
            return true;
        });
        std::vector<Component*> found;
        int types = 0;
        for (const ComponentType* type : kinds.yes) {
            const std::vector<Component*>& list = ComponentsOf(*type);
            if (list.empty()) continue;
            ++types;
            for (Component* c : list)
                if (!c->IsDestroyed()) found.push_back(c);
        }
        if (types > 1) SortByCreation(found);
        return found;
    }
    static void SortByCreation(std::vector<Component*>& components);
    // Keeps the components that a walk from the roots would find, in the order it would find them.
    static void KeepFound(std::vector<Component*>& components, bool includeInactive);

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
