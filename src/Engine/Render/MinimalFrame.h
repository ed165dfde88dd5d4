// The least that a frame of the renderer's passes costs on this GL: a depth-only pass into a shadow map of the
// sun's size, then one lit, multisampled pass over the whole screen that samples it, resolved into the window,
// with one draw call a pass and as many triangles as asked (a grid that covers each target once). The benchmark
// draws it beside the game's frames, so that the game's drawing reads as a ratio to it whatever else the machine
// is doing at the time.
// Rule: make it after the renderer and destroy it before; draw it between frames, never inside one.
#pragma once

#include <cstdint>
#include <memory>

#include "Engine/Core/Math.h"

class Renderer;
class Shader;

class MinimalFrame {
public:
    // What one frame cost, in wall-clock milliseconds; the passes only when they were timed apart.
    struct Times {
        double shadow = 0;
        double lit = 0;
        double resolve = 0;
        double total = 0;
    };

    // Uses the renderer's shadow and lit shaders, its multisampling and its sun's shadow-map size.
    explicit MinimalFrame(Renderer& renderer);
    ~MinimalFrame();
    MinimalFrame(const MinimalFrame&) = delete;
    MinimalFrame& operator=(const MinimalFrame&) = delete;

    // Draws one frame of that many triangles into a window of that size and waits for it; timePasses also waits
    // at the end of each pass, as the renderer's pass timing does.
    Times Draw(int triangles, Vec2i screen, bool timePasses);

private:
    void Build(int triangles, Vec2i screen);

    Renderer& renderer;
    std::shared_ptr<Shader> shadowShader, litShader;
    uint32_t vertexArray = 0, vertexBuffer = 0, indexBuffer = 0, white = 0;
    uint32_t shadowFramebuffer = 0, shadowTexture = 0, framebuffer = 0, renderbuffers[2] = {};
    int builtTriangles = -1;
    Vec2i builtScreen{};
    int shadowSize = 0;
};
