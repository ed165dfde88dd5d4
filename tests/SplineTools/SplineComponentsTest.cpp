#include <gtest/gtest.h>

#include "Engine/Scene/SceneFixture.h"
#include "Engine/Scene/SceneObject.h"
#include "SplineTestShapes.h"
#include "SplineTools/SplineBakers.h"
#include "SplineTools/SplineTemplatePlacer.h"

using SplineComponents = SceneTest;

TEST_F(SplineComponents, BakersFindTheirContainerFieldFirstThenUpDownAndBeside) {
    SceneObject* level = SceneObject::Create("Level");
    SceneObject* tools = SceneObject::Create("Tools", level);
    SceneObject* below = SceneObject::Create("Below", tools);
    SceneObject* beside = SceneObject::Create("Beside", level);
    auto& baker = tools->AddComponent<SplineAreaMeshBaker>();
    EXPECT_EQ(baker.ResolvedSplineContainer(), nullptr);
    auto& besideContainer = beside->AddComponent<SplineContainerComponent>();
    EXPECT_EQ(baker.ResolvedSplineContainer(), &besideContainer);
    auto& belowContainer = below->AddComponent<SplineContainerComponent>();
    EXPECT_EQ(baker.ResolvedSplineContainer(), &belowContainer);
    auto& aboveContainer = level->AddComponent<SplineContainerComponent>();
    EXPECT_EQ(baker.ResolvedSplineContainer(), &aboveContainer);
    auto& ownContainer = tools->AddComponent<SplineContainerComponent>();
    EXPECT_EQ(baker.ResolvedSplineContainer(), &ownContainer);
    baker.splineContainer = &besideContainer;
    EXPECT_EQ(baker.ResolvedSplineContainer(), &besideContainer);

    // The placer does not look below itself.
    SceneObject* lone = SceneObject::Create("Lone");
    SceneObject::Create("Child", lone)->AddComponent<SplineContainerComponent>();
    EXPECT_EQ(lone->AddComponent<SplineTemplatePlacer>().ResolvedSplineContainer(), nullptr);
}

TEST_F(SplineComponents, GeneratedRootNamesAreMadeOnceAndAnOldRootIsAdopted) {
    SceneObject* object = SceneObject::Create("Tiles");
    auto& tiles = object->AddComponent<SplineTileAreaBaker>();
    std::string name = tiles.GeneratedRootName();
    EXPECT_TRUE(name.starts_with("TileAreas ("));
    EXPECT_EQ(tiles.GeneratedRootName(), name);
    EXPECT_TRUE(object->AddComponent<SplineAreaMeshBaker>().GeneratedRootName().starts_with("AreaMeshes ("));

    auto& placer = object->AddComponent<SplineTemplatePlacer>();
    EXPECT_EQ(placer.FindGeneratedRoot(), nullptr);
    SceneObject* legacy = SceneObject::Create("Generated", object);
    EXPECT_EQ(placer.FindGeneratedRoot(), legacy);
    EXPECT_EQ(legacy->Name(), placer.GeneratedRootName());
    EXPECT_EQ(placer.EnsureGeneratedTransform(), legacy);
    EXPECT_TRUE(SplineTemplatePlacer::IsOwnedGeneratedRootName("Generated", "x"));
    EXPECT_FALSE(SplineTemplatePlacer::IsOwnedGeneratedRootName("Other", "x"));
}

TEST_F(SplineComponents, ARebuildPlacesOneObjectPerPlacementUnderEachSplinesChild) {
    SceneObject* object = SceneObject::Create("Placer");
    object->SetLocalPosition({100, 0, 0});
    object->AddComponent<SplineContainerComponent>().splines = {PolylineSpline({{0, 0}, {10, 0}}, false)};
    auto& placer = object->AddComponent<SplineTemplatePlacer>();
    auto& settings = placer.Settings();
    settings.entries = {{"Rocks/Small"}};
    settings.edge.spacingMin = settings.edge.spacingMax = 2;
    settings.edge.jitterRange = 0;
    settings.global.enableGroundRaycast = false;
    std::string error;
    int made = 0;
    ASSERT_TRUE(placer.Rebuild({}, error, [&](SceneObject&, const SplinePlacerTemplateEntry&) { ++made; })) << error;
    EXPECT_EQ(placer.LastInstanceCount(), 6);
    EXPECT_EQ(made, 6);
    SceneObject* splineRoot = placer.FindGeneratedRoot()->Find("Spline_0");
    ASSERT_NE(splineRoot, nullptr);
    ASSERT_EQ(splineRoot->ChildCount(), 6);
    EXPECT_NEAR(splineRoot->Child(5)->Position().x, 110, 1e-4);
    EXPECT_EQ(splineRoot->Child(0)->Name(), "Small");
}
