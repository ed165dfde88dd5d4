/*
 * Starts the engine with neither window nor sound for developer commands, and saves its frames as
 * pictures. Start brings the engine up itself, while UndrawnPlay only fills in options for the
 * caller to start with. SaveFrame works on the one running engine, so a start must come first, and
 * shutting down after a successful one is left to the caller.
 */
#include "Dev/HeadlessEngine.h"

#include <fmt/format.h>

#include <cstdio>
#include <limits>

#include "Engine/Render/Image.h"
#include "Engine/Runtime/Engine.h"
#include "Engine/Storage/Storage.h"

namespace HeadlessEngine {

std::optional<int> Start(std::string_view command, const std::string& assets, const std::string& window) {
    int width = 540, height = 960;
    if (std::sscanf(window.c_str(), "%dx%d", &width, &height) != 2) {
        fmt::print(stderr, "{}: --window takes WIDTHxHEIGHT\n", command);
        return 2;
    }
    EngineOptions options;
    options.assets = assets;
    options.windowSize = {width, height};
    options.headless = true;
    options.silent = true;
    std::string error;
    if (!Engine::Start(options, error)) {
        fmt::print(stderr, "{}: {}\n", command, error);
        Engine::Shutdown();
        return 1;
    }
    return std::nullopt;
}

EngineOptions UndrawnPlay(const std::string& assets, uint64_t seed) {
    EngineOptions options;
    options.assets = assets;
    options.windowSize = {540, 960};
    options.headless = true;
    options.silent = true;
    options.seed = seed;
    options.virtualUtcTicks = 638'700'000'000'000'000;
    options.drawEvery = std::numeric_limits<int>::max();
    return options;
}

bool SaveFrame(const std::string& file) {
    bool saved = false;
    // The callback holds references to locals, so it must run within the RunFrame below. If no
    // frame reaches it, the result stays false.
    Engine::CaptureNextFrame(
        [&saved, &file](const Image& frame) { saved = Storage::Write(file, frame.EncodePng()).Ok(); });
    Engine::RunFrame();
    return saved;
}

}  // namespace HeadlessEngine
