// A scene object: a name, a placement in the hierarchy (its transform), a layer, an active flag and components.
// The scene owns every object; an object owns its components. Hold objects by Ref<SceneObject>.
// Rules: Destroy runs the disable hooks at once and frees at the end of the frame, so a child moved out before
// then survives; an object being destroyed counts as inactive.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/Core/Math.h"
#include "Engine/Core/Ref.h"
#include "Engine/Scene/Component.h"

class SceneObject : public Tracked {
public:
    explicit SceneObject(std::string name = "Object");
    ~SceneObject() override;

    // Creates an object at the root of the scene (or under a parent, keeping local placement).
    static SceneObject* Create(std::string name, SceneObject* parent = nullptr);
    // Destroys the object and its children at the end of the frame; disable hooks run now. Twice does nothing.
    static void Destroy(SceneObject* object);
    // Destroys one component at the end of the frame.
    static void Destroy(Component* component);

    const std::string& Name() const { return name; }
    void SetName(std::string value) { name = std::move(value); }
    // The names from the root down, joined by "/".
    std::string Path() const;

    int Layer() const { return layer; }
    void SetLayer(int value) { layer = value; }
    void SetLayerRecursively(int value);

    bool ActiveSelf() const { return activeSelf; }
    bool ActiveInHierarchy() const;
    // Runs enable or disable hooks of the whole subtree at once, as its activity changes.
    void SetActive(bool active);
    bool IsDestroyed() const { return destroying; }

    // Kept when the scene changes.
    void SetPersistent(bool value) { persistent = value; }
    bool Persistent() const { return persistent; }

    // --- Components ---
    template <class T>
    T& AddComponent() {
        T* component = new T();
        Attach(component, &ComponentTypes::TypeOf<T>());
        return *component;
    }
    // Adds a component of a type registered by name; null when the name is unknown.
    Component* AddComponent(std::string_view typeName);

    template <class T>
    T* GetComponent() const {
        for (auto& c : components)
            if (auto* t = ComponentTypes::As<T>(c.get()); t && !c->destroying) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> found;
        for (auto& c : components)
            if (auto* t = ComponentTypes::As<T>(c.get()); t && !c->destroying) found.push_back(t);
        return found;
    }
    template <class T>
    T& GetOrAddComponent() {
        if (T* t = GetComponent<T>()) return *t;
        return AddComponent<T>();
    }
    // Depth-first from this object, itself first; inactive objects only when asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        T* found = nullptr;
        Walk(includeInactive, [&](const SceneObject& o) { return !(found = o.GetComponent<T>()); });
        return found;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> found;
        Walk(includeInactive, [&](const SceneObject& o) {
            for (T* t : o.GetComponents<T>()) found.push_back(t);
            return true;
        });
        return found;
    }
    // This object first, then its parents upward.
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const {
        for (const SceneObject* o = this; o; o = o->parent)
            if (includeInactive || o->ActiveInHierarchy())
                if (T* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return components; }

    // --- Hierarchy ---
    SceneObject* Parent() const { return parent; }
    // Moves under a new parent (null: the root), keeping the world placement or the local one.
    void SetParent(SceneObject* newParent, bool keepWorldPlacement = true);
    const std::vector<SceneObject*>& Children() const { return children; }
    int ChildCount() const { return static_cast<int>(children.size()); }
    SceneObject* Child(int index) const;
    // A descendant by a path of names such as "Panel/Buttons/Ok"; null when there is none.
    SceneObject* Find(std::string_view path) const;
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling() { SetSiblingIndex(1 << 30); }
    bool IsChildOf(const SceneObject* ancestor) const;

    // --- Placement ---
    Vec3 LocalPosition() const { return localPosition; }
    Quat LocalRotation() const { return localRotation; }
    Vec3 LocalScale() const { return localScale; }
    void SetLocalPosition(Vec3 value);
    void SetLocalRotation(Quat value);
    void SetLocalEulerAngles(Vec3 degrees) { SetLocalRotation(Math::Euler(degrees)); }
    void SetLocalScale(Vec3 value);

    Vec3 Position() const;
    Quat Rotation() const;
    Vec3 EulerAngles() const { return Math::EulerAngles(Rotation()); }
    Vec3 LossyScale() const;
    void SetPosition(Vec3 value);
    void SetRotation(Quat value);
    void SetPositionAndRotation(Vec3 position, Quat rotation);

    const Mat4& LocalToWorld() const;
    Mat4 WorldToLocal() const;
    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;
    Vec3 TransformDirection(Vec3 local) const { return Rotation() * local; }
    Vec3 InverseTransformDirection(Vec3 world) const { return glm::inverse(Rotation()) * world; }
    Vec3 Forward() const { return Rotation() * Math::Forward; }
    Vec3 Right() const { return Rotation() * Math::Right; }
    Vec3 Up() const { return Rotation() * Math::Up; }
    void LookAt(Vec3 worldTarget, Vec3 up = Math::Up);

private:
    friend class Scene;
    friend class Component;

    void Attach(Component* component, const ComponentType* type);
    // Visits this object, then its children depth first, until a visit returns false.
    template <class Visit>
    void Walk(bool includeInactive, Visit&& visit) const {
        if (!includeInactive && !ActiveInHierarchy()) return;
        if (visit(*this)) Descend(includeInactive, visit);
    }
    // A plain recursion: walks run over the whole scene. A visited object is active when inactive ones are left
    // out, so a child's own flags tell whether it is.
    template <class Visit>
    bool Descend(bool includeInactive, Visit& visit) const {
        for (const SceneObject* child : children) {
            if (child->destroying || (!includeInactive && !child->activeSelf)) continue;
            if (!visit(*child) || !child->Descend(includeInactive, visit)) return false;
        }
        return true;
    }
    void MarkPlacementChanged();
    // Brings every component's live flag in line with the object's activity, running hooks in order.
    void RefreshLive(bool deactivatedByObject);
    static void RefreshSubtree(SceneObject* object, bool deactivatedByObject);

    std::string name;
    int layer = 0;
    bool activeSelf = true;
    bool persistent = false;
    bool destroying = false;
    SceneObject* parent = nullptr;
    std::vector<SceneObject*> children;
    std::vector<std::unique_ptr<Component>> components;

    Vec3 localPosition{0};
    Quat localRotation{1, 0, 0, 0};
    Vec3 localScale{1};
    mutable Mat4 world{1};
    mutable bool worldDirty = true;
    uint64_t placementVersion = 0;
};

template <class T>
T* ResolveRefTarget(SceneObject* object) {
    if constexpr (std::is_same_v<T, SceneObject>)
        return object;
    else
        return object->GetComponent<T>();
}
