/*
 * Tests the helpers for searching, naming, destroying, placing and sorting scene objects. The
 * plain cases run on a bare scene, while the rect cases need a canvas, because a stretched rect
 * takes its size from its parent. Several checks compare addresses to prove that an existing
 * component was found or reused.
 */
#include <gtest/gtest.h>

#include "../../Engine/Scene/SceneFixture.h"
#include "../../Engine/Ui/UiFixture.h"
#include "Engine/Render/RenderGroups.h"
#include "Vantle/Engine/SceneObjectUtils.h"

namespace {

class Marker : public Component {};

}  // namespace

using SceneObjectUtilities = SceneTest;

TEST_F(SceneObjectUtilities, FindComponentInChildrenLooksOnlyAsDeepAsAsked) {
    SceneObject* root = SceneObject::Create("Root");
    SceneObject* child = SceneObject::Create("Child", root);
    SceneObject* grandchild = SceneObject::Create("Grandchild", child);
    auto& deep = grandchild->AddComponent<Marker>();
    // The marker sits two levels below the root, so depths 0 and 1 must miss it and depth 2 must
    // reach it.
    EXPECT_EQ(SceneObjectUtils::FindComponentInChildren<Marker>(root, 0), nullptr);
    EXPECT_EQ(SceneObjectUtils::FindComponentInChildren<Marker>(root, 1), nullptr);
    EXPECT_EQ(SceneObjectUtils::FindComponentInChildren<Marker>(root, 2), &deep);
    auto& near = child->AddComponent<Marker>();
    EXPECT_EQ(SceneObjectUtils::FindComponentInChildren<Marker>(root, 1), &near);
}

TEST_F(SceneObjectUtilities, PathsAndSafeDestroy) {
    SceneObject* root = SceneObject::Create("Root");
    SceneObject* leaf = SceneObject::Create("Leaf", root);
    EXPECT_EQ(SceneObjectUtils::GetSceneObjectPath(leaf), "/Root/Leaf");
    EXPECT_EQ(SceneObjectUtils::GetSceneObjectPath(static_cast<SceneObject*>(nullptr)), "null");

    Ref<SceneObject> field = leaf;
    // Assigning the result empties the field in the same statement, so it is cleared before the
    // object leaves its parent, which is checked after a frame.
    field = SceneObjectUtils::SafeDestroy(field);
    EXPECT_FALSE(field);
    Frames(1);
    EXPECT_EQ(root->ChildCount(), 0);
    EXPECT_EQ(SceneObjectUtils::SafeDestroy(field), nullptr);  // twice does nothing
}

TEST(SceneObjectNames, BeautifyNameSplitsWordsAndNumbers) {
    struct Case {
        const char* in;
        const char* out;
    };
    // Each capital after the first character opens a word, so a run of capitals is split too:
    // HPBar becomes H P Bar. An underscore turns into a space even at the start, and a space that
    // is already there is not doubled.
    for (auto [in, out] :
         {Case{"MainOutpost", "Main Outpost"}, Case{"Level10", "Level 10"}, Case{"move_speed", "move speed"},
          Case{"HPBar", "H P Bar"}, Case{"", ""}, Case{"_x", " x"}, Case{"A 1", "A 1"}})
        EXPECT_EQ(SceneObjectUtils::BeautifyName(in), out) << in;
}

using TransformUtilities = UiTest;

TEST_F(TransformUtilities, ResetCentresARectAndStretchFillsTheParentFromAnyPlacement) {
    SceneObject* canvas = MakeCanvas();
    RectTransform& parent = MakeRect(canvas, "Parent", {400, 200});
    RectTransform& rect = MakeRect(&parent.Object(), "Rect", {50, 60});
    SceneObject& object = rect.Object();
    // Puts every placement value off its default, so that a value the helper under test forgets to
    // restore shows up. It is called again before the stretch because the reset has already
    // cleared part of it.
    auto displace = [&] {
        rect.SetAnchors({0, 0}, {0.2f, 1});
        rect.SetAnchoredPosition({30, -40});
        object.SetLocalPosition({object.LocalPosition().x, object.LocalPosition().y, 7});
        object.SetLocalRotation(Math::Euler({0, 0, 30}));
        object.SetLocalScale(Vec3(2));
    };

    displace();
    SceneObjectUtils::ResetTransform(object);
    // A reset moves the rect back to its anchors but leaves the anchors themselves as they were;
    // stretching below is what changes them.
    EXPECT_EQ(rect.AnchorMin(), Vec2(0, 0));
    EXPECT_EQ(rect.AnchorMax(), Vec2(0.2f, 1));
    EXPECT_EQ(rect.AnchoredPosition(), Vec2(0, 0));
    EXPECT_EQ(object.LocalScale(), Vec3(1));

    displace();
    SceneObjectUtils::StretchRectTransform(rect);
    EXPECT_EQ(rect.AnchorMin(), Vec2(0, 0));
    EXPECT_EQ(rect.AnchorMax(), Vec2(1, 1));
    EXPECT_EQ(rect.SizeDelta(), Vec2(0, 0));
    // Anchors over the whole parent with a size delta of 0 give exactly the parent's 400 by 200,
    // in place of the rect's own 50 by 60.
    EXPECT_EQ(rect.Size(), Vec2(400, 200));
    EXPECT_EQ(object.LocalPosition(), Vec3(0));
    // The quaternion is written with w first, so this is no rotation.
    EXPECT_EQ(object.LocalRotation(), Quat(1, 0, 0, 0));
    EXPECT_EQ(object.LocalScale(), Vec3(1));

    // An object without a rect goes through the same call, and there its local position is what is
    // set to zero.
    SceneObject* plain = SceneObject::Create("Plain");
    plain->SetLocalPosition({1, 2, 3});
    SceneObjectUtils::ResetTransform(*plain);
    EXPECT_EQ(plain->LocalPosition(), Vec3(0));
}

TEST_F(SceneObjectUtilities, SetSortingGroupReusesTheGroupAndTurnsALayerNameIntoItsId) {
    SceneObject* object = SceneObject::Create("Sign");
    SortingGroup& group = SceneObjectUtils::SetSortingGroup(*object, 2, 3);
    EXPECT_EQ(group.sortingLayerID, 2);
    EXPECT_EQ(group.sortingOrder, 3);
    // The same address must come back: the group on the object is changed in place, and the count
    // below confirms that no second one was added.
    EXPECT_EQ(&SceneObjectUtils::SetSortingGroup(*object, "Default", -2), &group);
    EXPECT_EQ(object->GetComponents<SortingGroup>().size(), 1u);
    EXPECT_EQ(group.sortingLayerID, SortingLayers::Default);
    EXPECT_EQ(group.sortingOrder, -2);
    // Moves the group off the default layer first, since otherwise the fallback of the next call
    // could not be told from no change at all.
    SceneObjectUtils::SetSortingGroup(*object, 2, 0);
    SceneObjectUtils::SetSortingGroup(*object, "No such layer", 1);  // warns and falls back to the default layer
    EXPECT_EQ(group.sortingLayerID, SortingLayers::Default);
}
