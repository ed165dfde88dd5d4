/*
 * Shows a pooled icon and a progress fill over a point of a target, and places itself again every
 * late frame. Set swaps the icon and resets the progress, while SetProgress and SetHarvesting
 * change the fill and its visibility separately.
 */
#include "Game/Resources/ResourceHud.h"

#include <algorithm>

#include "Engine/Render/SceneRendering.h"
#include "Engine/Scene/Fields.h"
#include "Engine/Scene/SceneObject.h"
#include "Engine/Ui/Graphic.h"
#include "Engine/Ui/RectTransform.h"
#include "Game/Resources/WorldAnchoredUi.h"
#include "Vantle/Engine/ViewsPool.h"

REGISTER_COMPONENT(ResourceHud);

void ResourceHud::Describe(Fields& fields) {
    fields("iconContainer", iconContainer)("progressRoot", progressRoot)("fillImage", fillImage);
}

void ResourceHud::ReleaseIcon() {
    // The icon goes back under the id and pool it was taken with, so Set must call this before it
    // overwrites either.
    if (iconObject && viewsPool) viewsPool->Release(iconTemplateId, iconObject.Get());
    iconObject.Reset();
}

void ResourceHud::Set(IViewsPool* pool, const std::string& templateId, SceneObject* newTarget, Vec3 offset) {
    ReleaseIcon();
    viewsPool = pool;
    iconTemplateId = templateId;
    // Without a pool or an id there is no icon, but the target is still followed.
    if (viewsPool && !templateId.empty()) {
        if (SceneObject* icon = viewsPool->Take(templateId)) {
            // With no container set, the icon hangs directly under this object.
            icon->SetParent(iconContainer ? iconContainer.Get() : &Object(), false);
            iconObject = icon;
        }
    }
    target = newTarget;
    targetOffset = offset;
    SetProgress(0);
    SetHarvesting(false);
    UpdatePosition();
}

void ResourceHud::SetProgress(float progress01) {
    if (UiImage* image = fillImage.Get()) image->fillAmount = std::clamp(progress01, 0.0f, 1.0f);
}

void ResourceHud::SetHarvesting(bool harvesting) {
    if (SceneObject* progress = progressRoot.Get()) progress->SetActive(harvesting);
}

void ResourceHud::UpdatePosition() {
    WorldAnchoredUi::Place(Object().GetComponent<RectTransform>(), target.Get(), targetOffset, mainCamera);
}
