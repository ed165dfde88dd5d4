// A fixture with a real GL context and no display: a hidden 540 x 960 window and a renderer that reads the
// shaders from the source tree. One window serves a whole suite.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "Engine/Platform/Window.h"
#include "Engine/Render/Renderer.h"

class GpuTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string error;
        window = Window::Open({"Dravik", {540, 960}, true}, error);
        ASSERT_TRUE(window) << error;
        renderer =
            std::make_unique<Renderer>(RendererSettings{std::filesystem::path(DRAVIK_SOURCE_ASSETS) / "Shaders"});
    }

    static void TearDownTestSuite() {
        renderer.reset();
        window.reset();
    }

    void SetUp() override {
        ASSERT_TRUE(renderer && renderer->Ready());
        renderer->lighting = {};
        renderer->SetGlobalVector("_WorldOriginOffset", Vec4(0));
        renderer->BeginFrame();
    }

    static Vec2i Size() { return window->DrawableSize(); }
    static DrawTarget Screen() { return DrawTarget::Screen(Size()); }

    // The pixel where a world point lands in a capture of the given size (rows from the top).
    static Vec2i PixelOf(const Camera& camera, Vec3 world, Vec2i size) {
        Camera c = camera;
        c.aspect = float(size.x) / float(size.y);
        Vec3 v = c.WorldToViewport(world);
        return {int(v.x * float(size.x)), int((1 - v.y) * float(size.y))};
    }

    static float Brightness(Color c) { return (c.r + c.g + c.b) / 3; }

    static inline std::unique_ptr<Window> window;
    static inline std::unique_ptr<Renderer> renderer;
};
