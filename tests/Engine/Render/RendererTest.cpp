#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <set>

#include "Engine/Core/Log.h"
#include "Engine/Render/MinimalFrame.h"
#include "Engine/Render/Renderer.h"
#include "GpuTest.h"
#include "LogGuard.h"
#include "TestMeshes.h"
#include "TestQuads.h"

namespace {

// The scene of the renderer's own picture: rust ground, a tall grey box that throws a shadow, a red box, a line
// and a puff, seen from low enough that the sky shows at the top.
struct TestScene {
    Mesh ground = TestMeshes::Plane(600, 8, Color::Bytes(173, 92, 12));
    Mesh box = Mesh::Box(Vec3(1));
    std::shared_ptr<Material> groundMaterial, lit;
    ParticleBuffer puff;
    Texture atlas{4, 4, TextureFormat::Alpha8};
    DrawList list;
    Camera camera;

    static constexpr Vec3 tower{0, 2, 0};
    static constexpr Vec3 red{-3, 0.75f, 4};

    explicit TestScene(Renderer& renderer) {
        groundMaterial = renderer.CreateMaterial("Ground");
        lit = renderer.CreateMaterial("Lit");
        camera.position = {0, 7, -14};
        camera.rotation = Math::Euler(20, 0, 0);
        camera.fieldOfView = 60;
        camera.background = renderer.lighting.fogColor;
        list.items.push_back({&ground, groundMaterial.get(), Mat4(1), 0, std::nullopt, false});
        list.items.push_back(
            {&box, lit.get(), Math::TRS(tower, Quat(1, 0, 0, 0), Vec3(1.5f, 4, 1.5f)), 0, Color{0.6f, 0.6f, 0.62f, 1}});
        list.items.push_back(
            {&box, lit.get(), Math::TRS(red, Math::Euler(0, 30, 0), Vec3(1.5f)), 0, Color{0.85f, 0.12f, 0.1f, 1}});
        list.items.push_back({&box, lit.get(), Math::TRS({4, 0.5f, 6}, Math::Euler(0, 50, 0), Vec3(1)), 0,
                              Color{0.1f, 0.62f, 0.62f, 1}});
        list.lines.push_back({{-3, 1.6f, 4}, {0, 4.2f, 0}, 0.08f, {0.4f, 1, 0.9f, 1}, {0.4f, 1, 0.9f, 1}});
        Random random(3);
        puff.settings.startColor = {0.9f, 0.85f, 0.75f, 0.8f};
        puff.Emit(24, {3, 0.3f, 1}, random);
        puff.Update(0.3f);
        list.particles.push_back({&puff, nullptr});
        // A label over the tower: two yellow glyph quads from a solid atlas, 100 local units a metre.
        std::fill(atlas.pixels.begin(), atlas.pixels.end(), uint8_t(255));
        BillboardText label{tower + Vec3(0, 3, 0), 0.01f, {}, &atlas};
        label.quads.push_back({{-60, 0}, {-5, 40}, {0, 0}, {1, 1}, {1, 0.85f, 0.1f, 1}});
        label.quads.push_back({{5, 0}, {60, 40}, {0, 0}, {1, 1}, {1, 0.85f, 0.1f, 1}});
        list.texts.push_back(label);
    }
};

void WritePng(const Image& image, const std::string& file) {
    auto png = image.EncodePng();
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
}

}  // namespace

class RendererTest : public GpuTest {};

TEST_F(RendererTest, ASceneShowsSkyShadowAndObjectsWhereTheyProject) {
    TestScene scene(*renderer);
    renderer->Draw(scene.camera, scene.list, Screen());
    Image frame = renderer->Capture(Screen());
    WritePng(frame, "RendererTestScene.png");
    ASSERT_EQ(frame.width, 540);
    ASSERT_EQ(frame.height, 960);

    // The top of the picture is open sky.
    Color sky = frame.At(270, 4);
    Color expected = scene.camera.background;
    EXPECT_NEAR(sky.r, expected.r, 0.02f);
    EXPECT_NEAR(sky.b, expected.b, 0.02f);

    // Ground in the tower's shadow (toward +x and +z of it, as the sun falls) is darker than open ground.
    Vec2i shadowed = PixelOf(scene.camera, {1.8f, 0, 0.75f}, {540, 960});
    Vec2i open = PixelOf(scene.camera, {-2.5f, 0, 0.5f}, {540, 960});
    float inShadow = Brightness(frame.At(shadowed.x, shadowed.y));
    float inSun = Brightness(frame.At(open.x, open.y));
    EXPECT_LT(inShadow, inSun * 0.8f) << "shadowed " << inShadow << ", open " << inSun;

    // The red box is red where its top projects, and lit from above (its top faces the sun).
    Vec2i top = PixelOf(scene.camera, TestScene::red + Vec3(0, 0.75f, 0), {540, 960});
    Color red = frame.At(top.x, top.y);
    EXPECT_GT(red.r, 0.5f);
    EXPECT_GT(red.r, red.g * 2);
    EXPECT_GT(red.r, red.b * 2);

    // The label faces the camera above the tower.
    Vec2i label = PixelOf(scene.camera, TestScene::tower + Vec3(0.3f, 3.2f, 0), {540, 960});
    Color yellow = frame.At(label.x, label.y);
    EXPECT_GT(yellow.r, 0.8f);
    EXPECT_GT(yellow.g, 0.6f);
    EXPECT_LT(yellow.b, 0.3f);

    // Everything was in view; the boxes share one instanced draw.
    const FrameStats& stats = renderer->Stats();
    EXPECT_EQ(stats.culled, 0);
    EXPECT_EQ(stats.instances, 4);
    EXPECT_EQ(stats.drawCalls, 5);  // ground, boxes, line, puff, label
    EXPECT_GT(stats.shadowDrawCalls, 0);
}

TEST_F(RendererTest, DrawTimeOfTheTestSceneIsReported) {
    TestScene scene(*renderer);
    renderer->Draw(scene.camera, scene.list, Screen());
    renderer->Capture(Screen());  // waits for the warm-up frame
    const int frames = 10;
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) {
        renderer->BeginFrame();
        renderer->Draw(scene.camera, scene.list, Screen());
        window->Present();
    }
    renderer->Capture(Screen());
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / frames;
    const FrameStats& stats = renderer->Stats();
    std::printf(
        "test scene: %.2f ms a frame, %d triangles in %d draws (+ %d shadow triangles in %d draws), %d "
        "samples\n",
        ms, stats.triangles, stats.drawCalls, stats.shadowTriangles, stats.shadowDrawCalls, renderer->Samples());
    EXPECT_GT(stats.triangles, 0);

    // The same into off-screen targets, to weigh multisampling and the shadow pass.
    auto timeInto = [&](int samples, bool shadows) {
        RenderTarget target(540, 960, samples);
        renderer->lighting.shadows = shadows;
        renderer->Draw(scene.camera, scene.list, DrawTarget{{target.Width(), target.Height()}, &target});
        renderer->Capture(DrawTarget{{target.Width(), target.Height()}, &target});
        auto begin = std::chrono::steady_clock::now();
        for (int i = 0; i < frames; ++i)
            renderer->Draw(scene.camera, scene.list, DrawTarget{{target.Width(), target.Height()}, &target});
        renderer->Capture(DrawTarget{{target.Width(), target.Height()}, &target});
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count() / frames;
    };
    std::printf("off screen: %.2f ms with 4 samples, %.2f ms without, %.2f ms without shadows or samples\n",
                timeInto(4, true), timeInto(0, true), timeInto(0, false));
    renderer->lighting.shadowMapSize = 1024;
    std::printf("off screen with a 1024 shadow map: %.2f ms with 4 samples, %.2f ms without\n", timeInto(4, true),
                timeInto(0, true));
    scene.list.items[0].material = scene.lit.get();
    std::printf("off screen with a plain lit ground: %.2f ms with 4 samples, %.2f ms without\n", timeInto(4, true),
                timeInto(0, true));
}

TEST_F(RendererTest, RepeatsOfOneMeshAndMaterialShareADrawWhateverTheirColour) {
    Mesh box = Mesh::Box(Vec3(1));
    auto a = renderer->CreateMaterial("Lit"), b = renderer->CreateMaterial("Lit");
    Camera camera;
    camera.position = {0, 0, -30};
    DrawList list;
    for (int i = 0; i < 20; ++i) {
        // Interleaved, so only sorting brings each material's boxes together.
        const Material* material = i % 2 ? a.get() : b.get();
        list.items.push_back({&box, material,
                              Math::TRS({float(i % 5) * 2 - 4, float(i / 5) * 2 - 3, 0}, Quat(1, 0, 0, 0), Vec3(1)), 0,
                              Color{float(i) / 20, 0.5f, 0.5f, 1}});
    }
    list.items.push_back({&box, a.get(), Math::TRS({0, 0, -60}, Quat(1, 0, 0, 0), Vec3(1))});  // behind the camera
    renderer->lighting.shadows = false;
    renderer->Draw(camera, list, Screen());
    const FrameStats& stats = renderer->Stats();
    EXPECT_EQ(stats.drawCalls, 2);
    EXPECT_EQ(stats.instances, 20);
    EXPECT_EQ(stats.culled, 1);
    EXPECT_EQ(stats.triangles, 20 * 12);
}

TEST_F(RendererTest, AChangedMeshIsSentAgainAtItsNextDraw) {
    Mesh box = Mesh::Box(Vec3(4), {1, 0, 0, 1});
    auto material = renderer->CreateMaterial("Lit");
    Camera camera;
    camera.position = {0, 0, -10};
    DrawList list;
    list.items.push_back({&box, material.get()});
    RenderTarget target(32, 32);
    renderer->lighting.shadows = false;
    renderer->Draw(camera, list, DrawTarget{{target.Width(), target.Height()}, &target});
    Color before = renderer->Capture(DrawTarget{{target.Width(), target.Height()}, &target}).At(16, 16);
    for (Color& c : box.colors) c = {0, 0, 1, 1};
    box.MarkChanged();
    renderer->Draw(camera, list, DrawTarget{{target.Width(), target.Height()}, &target});
    Color after = renderer->Capture(DrawTarget{{target.Width(), target.Height()}, &target}).At(16, 16);
    EXPECT_GT(before.r, before.b);
    EXPECT_GT(after.b, after.r);
}

TEST_F(RendererTest, AMeshWithIndicesPastItsVerticesIsLoggedAndSkippedNotDrawn) {
    Mesh broken = Mesh::Box(Vec3(2), {1, 0, 0, 1});
    broken.indices[5] = 1000;
    broken.MarkChanged();
    Mesh good = Mesh::Box(Vec3(1));
    auto material = renderer->CreateMaterial("Lit");
    Camera camera;
    camera.position = {0, 0, -6};
    DrawList list;
    list.items.push_back({&broken, material.get()});
    list.items.push_back({&good, material.get(), Math::TRS({0, 1.5f, 0}, Quat(1, 0, 0, 0), Vec3(1))});
    ExpectLoggedError("index 1000 is past");
    renderer->Draw(camera, list, Screen());
    renderer->Draw(camera, list, Screen());     // reported once per change, not every frame
    EXPECT_EQ(renderer->Stats().drawCalls, 2);  // the good box, once a frame
}

TEST_F(RendererTest, AMultisampledTargetResolvesIntoItsTextureAndCanBeDrawnElsewhere) {
    Mesh box = Mesh::Box(Vec3(2), {0, 1, 0, 1});
    auto material = renderer->CreateMaterial("Lit");
    Camera camera;
    camera.position = {0, 0, -6};
    camera.background = {0, 0, 0.5f, 1};
    DrawList list;
    list.items.push_back({&box, material.get()});
    RenderTarget target(64, 48, 4);
    renderer->Draw(camera, list, DrawTarget{{target.Width(), target.Height()}, &target});
    Image cover = renderer->Capture(DrawTarget{{target.Width(), target.Height()}, &target});
    EXPECT_EQ(cover.width, 64);
    EXPECT_EQ(cover.height, 48);
    EXPECT_GT(cover.At(32, 24).g, 0.3f);
    EXPECT_NEAR(cover.At(1, 1).b, 0.5f, 0.02f);

    // The target's texture drawn by the interface over the whole screen shows the same picture.
    UiBatch batch;
    batch.Quad(TestQuads::Corners({-1, -1, 2, 2}), TestQuads::Uvs(Rect{0, 1, 1, -1}), {1, 1, 1, 1},
               target.ColorTexture().get());
    renderer->DrawUi(batch, Mat4(1), Screen());
    Image frame = renderer->Capture(Screen());
    EXPECT_GT(frame.At(270, 480).g, 0.3f);
    EXPECT_NEAR(frame.At(2, 2).b, 0.5f, 0.03f);
}

TEST_F(RendererTest, TheGroundPatternHoldsStillAcrossAnOriginShiftAndTheWorldSeam) {
    Mesh ground = TestMeshes::Plane(300, 10, Color::Bytes(173, 92, 12));
    auto material = renderer->CreateMaterial("Ground");
    renderer->lighting.shadows = false;
    renderer->lighting.fogMax = 0;
    auto draw = [&](Vec3 sceneShift, Vec3 origin) {
        Camera camera;
        camera.position = Vec3(3, 12, -6) + sceneShift;
        camera.rotation = Math::Euler(60, 0, 0);
        DrawList list;
        list.items.push_back(
            {&ground, material.get(), Math::TRS(sceneShift, Quat(1, 0, 0, 0), Vec3(1)), 0, std::nullopt, false});
        renderer->SetGlobalVector("_WorldOriginOffset", Vec4(origin, 0));
        RenderTarget target(96, 96);
        renderer->Draw(camera, list, DrawTarget{{target.Width(), target.Height()}, &target});
        return renderer->Capture(DrawTarget{{target.Width(), target.Height()}, &target});
    };
    auto maxDifference = [](const Image& a, const Image& b) {
        int worst = 0;
        for (size_t i = 0; i < a.pixels.size(); ++i) worst = std::max(worst, std::abs(a.pixels[i] - b.pixels[i]));
        return worst;
    };
    Image still = draw({}, {});
    // The origin moves 37 east: the scene (ground and camera) moves 37 west, and the logical place is the same.
    EXPECT_LE(maxDifference(still, draw({-37, 0, 0}, {37, 0, 0})), 2);
    // A whole world's width further on is the same place.
    EXPECT_LE(maxDifference(still, draw({}, {1024, 0, -1024})), 2);
    // Straddling the seam: logical x runs from 1014 to 1034, which wraps to 1014..1024 then 0..10. The view of
    // the same place seen from the other side of the seam matches.
    EXPECT_LE(maxDifference(draw({}, {1021, 0, 0}), draw({}, {-3, 0, 0})), 2);
    // And the pattern is really there: another place looks different.
    EXPECT_GT(maxDifference(still, draw({}, {200, 0, 0})), 8);

    // Nor does it break where the world wraps: seen from straight above with the seam down the middle of the
    // picture (logical x 1024 at scene x 0), the colour steps no more between the two columns beside the seam than
    // between two columns elsewhere. Each step is the median over the rows, so that a pebble's rim does not count.
    Camera above;
    above.position = {0, 12, 0};
    above.rotation = Math::Euler(90, 0, 0);
    DrawList list;
    list.items.push_back({&ground, material.get(), Mat4(1), 0, std::nullopt, false});
    renderer->SetGlobalVector("_WorldOriginOffset", Vec4(1024, 0, 300, 0));
    RenderTarget target(96, 96);
    renderer->Draw(above, list, DrawTarget{{target.Width(), target.Height()}, &target});
    Image seam = renderer->Capture(DrawTarget{{target.Width(), target.Height()}, &target});
    auto step = [&](int x) {
        std::vector<int> steps;
        for (int y = 0; y < seam.height; ++y) {
            const uint8_t* row = seam.Row(y);
            int sum = 0;
            for (int c = 0; c < 3; ++c) sum += std::abs(row[x * seam.channels + c] - row[(x + 1) * seam.channels + c]);
            steps.push_back(sum);
        }
        std::nth_element(steps.begin(), steps.begin() + std::ptrdiff_t(steps.size() / 2), steps.end());
        return steps[steps.size() / 2];
    };
    int elsewhere = 0;
    for (int x = 0; x + 1 < seam.width; ++x)
        if (x != seam.width / 2 - 1) elsewhere = std::max(elsewhere, step(x));
    EXPECT_LE(step(seam.width / 2 - 1), elsewhere + 2);
}

TEST_F(RendererTest, InterfaceQuadsAreClippedAndGlyphUpdatesReachTheScreen) {
    Texture atlas(8, 8, TextureFormat::Alpha8);
    std::fill(atlas.pixels.begin(), atlas.pixels.end(), uint8_t(255));
    Mat4 canvas = glm::ortho(0.0f, 540.0f, 0.0f, 960.0f);
    UiBatch batch;
    batch.PushClip({0, 0, 270, 960});
    batch.Quad(TestQuads::Corners({0, 0, 540, 960}), TestQuads::Uvs(Rect{0, 0, 1, 1}), {1, 0, 0, 1});
    batch.PopClip();
    batch.Quad(TestQuads::Corners({400, 700, 100, 100}), TestQuads::Uvs(Rect{0, 0, 1, 1}), {0, 1, 0, 1},
               &atlas);  // a glyph's quad, sampled as alpha
    Camera camera;
    camera.background = {0, 0, 0, 1};
    renderer->Draw(camera, DrawList{}, Screen());
    renderer->DrawUi(batch, canvas, Screen());
    Image frame = renderer->Capture(Screen());
    EXPECT_GT(frame.At(100, 480).r, 0.9f);        // inside the clip
    EXPECT_LT(frame.At(400, 480).r, 0.1f);        // outside it
    EXPECT_GT(frame.At(450, 960 - 750).g, 0.9f);  // the glyph, tinted green

    // Clearing the glyph's rectangle in the atlas shows at the next draw, without rebuilding the texture.
    std::vector<uint8_t> clear(64, 0);
    atlas.Write({0, 0, 8, 8}, clear);
    uint64_t version = atlas.Version();
    renderer->Draw(camera, DrawList{}, Screen());
    renderer->DrawUi(batch, canvas, Screen());
    frame = renderer->Capture(Screen());
    EXPECT_LT(frame.At(450, 960 - 750).g, 0.1f);
    EXPECT_EQ(atlas.Version(), version);
}

TEST_F(RendererTest, TheScreenIsMultisampledAndResolvedOnceIntoTheWindow) {
    Mesh box = Mesh::Box(Vec3(3), {1, 1, 1, 1});
    auto material = renderer->CreateMaterial("Lit");
    Camera camera;
    camera.position = {0, 0, -8};
    camera.background = {0, 0, 0, 1};
    DrawList list;
    list.items.push_back({&box, material.get(), Math::TRS({}, Math::Euler(0, 0, 20), Vec3(1))});
    renderer->lighting.shadows = false;
    renderer->lighting.fogMax = 0;
    renderer->Draw(camera, list, Screen());
    Image frame = renderer->Capture(Screen());
    // The box's one face in view on black gives two values; its slanted edges' blends of the samples give more.
    std::set<uint8_t> reds;
    for (size_t i = 0; i < frame.pixels.size(); i += 4) reds.insert(frame.pixels[i]);
    EXPECT_GE(reds.size(), 4u);
    EXPECT_EQ(renderer->Samples(), 4);
}

TEST_F(RendererTest, PassesAreTimedWhenAskedAndTheMinimalFrameLeavesTheRendererAsItWas) {
    TestScene scene(*renderer);
    renderer->Draw(scene.camera, scene.list, Screen());
    Image before = renderer->Capture(Screen());
    EXPECT_EQ(renderer->Stats().passMs.shadow, 0);  // not timed

    renderer->TimePasses(true);
    renderer->BeginFrame();
    renderer->Draw(scene.camera, scene.list, Screen());
    renderer->ResolveFrame();
    renderer->TimePasses(false);
    const PassTimes& passes = renderer->Stats().passMs;
    EXPECT_GT(passes.shadow, 0);
    EXPECT_GT(passes.opaque, 0);
    EXPECT_GT(passes.resolve, 0);

    {
        MinimalFrame minimal(*renderer);
        MinimalFrame::Times times = minimal.Draw(5000, Size(), true);
        EXPECT_GT(times.shadow, 0);
        EXPECT_GT(times.lit, 0);
        EXPECT_GE(times.total, times.shadow + times.lit + times.resolve);
        // It drew a lit screen: the haze over the sun-lit white grid.
        Image floor = renderer->Capture(Screen());
        EXPECT_GT(Brightness(floor.At(270, 480)), 0.5f);
    }

    renderer->BeginFrame();
    renderer->Draw(scene.camera, scene.list, Screen());
    Image after = renderer->Capture(Screen());
    EXPECT_EQ(after.pixels, before.pixels);
}

TEST_F(RendererTest, ACasterWhoseShadowCannotReachTheViewIsNotDrawnIntoTheShadowMap) {
    TestScene scene(*renderer);
    renderer->Draw(scene.camera, scene.list, Screen());
    Image alone = renderer->Capture(Screen());
    int casters = renderer->Stats().shadowTriangles;
    // A tall box inside the light's box but out of view, whose shadow falls on ground out of view: behind the
    // camera, or off to the side, where only the view's part below the ground (where nothing is drawn) lies
    // along the light.
    scene.list.items.push_back({&scene.box, scene.lit.get(), Mat4(1)});
    for (Vec3 at : {Vec3(0, 3, -24), Vec3(-20, 3, 10)}) {
        scene.list.items.back().transform = Math::TRS(at, Quat(1, 0, 0, 0), Vec3(2, 6, 2));
        renderer->BeginFrame();
        renderer->Draw(scene.camera, scene.list, Screen());
        EXPECT_EQ(renderer->Stats().shadowTriangles, casters) << at.x << ", " << at.z;
        EXPECT_EQ(renderer->Capture(Screen()).pixels, alone.pixels) << at.x << ", " << at.z;
    }
    // The same box beside the tower shades the ground in view, so it is drawn.
    scene.list.items.back().transform = Math::TRS({-4, 3, 2}, Quat(1, 0, 0, 0), Vec3(2, 6, 2));
    renderer->BeginFrame();
    renderer->Draw(scene.camera, scene.list, Screen());
    EXPECT_EQ(renderer->Stats().shadowTriangles, casters + 12);
}

// A combined mesh (a chunk of ground) spans far more than the view; each of its sub-meshes is drawn, and throws its
// shadow, only where its own box can show.
TEST_F(RendererTest, ASubMeshOutOfViewIsNeitherDrawnNorCastThoughItsMeshIsInView) {
    TestScene scene(*renderer);
    renderer->Draw(scene.camera, scene.list, Screen());
    const FrameStats before = renderer->Stats();
    Image alone = renderer->Capture(Screen());
    // A box beside the tower, whose shadow falls in view, and one behind the camera whose shadow cannot, joined
    // into one mesh of two sub-meshes whose box takes in the view.
    std::vector<CombineInstance> parts{{&scene.box, Math::TRS({-4, 3, 2}, Quat(1, 0, 0, 0), Vec3(2, 6, 2)), {0}},
                                       {&scene.box, Math::TRS({0, 3, -24}, Quat(1, 0, 0, 0), Vec3(2, 6, 2)), {1}}};
    Mesh joined = Combine(parts).mesh;
    ASSERT_EQ(joined.SubMeshCount(), 2);
    for (int part : {0, 1}) scene.list.items.push_back({&joined, scene.lit.get(), Mat4(1), part});
    renderer->BeginFrame();
    renderer->Draw(scene.camera, scene.list, Screen());
    const FrameStats& stats = renderer->Stats();
    EXPECT_EQ(stats.culled, before.culled + 1);
    EXPECT_EQ(stats.triangles, before.triangles + 12);
    EXPECT_EQ(stats.shadowTriangles, before.shadowTriangles + 12);
    // The same picture as the box in view drawn as a mesh of its own.
    Image joinedPicture = renderer->Capture(Screen());
    scene.list.items.resize(scene.list.items.size() - 2);
    scene.list.items.push_back({&scene.box, scene.lit.get(), parts[0].transform});
    renderer->BeginFrame();
    renderer->Draw(scene.camera, scene.list, Screen());
    EXPECT_EQ(renderer->Capture(Screen()).pixels, joinedPicture.pixels);
    EXPECT_NE(joinedPicture.pixels, alone.pixels);
}

TEST_F(RendererTest, AMissingOrBrokenShaderIsLoggedAndGivesNoMaterial) {
    ExpectLoggedError("no shader \"Missing\"");
    EXPECT_EQ(renderer->CreateMaterial("Missing"), nullptr);
    ExpectLoggedError("no shader \"../Shaders/Lit\"");
    EXPECT_EQ(renderer->CreateMaterial("../Shaders/Lit"), nullptr);
    std::string error;
    EXPECT_EQ(ShaderLibrary::Compile("void main() { nonsense; }", error), nullptr);
    EXPECT_NE(error.find("vertex"), std::string::npos);
}
