/*
 * Pairs a scene object's splines with its current transform, and finds the container a tool should
 * use by returning the first match in a fixed search order.
 */
#include "SplineTools/SplineContainerComponent.h"

#include "Engine/Scene/SceneObject.h"

REGISTER_COMPONENT(SplineContainerComponent);

SplineContainer SplineContainerComponent::Container() const { return {splines, Object().LocalToWorld()}; }

namespace SplineContainerSearch {

SplineContainerComponent* Resolve(const SceneObject& object, bool searchDescendants) {
    if (auto* own = object.GetComponent<SplineContainerComponent>()) return own;
    // Starts at the parent because the object itself was tested above. A root object skips this
    // step and the sibling step.
    if (SceneObject* parent = object.Parent()) {
        if (auto* above = parent->GetComponentInParent<SplineContainerComponent>(true)) return above;
    }
    if (searchDescendants) {
        if (auto* below = object.GetComponentInChildren<SplineContainerComponent>(true)) return below;
    }
    if (SceneObject* parent = object.Parent()) {
        for (SceneObject* sibling : parent->Children()) {
            // The object itself has no container, or the first test would have returned it.
            if (sibling == &object) continue;
            if (auto* found = sibling->GetComponent<SplineContainerComponent>()) return found;
        }
    }
    return nullptr;
}

}  // namespace SplineContainerSearch
