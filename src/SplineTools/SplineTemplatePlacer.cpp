#include "SplineTools/SplineTemplatePlacer.h"

#include <fmt/format.h>

#include "Engine/Scene/SceneObject.h"

REGISTER_COMPONENT(SplineTemplatePlacer);

const std::string& SplineTemplatePlacer::GetGeneratedRootName() {
    if (generatedRootName.empty()) generatedRootName = fmt::format("PlacedPrefabs ({})", Id().slot);
    return generatedRootName;
}

bool SplineTemplatePlacer::IsOwnedGeneratedRootName(const std::string& childName, const std::string& uniqueName) {
    return childName == uniqueName || childName == LegacyGeneratedChildName;
}

SceneObject* SplineTemplatePlacer::FindGeneratedRoot() {
    const std::string& name = GetGeneratedRootName();
    SceneObject* legacy = nullptr;
    for (SceneObject* child : Object().Children()) {
        if (child->IsDestroyed()) continue;
        if (child->Name() == name) return child;
        if (child->Name() == LegacyGeneratedChildName) legacy = child;
    }
    if (legacy) legacy->SetName(name);
    return legacy;
}

SceneObject* SplineTemplatePlacer::EnsureGeneratedTransform() {
    if (SceneObject* root = FindGeneratedRoot()) return root;
    SceneObject* root = SceneObject::Create(GetGeneratedRootName(), &Object());
    root->SetLocalPosition({});
    root->SetLocalRotation(Quat{1, 0, 0, 0});
    root->SetLocalScale(Vec3{1});
    return root;
}

SplineContainerComponent* SplineTemplatePlacer::ResolvedSplineContainer() const {
    return SplineContainerSearch::Resolve(Object(), false);
}

void SplineTemplatePlacer::ApplyAlignY(SceneObject* instance, const std::optional<MeshBounds>& worldBounds,
                                       float targetY, SplinePlacerAlignY alignY) {
    if (!instance) return;
    if (auto move = SplinePlacerPlacement::AlignYMove(worldBounds, targetY, alignY))
        instance->SetPosition(instance->Position() + Vec3{0, *move, 0});
}

void SplineTemplatePlacer::ApplyLayerRecursively(SceneObject* root, int layer) {
    if (root) root->SetLayerRecursively(layer);
}

bool SplineTemplatePlacer::Rebuild(
    const GroundRaycast& ground, std::string& errorMessage,
    const std::function<void(SceneObject& instance, const SplinePlacerTemplateEntry& entry)>& makeInstance) {
    errorMessage.clear();
    if (locked) return true;
    SplineContainerComponent* container = ResolvedSplineContainer();
    if (!container) {
        errorMessage = "No spline container found.";
        return false;
    }
    SceneObject* root = EnsureGeneratedTransform();
    for (SceneObject* child : std::vector<SceneObject*>(root->Children())) SceneObject::Destroy(child);
    gizmoBoundaries.clear();
    lastInstanceCount = 0;
    SplineContainer splines = container->Container();
    for (size_t i = 0; i < splines.splines.size(); ++i) {
        WorldSpline world(splines.splines[i], splines.localToWorld);
        if (!SplinePlacerPlacement::TryGenerate(world, &settings, ground, placementBuffer, &gizmoBoundaryScratch,
                                                errorMessage, -1, true)) {
            errorMessage = fmt::format("{}{}: {}", SplineChildPrefix, i, errorMessage);
            return false;
        }
        gizmoBoundaries.push_back(gizmoBoundaryScratch);
        SceneObject* splineRoot = SceneObject::Create(fmt::format("{}{}", SplineChildPrefix, i), root);
        for (const auto& placement : placementBuffer) {
            const auto& entry = settings.entries[placement.entryIndex];
            // Named after the last part of its address, as paths of objects use "/" themselves.
            std::string_view address = entry.templateAddress;
            SceneObject* instance =
                SceneObject::Create(std::string(address.substr(address.rfind('/') + 1)), splineRoot);
            instance->SetPositionAndRotation(placement.position, placement.rotation);
            instance->SetLocalScale(placement.scale);
            if (makeInstance) makeInstance(*instance, entry);
            if (settings.global.inheritRootLayer) ApplyLayerRecursively(instance, Object().Layer());
            ++lastInstanceCount;
        }
    }
    return true;
}
