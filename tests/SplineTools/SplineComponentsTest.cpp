/*
 * Runs the spline components on real scene objects: how they find the container they work on, how
 * they name or adopt the root for generated objects, and how the placer's rebuild fills that root.
 * The rebuild tests pass in a maker function that creates each instance, so no prefab has to be
 * loaded and the contents are known. They also switch off varying spacing, jitter and ground
 * raycasts, which makes the number of instances and their positions predictable.
 */
#include <gtest/gtest.h>

#include "Engine/Physics/Collider.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/Mesh.h"
#include "Engine/Render/RenderGroups.h"
#include "Engine/Render/SceneRendering.h"
#include "Engine/Scene/SceneFixture.h"
#include "Engine/Scene/SceneObject.h"
#include "SplineTestShapes.h"
#include "SplineTools/SplineBakers.h"
#include "SplineTools/SplineTemplatePlacer.h"

using SplineComponents = SceneTest;

TEST_F(SplineComponents, BakersFindTheirContainerFieldFirstThenUpDownAndBeside) {
    // The baker sits on Tools, with Level above it, Below under it and Beside next to it.
    // Containers are added from the lowest priority to the highest, so each new one must take over
    // from the one found before. This also means the lookup may not hold on to an earlier answer.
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
    // The field wins even over a container on the baker's own object.
    baker.splineContainer = &besideContainer;
    EXPECT_EQ(baker.ResolvedSplineContainer(), &besideContainer);

    // The placer does not look below itself.
    SceneObject* lone = SceneObject::Create("Lone");
    // The containers made above are still in the scene, so null also shows that the search does
    // not wander into unrelated trees.
    SceneObject::Create("Child", lone)->AddComponent<SplineContainerComponent>();
    EXPECT_EQ(lone->AddComponent<SplineTemplatePlacer>().ResolvedSplineContainer(), nullptr);
}

TEST_F(SplineComponents, GeneratedRootNamesAreMadeOnceAndAnOldRootIsAdopted) {
    SceneObject* object = SceneObject::Create("Tiles");
    auto& tiles = object->AddComponent<SplineTileAreaBaker>();
    std::string name = tiles.GeneratedRootName();
    EXPECT_TRUE(name.starts_with("TileAreas ("));
    // The name must not change between calls, since a later search for the generated root depends
    // on it.
    EXPECT_EQ(tiles.GeneratedRootName(), name);
    EXPECT_TRUE(object->AddComponent<SplineAreaMeshBaker>().GeneratedRootName().starts_with("AreaMeshes ("));

    auto& placer = object->AddComponent<SplineTemplatePlacer>();
    // Looking for the root must not create one.
    EXPECT_EQ(placer.FindGeneratedRoot(), nullptr);
    SceneObject* legacy = SceneObject::Create("Generated", object);
    // Finding a child with the plain old name also renames it to the placer's own name. The next
    // call then returns that same object instead of making a second root.
    EXPECT_EQ(placer.FindGeneratedRoot(), legacy);
    EXPECT_EQ(legacy->Name(), placer.GeneratedRootName());
    EXPECT_EQ(placer.EnsureGeneratedTransform(), legacy);
    // The old name is accepted whatever the placer's own name is; any other name has to match it.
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
    // Equal limits leave no range to pick from. A line of 10 at spacing 2 gets objects at 0, 2, 4,
    // 6, 8 and 10, so six, with both ends included.
    settings.edge.spacingMin = settings.edge.spacingMax = 2;
    settings.edge.jitterRange = 0;
    settings.global.enableGroundRaycast = false;
    std::string error;
    int made = 0;
    // The maker must attach the object to the parent it is given, which is the child for the
    // current spline; the child count below relies on that.
    auto maker = [&](const SplinePlacerPrefabEntry&, SceneObject* parent) {
        ++made;
        return SceneObject::Create("Small", parent);
    };
    ASSERT_TRUE(placer.Rebuild({}, error, maker)) << error;
    EXPECT_EQ(placer.LastInstanceCount(), 6);
    EXPECT_EQ(made, 6);
    SceneObject* splineRoot = placer.FindGeneratedRoot()->Find("Spline_0");
    ASSERT_NE(splineRoot, nullptr);
    ASSERT_EQ(splineRoot->ChildCount(), 6);
    // The sixth object is 10 along the spline and the placer stands at x = 100, so its world x is
    // 110.
    EXPECT_NEAR(splineRoot->Child(5)->Position().x, 110, 1e-4);
    EXPECT_EQ(splineRoot->Child(0)->Name(), "Small");
}

TEST_F(SplineComponents, ARebuildAlignsAndPostProcessesEachInstance) {
    SceneObject* object = SceneObject::Create("Placer");
    object->AddComponent<SplineContainerComponent>().splines = {PolylineSpline({{0, 0}, {4, 0}}, false)};
    auto& placer = object->AddComponent<SplineTemplatePlacer>();
    auto& settings = placer.Settings();
    settings.entries = {{"Rocks/Small"}};
    settings.edge.spacingMin = settings.edge.spacingMax = 4;
    settings.edge.jitterRange = 0;
    settings.global.enableGroundRaycast = false;
    settings.global.alignY = SplinePlacerAlignY::Min;
    // Both collider options are on together: the box collider must go while the new mesh collider
    // stays, so removal must not take away what was just added.
    settings.global.removeColliders = true;
    settings.global.addMeshColliders = true;
    settings.global.removeLods = true;
    // A one-metre box whose pivot is at its centre, with a box collider to be replaced by a mesh collider.
    auto box = std::make_shared<Mesh>(Mesh::Box(Vec3(1)));
    auto maker = [&](const SplinePlacerPrefabEntry&, SceneObject* parent) {
        SceneObject* rock = SceneObject::Create("Rock", parent);
        rock->AddComponent<MeshRenderer>().SetMesh(box);
        rock->AddComponent<BoxCollider>();
        SceneObject* hidden = SceneObject::Create("Hidden", rock);
        hidden->AddComponent<MeshRenderer>().SetMesh(box);
        hidden->SetActive(false);
        // Two levels of detail, the far one showing: removing them shows the near one for good.
        SceneObject* far = SceneObject::Create("Far", rock);
        auto& lods = rock->AddComponent<LodGroup>();
        // The rock's own renderer is the near level and the child Far the other.
        lods.levels = {{0.5f, {rock->GetComponent<MeshRenderer>()}}, {0.1f, {&far->AddComponent<MeshRenderer>()}}};
        lods.ShowLevel(1);
        return rock;
    };
    std::string error;
    ASSERT_TRUE(placer.Rebuild({}, error, maker)) << error;
    SceneObject* rock = placer.FindGeneratedRoot()->Find("Spline_0")->Child(0);
    // The pivot is at the box's centre, so resting the bottom on y = 0 lifts it by half the scaled
    // height: 0.5 at scale 1. The scale is read back from the instance rather than assumed.
    EXPECT_NEAR(rock->Position().y, rock->LocalScale().y * 0.5f, 1e-4);  // bottom on the spline
    EXPECT_EQ(rock->GetComponent<BoxCollider>(), nullptr);
    EXPECT_NE(rock->GetComponent<MeshCollider>(), nullptr);
    EXPECT_EQ(rock->Find("Hidden")->GetComponent<MeshCollider>(), nullptr);  // only active renderers get one
    // The group stays on the object but is disabled, so it can no longer switch levels.
    EXPECT_FALSE(rock->GetComponent<LodGroup>()->Enabled());
    EXPECT_TRUE(rock->GetComponent<MeshRenderer>()->Enabled());
    EXPECT_FALSE(rock->Find("Far")->ActiveSelf());

    auto material = std::make_shared<Material>();
    SplineTemplatePlacer::OverrideMaterialRecursively(rock, material);
    // Unlike the mesh colliders, the material override reaches inactive children too.
    EXPECT_EQ(rock->Find("Hidden")->GetComponent<MeshRenderer>()->Materials().front(), material);
    Bounds bounds;
    EXPECT_TRUE(SplineTemplatePlacer::TryGetWorldBounds(rock, bounds));
    EXPECT_NEAR(bounds.min.y, 0, 1e-4);
    EXPECT_NEAR(bounds.max.y, rock->LocalScale().y, 1e-4);
    // With no renderer there is nothing to measure, so the call returns false.
    EXPECT_FALSE(SplineTemplatePlacer::TryGetWorldBounds(SceneObject::Create("Empty"), bounds));
}
