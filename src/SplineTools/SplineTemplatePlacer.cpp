/*
 * Turns the placements computed for a spline container into scene objects below one generated
 * root. Rebuild resolves the container, empties the root, then for each spline has
 * SplinePlacerPlacement::TryGenerate fill a reused buffer and makes one instance per placement
 * under that spline's own child. The static helpers each change a single instance, and Rebuild's
 * order of calling them matters, because alignment measures bounds and later steps build on what
 * earlier ones removed or switched off. While the placer is locked, Rebuild leaves the generated
 * objects untouched.
 */
#include "SplineTools/SplineTemplatePlacer.h"

#include <fmt/format.h>

#include <algorithm>

#include "Engine/Assets/AssetStore.h"
#include "Engine/Core/Log.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Render/RenderGroups.h"
#include "Engine/Render/SceneRendering.h"
#include "Engine/Scene/SceneObject.h"

REGISTER_COMPONENT(SplineTemplatePlacer);

// The slot number is used only while the stored name is empty; slot 12 gives "PlacedPrefabs (12)".
// A name already held in generatedRootName wins, even if the slot has since become another.
const std::string& SplineTemplatePlacer::GetGeneratedRootName() {
    if (generatedRootName.empty()) generatedRootName = fmt::format("PlacedPrefabs ({})", Id().slot);
    return generatedRootName;
}

// Both names count because a "Generated" child keeps its old name until FindGeneratedRoot runs.
bool SplineTemplatePlacer::IsOwnedGeneratedRootName(const std::string& childName, const std::string& uniqueName) {
    return childName == uniqueName || childName == LegacyGeneratedChildName;
}

// The unique name wins over the old one wherever it stands among the children, so the rename
// happens only after the whole list has been searched without a match. Children already marked
// destroyed are passed over, so a dying root is not adopted again.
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

// A new root gets an identity local transform and so adds no shift, turn or scale between the
// owner and the instances. An existing root is returned with its transform as it is.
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

SceneObject* SplineTemplatePlacer::InstantiateEntry(const SplinePlacerPrefabEntry& entry, SceneObject* parent) {
    if (entry.templateAddress.empty()) return nullptr;
    return AssetStore::Instantiate(entry.templateAddress, parent);
}

// Needs the final rotation and scale, since the world bounds depend on both. With Min, a bottom at
// 1.5 and a targetY of 2, the instance rises by 0.5, wherever its pivot lies.
void SplineTemplatePlacer::ApplyAlignY(SceneObject* instance, float targetY, SplinePlacerAlignY alignY) {
    if (!instance || alignY == SplinePlacerAlignY::Pivot) return;
    Bounds bounds;
    std::optional<MeshBounds> worldBounds;
    if (TryGetWorldBounds(instance, bounds)) worldBounds = MeshBounds{bounds.Center(), bounds.Size()};
    if (auto move = SplinePlacerPlacement::AlignYMove(worldBounds, targetY, alignY))
        instance->SetPosition(instance->Position() + Vec3{0, *move, 0});
}

bool SplineTemplatePlacer::TryGetWorldBounds(SceneObject* root, Bounds& bounds) {
    bounds = {};
    if (!root) return false;
    for (MeshRenderer* renderer : root->GetComponentsInChildren<MeshRenderer>(true))
        bounds.Encapsulate(renderer->WorldBounds());
    // The fallback depends on the union being empty, not on whether renderers were found.
    if (bounds.Empty())
        for (Collider* collider : root->GetComponentsInChildren<Collider>(true))
            bounds.Encapsulate(collider->WorldBounds());
    return !bounds.Empty();
}

void SplineTemplatePlacer::ApplyLayerRecursively(SceneObject* root, int layer) {
    if (root) root->SetLayerRecursively(layer);
}

void SplineTemplatePlacer::RemoveCollidersRecursively(SceneObject* root) {
    if (!root) return;
    auto colliders = root->GetComponentsInChildren<Collider>(true);
    for (auto it = colliders.rbegin(); it != colliders.rend(); ++it) SceneObject::Destroy(*it);
}

void SplineTemplatePlacer::RemoveLodsRecursively(SceneObject* root) {
    if (!root) return;
    for (LodGroup* group : root->GetComponentsInChildren<LodGroup>(true)) {
        // Level 0 is the one that is kept, so the loop starts at 1.
        for (size_t level = 1; level < group->levels.size(); ++level)
            for (const auto& renderer : group->levels[level].renderers)
                if (renderer) renderer->Object().SetActive(false);
        group->SetEnabled(false);
    }
}

void SplineTemplatePlacer::AddMeshCollidersRecursively(SceneObject* root) {
    if (!root) return;
    // Passing false leaves out inactive objects, so the levels that RemoveLodsRecursively switched
    // off get no collider.
    for (MeshRenderer* renderer : root->GetComponentsInChildren<MeshRenderer>(false)) {
        SceneObject& object = renderer->Object();
        auto existing = object.GetComponents<MeshCollider>();
        // A destroyed collider can still be listed, so it must not count as existing. Otherwise
        // removeColliders together with addMeshColliders could leave an object with none.
        bool hasOne = std::any_of(existing.begin(), existing.end(), [](auto* c) { return !c->IsDestroyed(); });
        if (!renderer->GetMesh() || hasOne) continue;
        object.AddComponent<MeshCollider>();
    }
}

void SplineTemplatePlacer::OverrideMaterialRecursively(SceneObject* root,
                                                       const std::shared_ptr<const Material>& material) {
    if (!root || !material) return;
    // One material repeats over every further sub-mesh, so it fills every slot.
    for (MeshRenderer* renderer : root->GetComponentsInChildren<MeshRenderer>(true)) renderer->SetMaterials({material});
}

bool SplineTemplatePlacer::Rebuild(const GroundRaycast& ground, std::string& errorMessage,
                                   const InstanceMaker& makeInstance) {
    errorMessage.clear();
    // A locked placer reports success, with the previous instances and their count unchanged.
    if (locked) return true;
    SplineContainerComponent* container = ResolvedSplineContainer();
    if (!container) {
        errorMessage = "No spline container found.";
        return false;
    }
    SceneObject* root = EnsureGeneratedTransform();
    // The loop walks a copy of the child list, so destroying a child cannot disturb the iteration.
    for (SceneObject* child : std::vector<SceneObject*>(root->Children())) SceneObject::Destroy(child);
    gizmoBoundaries.clear();
    lastInstanceCount = 0;
    const SplinePlacerGlobalSettings& global = settings.global;
    std::shared_ptr<const Material> overrideMaterial;
    if (global.overrideMaterialEnabled && !global.overrideMaterial.empty()) {
        // A material that fails to load only logs a warning. The pointer stays null,
        // OverrideMaterialRecursively then does nothing, and the instances keep their own
        // materials.
        overrideMaterial = SceneRendering::LoadMaterial(global.overrideMaterial);
        if (!overrideMaterial) Log::Warning("SplineTemplatePlacer: no material {}", global.overrideMaterial);
    }
    SplineContainer splines = container->Container();
    for (size_t i = 0; i < splines.splines.size(); ++i) {
        WorldSpline world(splines.splines[i], splines.localToWorld);
        // Re-seeding for each spline makes its draws independent of the splines before it. The -1
        // applies the settings' instance cap to each spline separately. TryGenerate may alter the
        // settings, and global is a reference, so the code below reads the altered values.
        if (!SplinePlacerPlacement::TryGenerate(world, &settings, ground, placementBuffer, &gizmoBoundaryScratch,
                                                errorMessage, -1, true)) {
            // A failure ends the rebuild here: the old instances are gone, while splines already
            // handled keep their new ones. The message names the spline, as in "Spline_2: ...".
            errorMessage = fmt::format("{}{}: {}", SplineChildPrefix, i, errorMessage);
            return false;
        }
        // One boundary is stored per spline handled, so index i belongs to spline i.
        gizmoBoundaries.push_back(gizmoBoundaryScratch);
        SceneObject* splineRoot = SceneObject::Create(fmt::format("{}{}", SplineChildPrefix, i), root);
        for (const auto& placement : placementBuffer) {
            const auto& entry = settings.entries[placement.entryIndex];
            SceneObject* instance =
                makeInstance ? makeInstance(entry, splineRoot) : InstantiateEntry(entry, splineRoot);
            if (!instance) continue;
            instance->SetPositionAndRotation(placement.position, placement.rotation);
            instance->SetLocalScale(placement.scale);
            // Alignment comes after the pose and scale it measures, and before collider removal,
            // because the bounds of an instance without renderers come from its colliders.
            ApplyAlignY(instance, placement.position.y, global.alignY);
            if (global.inheritRootLayer) ApplyLayerRecursively(instance, Object().Layer());
            if (global.removeColliders) RemoveCollidersRecursively(instance);
            if (global.removeLods) RemoveLodsRecursively(instance);
            if (global.addMeshColliders) AddMeshCollidersRecursively(instance);
            OverrideMaterialRecursively(instance, overrideMaterial);
            ++lastInstanceCount;
        }
    }
    return true;
}
