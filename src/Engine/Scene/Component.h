// The base of everything that lives on a scene object and takes part in the frame.
//
// Hooks are virtual functions that the scene calls, never constructors or destructors: create (when added, or once
// a template is fully built; on an inactive object, at first activation), enable, start, frame, late frame, fixed
// step, disable, destroy, pause, quit. A pass visits only the types that override its hook, in the order of their
// ExecutionOrder and then of creation. An exception ends one hook, is logged with the object's path, and play goes on.
// Rules: a component never deletes itself or another; it calls Destroy, which frees memory at the end of the frame.
// An override never calls the base hook.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "Engine/Core/Ref.h"
#include "Engine/Scene/Fields.h"
#include "Engine/Scene/Routine.h"

class SceneObject;
class Component;

// Which hooks a component type overrides.
enum ComponentHook : uint32_t {
    HookFrame = 1 << 0,
    HookLateFrame = 1 << 1,
    HookFixedStep = 1 << 2,
    HookPause = 1 << 3,
    HookQuit = 1 << 4,
};

struct ComponentType {
    std::string name;
    int order = 0;
    int index = 0;  // dense, in the order the types were first used
    // Starts with every hook; a base hook that runs clears its bit, so later passes skip the type.
    mutable uint32_t hooks = ~0u;
    std::function<Component*()> create;  // empty for types that templates cannot name
};

class Component : public Tracked {
public:
    // Lower runs earlier within each pass; a type shadows this to move.
    static constexpr int ExecutionOrder = 0;

    ~Component() override;

    SceneObject& Object() const { return *object; }
    const ComponentType& Type() const { return *type; }

    bool Enabled() const { return enabled; }
    void SetEnabled(bool value);
    // Enabled, on an object active in the hierarchy, and not destroyed.
    bool IsActiveAndEnabled() const { return live; }
    // Destroy was called on it (or its object); it is freed at the end of the frame.
    bool IsDestroyed() const { return destroying; }
    // The object's path from its root, then the type: "UI/Windows/Shop:ShopWindow".
    std::string Path() const;

    // Starts a routine owned by this component; its first step runs now.
    RoutineHandle Start(Routine routine);
    void StopAllRoutines();

    // Describes the fields that templates set; the base has none.
    virtual void Describe(Fields&) {}

protected:
    Component() = default;

    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnStart() {}
    virtual void OnFrame() { Lacks(HookFrame); }
    virtual void OnLateFrame() { Lacks(HookLateFrame); }
    virtual void OnFixedStep() { Lacks(HookFixedStep); }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnPause(bool) { Lacks(HookPause); }
    virtual void OnQuit() { Lacks(HookQuit); }

private:
    friend class SceneObject;

    void Lacks(ComponentHook hook) const { type->hooks &= ~hook; }
    // Creates, enables or disables this component as its object's activity and its own flag require.
    void Refresh(bool objectActive, bool deactivatedByObject);

    friend class Scene;

    SceneObject* object = nullptr;
    const ComponentType* type = nullptr;
    uint64_t sequence = 0;
    bool enabled = true;
    bool created = false;
    bool live = false;
    bool started = false;
    bool destroying = false;
};

namespace ComponentTypes {

// The type registered under this name, or null.
const ComponentType* Find(std::string_view name);

void Add(const ComponentType* type);

// A readable type name for types that did not register one.
std::string DemangledName(const char* mangled);

// The next dense type index.
int NextIndex();

// Whether components of a type are a T, and where the T lies within one. A type's layout is fixed, so the cast is
// worked out once a type instead of a dynamic_cast on every lookup.
struct CastOffset {
    enum : int8_t { Unknown, No, Yes } state = Unknown;
    ptrdiff_t offset = 0;
};

template <class T>
CastOffset CastOf(const Component* component, const ComponentType& type) {
    static std::vector<CastOffset> offsets;
    if (static_cast<size_t>(type.index) >= offsets.size()) offsets.resize(static_cast<size_t>(type.index) + 1);
    CastOffset& cast = offsets[static_cast<size_t>(type.index)];
    if (cast.state == CastOffset::Unknown) {
        auto* t = dynamic_cast<const T*>(component);
        cast.state = t ? CastOffset::Yes : CastOffset::No;
        if (t) cast.offset = reinterpret_cast<const char*>(t) - reinterpret_cast<const char*>(component);
    }
    return cast;
}

// An attached component as a T, or null: dynamic_cast with the answer kept for its type.
template <class T>
T* As(Component* component) {
    if (!component) return nullptr;
    CastOffset cast = CastOf<T>(component, component->Type());
    if (cast.state != CastOffset::Yes) return nullptr;
    return reinterpret_cast<T*>(reinterpret_cast<char*>(component) + cast.offset);
}

// The description of T, made once. Registered types get their name; others a generated one.
template <class T>
const ComponentType& TypeOf() {
    static const ComponentType type = [] {
        ComponentType t;
        t.name = DemangledName(typeid(T).name());
        t.order = T::ExecutionOrder;
        t.index = NextIndex();
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) t.create = [] { return new T(); };
        return t;
    }();
    return type;
}

// Gives T its template name; returns true so that a static can hold the result.
template <class T>
bool Register(const char* name) {
    auto& type = const_cast<ComponentType&>(TypeOf<T>());
    type.name = name;
    Add(&type);
    return true;
}

}  // namespace ComponentTypes

// Registers a component type under its own name, once, in its .cpp file.
#define REGISTER_COMPONENT(T) [[maybe_unused]] static const bool T##Registered = ComponentTypes::Register<T>(#T)
