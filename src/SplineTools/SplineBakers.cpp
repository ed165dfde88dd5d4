/*
 * Registers both baker components and supplies their root names, container lookup and bake entry
 * points, which only log a warning with the component's path.
 */
#include "SplineTools/SplineBakers.h"

#include <fmt/format.h>

#include "Engine/Core/Log.h"
#include "Engine/Scene/SceneObject.h"

REGISTER_COMPONENT(SplineAreaMeshBaker);
REGISTER_COMPONENT(SplineTileAreaBaker);

namespace {

SplineContainerComponent* ResolveFor(const Ref<SplineContainerComponent>& field, const SceneObject& object) {
    // A container set on the field wins over one found by searching. The search covers descendants
    // and runs again on each call, so no result is cached here.
    if (field) return field.Get();
    return SplineContainerSearch::Resolve(object, true);
}

constexpr const char* BakeOnlyInBaker = "[SplineTools] {}: baking is supported only by the level baker.";

}  // namespace

const std::string& SplineAreaMeshBaker::GeneratedRootName() {
    // Only an empty name is built, so a name already held stays even if the slot differs. Slot 12
    // gives "AreaMeshes (12)".
    if (generatedRootName.empty()) generatedRootName = fmt::format("AreaMeshes ({})", Id().slot);
    return generatedRootName;
}

SplineContainerComponent* SplineAreaMeshBaker::ResolvedSplineContainer() const {
    return ResolveFor(splineContainer, Object());
}

void SplineAreaMeshBaker::BakeAreaMesh() { Log::Warning(BakeOnlyInBaker, Path()); }

const std::string& SplineTileAreaBaker::GeneratedRootName() {
    if (generatedRootName.empty()) generatedRootName = fmt::format("{} ({})", GeneratedRootPrefix, Id().slot);
    return generatedRootName;
}

SplineContainerComponent* SplineTileAreaBaker::ResolvedSplineContainer() const {
    return ResolveFor(splineContainer, Object());
}

void SplineTileAreaBaker::BakeAreaMesh() { Log::Warning(BakeOnlyInBaker, Path()); }
