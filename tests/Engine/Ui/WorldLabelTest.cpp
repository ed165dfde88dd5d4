/*
 * Checks what a label on a world object adds to a camera's draw list, with the engine started
 * headless and silent for each test. A label is placed on a unit, collected into a list, and
 * compared with the expected position, glyph quads and corners. Deactivating the object or hiding
 * the label must then leave the list empty.
 */
#include <gtest/gtest.h>

#include "Engine/Assets/AssetPaths.h"
#include "Engine/Render/DrawList.h"
#include "Engine/Render/SceneRendering.h"
#include "Engine/Runtime/Engine.h"
#include "Engine/Scene/SceneObject.h"
#include "Engine/Ui/WorldLabel.h"

namespace {

class WorldLabels : public testing::Test {
protected:
    void SetUp() override {
        EngineOptions options;
        options.assets = AssetPaths::DefaultRoot();
        options.headless = true;
        options.silent = true;
        options.virtualUtcTicks = 638'700'000'000'000'000;
        std::string error;
        ASSERT_TRUE(Engine::Start(options, error)) << error;
    }
    void TearDown() override { Engine::Shutdown(); }
};

}  // namespace

TEST_F(WorldLabels, AnEnabledLabelStandsAboveItsObjectInEveryCamerasList) {
    SceneObject* camera = SceneObject::Create("Camera");
    auto& view = camera->AddComponent<CameraView>();
    SceneObject* unit = SceneObject::Create("Unit");
    unit->SetPosition({4, 0, 2});
    auto& label = unit->AddComponent<WorldLabel>();
    label.SetText("Ползун 7");
    label.offset = {0, 2, 0};
    label.height = 0.5f;

    DrawList list;
    WorldLabel::AddAll(list, view);
    ASSERT_EQ(list.texts.size(), 1u);
    // The object's position plus the label's offset: (4, 0, 2) + (0, 2, 0).
    EXPECT_EQ(list.texts[0].position, (Vec3{4, 2, 2}));
    EXPECT_EQ(list.texts[0].quads.size(), 7u);  // one per visible glyph: the space draws nothing
    EXPECT_NE(list.texts[0].texture, nullptr);

    unit->SetActive(false);
    // Collecting adds to the list, so the earlier text has to be cleared or the empty check would
    // see it.
    list.Clear();
    WorldLabel::AddAll(list, view);
    EXPECT_TRUE(list.texts.empty());
}

TEST_F(WorldLabels, ItsCornersHoldItsGlyphsAsDrawnAndAHiddenLabelDrawsNothing) {
    SceneObject* camera = SceneObject::Create("Camera");
    auto& view = camera->AddComponent<CameraView>();
    SceneObject* unit = SceneObject::Create("Unit");
    unit->SetPosition({4, 0, 2});
    auto& label = unit->AddComponent<WorldLabel>();
    label.SetText("!");
    label.height = 0.5f;

    DrawList list;
    WorldLabel::AddAll(list, view);
    ASSERT_EQ(list.texts.size(), 1u);
    const BillboardText& text = list.texts[0];
    // The same right and up axes must be used here and for the glyphs below, or the two sets of
    // corners couldn't be compared. The result can be empty, hence the assert.
    auto corners = label.Corners(Math::Right, Math::Up);
    ASSERT_TRUE(corners);
    // Each glyph's corners, turned along the same axes, lie within the label's.
    Vec3 low = glm::min((*corners)[0], (*corners)[2]), high = glm::max((*corners)[0], (*corners)[2]);
    for (const GlyphQuad& quad : text.quads)
        for (Vec2 p : {quad.min, quad.max}) {
            // Quad corners are in the text's own units; scale turns them into world units before
            // they are laid along the axes.
            Vec3 at = text.position + (Math::Right * p.x + Math::Up * p.y) * text.scale;
            EXPECT_TRUE(glm::all(glm::greaterThanEqual(at, low - 1e-4f)) &&
                        glm::all(glm::lessThanEqual(at, high + 1e-4f)));
        }
    EXPECT_GT(high.x - low.x, 0);
    // A lone "!" must come out lower than the label's height of 0.5.
    EXPECT_LT(high.y - low.y, 0.5f);

    label.hidden = true;
    list.Clear();
    WorldLabel::AddAll(list, view);
    EXPECT_TRUE(list.texts.empty());
}
