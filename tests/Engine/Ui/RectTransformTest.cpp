/*
 * Builds small rect trees under a test canvas and compares where rects end up in the world with
 * figures worked out by hand. Placement is read through WorldCorners, where index 0 is the
 * bottom-left corner and index 2 the top-right. The tests cover placing by anchors, resizing and
 * moving, reparenting, and lastly rotation, scale and screen points.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"

using Rects = UiTest;

namespace {

void ExpectNear(Vec2 actual, Vec2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
}

}  // namespace

TEST_F(Rects, AnchorsPivotAndOffsetsPlaceTheRectInsideItsParent) {
    // A 400 x 200 parent whose bottom-left sits at (100, 100) in world space.
    SceneObject* canvas = MakeCanvas();
    RectTransform& parent = MakeRect(canvas, "Parent", {400, 200});
    parent.SetAnchors({0, 0}, {0, 0});
    parent.SetPivot({0, 0});
    parent.SetAnchoredPosition({100, 100});
    struct Case {
        Vec2 anchorMin, anchorMax, pivot, position, sizeDelta;
        // The expected bottom-left corner in world space and the resulting size, which is the
        // anchor span plus sizeDelta.
        Vec2 worldMin, size;
    };
    // The bottom strip, worked through: the anchors span 400 x 0, so the size is 400 - 100 by 0 +
    // 30. Its pivot lands at x = 100 + 200, y = 100 + 10, and half the width to the left gives
    // 150.
    Case cases[] = {
        {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {250, 175}, {100, 50}},  // centred
        {{0, 1}, {0, 1}, {0, 1}, {10, -20}, {100, 50}, {110, 230}, {100, 50}},                 // top-left inset
        {{1, 0}, {1, 0}, {1, 0}, {0, 0}, {100, 50}, {400, 100}, {100, 50}},                    // bottom-right
        {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {100, 100}, {400, 200}},                // stretched
        {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -40}, {110, 120}, {380, 160}},            // stretched, inset
        {{0, 0}, {1, 0}, {0.5f, 0}, {0, 10}, {-100, 30}, {150, 110}, {300, 30}},               // bottom strip
    };
    for (const Case& c : cases) {
        RectTransform& child = MakeRect(&parent.Object(), "Child", c.sizeDelta);
        child.SetAnchors(c.anchorMin, c.anchorMax);
        child.SetPivot(c.pivot);
        // Set after the pivot, because a pivot change keeps the rect in place and not its anchored
        // position.
        child.SetAnchoredPosition(c.position);
        ExpectNear(child.Size(), c.size);
        ExpectNear(child.WorldCorners()[0], c.worldMin);
        ExpectNear(child.WorldCorners()[2], c.worldMin + c.size);
        SceneObject::Destroy(&child.Object());
    }
}

TEST_F(Rects, AParentResizeCarriesAnchoredChildrenAndAMoveOfTheObjectMovesTheAnchoredPosition) {
    SceneObject* canvas = MakeCanvas();
    RectTransform& parent = MakeRect(canvas, "Parent", {400, 200});
    RectTransform& corner = MakeRect(&parent.Object(), "Corner", {50, 50});
    corner.SetAnchors({1, 1}, {1, 1});
    corner.SetPivot({1, 1});
    corner.SetAnchoredPosition({-10, -10});
    parent.SetSizeDelta({600, 300});
    // Still 10 in from the top-right corner of the grown parent.
    Vec2 parentTopRight = parent.WorldCorners()[2];
    ExpectNear(corner.WorldCorners()[2], parentTopRight - Vec2{10, 10});
    EXPECT_EQ(corner.AnchoredPosition(), Vec2(-10, -10));

    // Moving the object directly is a move of the rect.
    Vec3 p = corner.Object().LocalPosition();
    corner.Object().SetLocalPosition(p + Vec3{-30, 0, 0});
    EXPECT_EQ(corner.AnchoredPosition(), Vec2(-40, -10));

    // A pivot change keeps the rect where it is.
    auto before = corner.WorldCorners();
    corner.SetPivot({0, 0});
    ExpectNear(corner.WorldCorners()[0], before[0]);
    ExpectNear(corner.WorldCorners()[2], before[2]);
}

TEST_F(Rects, ReparentingKeepsTheWorldPlaceOrTheAnchoredPositionAsAsked) {
    SceneObject* canvas = MakeCanvas();
    RectTransform& left = MakeRect(canvas, "Left", {200, 200}, {-300, 0});
    RectTransform& right = MakeRect(canvas, "Right", {200, 200}, {300, 0});
    RectTransform& item = MakeRect(&left.Object(), "Item", {50, 50}, {20, 0});
    Vec2 world = item.WorldCorners()[0];
    // Kept in the world, the item stays 280 left of the canvas centre, which is 580 left of its
    // new parent's.
    item.Object().SetParent(&right.Object(), true);
    ExpectNear(item.WorldCorners()[0], world);
    // Now the offset of -580 is kept instead, so the item moves by the 600 between the two
    // parents.
    item.Object().SetParent(&left.Object(), false);
    ExpectNear(item.WorldCorners()[0], world - Vec2{600, 0});
}

TEST_F(Rects, RotationAndScaleComeFromTheObjectAndScreenPointsMapBack) {
    SceneObject* canvas = MakeCanvas();
    RectTransform& rect = MakeRect(canvas, "Turned", {200, 100});
    // Scaled to 400 x 200 and then turned a quarter, the rect reaches 100 sideways and 200 up from
    // its centre, so a point 190 up is inside and one 190 to the right is not.
    rect.Object().SetLocalEulerAngles({0, 0, 90});
    rect.Object().SetLocalScale({2, 2, 1});
    UiRect bounds = rect.WorldBounds();
    EXPECT_NEAR(bounds.width, 200, 1e-2f);
    EXPECT_NEAR(bounds.height, 400, 1e-2f);
    Vec2 center = Canvas::CanvasSize() * 0.5f;
    EXPECT_TRUE(rect.ContainsScreenPoint(Px(center + Vec2{0, 190})));
    EXPECT_FALSE(rect.ContainsScreenPoint(Px(center + Vec2{190, 0})));
    rect.SetScreenPosition(Px({100, 200}));
    ExpectNear(rect.LocalToWorld({0, 0}), {100, 200});
}
