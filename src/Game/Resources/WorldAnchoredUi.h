// Places an interface element over a point of the world: the pivot of its rectangle goes to the main camera's
// screen projection of the point. Progress bars, spot HUDs, enemies' bars and loot effects follow their targets so.
// Rule: the main camera is looked up once and kept while it lives; without one the element keeps its last place. A
// point behind the camera has no place on the screen: its element goes past the screen's edge, where the HUD's area
// hides it, instead of to the mirrored place the projection would give.
#pragma once

#include "Engine/Core/Math.h"
#include "Engine/Core/Ref.h"

class CameraView;
class RectTransform;
class SceneObject;

namespace WorldAnchoredUi {

// Moves the rectangle over target.TransformPoint(offset); nothing without a rectangle, a target or a camera.
void Place(RectTransform* rect, const SceneObject* target, Vec3 offset, Ref<CameraView>& mainCamera);
// Moves the rectangle over a world point, raised by a number of screen pixels; nothing without a rectangle or a
// camera.
void PlaceAt(RectTransform* rect, Vec3 world, float risePixels, Ref<CameraView>& mainCamera);

}  // namespace WorldAnchoredUi
