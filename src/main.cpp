/*
 * Reads the command line and takes one of three ways: print the version, open the map-generation
 * harness, or run the game. The options are checked first, so a bad one ends with status 2 before
 * the engine or the data folder is touched. The harness branches off before the data folder is
 * taken. Both engine ways call Engine::Shutdown before they return, even when Engine::Start has
 * failed.
 */
#include <CLI/CLI.hpp>

#include <cstdio>
#include <optional>
#include <regex>

#include "App/AppVersion.h"
#include "App/Shell/AppExit.h"
#include "App/Shell/AppLaunch.h"
#include "App/Shell/TheApp.h"
#include "Engine/Assets/AssetPaths.h"
#include "Engine/Assets/SceneLoader.h"
#include "Engine/Core/Log.h"
#include "Engine/Runtime/Engine.h"

namespace {

constexpr const char* MapTestSceneAddress = "Scenes/MapTest";

// "540x960" to a size; none for anything else.
std::optional<Vec2i> ParseSize(const std::string& text) {
    // The pattern has to cover the whole text. Two to five digits a side keep std::stoi in range:
    // "99999x10" gives 99999 by 10, while "5x960" and "540X960" give none.
    std::smatch match;
    if (!std::regex_match(text, match, std::regex(R"((\d{2,5})x(\d{2,5}))"))) return std::nullopt;
    return Vec2i{std::stoi(match[1]), std::stoi(match[2])};
}

// The developer's map-generation harness: the world of a typed seed, painted, without the game or its saves.
int RunMapTest(const std::string& assets, Vec2i size) {
    EngineOptions options;
    options.assets = assets;
    options.windowSize = size;
    std::string error;
    if (!Engine::Start(options, error)) {
        fmt::print(stderr, "dravik: {}\n", error);
        Engine::Shutdown();
        return 1;
    }
    int status = 1;
    if (SceneLoader::Load(MapTestSceneAddress)) {
        Engine::Run();
        status = 0;
    }
    Engine::Shutdown();
    return status;
}

}  // namespace

int main(int argc, char** argv) try {
    CLI::App app{"Dravik: steer a mining vehicle across a planet that wraps around"};
    std::string dataDir, assets = AssetPaths::DefaultRoot().string(), window = "540x960";
    bool version = false, mapTest = false, debug = false;
    app.add_option("--data-dir", dataDir, "where saves are kept (default: the user's data folder)");
    app.add_option("--assets", assets, "the baked asset folder");
    app.add_option("--window", window, "the window size, as WIDTHxHEIGHT");
    app.add_flag("--debug", debug, "adds the developer's debug console");
    app.add_flag("--map-test", mapTest, "opens the map-generation harness instead of the game");
    app.add_flag("--version", version, "prints the version and exits");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // CLI11 throws for a help request too, with exit code 0; app.exit then prints the help and
        // returns that code.
        if (e.get_exit_code() == 0) return app.exit(e);  // --help
        fmt::print(stderr, "dravik: {} (try --help)\n", e.what());
        return 2;
    }

    if (version) {
        fmt::print("Dravik {}\n", AppVersion);
        return 0;
    }
    auto size = ParseSize(window);
    if (!size) {
        fmt::print(stderr, "dravik: --window takes WIDTHxHEIGHT, such as 540x960\n");
        return 2;
    }
    std::string error;
    if (mapTest) return RunMapTest(assets, *size);
    TheApp::SetDebugFeatures(debug);
    // Kept in a local of main so that it is held past Engine::Shutdown. An empty --data-dir counts
    // as not given.
    auto lock = AppLaunch::TakeDataFolder(
        dataDir.empty() ? std::nullopt : std::optional<std::filesystem::path>(dataDir), error);
    if (!lock) {
        fmt::print(stderr, "dravik: {}\n", error);
        return 1;
    }

    EngineOptions options;
    options.assets = assets;
    options.windowSize = *size;
    if (!Engine::Start(options, error)) {
        fmt::print(stderr, "dravik: {}\n", error);
        Engine::Shutdown();
        return 1;
    }
    // Stays 1 when the boot scene does not load, since Run and the exit status are then skipped.
    int status = 1;
    if (AppLaunch::LoadBootScene()) {
        Engine::Run();
        status = AppExit::Status();
    }
    Engine::Shutdown();
    return status;
} catch (const std::exception& failure) {
    // By the time this runs, main's locals are destroyed, the data folder's lock among them.
    std::fprintf(stderr, "dravik: %s\n", failure.what());
    return 1;
}
