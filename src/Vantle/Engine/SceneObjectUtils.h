// Small utilities over scene objects: creating them (empty or from a template), fetching or adding components,
// destroying safely, resetting or stretching transforms, and readable names and paths.
// Rule: the SafeDestroy forms return null, so a caller writes `field = SceneObjectUtils::SafeDestroy(field);`.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/Assets/Template.h"
#include "Engine/Render/SceneRendering.h"
#include "Engine/Scene/SceneObject.h"
#include "Engine/Ui/RectTransform.h"

class SortingGroup;

namespace SceneObjectUtils {

// A new object with the name, under the parent (keeping local placement) or at the root.
SceneObject* CreateObject(const std::string& name, SceneObject* parent = nullptr);
// The same, with a T added.
template <class T>
T* CreateObject(const std::string& name, SceneObject* parent = nullptr) {
    return &CreateObject(name, parent)->AddComponent<T>();
}
// An instance of the template under the parent, keeping local placement, renamed unless the name is empty;
// null when there is no template.
SceneObject* CreateObject(const Template* source, const std::string& name, SceneObject* parent = nullptr);
// The same, then the instance's T, added when missing.
template <class T>
T* CreateObject(const Template* source, const std::string& name, SceneObject* parent = nullptr) {
    SceneObject* object = CreateObject(source, name, parent);
    return object ? &object->GetOrAddComponent<T>() : nullptr;
}

template <class T>
T& GetOrAddComponent(SceneObject& object) {
    return object.GetOrAddComponent<T>();
}

// T on the object itself, else on each child in order with one less depth; the first hit wins.
template <class T>
T* FindComponentInChildren(const SceneObject* object, int depth) {
    if (!object) return nullptr;
    if (T* found = object->GetComponent<T>()) return found;
    if (depth <= 0) return nullptr;
    for (SceneObject* child : object->Children())
        if (T* found = FindComponentInChildren<T>(child, depth - 1)) return found;
    return nullptr;
}

// Destroys the object when it is alive; always null.
std::nullptr_t SafeDestroy(SceneObject* object);
std::nullptr_t SafeDestroy(const Ref<SceneObject>& object);
// Destroys the component's whole object when it is alive; always null.
template <class T>
requires std::is_base_of_v<Component, T> std::nullptr_t SafeDestroy(const Ref<T>& component) {
    if (component) SceneObject::Destroy(&component->Object());
    return nullptr;
}
template <class T>
requires std::is_base_of_v<Component, T> std::nullptr_t SafeDestroy(T* component) {
    return SafeDestroy(Ref<T>(component));
}

// Destroys every object (or every component's object), then clears the list.
void DestroyAndClear(std::vector<Ref<SceneObject>>& objects);
template <class T>
requires std::is_base_of_v<Component, T>
void DestroyAndClear(std::vector<Ref<T>>& components) {
    for (auto& component : components) SafeDestroy(component);
    components.clear();
}

// Zero local position (for an interface rectangle: zero anchored position, its anchors and size left as they are,
// so an icon made to fill its holder still does), no rotation, unit scale.
void ResetTransform(SceneObject& object);
// Makes an interface rectangle fill its parent with no offsets, depth, rotation or scale.
void StretchRectTransform(RectTransform& rect);

// Sets the render layer of the object and of all its descendants.
void SetLayerRecursive(SceneObject& object, int layer);

// Gets or adds the object's sorting group and sets its sorting layer and order. A layer name that is not defined
// is logged and leaves the group on the default layer.
SortingGroup& SetSortingGroup(SceneObject& object, int sortingLayerId, int order);
SortingGroup& SetSortingGroup(SceneObject& object, std::string_view sortingLayerName, int order);

// The nearest camera on the object or above it, else the scene's main camera.
CameraView* GetCamera(const SceneObject* object);

// "/Root/Child/Object", or "null" without an object.
std::string GetSceneObjectPath(const SceneObject* object);
std::string GetSceneObjectPath(const Component* component);

// "MainOutpost" gives "Main Outpost", "Level10" "Level 10", "move_speed" "move speed", "HPBar" "H P Bar".
std::string BeautifyName(std::string_view identifier);

}  // namespace SceneObjectUtils
