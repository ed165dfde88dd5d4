#include "Dev/HeadlessEngine.h"

#include <fmt/format.h>

#include <cstdio>

#include "Engine/Runtime/Engine.h"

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

}  // namespace HeadlessEngine
