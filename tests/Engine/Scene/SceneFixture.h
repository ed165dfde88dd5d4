// A fresh scene for each test, torn down afterwards.
#pragma once

#include <gtest/gtest.h>

#include "Engine/Scene/Scene.h"
#include "Engine/Scene/Time.h"

class SceneTest : public testing::Test {
protected:
    void SetUp() override { Scene::Reset(); }
    void TearDown() override { Scene::Reset(); }

    // Runs frames of 1/30 s.
    static void Frames(int count = 1, float seconds = 1.0f / 30) {
        for (int i = 0; i < count; ++i) Scene::RunFrame(seconds);
    }
};
