#include <gtest/gtest.h>

#include "UiFixture.h"

using Canvases = UiTest;

TEST_F(Canvases, TheDesignCanvasFitsTheScreenAndExtendsOnTheLongerSideNeverBelowHalfAPixelAUnitWhileItHasRoom) {
    struct Case {
        Vec2 screen;
        float scale;
        Vec2 canvas;
    };
    Case cases[] = {
        {{540, 960}, 0.5f, {1080, 1920}},
        {{1080, 2400}, 1.0f, {1080, 2400}},               // a tall phone: more room at top and bottom
        {{1920, 1080}, 0.5625f, {1920 / 0.5625f, 1920}},  // wide, and fitting at more than the floor
        // The fit would be 0.375: the canvas keeps the floor and is shorter than the design.
        {{1280, 720}, 0.5f, {2560, 1440}},
        // Narrow: half a pixel a unit while the canvas keeps 800 units across, then it fits those 800.
        {{400, 900}, 0.5f, {800, 1800}},
        {{300, 600}, 0.375f, {800, 1600}},
        // Too short for the floor: the smallest canvas, at the scale that fits it.
        {{1000, 360}, 0.25f, {4000, 1440}},
    };
    SceneObject* canvas = MakeCanvas();
    RectTransform& full = MakeRect(canvas, "Full", {0, 0});
    full.Stretch();
    RectTransform& design = MakeRect(canvas, "Design", Canvas::DesignSize);
    for (const Case& c : cases) {
        Ui::SetScreenSize(c.screen);
        Frames();
        EXPECT_FLOAT_EQ(Canvas::ScaleFactor(), c.scale) << c.screen.x << "x" << c.screen.y;
        UiRect bounds = full.WorldBounds();
        EXPECT_NEAR(bounds.width, c.canvas.x, 1e-2f);
        EXPECT_NEAR(bounds.height, c.canvas.y, 1e-2f);
        EXPECT_NEAR(bounds.x, 0, 1e-3f);
        // The design area is centred, and wholly on screen where the canvas holds it.
        UiRect d = design.WorldBounds();
        EXPECT_NEAR(d.x + d.width / 2, c.canvas.x / 2, 1e-2f);
        EXPECT_NEAR(d.y + d.height / 2, c.canvas.y / 2, 1e-2f);
        if (c.canvas.x >= Canvas::DesignSize.x && c.canvas.y >= Canvas::DesignSize.y) {
            EXPECT_GE(d.x, -1e-3f);
            EXPECT_GE(d.y, -1e-3f);
        }
    }
}

TEST_F(Canvases, GraphicsDrawBySortingOrderThenHierarchyWithGroupAlphaAndMaskClips) {
    SceneObject* back = MakeCanvas("Back");
    SceneObject* front = MakeCanvas("Front");
    front->GetComponent<Canvas>()->sortingOrder = 5;
    back->GetComponent<Canvas>()->sortingOrder = 1;
    UiImage& a = MakeImage(front, "A", {100, 100});
    UiImage& b = MakeImage(back, "B", {100, 100});
    // A nested canvas that sorts on its own goes after both, although it sits inside Back.
    RectTransform& popup = MakeRect(back, "Popup", {100, 100});
    popup.Object().AddComponent<Canvas>().ownSorting = true;
    popup.Object().GetComponent<Canvas>()->sortingOrder = 10;
    UiImage& c = MakeImage(&popup.Object(), "C", {100, 100});
    // Nested groups multiply.
    auto& outer = popup.Object().AddComponent<CanvasGroup>();
    outer.alpha = 0.5f;
    auto& inner = c.Object().AddComponent<CanvasGroup>();
    inner.alpha = 0.5f;
    UiImage& d = MakeImage(back, "D", {100, 100});  // after B in Back's hierarchy
    auto& mask = d.Object().AddComponent<RectMask>();
    mask.padding = 10;
    UiImage& clipped = MakeImage(&d.Object(), "Clipped", {300, 300});

    Frames();
    std::vector<std::string> order;
    for (auto& placed : Ui::Graphics()) order.push_back(placed.graphic->Object().Name());
    EXPECT_EQ(order, (std::vector<std::string>{"B", "D", "Clipped", "A", "C"}));
    const UiDrawList& list = Ui::BuildDrawList();
    ASSERT_EQ(list.quads.size(), 5u);
    EXPECT_FLOAT_EQ(list.quads[4].color.a, 0.25f);
    ASSERT_TRUE(list.quads[2].clip);
    UiRect expected = d.Rect().WorldBounds();
    EXPECT_NEAR(list.quads[2].clip->width, expected.width - 20, 1e-3f);
    EXPECT_FALSE(list.quads[0].clip);
    (void)a, (void)b, (void)clipped;

    // Inactive objects and disabled canvases draw nothing.
    popup.Object().SetActive(false);
    b.Object().SetActive(false);
    Frames();
    EXPECT_EQ(Ui::BuildDrawList().quads.size(), 3u);
}
