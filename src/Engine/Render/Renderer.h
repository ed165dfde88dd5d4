// Draws draw lists through a camera, then the interface batch, into the window or a render target, with one
// sun's soft shadow, sky fill and haze. Draws are culled against the view, sorted by shader, material and mesh,
// and repeats of one mesh and material go out as one instanced draw; the frame's counts are kept in Stats. What
// is drawn for the screen goes into a multisampled frame of the renderer's own, resolved into the window once,
// by ResolveFrame (or Capture).
// Rule: make it once the GL context exists, use it on that thread, and destroy it before the context.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>

#include "Engine/Core/Math.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/DrawList.h"
#include "Engine/Render/Image.h"
#include "Engine/Render/Lighting.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/RenderTarget.h"
#include "Engine/Render/Shader.h"
#include "Engine/Render/UiBatch.h"

struct RendererSettings {
    std::filesystem::path shaderFolder;  // where Name.glsl files are found
    float worldSize = 1024;              // the side of the world's square torus, for patterns that wrap with it
    int samples = 4;                     // multisampling of the screen's frame; 0 draws straight into the window
};

// Where a frame's drawing went, in wall-clock milliseconds; measured only while pass timing is on. Each pass
// lasts until the GL has finished it; prepare is the work on the CPU between passes (gathering, culling, sorting,
// building the interface's list).
struct PassTimes {
    double prepare = 0;
    double shadow = 0;
    double opaque = 0;       // the screen's clear included
    double transparent = 0;  // blended meshes, lines, particles and billboard text
    double interface = 0;
    double resolve = 0;
};

// What the frame cost. The main pass counts what was in view; the shadow pass is counted apart.
struct FrameStats {
    int drawCalls = 0;
    int triangles = 0;
    int instances = 0;  // meshes drawn, also those folded into instanced draws
    int culled = 0;     // draw items outside the view
    int shadowDrawCalls = 0;
    int shadowTriangles = 0;
    int solidDraws = 0;       // of drawCalls, those drawn by their material's solid twin (see SetOpening)
    int covered = 0;          // draw items in view left out because their cover hides them (Material::coverHeight)
    int uploads = 0;          // meshes and textures sent to the GPU, whole or in part
    int64_t uploadBytes = 0;  // what they sent
    PassTimes passMs;
};

// Where a pass draws: the window's framebuffer of a size, or a render target.
struct DrawTarget {
    Vec2i size{};
    const RenderTarget* target = nullptr;

    static DrawTarget Screen(Vec2i size) { return {size, nullptr}; }
};

class Renderer {
public:
    // Compiles the built-in shaders; check Ready (the failure is logged).
    explicit Renderer(RendererSettings settings);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    bool Ready() const;
    // The loaded shaders, by name; the bench's minimal frame draws with the same ones.
    ShaderLibrary& Shaders();
    // A new material with a shader from the library ("Lit", "Ground", "Unlit"); null when the shader is missing.
    std::shared_ptr<Material> CreateMaterial(const std::string& shaderName);

    Lighting lighting;

    // A value every shader that declares it receives ("_WorldOriginOffset", "_Time").
    void SetGlobalVector(const std::string& name, Vec4 value);
    void SetGlobalFloat(const std::string& name, float value);
    // The opening that surfaces which may open make around the line of sight from the eye to a point: shaders
    // read it as the global vector OpeningUniform (the point, and the radius in w; a radius of 0 closes it), and
    // they open only where a fragment stands OpeningLift or more above the point, within the radius of the segment
    // from the eye to it. A draw whose material has a solid twin draws with it when its sub-mesh's box stays
    // clear of that shape from the eye it is drawn through; one whose material is covered is left out unless a
    // line of sight from that eye can pass through the shape to its box.
    void SetOpening(Vec3 point, float radius);
    static constexpr const char* OpeningUniform = "_CameraFocus";
    static constexpr float OpeningLift = 0.5f;

    // Starts a frame: counts go back to zero and released GL objects are deleted.
    void BeginFrame();
    // Clears the target to the camera's background and draws the list through the camera (its aspect is taken
    // from the target).
    void Draw(const Camera& camera, const DrawList& list, DrawTarget target);
    // Draws the interface on top of what is there; canvasToClip maps canvas space onto the target.
    void DrawUi(const UiBatch& batch, const Mat4& canvasToClip, DrawTarget target);
    // Resolves the screen's multisampled frame into the window's framebuffer; once a frame, before it is shown.
    // Nothing when nothing was drawn for the screen since the last call.
    void ResolveFrame();
    // Reads back what was drawn, top row first. Resolves multisampling.
    Image Capture(DrawTarget target);

    const FrameStats& Stats() const;
    // Blocks until the GL has done everything it was asked to.
    void Finish();
    // Waits for the GL at the end of every pass and keeps the passes' times in Stats, for the benchmark: the
    // waits cost some of the overlap between CPU and GL, so frames timed this way run a little longer.
    void TimePasses(bool on);
    // The multisampling of the screen's frame.
    int Samples() const;

private:
    struct State;
    std::unique_ptr<State> state;
};
