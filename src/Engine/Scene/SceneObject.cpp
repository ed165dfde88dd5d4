/*
 * Keeps the object tree, the activity of components and the cached placement in step with each
 * other. Changes of activity, parent or destruction end in RefreshSubtree, which works out each
 * object's activity afresh and hands it to its components. Changes of placement end in
 * MarkPlacementChanged, which only flags the subtree; LocalToWorld rebuilds a matrix when it is
 * next read. An object without a parent is listed in the scene's roots instead of a parent's
 * children, so code that moves objects handles both lists.
 */
#include "Engine/Scene/SceneObject.h"

#include <algorithm>

#include "Engine/Core/Log.h"
#include "Engine/Scene/Scene.h"

namespace {

// Shared by all objects, so no two marks get the same number and a higher placementVersion is a
// later change. An object never marked keeps 0.
uint64_t placementCounter = 0;

}  // namespace

SceneObject* ObjectOfRefTarget(Tracked* target) {
    if (auto* object = dynamic_cast<SceneObject*>(target)) return object;
    if (auto* component = dynamic_cast<Component*>(target)) return &component->Object();
    return nullptr;
}

SceneObject::SceneObject(std::string objectName) : name(std::move(objectName)) {}

SceneObject::~SceneObject() {
    // Components go first, so their destructors may still look at their object.
    components.clear();
}

// Registration comes before SetParent, which takes a parentless object out of the scene's roots.
// The local placement stays at its defaults, so a child starts at its parent's origin.
SceneObject* SceneObject::Create(std::string name, SceneObject* parent) {
    auto* object = new SceneObject(std::move(name));
    Scene::Register(object);
    if (parent) object->SetParent(parent, false);
    return object;
}

void SceneObject::Destroy(SceneObject* object) {
    if (!object || object->destroying) return;
    // Set before the refresh, because ActiveInHierarchy reads it: the whole subtree then counts as
    // inactive and the disable hooks run now. Only this object is flagged; its children are
    // inactive through their parent chain.
    object->destroying = true;
    RefreshSubtree(object, true);
    Scene::QueueDestroy(object);
}

void SceneObject::Destroy(Component* component) {
    // A component of an object that is going already goes with it; queueing it again would outlive the object.
    if (!component || component->destroying || (component->object && component->object->destroying)) return;
    // Both flags change before the hook runs, so a disable hook that destroys its own component
    // again returns at the check above.
    component->destroying = true;
    if (component->live) {
        component->live = false;
        Scene::Guard(component, "disable", [component] { component->OnDisable(); });
        component->StopAllRoutines();
    }
    Scene::QueueDestroy(component);
}

std::string SceneObject::Path() const {
    std::string path = name;
    for (const SceneObject* o = parent; o; o = o->parent) path = o->name + "/" + path;
    return path;
}

void SceneObject::SetLayerRecursively(int value) {
    layer = value;
    for (SceneObject* child : children) child->SetLayerRecursively(value);
}

bool SceneObject::ActiveInHierarchy() const {
    for (const SceneObject* o = this; o; o = o->parent)
        if (!o->activeSelf || o->destroying) return false;
    return true;
}

void SceneObject::SetActive(bool active) {
    // Under an inactive parent the flag still changes, but the object stays inactive until the
    // parent chain is active too.
    if (activeSelf == active) return;
    activeSelf = active;
    RefreshSubtree(this, true);
}

Component* SceneObject::AddComponent(std::string_view typeName) {
    const ComponentType* type = ComponentTypes::Find(typeName);
    // A type that is known but has no create function also gives null.
    if (!type || !type->create) return nullptr;
    Component* component = type->create();
    Attach(component, type);
    return component;
}

void SceneObject::Attach(Component* component, const ComponentType* type) {
    // The object takes ownership here. The back pointers are set before Enlist and RefreshLive,
    // since a hook run by the refresh may ask for its object.
    component->object = this;
    component->type = type;
    components.emplace_back(component);
    Scene::Enlist(component);
    RefreshLive(false);
}

void SceneObject::RefreshLive(bool deactivatedByObject) {
    bool active = ActiveInHierarchy() && !Scene::HooksSuspended();
    // By index: a hook may add components to this object.
    for (size_t i = 0; i < components.size(); ++i) {
        Component* c = components[i].get();
        c->Refresh(active, deactivatedByObject);
    }
}

void SceneObject::SetParent(SceneObject* newParent, bool keepWorldPlacement) {
    if (newParent == parent) return;
    // IsChildOf starts at the parent and so is false for the object itself, hence the separate
    // test. A cycle would make every walk up the parents endless.
    if (newParent && (newParent == this || newParent->IsChildOf(this))) {
        Log::Error("{}: cannot move under its own descendant {}", Path(), newParent->Path());
        return;
    }
    // Read before the parent changes, since all three are derived from the old parent chain.
    Vec3 worldPosition = Position();
    Quat worldRotation = Rotation();
    Vec3 worldScale = LossyScale();
    bool wasActive = ActiveInHierarchy();

    if (parent)
        std::erase(parent->children, this);
    else
        Scene::RemoveRoot(this);
    parent = newParent;
    if (parent)
        parent->children.push_back(this);
    else
        Scene::AddRoot(this);

    if (keepWorldPlacement) {
        Vec3 parentScale = parent ? parent->LossyScale() : Vec3{1};
        Quat parentRotation = parent ? parent->Rotation() : Quat{1, 0, 0, 0};
        // With a parent at x = 2 and scale 2, an object at world x = 5 gets local x = (5 - 2) / 2
        // = 1.5, if the parent is not rotated.
        localPosition = parent ? Vec3(parent->WorldToLocal() * Vec4{worldPosition, 1}) : worldPosition;
        localRotation = glm::normalize(glm::inverse(parentRotation) * worldRotation);
        // A world scale of 3 under a parent scale of 2 becomes 1.5; on an axis where the parent
        // scale is 0, the world scale is taken as it is.
        auto divide = [](float a, float b) { return b != 0 ? a / b : a; };
        localScale = {divide(worldScale.x, parentScale.x), divide(worldScale.y, parentScale.y),
                      divide(worldScale.z, parentScale.z)};
    }
    MarkPlacementChanged();
    // Hooks run last, when the lists, parent and placement already agree, and only if the move
    // changed the activity.
    if (wasActive != ActiveInHierarchy()) RefreshSubtree(this, true);
}

SceneObject* SceneObject::Child(int index) const {
    return index >= 0 && index < ChildCount() ? children[index] : nullptr;
}

SceneObject* SceneObject::Find(std::string_view path) const {
    const SceneObject* current = this;
    while (!path.empty() && current) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const SceneObject* next = nullptr;
        // The first live child with the name is taken for good: with two children called "Panel",
        // "Panel/Ok" searches only the first.
        for (SceneObject* child : current->children)
            if (!child->destroying && child->name == part) {
                next = child;
                break;
            }
        current = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    // An empty path never leaves this object and gives null, as does a missing name.
    return const_cast<SceneObject*>(current == this ? nullptr : current);
}

int SceneObject::SiblingIndex() const {
    const auto& siblings = parent ? parent->children : Scene::Roots();
    auto it = std::find(siblings.begin(), siblings.end(), this);
    return it == siblings.end() ? -1 : static_cast<int>(it - siblings.begin());
}

void SceneObject::SetSiblingIndex(int index) {
    auto& siblings = parent ? parent->children : Scene::MutableRoots();
    std::erase(siblings, this);
    // The index counts places with this object already taken out: moving A to 1 in A, B, C gives
    // B, A, C. The clamp lets SetAsLastSibling pass a huge index.
    index = std::clamp(index, 0, static_cast<int>(siblings.size()));
    siblings.insert(siblings.begin() + index, this);
}

bool SceneObject::IsChildOf(const SceneObject* ancestor) const {
    for (const SceneObject* o = parent; o; o = o->parent)
        if (o == ancestor) return true;
    return false;
}

void SceneObject::SetLocalPosition(Vec3 value) {
    localPosition = value;
    MarkPlacementChanged();
}

void SceneObject::SetLocalRotation(Quat value) {
    localRotation = glm::normalize(value);
    MarkPlacementChanged();
}

void SceneObject::SetLocalScale(Vec3 value) {
    localScale = value;
    MarkPlacementChanged();
}

const Mat4& SceneObject::LocalToWorld() const {
    // A clear flag can be relied on only because each placement change flags all descendants too.
    if (worldDirty) {
        Mat4 local = Math::TRS(localPosition, localRotation, localScale);
        world = parent ? parent->LocalToWorld() * local : local;
        worldDirty = false;
    }
    return world;
}

Mat4 SceneObject::WorldToLocal() const { return glm::inverse(LocalToWorld()); }

Vec3 SceneObject::Position() const { return Vec3(LocalToWorld()[3]); }

// Built from the local rotations instead of the matrix, so scale does not affect it.
Quat SceneObject::Rotation() const {
    Quat rotation = localRotation;
    for (const SceneObject* o = parent; o; o = o->parent) rotation = o->localRotation * rotation;
    return rotation;
}

// Multiplies axis by axis and ignores rotation, so it is inexact where a rotated object sits under
// an unevenly scaled parent.
Vec3 SceneObject::LossyScale() const {
    Vec3 scale = localScale;
    for (const SceneObject* o = parent; o; o = o->parent) scale *= o->localScale;
    return scale;
}

void SceneObject::SetPosition(Vec3 value) {
    localPosition = parent ? Vec3(parent->WorldToLocal() * Vec4{value, 1}) : value;
    MarkPlacementChanged();
}

void SceneObject::SetRotation(Quat value) {
    localRotation = glm::normalize(parent ? glm::inverse(parent->Rotation()) * value : value);
    MarkPlacementChanged();
}

void SceneObject::SetPositionAndRotation(Vec3 position, Quat rotation) {
    SetPosition(position);
    SetRotation(rotation);
}

Vec3 SceneObject::TransformPoint(Vec3 local) const { return Vec3(LocalToWorld() * Vec4{local, 1}); }

Vec3 SceneObject::InverseTransformPoint(Vec3 worldPoint) const { return Vec3(WorldToLocal() * Vec4{worldPoint, 1}); }

void SceneObject::LookAt(Vec3 worldTarget, Vec3 up) {
    Vec3 direction = worldTarget - Position();
    // A target within about 0.000001 units gives no usable direction, so the rotation stays.
    if (glm::dot(direction, direction) > 1e-12f) SetRotation(Math::LookRotation(direction, up));
}

void SceneObject::MarkPlacementChanged() {
    worldDirty = true;
    placementVersion = ++placementCounter;
    // Descends even into children already flagged, because their version must advance as well.
    for (SceneObject* child : children) child->MarkPlacementChanged();
}

// Parents run their hooks before their children.
void SceneObject::RefreshSubtree(SceneObject* object, bool deactivatedByObject) {
    object->RefreshLive(deactivatedByObject);
    // A copy: an enable hook may reparent children.
    auto children = object->children;
    for (SceneObject* child : children) RefreshSubtree(child, deactivatedByObject);
}
