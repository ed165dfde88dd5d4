/*
 * Keeps the registry of live components and runs the tick passes over it. Creation appends an
 * entry, destruction blanks it, and a later cleanup removes the blanks, so indices hold still
 * while a pass is running. Dispose and OnDestroy can each lead to the other, and the isDisposed
 * flag ends that circle.
 */
#include "Vantle/Engine/VantleBehaviour.h"

#include <algorithm>
#include <stdexcept>

#include "Engine/Scene/Scene.h"
#include "Engine/Scene/SceneObject.h"

namespace {

bool needInstancesCleanup = false;

// Shared body of the three passes. It goes by index, not by iterator, because a call may register
// a component and make the vector move its storage.
template <class Wants, class Call>
void Pass(const std::vector<VantleBehaviour*>& instances, const char* hook, Wants wants, Call call) {
    const size_t count = instances.size();  // entries added during the pass wait for the next one
    for (size_t i = 0; i < count; ++i) {
        VantleBehaviour* entry = instances[i];
        // Tested when the entry's turn comes, not when the pass begins: a component disposed or
        // disabled by an earlier one in the same pass is skipped.
        if (!entry || entry->IsDisposed() || !wants(entry) || !entry->Enabled()) continue;
        SceneObject& object = entry->Object();
        if (object.IsDestroyed() || !object.ActiveInHierarchy()) continue;
        Scene::Guard(entry, hook, [entry, &call] { call(entry); });
    }
}

}  // namespace

// Lets the passes reach the protected tick operations.
struct VantleBehaviourAccess {
    static void Tick(VantleBehaviour* b) { b->Tick(); }
    static void LateTick(VantleBehaviour* b) { b->LateTick(); }
    static void FixedTick(VantleBehaviour* b) { b->FixedTick(); }
};

bool VantleBehaviour::Initialize() {
    if (isInitialized) return false;
    isInitialized = true;
    return true;
}

void VantleBehaviour::Dispose() {
    if (isDisposed) return;
    // Set before the destruction, which may come back here through OnDestroy; that second call
    // then returns at once.
    isDisposed = true;
    if (dontDestroyOnDispose)
        SceneObject::Destroy(this);
    else
        SceneObject::Destroy(&Object());
}

void VantleBehaviour::OnCreate() { RegisterInstance(this); }

void VantleBehaviour::OnDestroy() {
    // The component is already being destroyed here, so Dispose must not go on to destroy the
    // whole scene object.
    dontDestroyOnDispose = true;
    Dispose();
    UnregisterInstance(this);
}

void VantleBehaviour::RegisterInstance(VantleBehaviour* instance) {
    if (std::find(instances.begin(), instances.end(), instance) != instances.end())
        throw std::runtime_error("already registered " + (instance ? instance->Object().Name() : "<null>"));
    instances.push_back(instance);
}

void VantleBehaviour::UnregisterInstance(VantleBehaviour* instance) {
    auto it = std::find(instances.begin(), instances.end(), instance);
    // Null is refused because it would match an entry that was blanked earlier.
    if (it == instances.end() || !instance) return;
    *it = nullptr;
    needInstancesCleanup = true;
}

void VantleBehaviour::CallTick() {
    Pass(
        instances, "tick", [](VantleBehaviour* b) { return b->callTick; }, VantleBehaviourAccess::Tick);
}

void VantleBehaviour::CallLateTick() {
    Pass(
        instances, "late tick", [](VantleBehaviour* b) { return b->callLateTick; }, VantleBehaviourAccess::LateTick);
}

void VantleBehaviour::CallFixedTick() {
    Pass(
        instances, "fixed tick", [](VantleBehaviour* b) { return b->callFixedTick; }, VantleBehaviourAccess::FixedTick);
}

void VantleBehaviour::CleanupInstances() {
    if (!needInstancesCleanup) return;
    // The null test must come first, since the other two use the entry. Entries that were disposed
    // but not yet unregistered leave here as well.
    std::erase_if(instances, [](VantleBehaviour* b) { return !b || b->Object().IsDestroyed() || b->IsDisposed(); });
    needInstancesCleanup = false;
}
