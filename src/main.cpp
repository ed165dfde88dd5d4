// dravik: reads the flags, opens the window and runs the frame loop. For now the loop draws a small lit scene.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <regex>

#include "Engine/Core/Clock.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Random.h"
#include "Engine/Platform/DataFolder.h"
#include "Engine/Platform/FrameLimiter.h"
#include "Engine/Platform/Signals.h"
#include "Engine/Platform/Window.h"
#include "Engine/Render/Renderer.h"

namespace {

struct Flags {
    std::optional<std::filesystem::path> dataDir;
    std::filesystem::path assets;
    Vec2i window{540, 960};
    bool debug = false;
    bool mapTest = false;
};

// The little scene the window shows until the game's shell takes over: a ground, some boxes, a puff, a line.
struct DemoScene {
    Mesh ground = Mesh::Plane(400, 40, Color::Bytes(173, 92, 12));
    Mesh box = Mesh::Box(Vec3(1));
    std::shared_ptr<Material> groundMaterial, litMaterial;
    ParticleBuffer puff;
    Random random{7};
    float time = 0;

    bool Create(Renderer& renderer) {
        groundMaterial = renderer.CreateMaterial("Ground");
        litMaterial = renderer.CreateMaterial("Lit");
        puff.settings.startColor = {0.85f, 0.75f, 0.6f, 0.7f};
        puff.settings.endColor = {0.85f, 0.75f, 0.6f, 0};
        return groundMaterial && litMaterial;
    }

    void Update(float deltaTime) {
        time += deltaTime;
        if (int(time * 20) != int((time - deltaTime) * 20)) puff.Emit(2, Vec3(2.5f, 0.3f, -1.5f), random);
        puff.Update(deltaTime);
    }

    void Fill(DrawList& list) {
        list.Clear();
        list.items.push_back({&ground, groundMaterial.get(), Mat4(1), 0, std::nullopt, false});
        struct Placed {
            Vec3 position, size;
            float yaw;
            Color color;
        };
        const Placed boxes[] = {
            {{0, 0.7f, 0}, {2.2f, 1.2f, 3.4f}, time * 20, {0.93f, 0.93f, 0.9f, 1}},
            {{0, 1.5f, 0.3f}, {1.4f, 0.6f, 1.6f}, time * 20, {0.1f, 0.62f, 0.62f, 1}},
            {{-6, 1.5f, 5}, {2, 3, 2}, 15, {0.55f, 0.56f, 0.6f, 1}},
            {{5, 0.6f, 6}, {1.2f, 1.2f, 1.2f}, 40, {0.85f, 0.35f, 0.2f, 1}},
            {{-3, 0.5f, -4}, {1, 1, 1}, 10, {0.3f, 0.7f, 0.35f, 1}},
            {{7, 2, -2}, {1.5f, 4, 1.5f}, 0, {0.8f, 0.75f, 0.3f, 1}},
        };
        for (const Placed& b : boxes)
            list.items.push_back(
                {&box, litMaterial.get(), Math::TRS(b.position, Math::Euler(0, b.yaw, 0), b.size), 0, b.color, true});
        list.lines.push_back({{0, 2, 0.3f}, {7, 3.5f, -2}, 0.12f, {0.4f, 1, 0.9f, 1}, {0.4f, 1, 0.9f, 0.2f}});
        list.particles.push_back({&puff, nullptr});
    }
};

int Run(const Flags& flags) {
    Signals::InstallQuitHandlers();
    std::string error;
    std::filesystem::path dataFolder = DataFolder::Resolve(flags.dataDir);
    auto lock = DataFolderLock::Acquire(dataFolder, error);
    if (!lock) {
        std::fprintf(stderr, "dravik: %s\n", error.c_str());
        return 1;
    }
    std::filesystem::path shaders = flags.assets / "Shaders";
    if (!std::filesystem::is_directory(shaders)) {
        std::fprintf(stderr, "dravik: no assets in %s (give the folder with --assets)\n", flags.assets.c_str());
        return 1;
    }
    auto window = Window::Open({"Dravik", flags.window}, error);
    if (!window) {
        std::fprintf(stderr, "dravik: %s\n", error.c_str());
        return 1;
    }
    int status = 0;
    {
        Renderer renderer({shaders});
        DemoScene scene;
        if (!renderer.Ready() || !scene.Create(renderer)) {
            std::fprintf(stderr, "dravik: the shaders in %s do not build\n", shaders.c_str());
            return 1;
        }
        Camera camera;
        camera.position = {0, 24, -22};
        camera.rotation = Math::LookRotation(glm::normalize(Vec3(0, 0, 3) - camera.position));
        camera.fieldOfView = 45;
        camera.background = renderer.lighting.fogColor;
        DrawList list;
        FrameLimiter limiter(60);
        std::vector<PlatformEvent> events;
        double last = Clock::MonotonicSeconds();
        while (!window->CloseRequested()) {
            events.clear();
            window->PollEvents(events);
            double now = Clock::MonotonicSeconds();
            float deltaTime = float(std::min(0.1, now - last));
            last = now;
            if (window->Paused()) {
                limiter.Wait();  // minimised: nothing to draw, and no reason to spin
                continue;
            }
            scene.Update(deltaTime);
            scene.Fill(list);
            renderer.BeginFrame();
            renderer.Draw(camera, list, DrawTarget::Screen(window->DrawableSize()));
            window->Present();
            limiter.Wait();
        }
    }
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app("Dravik");
    Flags flags;
    std::string windowSize;
    std::filesystem::path exe = std::filesystem::path(argv[0]).parent_path();
    flags.assets = exe.parent_path() / "assets";
    app.add_option("--data-dir", flags.dataDir, "where saves and settings live (default: the user's data folder)");
    app.add_option("--assets", flags.assets, "the baked assets folder");
    app.add_option("--window", windowSize, "window size as WxH (default 540x960)");
    app.add_flag("--debug", flags.debug, "show the debug tools");
    app.add_flag("--map-test", flags.mapTest, "start on the map test");
    app.set_version_flag("--version", "Dravik 0.1.0");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        if (e.get_exit_code() == 0) return app.exit(e);
        std::fprintf(stderr, "dravik: %s (try --help)\n", e.what());
        return 2;
    }
    if (!windowSize.empty()) {
        std::smatch match;
        if (!std::regex_match(windowSize, match, std::regex(R"((\d{2,5})x(\d{2,5}))"))) {
            std::fprintf(stderr, "dravik: --window wants WxH, such as 540x960\n");
            return 2;
        }
        flags.window = {std::stoi(match[1]), std::stoi(match[2])};
    }
    return Run(flags);
}
