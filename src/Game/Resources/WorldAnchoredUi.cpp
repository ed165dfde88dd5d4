#include "Game/Resources/WorldAnchoredUi.h"

#include "Engine/Render/SceneRendering.h"
#include "Engine/Scene/SceneObject.h"
#include "Engine/Ui/Canvas.h"
#include "Engine/Ui/RectTransform.h"

namespace WorldAnchoredUi {

void Place(RectTransform* rect, const SceneObject* target, Vec3 offset, Ref<CameraView>& mainCamera) {
    if (!rect || !target) return;
    if (!mainCamera) mainCamera = CameraView::Main();
    if (!mainCamera) return;
    Vec3 screen = mainCamera->WorldToScreen(target->TransformPoint(offset), Ui::ScreenSize());
    rect->SetScreenPosition({screen.x, screen.y});
}

}  // namespace WorldAnchoredUi
