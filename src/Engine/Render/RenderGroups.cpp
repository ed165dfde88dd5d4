/*
 * Registers the group components and picks levels of detail. Each late frame, LodGroup turns its
 * bounds into a share of the main camera's view, finds the level for it and switches renderers
 * only when that level changes.
 */
#include "Engine/Render/RenderGroups.h"

#include <algorithm>
#include <cmath>

#include "Engine/Scene/SceneObject.h"

REGISTER_COMPONENT(SortingGroup);
REGISTER_COMPONENT(LodGroup);

namespace SortingLayers {

int NameToId(std::string_view name) { return name == "Default" ? Default : -1; }

}  // namespace SortingLayers

void SortingGroup::Describe(Fields& fields) { fields("sortingLayerID", sortingLayerID)("sortingOrder", sortingOrder); }

// Takes the first match, so shares must fall: with 0.6, 0.3 and 0.1, a share of 0.4 gives level 1
// and 0.05 gives -1.
int LodGroup::LevelFor(float screenShare) const {
    for (size_t i = 0; i < levels.size(); ++i)
        if (screenShare >= levels[i].screenRelativeHeight) return static_cast<int>(i);
    return -1;
}

// Hidden renderers count too, so switching levels does not remove any from the measure.
Bounds LodGroup::WorldBounds() const {
    Bounds bounds;
    for (const Level& level : levels)
        for (const auto& renderer : level.renderers)
            if (renderer && renderer->GetMesh()) bounds.Encapsulate(renderer->WorldBounds());
    return bounds;
}

float LodGroup::ScreenShare(const CameraView& camera) const {
    Bounds bounds = WorldBounds();
    if (bounds.Empty()) return 0;
    Vec3 size = bounds.Size();
    float extent = std::max({size.x, size.y, size.z});
    if (camera.orthographic) return camera.orthographicSize > 0 ? extent / (2 * camera.orthographicSize) : 0;
    float distance = glm::length(bounds.Center() - camera.Object().Position());
    // The height in view at that distance: at 10 units and 60 degrees about 11.5, so an extent of
    // 2 fills 0.17.
    float view = 2 * distance * std::tan(glm::radians(camera.fieldOfView) * 0.5f);
    return view > 1e-6f ? extent / view : 1;
}

// A renderer listed in several levels ends as the last of them sets it.
void LodGroup::ShowLevel(int level) {
    for (size_t i = 0; i < levels.size(); ++i)
        for (const auto& renderer : levels[i].renderers)
            if (renderer) renderer->SetEnabled(static_cast<int>(i) == level);
    current = level;
}

void LodGroup::OnLateFrame() {
    CameraView* camera = CameraView::Main();
    if (!camera) return;
    if (int level = LevelFor(ScreenShare(*camera)); level != current) ShowLevel(level);
}

void LodGroup::OnDisable() {
    for (const Level& level : levels)
        for (const auto& renderer : level.renderers)
            if (renderer) renderer->SetEnabled(true);
    // Forgets the level, so that a group enabled again applies its level anew.
    current = -1;
}
