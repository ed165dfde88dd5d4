#include <gtest/gtest.h>

#include "../../Engine/Scene/SceneFixture.h"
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
    for (auto [in, out] :
         {Case{"MainOutpost", "Main Outpost"}, Case{"Level10", "Level 10"}, Case{"move_speed", "move speed"},
          Case{"HPBar", "H P Bar"}, Case{"", ""}, Case{"_x", " x"}, Case{"A 1", "A 1"}})
        EXPECT_EQ(SceneObjectUtils::BeautifyName(in), out) << in;
}
