#include "SplineTools/SplineBakers.h"

#include <fmt/format.h>

#include "Engine/Core/Log.h"
#include "Engine/Scene/SceneObject.h"

REGISTER_COMPONENT(SplineAreaMeshBaker);
REGISTER_COMPONENT(SplineTileAreaBaker);

namespace {

SplineContainerComponent* ResolveFor(const Ref<SplineContainerComponent>& field, const SceneObject& object) {
    if (field) return field.Get();
    return SplineContainerSearch::Resolve(object, true);
}

constexpr const char* BakeOnlyInBaker = "[SplineTools] {}: baking is supported only by the level baker.";

}  // namespace

const std::string& SplineAreaMeshBaker::GeneratedRootName() {
    if (generatedRootName.empty()) generatedRootName = fmt::format("AreaMeshes ({})", Id().slot);
    return generatedRootName;
}

SplineContainerComponent* SplineAreaMeshBaker::ResolvedSplineContainer() const {
    return ResolveFor(splineContainer, Object());
}

void SplineAreaMeshBaker::BakeAreaMesh() { Log::Warning(BakeOnlyInBaker, Path()); }

bool SplineAreaMeshBaker::BuildMeshes(std::vector<Mesh>& meshes, std::string& errorMessage) {
    meshes.clear();
    SplineContainerComponent* component = ResolvedSplineContainer();
    if (!component) {
        errorMessage = "SplineContainer is null.";
        return false;
    }
    SplineContainer container = component->Container();
    for (int i = 0; i < static_cast<int>(container.splines.size()); ++i) {
        MeshData mesh;
        if (!SplineAreaMeshGenerator::TryBuildSpline(&container, i, Object().LocalToWorld(), Object().Position().y,
                                                     &settings, mesh, errorMessage)) {
            errorMessage = fmt::format("{}{}: {}", SplineChildPrefix, i, errorMessage);
            meshes.clear();
            return false;
        }
        meshes.push_back(mesh.ToMesh());
    }
    return true;
}

const std::string& SplineTileAreaBaker::GeneratedRootName() {
    if (generatedRootName.empty()) generatedRootName = fmt::format("{} ({})", GeneratedRootPrefix, Id().slot);
    return generatedRootName;
}

SplineContainerComponent* SplineTileAreaBaker::ResolvedSplineContainer() const {
    return ResolveFor(splineContainer, Object());
}

void SplineTileAreaBaker::BakeAreaMesh() { Log::Warning(BakeOnlyInBaker, Path()); }

bool SplineTileAreaBaker::BuildAreas(std::vector<BakedArea>& areas, std::string& errorMessage) {
    areas.clear();
    errorMessage.clear();
    SplineContainerComponent* component = ResolvedSplineContainer();
    if (!component) {
        errorMessage = "SplineContainer is null.";
        return false;
    }
    SplineContainer container = component->Container();
    for (int i = 0; i < static_cast<int>(container.splines.size()); ++i) {
        SplineTileAreaGenerator::BuildResult result;
        std::string error;
        if (!SplineTileAreaGenerator::TryBuildSpline(&container, i, Object().LocalToWorld(), &settings, result,
                                                     error)) {
            errorMessage = fmt::format("{}{}: {}", SplineChildPrefix, i, error);
            areas.clear();
            return false;
        }
        if (!error.empty()) Log::Warning("[SplineTools] {} {}{}: {}", Path(), SplineChildPrefix, i, error);
        BakedArea area{result.CombinedMesh.ToMesh(), result.Materials, std::nullopt};
        if (result.TriggerMesh) area.triggerMesh = result.TriggerMesh->ToMesh();
        areas.push_back(std::move(area));
    }
    return true;
}
