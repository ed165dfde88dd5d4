// The scene component of the template placer: its settings, the lock, and the generated root object under which
// the placed instances live, one child per spline.
// Rule: Rebuild replaces what the root holds; a locked placer keeps it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Engine/Render/Bounds.h"
#include "Engine/Scene/Component.h"
#include "SplineTools/SplineContainerComponent.h"
#include "SplineTools/SplinePlacer.h"

class Material;

class SplineTemplatePlacer : public Component {
public:
    static constexpr const char* LegacyGeneratedChildName = "Generated";
    static constexpr const char* SplineChildPrefix = "Spline_";

    void Describe(Fields& fields) override {
        fields("settings", settings)("locked", locked)("generatedRootName", generatedRootName)("lastInstanceCount",
                                                                                               lastInstanceCount);
    }

    SplinePlacerSettings& Settings() { return settings; }
    bool Locked() const { return locked; }
    int LastInstanceCount() const { return lastInstanceCount; }
    const std::vector<std::vector<Vec3>>& GizmoBoundaries() const { return gizmoBoundaries; }

    // The name of the generated root: "PlacedPrefabs (id)", fixed once first asked.
    const std::string& GetGeneratedRootName();
    const std::string& GeneratedRootName() { return GetGeneratedRootName(); }
    // The child holding the generated instances; an old "Generated" child is renamed and adopted.
    SceneObject* FindGeneratedRoot();
    // The generated root, created at the object's origin when missing.
    SceneObject* EnsureGeneratedTransform();
    // The container on this object, an ancestor or a sibling; null when none.
    SplineContainerComponent* ResolvedSplineContainer() const;

    // Makes the object of one placement under parent; null when nothing can be made.
    using InstanceMaker = std::function<SceneObject*(const SplinePlacerPrefabEntry& entry, SceneObject* parent)>;

    // Places the templates of every spline of the container again, under one "Spline_i" child each, with the
    // ground ray given. Each placement becomes an instance of its template (made by makeInstance, by default
    // InstantiateEntry), placed, aligned and post-processed as the settings say; a placement whose template cannot
    // be made is left out. Returns false with a message when a spline could not be placed.
    bool Rebuild(const GroundRaycast& ground, std::string& errorMessage, const InstanceMaker& makeInstance = {});

    // Whether a child name belongs to a placer: its unique root name, or the old fixed name.
    static bool IsOwnedGeneratedRootName(const std::string& childName, const std::string& uniqueName);
    // An instance of the entry's template under parent; null when the entry has none or it does not load.
    static SceneObject* InstantiateEntry(const SplinePlacerPrefabEntry& entry, SceneObject* parent);
    // Moves an instance up or down so that its bounds' bottom (Min) or top (Max) lands on targetY.
    static void ApplyAlignY(SceneObject* instance, float targetY, SplinePlacerAlignY alignY);
    // The union of the world bounds of every renderer under root, inactive ones included; of every collider when
    // there is no renderer; false when there is neither.
    static bool TryGetWorldBounds(SceneObject* root, Bounds& bounds);
    // Puts an object and all below it on a layer.
    static void ApplyLayerRecursively(SceneObject* root, int layer);
    // Destroys every collider under root, inactive ones included, last to first. They stop answering rays at once.
    static void RemoveCollidersRecursively(SceneObject* root);
    // Keeps only the most detailed level of every level-of-detail group under root, inactive ones included: the
    // objects of the other levels' renderers are deactivated, then the group is disabled.
    static void RemoveLodsRecursively(SceneObject* root);
    // Gives every active renderer under root that has a mesh a mesh collider, unless its object already has one.
    static void AddMeshCollidersRecursively(SceneObject* root);
    // Sets every material slot of every renderer under root, inactive ones included; nothing without a material.
    static void OverrideMaterialRecursively(SceneObject* root, const std::shared_ptr<const Material>& material);

private:
    SplinePlacerSettings settings;
    bool locked = false;
    std::string generatedRootName;
    int lastInstanceCount = 0;
    std::vector<SplinePlacerPlacementResult> placementBuffer;
    std::vector<std::vector<Vec3>> gizmoBoundaries;
    std::vector<Vec3> gizmoBoundaryScratch;
};
