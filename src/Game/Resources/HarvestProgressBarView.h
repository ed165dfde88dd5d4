// A progress bar over something being harvested: a resource point, a wall passage, the crashed ship. It hangs in
// the game HUD's world-anchored rectangle and follows a point in its target's local frame on screen.
// Rule: the bar is pooled; whoever takes it sets its target and returns it to the pool when the work is over.
#pragma once

#include "Engine/Core/Math.h"
#include "Engine/Core/Ref.h"
#include "Engine/Scene/Component.h"

class CameraView;
class RectTransform;
class SceneObject;
class UiImage;

class HarvestProgressBarView : public Component {
public:
    void Describe(Fields& fields) override;

    // Follows the target's local point from now on and places itself at once.
    void SetTarget(SceneObject* newTarget, Vec3 offset);
    void SetVisible(bool visible);
    bool IsVisible() const;
    // Sets the fill to the progress clamped to [0, 1].
    void SetProgress(float progress01);
    // Moves the bar over its target's point; nothing while hidden or without a target or camera.
    void UpdatePosition();

    // The object shown or hidden (the bar's own object when unset).
    Ref<SceneObject> root;
    Ref<UiImage> fillImage;

protected:
    void OnCreate() override;
    void OnLateFrame() override { UpdatePosition(); }

private:
    SceneObject& Root() const;

    RectTransform* rectTransform = nullptr;
    Ref<SceneObject> target;
    Vec3 targetOffset{0, 0, 0};
    Ref<CameraView> mainCamera;
};
