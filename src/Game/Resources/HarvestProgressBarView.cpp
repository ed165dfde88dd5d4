/*
 * Shows a fill bar that is placed again over its target every late frame. Setting the target or
 * showing the bar also places it at once, so it does not wait for the next late frame at an old
 * spot. Placement is skipped while the bar is hidden.
 */
#include "Game/Resources/HarvestProgressBarView.h"

#include <algorithm>

#include "Engine/Render/SceneRendering.h"
#include "Engine/Scene/Fields.h"
#include "Engine/Scene/SceneObject.h"
#include "Engine/Ui/Graphic.h"
#include "Engine/Ui/RectTransform.h"
#include "Game/Resources/WorldAnchoredUi.h"

REGISTER_COMPONENT(HarvestProgressBarView);

void HarvestProgressBarView::Describe(Fields& fields) { fields("root", root)("fillImage", fillImage); }

void HarvestProgressBarView::OnCreate() { rectTransform = Object().GetComponent<RectTransform>(); }

SceneObject& HarvestProgressBarView::Root() const { return root ? *root.Get() : Object(); }

void HarvestProgressBarView::SetTarget(SceneObject* newTarget, Vec3 offset) {
    target = newTarget;
    targetOffset = offset;
    UpdatePosition();
}

void HarvestProgressBarView::SetVisible(bool visible) {
    // Activation comes first, because UpdatePosition returns early while the bar is hidden.
    Root().SetActive(visible);
    if (visible) UpdatePosition();
}

// The root may be a separate object, so both active flags have to be on.
bool HarvestProgressBarView::IsVisible() const { return Root().ActiveSelf() && Object().ActiveSelf(); }

void HarvestProgressBarView::SetProgress(float progress01) {
    if (UiImage* image = fillImage.Get()) image->fillAmount = std::clamp(progress01, 0.0f, 1.0f);
}

void HarvestProgressBarView::UpdatePosition() {
    if (!IsVisible() || !target) return;
    // Covers a call that arrives before OnCreate has found the rectangle.
    if (!rectTransform) rectTransform = Object().GetComponent<RectTransform>();
    WorldAnchoredUi::Place(rectTransform, target.Get(), targetOffset, mainCamera);
}
