/*
 * Helpers that create, destroy, place, sort and name scene objects. The overloads funnel into one
 * form each: raw pointers are wrapped in a Ref before destruction, layer names are turned into
 * ids, and a component's path is that of its object. Null input is accepted where a pointer is
 * taken for destruction, a template, a camera lookup or a path; functions taking a reference need
 * a live object.
 */
#include "Vantle/Engine/SceneObjectUtils.h"

#include <cctype>

#include "Engine/Render/RenderGroups.h"
#include "Vantle/Core/DebugUtils.h"

namespace SceneObjectUtils {

SceneObject* CreateObject(const std::string& name, SceneObject* parent) { return SceneObject::Create(name, parent); }

SceneObject* CreateObject(const Template* source, const std::string& name, SceneObject* parent) {
    if (!source) return nullptr;
    SceneObject* instance = source->Instantiate(parent);
    if (instance && !name.empty()) instance->SetName(name);
    return instance;
}

std::nullptr_t SafeDestroy(SceneObject* object) { return SafeDestroy(Ref<SceneObject>(object)); }

std::nullptr_t SafeDestroy(const Ref<SceneObject>& object) {
    // The Ref tests false once its object is gone, so a field still naming a destroyed object can
    // be passed again without a second Destroy.
    if (object) SceneObject::Destroy(object.Get());
    return nullptr;
}

void DestroyAndClear(std::vector<Ref<SceneObject>>& objects) {
    for (auto& object : objects) SafeDestroy(object);
    objects.clear();
}

void ResetTransform(SceneObject& object) {
    // An interface rectangle is placed relative to its anchors, so its anchored position is zeroed
    // instead of its local position.
    if (auto* rect = object.GetComponent<RectTransform>()) {
        rect->SetAnchoredPosition({0, 0});
    } else {
        object.SetLocalPosition(Vec3(0));
    }
    object.SetLocalRotation(Quat(1, 0, 0, 0));
    object.SetLocalScale(Vec3(1));
}

void StretchRectTransform(RectTransform& rect) {
    SceneObject& object = rect.Object();
    // The rect places x and y; the depth it leaves alone is zeroed here, so the whole local position is zero.
    Vec3 local = object.LocalPosition();
    object.SetLocalPosition({local.x, local.y, 0});
    object.SetLocalRotation(Quat(1, 0, 0, 0));
    object.SetLocalScale(Vec3(1));
    rect.Stretch();
}

void SetLayerRecursive(SceneObject& object, int layer) { object.SetLayerRecursively(layer); }

SortingGroup& SetSortingGroup(SceneObject& object, int sortingLayerId, int order) {
    auto& group = object.GetOrAddComponent<SortingGroup>();
    group.sortingLayerID = sortingLayerId;
    group.sortingOrder = order;
    return group;
}

SortingGroup& SetSortingGroup(SceneObject& object, std::string_view sortingLayerName, int order) {
    int id = SortingLayers::NameToId(sortingLayerName);
    // A negative id means the name is unknown. The object's path goes into the warning so that the
    // wrong setting can be found in the scene.
    if (id < 0) {
        DebugUtils::LogWarning(GetSceneObjectPath(&object) + ": there is no sorting layer \"" +
                               std::string(sortingLayerName) + "\"");
        id = SortingLayers::Default;
    }
    return SetSortingGroup(object, id, order);
}

CameraView* GetCamera(const SceneObject* object) {
    if (object)
        if (CameraView* camera = object->GetComponentInParent<CameraView>(true)) return camera;
    return CameraView::Main();
}

std::string GetSceneObjectPath(const SceneObject* object) {
    if (!object) return "null";
    std::string path;
    // Walks from the object up to the root and puts each name in front: "/Object", then
    // "/Child/Object", then "/Root/Child/Object".
    for (const SceneObject* o = object; o; o = o->Parent()) path = "/" + o->Name() + path;
    return path;
}

std::string GetSceneObjectPath(const Component* component) {
    return component ? GetSceneObjectPath(&component->Object()) : "null";
}

// Copies the name character by character, putting a space before a capital or the first digit of a
// number when something non-blank precedes it. In "Level10" the 1 follows a letter and gets a
// space, while the 0 follows a digit and gets none. A capital after a digit is split too:
// "Level10A" gives "Level 10 A".
std::string BeautifyName(std::string_view identifier) {
    std::string result;
    bool afterNonBlank = false;
    bool afterDigit = false;
    for (char c : identifier) {
        // The character functions are undefined for negative values, which a plain char can hold
        // for non-ASCII bytes.
        auto u = static_cast<unsigned char>(c);
        if (c == '_') {
            result += ' ';
            // The underscore has already given its space, so "move_Speed" becomes "move Speed"
            // with one space, not two.
            afterNonBlank = afterDigit = false;
            continue;
        }
        if (std::isupper(u) && afterNonBlank)
            result += ' ';
        else if (std::isdigit(u) && afterNonBlank && !afterDigit)
            result += ' ';
        result += c;
        afterNonBlank = !std::isspace(u);
        afterDigit = std::isdigit(u) != 0;
    }
    return result;
}

}  // namespace SceneObjectUtils
