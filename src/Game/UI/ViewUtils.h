// Small steps that every setup view repeats: showing an optional object, putting a pooled view under a container
// and the "+{0:0.#}" figure of a supplier.
#pragma once

#include <string>

#include "Engine/Core/Ref.h"
#include "Engine/Scene/Component.h"
#include "Engine/Scene/SceneObject.h"

class IViewsPool;

namespace ViewUtils {

// Sets the object active; nothing when it is not set.
inline void Show(const Ref<SceneObject>& object, bool shown) {
    if (object) object->SetActive(shown);
}
// Sets the component's object active; nothing when it is not set.
template <class T>
void ShowOf(const Ref<T>& component, bool shown) {
    if (component) component->Object().SetActive(shown);
}
// "+{0:0.#}" for a supplier, else "{0:0.#}".
std::string FormatFigure(float value, bool isSupplier);
// "{0:0.#}" of the value.
std::string OneDecimal(float value);
// Parents the view last under the container without keeping its world placement.
void PlaceLast(SceneObject* view, SceneObject* container);
// Gives a taken view back to its pool; a view that goes with a window being destroyed is left to go.
void ReleaseToPool(IViewsPool* pool, const std::string& address, SceneObject* view);
// Runs the layout of the rect's object at once; nothing without one.
void RebuildLayout(SceneObject* object);

}  // namespace ViewUtils
