// Places an interface element over a point of the world: the pivot of its rectangle goes to the main camera's
// screen projection of a point given in a target's local frame. Progress bars and spot HUDs follow their chunk so.
// Rule: the main camera is looked up once and kept while it lives; without one the element keeps its last place.
#pragma once

#include "Engine/Core/Math.h"
#include "Engine/Core/Ref.h"

class CameraView;
class RectTransform;
class SceneObject;

namespace WorldAnchoredUi {

// Moves the rectangle over target.TransformPoint(offset); nothing without a rectangle, a target or a camera.
void Place(RectTransform* rect, const SceneObject* target, Vec3 offset, Ref<CameraView>& mainCamera);

}  // namespace WorldAnchoredUi
