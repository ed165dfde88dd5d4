// A world-anchored resource icon with a progress fill, for showing what is being gathered over a place in the
// world. The game itself does not place one; it is kept for interface screens that want one.
// Rule: the icon comes from the views pool and goes back to it whenever another icon is set.
#pragma once

#include <string>

#include "Engine/Core/Math.h"
#include "Engine/Core/Ref.h"
#include "Engine/Scene/Component.h"

class CameraView;
class IViewsPool;
class SceneObject;
class UiImage;

class ResourceHud : public Component {
public:
    void Describe(Fields& fields) override;

    // Shows the icon under the container, follows the target's local point, empties and hides the progress.
    void Set(IViewsPool* pool, const std::string& iconTemplateId, SceneObject* target, Vec3 offset);
    void SetProgress(float progress01);
    void SetHarvesting(bool harvesting);
    // Gives the icon back to the pool.
    void ReleaseIcon();

    Ref<SceneObject> iconContainer;
    Ref<SceneObject> progressRoot;
    Ref<UiImage> fillImage;

protected:
    void OnLateFrame() override { UpdatePosition(); }

private:
    void UpdatePosition();

    Ref<SceneObject> target;
    Vec3 targetOffset{0, 0, 0};
    Ref<CameraView> mainCamera;
    IViewsPool* viewsPool = nullptr;
    std::string iconTemplateId;
    Ref<SceneObject> iconObject;
};
