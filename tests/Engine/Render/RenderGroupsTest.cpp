/*
 * Checks how groups decide what is drawn and in which order. The sorting rule is tested on a plain
 * list of draws and then on real pixels, where the colour at the centre tells which mesh was drawn
 * last. Level switching runs in the scene fixture: the camera moves, a frame passes, and the
 * enabled renderers must match the level read through the probe.
 */
#include <gtest/gtest.h>

#include "Engine/Render/DrawList.h"
#include "Engine/Render/RenderGroups.h"
#include "Engine/Scene/SceneFixture.h"
#include "Engine/Scene/SceneObject.h"
#include "GpuTest.h"
#include "LodGroupProbe.h"

TEST(SortingGroups, BlendedDrawsGoByQueueThenSortingPlaceThenFarToNear) {
    Mesh box = Mesh::Box(Vec3(1));
    Material glass, overlay;
    overlay.queue = 1;
    auto at = [](float z) { return Math::TRS({0, 0, z}, Quat(1, 0, 0, 0), Vec3(1)); };
    SortingGroup front;
    front.sortingLayerID = 1;
    front.sortingOrder = -5;  // a negative order stays within its layer
    SortingGroup back;
    back.sortingOrder = 7;
    std::vector<DrawItem> items{
        {&box, &glass, at(2), 0, std::nullopt, false, front.Place()},
        {&box, &glass, at(9), 0, std::nullopt, false, back.Place()},
        {&box, &glass, at(3), 0, std::nullopt, false, back.Place()},
        {&box, &overlay, at(20), 0, std::nullopt, false, 0},
        {&box, &glass, at(50), 0, std::nullopt, false, 0},
    };
    std::vector<const DrawItem*> order;
    for (const auto& item : items) order.push_back(&item);
    SortBlended(order, Vec3(0));
    // The overlay goes last for its queue, although it is farther than three of the others. Among
    // the glass draws the layer outranks the order, so front (layer 1, order -5) follows back
    // (layer 0, order 7). Place 0 comes before both, and the two draws sharing back's place go
    // from z 9 to z 3.
    std::vector<const DrawItem*> expected{&items[4], &items[1], &items[2], &items[0], &items[3]};
    EXPECT_EQ(order, expected);
}

TEST(SortingGroups, OnlyTheDefaultLayerHasAName) {
    EXPECT_EQ(SortingLayers::NameToId("Default"), SortingLayers::Default);
    // Names are case-sensitive, and -1 stands for an unknown one.
    EXPECT_EQ(SortingLayers::NameToId("default"), -1);
    EXPECT_EQ(SortingLayers::NameToId("Nowhere"), -1);
}

using LodGroups = SceneTest;

TEST_F(LodGroups, TheShownLevelFollowsHowMuchOfTheScreenTheGroupFills) {
    auto box = std::make_shared<Mesh>(Mesh::Box(Vec3(1)));
    SceneObject* rock = SceneObject::Create("Rock");
    auto& near = SceneObject::Create("Near", rock)->AddComponent<MeshRenderer>();
    auto& far = SceneObject::Create("Far", rock)->AddComponent<MeshRenderer>();
    near.SetMesh(box);
    far.SetMesh(box);
    auto& lods = rock->AddComponent<LodGroup>();
    lods.levels = {{0.3f, {&near}}, {0.05f, {&far}}};
    SceneObject* eye = SceneObject::Create("Camera");
    auto& camera = eye->AddComponent<CameraView>();
    camera.fieldOfView = 90;  // the view is twice the distance high

    // A box of one metre fills 1 / (2 d) of the screen at distance d.
    struct Case {
        // The distances lie on both sides of the thresholds 0.3 and 0.05: 1.6 gives 0.3125 and
        // keeps level 0, 2 gives 0.25 and takes level 1, 9 gives about 0.056 and stays there, and
        // 11 gives about 0.045, below the last level, so neither renderer is shown.
        float distance;
        int level;
    } cases[] = {{1, 0}, {1.6f, 0}, {2, 1}, {9, 1}, {11, -1}};
    for (const auto& [distance, level] : cases) {
        eye->SetPosition({0, 0, -distance});
        Frames(1);
        EXPECT_NEAR(lods.ScreenShare(camera), 1 / (2 * distance), 1e-4) << distance;
        EXPECT_EQ(LodGroupProbe::CurrentLevel(lods), level) << distance;
        EXPECT_EQ(near.Enabled(), level == 0) << distance;
        EXPECT_EQ(far.Enabled(), level == 1) << distance;
    }

    lods.SetEnabled(false);  // a disabled group shows everything and switches nothing
    Frames(1);
    EXPECT_TRUE(near.Enabled());
    EXPECT_TRUE(far.Enabled());
    EXPECT_EQ(LodGroupProbe::CurrentLevel(lods), -1);
}

// Adds an empty scene to the GPU fixture. DrawCameras takes its objects from the scene, which is
// shared between tests, so it is reset on both sides of each test; the later reset also runs
// before the suite's renderer is destroyed.
class SortingGroupDraw : public GpuTest {
protected:
    void SetUp() override {
        GpuTest::SetUp();
        Scene::Reset();
    }
    void TearDown() override { Scene::Reset(); }
};

TEST_F(SortingGroupDraw, AGroupPlacedEarlierIsDrawnUnderABlendedMeshBehindIt) {
    renderer->lighting.shadows = false;
    SceneObject::Create("Camera")->AddComponent<CameraView>().Object().SetPosition({0, 0, -10});
    auto quad = std::make_shared<Mesh>(Mesh::Box({4, 4, 0.1f}));
    // Both colours are passed with alpha 1, so under alpha blending the mesh drawn last replaces
    // the earlier one and the pixel shows the order.
    auto blended = [&](Color color) {
        auto material = renderer->CreateMaterial("Lit");
        material->blend = BlendMode::Alpha;
        material->SetColor("_BaseColor", color);
        return std::shared_ptr<const Material>(material);
    };
    auto place = [&](const char* name, float z, Color color) {
        SceneObject* object = SceneObject::Create(name);
        object->SetPosition({0, 0, z});
        // The renderer sits on a child, so a SortingGroup added to the returned parent has to
        // reach the meshes below it.
        auto& mesh = SceneObject::Create("Mesh", object)->AddComponent<MeshRenderer>();
        mesh.SetMesh(quad);
        mesh.SetMaterials({blended(color)});
        return object;
    };
    place("Far", 5, {1, 0, 0, 1});
    SceneObject* nearer = place("Near", 0, {0, 0, 1, 1});
    // Both meshes are centred on the camera's axis, so they overlap at the middle pixel. Each call
    // draws the scene afresh and picks up a group added since the last one.
    auto centre = [&] {
        renderer->BeginFrame();
        SceneRendering::DrawCameras(*renderer, Size());
        return renderer->Capture(Screen()).At(Size().x / 2, Size().y / 2);
    };

    Color plain = centre();  // far to near: the near mesh covers the far one
    EXPECT_GT(plain.b, plain.r);
    nearer->AddComponent<SortingGroup>().sortingOrder = -1;  // the group goes before everything outside groups
    Color grouped = centre();
    EXPECT_GT(grouped.r, grouped.b);
}
