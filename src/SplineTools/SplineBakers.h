// The scene components that hold the settings of the two ground tools and name what their baking creates. The
// baking itself runs in the level baker, one spline at a time through the generators.
// Rule: nothing in play runs these; their hooks are empty and BakeAreaMesh only warns.
#pragma once

#include <string>

#include "Engine/Core/Ref.h"
#include "Engine/Scene/Component.h"
#include "SplineTools/SplineAreaMeshGenerator.h"
#include "SplineTools/SplineContainerComponent.h"
#include "SplineTools/SplineTileAreaGenerator.h"

// Names and settings of an area mesh per spline of a container.
class SplineAreaMeshBaker : public Component {
public:
    static constexpr const char* LegacyGeneratedRootName = "AreaMeshes";
    static constexpr const char* SplineChildPrefix = "Spline_";
    static constexpr const char* TriggerProbeChildName = "TriggerProbe";

    void Describe(Fields& fields) override {
        fields("splineContainer", splineContainer)("liveRebuildSplineInEditMode", liveRebuildSplineInEditMode)(
            "settings", settings)("generatedRootName", generatedRootName);
    }

    // The name of the generated root: "AreaMeshes (id)", fixed once first asked.
    const std::string& GeneratedRootName();
    // The container field, else one on this object, an ancestor, a descendant or a sibling; null when none.
    SplineContainerComponent* ResolvedSplineContainer() const;
    // Warns that baking runs only in the level baker.
    void BakeAreaMesh();

    Ref<SplineContainerComponent> splineContainer;
    bool liveRebuildSplineInEditMode = true;
    SplineAreaMeshSettings settings;
    std::string generatedRootName;
};

// Names and settings of a dual-grid tile area per spline of a container.
class SplineTileAreaBaker : public Component {
public:
    static constexpr const char* GeneratedRootPrefix = "TileAreas";
    static constexpr const char* SplineChildPrefix = "Spline_";
    static constexpr const char* TriggerProbeChildName = "TriggerProbe";

    void Describe(Fields& fields) override {
        fields("splineContainer", splineContainer)("liveRebuildSplineInEditMode", liveRebuildSplineInEditMode)(
            "settings", settings)("generatedRootName", generatedRootName);
    }

    // The name of the generated root: "TileAreas (id)", fixed once first asked.
    const std::string& GeneratedRootName();
    SplineContainerComponent* ResolvedSplineContainer() const;
    void BakeAreaMesh();

    Ref<SplineContainerComponent> splineContainer;
    bool liveRebuildSplineInEditMode = true;
    SplineTileAreaSettings settings;
    std::string generatedRootName;
};
