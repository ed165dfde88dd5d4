// The scene component of the template placer: its settings, the lock, and the generated root object under which
// the placed instances live, one child per spline.
// Rule: Rebuild replaces what the root holds; a locked placer keeps it.
#pragma once

#include <string>
#include <vector>

#include "Engine/Scene/Component.h"
#include "SplineTools/SplineContainerComponent.h"
#include "SplineTools/SplinePlacer.h"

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

    // Places the templates of every spline of the container again, under one "Spline_i" child each, with the
    // ground ray given. Each placement becomes an object named after its template's last address part, carrying its
    // placement; the object is returned to makeInstance, which may fill it (or leave it empty when nothing can be
    // built). Returns false with a message when a spline could not be placed.
    bool Rebuild(
        const GroundRaycast& ground, std::string& errorMessage,
        const std::function<void(SceneObject& instance, const SplinePlacerTemplateEntry& entry)>& makeInstance = {});

    // Whether a child name belongs to a placer: its unique root name, or the old fixed name.
    static bool IsOwnedGeneratedRootName(const std::string& childName, const std::string& uniqueName);
    // Moves an instance up or down so that its bounds' bottom (Min) or top (Max) lands on targetY.
    static void ApplyAlignY(SceneObject* instance, const std::optional<MeshBounds>& worldBounds, float targetY,
                            SplinePlacerAlignY alignY);
    // Puts an object and all below it on a layer.
    static void ApplyLayerRecursively(SceneObject* root, int layer);

private:
    SplinePlacerSettings settings;
    bool locked = false;
    std::string generatedRootName;
    int lastInstanceCount = 0;
    std::vector<SplinePlacerPlacementResult> placementBuffer;
    std::vector<std::vector<Vec3>> gizmoBoundaries;
    std::vector<Vec3> gizmoBoundaryScratch;
};
