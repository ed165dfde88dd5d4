/*
 * Place turns an offset in the target's own space into a world point for PlaceAt, which projects
 * it and writes the rectangle's screen position; the caller holds the camera reference, so one
 * lookup serves later calls.
 */
#include "Game/Resources/WorldAnchoredUi.h"

#include "Engine/Render/SceneRendering.h"
#include "Engine/Scene/SceneObject.h"
#include "Engine/Ui/Canvas.h"
#include "Engine/Ui/RectTransform.h"

namespace WorldAnchoredUi {

void Place(RectTransform* rect, const SceneObject* target, Vec3 offset, Ref<CameraView>& mainCamera) {
    if (!target) return;
    PlaceAt(rect, target->TransformPoint(offset), 0, mainCamera);
}

void PlaceAt(RectTransform* rect, Vec3 world, float risePixels, Ref<CameraView>& mainCamera) {
    if (!rect) return;
    if (!mainCamera) mainCamera = CameraView::Main();
    if (!mainCamera) return;
    Vec2 screenSize = Ui::ScreenSize();
    Vec3 screen = mainCamera->WorldToScreen(world, screenSize);
    // Depth is the distance along the camera's view: not above zero lies behind it.
    if (screen.z <= 0) {
        // A 1080 by 1920 screen gives (-1080, -1920), with risePixels left out.
        rect->SetScreenPosition({-screenSize.x, -screenSize.y});
        return;
    }
    rect->SetScreenPosition({screen.x, screen.y + risePixels});
}

}  // namespace WorldAnchoredUi
