// A fresh scene for each test, torn down afterwards.
#pragma once

#include <gtest/gtest.h>

#include <string_view>

#include "Engine/Scene/Scene.h"
#include "Engine/Scene/SceneObject.h"
#include "Engine/Scene/Time.h"

// The first descendant (depth-first, the root excluded) with this name that is not being destroyed; null if none.
inline SceneObject* FindDeep(const SceneObject* root, std::string_view name) {
    for (SceneObject* child : root->Children()) {
        if (child->IsDestroyed()) continue;
        if (child->Name() == name) return child;
        if (SceneObject* found = FindDeep(child, name)) return found;
    }
    return nullptr;
}

class SceneTest : public testing::Test {
protected:
    void SetUp() override { Scene::Reset(); }
    void TearDown() override { Scene::Reset(); }

    // Runs frames of 1/30 s.
    static void Frames(int count = 1, float seconds = 1.0f / 30) {
        for (int i = 0; i < count; ++i) Scene::RunFrame(seconds);
    }
};
