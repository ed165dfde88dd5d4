/*
 * Holds the scene in one static State and drives each frame through a fixed sequence of systems,
 * hook passes, routines and destruction. Enlist numbers a new component and leaves it pending for
 * the hooks its type may have; the next pass merges and sorts it in. Destroying only queues, and
 * RunDestruction later calls the destroy hooks, clears the borrowed pointers from the lists and
 * frees the memory. Hook calls go through Guard, so a failing one does not stop the rest.
 */
#include "Engine/Scene/Scene.h"

#include <algorithm>
#include <unordered_set>

#include "Engine/Core/Log.h"
#include "Engine/Scene/Time.h"

namespace {

// How many times quitting sweeps the top of the scene for objects moved there while it was being destroyed.
constexpr int MaxQuitSweeps = 8;

// The components of one hook, in pass order; newcomers join when the next pass begins.
struct HookList {
    ComponentHook hook;
    std::vector<Component*> items;
    std::vector<Component*> pending;
};

struct System {
    int id;
    FrameStage stage;
    int order;
    std::function<void()> run;
};

enum Pass { FramePass, LatePass, FixedPass, PausePass, QuitPass, PassCount };

struct State {
    // The owner of the objects, which in turn own their components; the other object and component
    // pointers here are borrowed and must be dropped before the memory goes.
    std::vector<std::unique_ptr<SceneObject>> objects;  // creation order
    std::vector<SceneObject*> roots;
    // In the order of Pass, whose values index this array.
    HookList lists[PassCount]{{HookFrame}, {HookLateFrame}, {HookFixedStep}, {HookPause}, {HookQuit}};
    std::vector<Component*> starts;
    std::vector<SceneObject*> doomedObjects;
    std::vector<Component*> doomedComponents;
    std::vector<System> systems;
    std::vector<const ComponentType*> usedTypes;
    std::vector<std::vector<Component*>> byType;  // by type index, in creation order
    int nextSystemId = 1;
    uint64_t nextSequence = 1;
    int suspended = 0;
    bool pausedFlag = false;
};

State& S() {
    static State state;
    return state;
}

void RunSystems(FrameStage stage) {
    // A copy: a system may add or remove systems.
    std::vector<System> systems;
    for (auto& system : S().systems)
        if (system.stage == stage) systems.push_back(system);
    // A system removed by an earlier one in the same stage still runs this once, as the copy holds
    // it.
    for (auto& system : systems) Scene::Guard("engine system", system.run);
}

}  // namespace

void Scene::RunFrame(float unscaledSeconds) {
    Simulate(unscaledSeconds);
    Draw();
}

// Starts run after the fixed steps, and RunPass skips whatever has not started, so a new component
// gets OnStart before its first frame or fixed step. Destruction comes after layout, so what was
// destroyed during the frame is gone before Draw.
void Scene::Simulate(float unscaledSeconds, float elapsedSeconds) {
    int fixedSteps = Time::BeginFrame(unscaledSeconds, elapsedSeconds);
    RunSystems(FrameStage::Input);
    for (int i = 0; i < fixedSteps; ++i) RunPass(FixedPass);
    RunStarts();
    RunPass(FramePass);
    RoutineScheduler::Step();
    RunSystems(FrameStage::AfterRoutines);
    RunPass(LatePass);
    RunSystems(FrameStage::Layout);
    RunDestruction();
}

void Scene::Draw() { RunSystems(FrameStage::Draw); }

void Scene::StartPending() { RunStarts(); }

int Scene::AddSystem(FrameStage stage, int order, std::function<void()> run) {
    auto& s = S();
    int id = s.nextSystemId++;
    // Goes before the first system of its stage with a higher order, so equals run as they were
    // added: a new 0 among 0 and 10 lands between them.
    auto at = std::find_if(s.systems.begin(), s.systems.end(),
                           [&](const System& other) { return other.stage == stage && other.order > order; });
    s.systems.insert(at, {id, stage, order, std::move(run)});
    return id;
}

void Scene::RemoveSystem(int id) {
    std::erase_if(S().systems, [id](const System& system) { return system.id == id; });
}

bool Scene::HasSystem(int id) {
    return std::any_of(S().systems.begin(), S().systems.end(), [id](const System& system) { return system.id == id; });
}

const std::vector<SceneObject*>& Scene::Roots() { return S().roots; }

std::vector<SceneObject*>& Scene::MutableRoots() { return S().roots; }

// A snapshot in creation order, which stays unchanged when objects are created or queued for
// destruction afterwards.
std::vector<SceneObject*> Scene::AllObjects() {
    std::vector<SceneObject*> all;
    for (auto& object : S().objects)
        if (!object->IsDestroyed()) all.push_back(object.get());
    return all;
}

const std::vector<const ComponentType*>& Scene::UsedTypes() { return S().usedTypes; }

const std::vector<Component*>& Scene::ComponentsOf(const ComponentType& type) {
    static const std::vector<Component*> none;
    auto& byType = S().byType;
    // A type that was never enlisted may lie past the end and gets the shared empty list.
    // Otherwise this is the live list: copy it before creating or destroying components while
    // walking it.
    return static_cast<size_t>(type.index) < byType.size() ? byType[static_cast<size_t>(type.index)] : none;
}

void Scene::SortByCreation(std::vector<Component*>& components) {
    std::sort(components.begin(), components.end(),
              [](Component* a, Component* b) { return a->sequence < b->sequence; });
}

namespace {

// Where an object stands in a depth-first walk from the roots: its sibling index at every level, the root's first.
std::vector<int> ScenePosition(const SceneObject& object) {
    // Collected from the object upwards, then reversed: sibling index 1 under a root with index 2
    // gives {2, 1}.
    std::vector<int> position;
    for (const SceneObject* o = &object; o; o = o->Parent()) position.push_back(o->SiblingIndex());
    std::reverse(position.begin(), position.end());
    return position;
}

// Whether a walk from the roots reaches the object: an active one, or with inactive ones every object whose
// parents below the root are not being destroyed.
bool Reached(const SceneObject& object, bool includeInactive) {
    if (!includeInactive) return object.ActiveInHierarchy();
    for (const SceneObject* o = &object; o->Parent(); o = o->Parent())
        if (o->IsDestroyed()) return false;
    return true;
}

}  // namespace

void Scene::SortInSceneOrder(std::vector<SceneObject*>& objects) {
    std::vector<std::pair<std::vector<int>, SceneObject*>> keyed;
    keyed.reserve(objects.size());
    for (SceneObject* object : objects) keyed.emplace_back(ScenePosition(*object), object);
    // Vectors compare element by element and a prefix comes first, so {2} sorts before {2, 1}, and
    // that before {3}: parents precede their children.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < keyed.size(); ++i) objects[i] = keyed[i].second;
}

void Scene::KeepFound(std::vector<Component*>& components, bool includeInactive) {
    std::erase_if(components, [&](Component* c) { return !Reached(c->Object(), includeInactive); });
    // Components of one object keep their creation order, which is the order the object lists them in.
    std::vector<std::pair<std::vector<int>, Component*>> keyed;
    keyed.reserve(components.size());
    for (Component* c : components) keyed.emplace_back(ScenePosition(c->Object()), c);
    // Components of one object have equal keys and stay as they came, so the input must already be
    // in creation order.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < keyed.size(); ++i) components[i] = keyed[i].second;
}

SceneObject* Scene::Find(std::string_view path) {
    size_t slash = path.find('/');
    std::string_view rootName = path.substr(0, slash);
    for (SceneObject* root : S().roots) {
        if (root->IsDestroyed() || root->Name() != rootName) continue;
        if (slash == std::string_view::npos) return root;
        // When the rest of the path fails here, the search goes on: with two roots named "A",
        // "A/B" is found even if only the second has a "B".
        if (SceneObject* found = root->Find(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

void Scene::SetPaused(bool paused) {
    auto& s = S();
    if (s.pausedFlag == paused) return;
    // Set before the hooks run, so a hook that asks for the same state again returns at once.
    s.pausedFlag = paused;
    auto& list = s.lists[PausePass];
    list.items.insert(list.items.end(), list.pending.begin(), list.pending.end());
    list.pending.clear();
    // Unlike RunPass, this does not ask for started, so a live component can hear of a pause
    // before its OnStart.
    for (Component* c : std::vector(list.items))
        if (c->live && (c->Type().hooks & HookPause)) Guard(c, "pause", [c, paused] { c->OnPause(paused); });
}

void Scene::Quit() {
    auto& s = S();
    auto& list = s.lists[QuitPass];
    list.items.insert(list.items.end(), list.pending.begin(), list.pending.end());
    list.pending.clear();
    std::stable_sort(list.items.begin(), list.items.end(), [](Component* a, Component* b) {
        return a->Type().order != b->Type().order ? a->Type().order < b->Type().order : a->sequence < b->sequence;
    });
    // A quit hook may destroy objects at once (DestroyNow), so each one is looked up again before it is called.
    for (Component* c : std::vector(list.items))
        if (std::find(list.items.begin(), list.items.end(), c) != list.items.end() && c->created && !c->destroying &&
            (c->Type().hooks & HookQuit))
            Guard(c, "quit", [c] { c->OnQuit(); });
    // A hook run by the destruction may move an object out to the top (a fading effect lets go of its parent), and
    // one left there would outlive the scene's services: sweep until nothing is left.
    for (int round = 0; round < MaxQuitSweeps && !s.roots.empty(); ++round) {
        for (SceneObject* root : std::vector(s.roots)) SceneObject::Destroy(root);
        RunDestruction();
    }
}

void Scene::ClearForLoad() {
    // Persistent is asked of roots only, so a tree stays or goes as a whole.
    for (SceneObject* root : std::vector(S().roots))
        if (!root->Persistent()) SceneObject::Destroy(root);
    RunDestruction();
}

void Scene::DestroyNow(SceneObject* object) {
    SceneObject::Destroy(object);
    // Empties the whole queue, so everything destroyed earlier in the frame is freed here too, not
    // just this object.
    RunDestruction();
}

void Scene::Reset() {
    // Comes first, so that quit and destroy hooks still find the systems and routines in place.
    // The id counter is not reset, so a system id from before cannot match a system added later.
    Quit();
    RoutineScheduler::StopEverything();
    auto& s = S();
    s.systems.clear();
    s.suspended = 0;
    s.pausedFlag = false;
    Time::Reset();
}

void Scene::Guard(Component* component, const char* hook, const std::function<void()>& call) {
    try {
        call();
    } catch (const std::exception& e) {
        // Path is read after the hook has failed, so the component must still exist at that point.
        Log::Error("{} ({}): {}", component->Path(), hook, e.what());
    } catch (...) {
        Log::Error("{} ({}): unknown exception", component->Path(), hook);
    }
}

void Scene::Guard(const char* what, const std::function<void()>& call) {
    try {
        call();
    } catch (const std::exception& e) {
        Log::Error("{}: {}", what, e.what());
    } catch (...) {
        Log::Error("{}: unknown exception", what);
    }
}

void Scene::SuspendHooks() { ++S().suspended; }

void Scene::ResumeHooks(SceneObject* builtRoot) {
    auto& s = S();
    if (s.suspended > 0) --s.suspended;
    // Suspensions nest: after two SuspendHooks the first resume only lowers the count to 1, and
    // its root is not refreshed by that call. The outermost resume refreshes the root it is given.
    if (s.suspended == 0 && builtRoot) SceneObject::RefreshSubtree(builtRoot, false);
}

bool Scene::HooksSuspended() { return S().suspended > 0; }

void Scene::Register(SceneObject* object) {
    // Takes ownership, so the object must come from new. It begins as a root; giving it a parent
    // calls for RemoveRoot.
    S().objects.emplace_back(object);
    S().roots.push_back(object);
}

void Scene::AddRoot(SceneObject* object) { S().roots.push_back(object); }

void Scene::RemoveRoot(SceneObject* object) { std::erase(S().roots, object); }

void Scene::Enlist(Component* component) {
    auto& s = S();
    // Numbers only grow, so appending keeps each byType list in creation order, and they break
    // ties between equal ExecutionOrders in the passes.
    component->sequence = s.nextSequence++;
    auto index = static_cast<size_t>(component->Type().index);
    if (index >= s.byType.size()) s.byType.resize(index + 1);
    // The list may be empty again because all components of the type were destroyed; the search
    // keeps the type from being listed twice.
    if (s.byType[index].empty() &&
        std::find(s.usedTypes.begin(), s.usedTypes.end(), &component->Type()) == s.usedTypes.end())
        s.usedTypes.push_back(&component->Type());
    s.byType[index].push_back(component);
    // A type not yet seen has every bit set, so its first components join all the lists and drop
    // out once the base hooks have cleared their bits.
    for (auto& list : s.lists)
        if (component->Type().hooks & list.hook) list.pending.push_back(component);
}

void Scene::QueueStart(Component* component) { S().starts.push_back(component); }

void Scene::QueueDestroy(SceneObject* object) { S().doomedObjects.push_back(object); }

void Scene::QueueDestroy(Component* component) { S().doomedComponents.push_back(component); }

void Scene::RunPass(int which) {
    auto& list = S().lists[which];
    auto byOrder = [](Component* a, Component* b) {
        return a->Type().order != b->Type().order ? a->Type().order < b->Type().order : a->sequence < b->sequence;
    };
    // Sorting is needed only when newcomers arrive, as removals keep the order. Order counts
    // before sequence: order -10 with sequence 9 runs before order 0 with sequence 3.
    if (!list.pending.empty()) {
        list.items.insert(list.items.end(), list.pending.begin(), list.pending.end());
        list.pending.clear();
        std::stable_sort(list.items.begin(), list.items.end(), byOrder);
    }
    // The bits belong to the type, so one call of the base hook removes all its components from
    // the list at the next pass.
    std::erase_if(list.items, [&](Component* c) { return !(c->Type().hooks & list.hook); });
    // Components enlisted during the pass wait in pending, so indices stay put.
    size_t count = list.items.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = list.items[i];
        // Tested again for each component, since earlier hooks may have changed things. Of 100
        // components without OnFrame, the first calls the base, which clears the bit, and the
        // other 99 are skipped in this same pass.
        if (!c->live || !c->started || !(c->Type().hooks & list.hook)) continue;
        switch (which) {
            case FramePass: Guard(c, "frame", [c] { c->OnFrame(); }); break;
            case LatePass: Guard(c, "late frame", [c] { c->OnLateFrame(); }); break;
            case FixedPass: Guard(c, "fixed step", [c] { c->OnFixedStep(); }); break;
            default: break;
        }
    }
}

void Scene::RunStarts() {
    auto& s = S();
    // Taken out whole, so components queued by a start hook wait for the next RunStarts.
    auto batch = std::move(s.starts);
    s.starts.clear();
    std::stable_sort(batch.begin(), batch.end(), [](Component* a, Component* b) {
        return a->Type().order != b->Type().order ? a->Type().order < b->Type().order : a->sequence < b->sequence;
    });
    for (Component* c : batch) {
        // The started test also drops a second entry for a component that was queued twice.
        if (c->started || !c->live) continue;  // one disabled before its start waits for its next enable
        // Set before the call, so an OnStart that throws is not tried again.
        c->started = true;
        Guard(c, "start", [c] { c->OnStart(); });
    }
}

void Scene::RunDestruction() {
    auto& s = S();
    // A destroy hook may destroy more; those go in the same frame, batch after batch.
    while (!s.doomedObjects.empty() || !s.doomedComponents.empty()) {
        // Moved out, so whatever the destroy hooks queue lands in fresh lists and makes the next
        // batch.
        auto objects = std::move(s.doomedObjects);
        auto components = std::move(s.doomedComponents);
        s.doomedObjects.clear();
        s.doomedComponents.clear();

        // The subtrees as they stand now: a child moved out before this point survives.
        std::vector<SceneObject*> doomed;
        std::function<void(SceneObject*)> collect = [&](SceneObject* o) {
            // Marks the whole subtree, so descendants that were never queued themselves also
            // report being destroyed.
            o->destroying = true;
            doomed.push_back(o);
            for (SceneObject* child : o->children) collect(child);
        };
        for (SceneObject* o : objects) collect(o);

        std::unordered_set<Component*> gone;
        for (SceneObject* o : doomed)
            for (size_t i = 0; i < o->components.size(); ++i) {
                // Indexed, with the size read anew each time, so a component added to this object
                // by a hook is visited too.
                Component* c = o->components[i].get();
                // When a parent and its child are both queued, the child is collected twice; the
                // insert lets each hook run once. A component that was never created gets no
                // OnDestroy.
                if (gone.insert(c).second && c->created) Guard(c, "destroy", [c] { c->OnDestroy(); });
            }
        for (Component* c : components)
            if (gone.insert(c).second && c->created) Guard(c, "destroy", [c] { c->OnDestroy(); });

        // From here on, the borrowed pointers are removed. A new list of components in State must
        // be purged here as well, or it would keep pointers to freed memory.
        for (auto& list : s.lists) {
            std::erase_if(list.items, [&](Component* c) { return gone.contains(c); });
            std::erase_if(list.pending, [&](Component* c) { return gone.contains(c); });
        }
        std::erase_if(s.starts, [&](Component* c) { return gone.contains(c); });
        // Marks the types involved, so each affected list is swept once however many of its
        // components go.
        std::vector<bool> touched(s.byType.size());
        for (Component* c : gone) touched[static_cast<size_t>(c->Type().index)] = true;
        for (size_t index = 0; index < touched.size(); ++index)
            if (touched[index]) std::erase_if(s.byType[index], [&](Component* c) { return gone.contains(c); });
        // Must precede the freeing: this destroys coroutine frames, whose locals may still refer
        // to the components.
        for (Component* c : gone) RoutineScheduler::StopAll(c);

        // Only now is memory freed: refs stayed usable through the whole batch.
        std::unordered_set<SceneObject*> doomedSet(doomed.begin(), doomed.end());
        for (Component* c : components) {
            // Components of a doomed object are freed along with it further down.
            if (doomedSet.contains(&c->Object())) continue;
            auto& list = c->object->components;
            // The object holds the owning pointer, so erasing it deletes the component.
            std::erase_if(list, [c](const std::unique_ptr<Component>& owned) { return owned.get() == c; });
        }
        // Also the doomed children that a destroy hook moved under a surviving parent: they go all the same, and
        // must not stay listed there.
        for (SceneObject* o : doomed) {
            // A doomed child of a doomed parent needs no unlinking, as both vanish together. For a
            // root with one child, only the root is taken out of a list here.
            if (o->parent && !doomedSet.contains(o->parent))
                std::erase(o->parent->children, o);
            else if (!o->parent)
                std::erase(s.roots, o);
        }
        // Frees the objects and, through them, their remaining components, once nothing in State's
        // other lists points at them.
        std::erase_if(s.objects, [&](const std::unique_ptr<SceneObject>& o) { return doomedSet.contains(o.get()); });
    }
}
