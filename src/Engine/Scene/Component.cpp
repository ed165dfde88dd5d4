/*
 * Moves a component through its life: created once, then enabled and disabled as its own flag and
 * its object's activity change. Refresh makes all these transitions by comparing the wanted state
 * with the flags already set, so repeating it with nothing changed runs no hook. The type registry
 * below finds component types by their unique names.
 */
#include "Engine/Scene/Component.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>

#include "Engine/Core/Log.h"
#include "Engine/Scene/Scene.h"

// Without this the scheduler could resume a routine whose owner is gone.
Component::~Component() { RoutineScheduler::StopAll(this); }

void Component::SetEnabled(bool value) {
    if (enabled == value) return;
    enabled = value;
    // Suspended hooks count as an inactive object, so enabling then runs no hook until a later
    // Refresh. The false keeps routines running.
    Refresh(object->ActiveInHierarchy() && !Scene::HooksSuspended(), false);
}

void Component::Refresh(bool objectActive, bool deactivatedByObject) {
    if (destroying) return;
    // Creation ignores `enabled`, so a disabled component on an active object still gets OnCreate.
    // The flag is set before the hook, so a nested Refresh cannot run it twice.
    if (objectActive && !created) {
        created = true;
        Scene::Guard(this, "create", [this] { OnCreate(); });
        if (destroying) return;
    }
    // Computed after OnCreate, so a component that disables itself there never gets OnEnable.
    bool shouldBeLive = objectActive && enabled && created;
    if (shouldBeLive && !live) {
        live = true;
        Scene::Guard(this, "enable", [this] { OnEnable(); });
        if (!started) Scene::QueueStart(this);
    } else if (!shouldBeLive && live) {
        live = false;
        Scene::Guard(this, "disable", [this] { OnDisable(); });
    }
    // Routines end with their object's activity, not with the component's own flag.
    if (deactivatedByObject && !objectActive) StopAllRoutines();
}

std::string Component::Path() const {
    return (object ? object->Path() : std::string("<detached>")) + ":" + (type ? type->name : "?");
}

RoutineHandle Component::Start(Routine routine) {
    // Only the object's activity counts: a disabled component may still start routines.
    if (!object || !object->ActiveInHierarchy()) {
        Log::Warning("{}: a routine cannot start on an inactive object", Path());
        return {};
    }
    return RoutineScheduler::Start(this, std::move(routine));
}

void Component::StopAllRoutines() { RoutineScheduler::StopAll(this); }

namespace ComponentTypes {

namespace {

// Built on first use, so types can register during static initialisation in any order. It keeps
// bare pointers, so a type must outlive its entry.
std::vector<const ComponentType*>& Registry() {
    static std::vector<const ComponentType*> registry;
    return registry;
}

}  // namespace

std::string DemangledName(const char* mangled) {
    int status = 0;
    char* readable = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && readable ? readable : mangled;
    // The demangler allocates with malloc; freeing null after a failure is harmless.
    std::free(readable);
    return name;
}

int NextIndex() {
    static int next = 0;
    return next++;
}

const ComponentType* Find(std::string_view name) {
    for (const ComponentType* type : Registry())
        if (type->name == name) return type;
    return nullptr;
}

void Add(const ComponentType* type) {
    if (Find(type->name)) throw std::logic_error("component type registered twice: " + type->name);
    Registry().push_back(type);
}

}  // namespace ComponentTypes
