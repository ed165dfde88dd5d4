// dravik-dev drive SCRIPT: the real application on a virtual clock, driven by a script (- is standard input).
#include <CLI/CLI.hpp>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <iostream>
#include <regex>

#include "App/Shell/AppExit.h"
#include "App/Shell/AppLaunch.h"
#include "App/Shell/TheApp.h"
#include "Dev/Command.h"
#include "Dev/ScriptDriver.h"
#include "Engine/Assets/AssetPaths.h"
#include "Engine/Core/Clock.h"
#include "Engine/Platform/DataFolder.h"
#include "Engine/Runtime/Engine.h"
#include "Engine/Ui/UiQuery.h"

namespace {

// The defaults hold for every option left off the command line. An empty dataDir stands for no
// folder given, and Drive passes it on as nullopt, not as an empty path.
struct DriveArguments {
    std::string script;
    std::string dataDir;
    std::string assets = AssetPaths::DefaultRoot().string();
    std::string window = "540x960";
    bool debug = false;
    uint64_t seed = 1;
    int64_t utc = 638'700'000'000'000'000;  // a fixed start time, so that runs repeat
};

// Returns 2 for a bad window size or an unreadable script, 1 when the data folder, the engine, the
// boot scene or the script fails, and 0 otherwise. The arguments are checked first, so a mistyped
// call ends before the data folder is taken.
int Drive(const DriveArguments& args) {
    std::smatch match;
    // The whole text must match, and two to five digits a side keep std::stoi below from
    // overflowing: "540x960" gives 540 and 960, while "5x960" is refused.
    if (!std::regex_match(args.window, match, std::regex(R"((\d{2,5})x(\d{2,5}))"))) {
        fmt::print(stderr, "drive: --window takes WIDTHxHEIGHT\n");
        return 2;
    }
    std::ifstream file;
    std::istream* script = &std::cin;
    // The stream is declared outside this branch because the script pointer may refer to it until
    // the driver has run.
    if (args.script != "-") {
        file.open(args.script);
        if (!file) {
            fmt::print(stderr, "drive: cannot read {}\n", args.script);
            return 2;
        }
        script = &file;
    }
    std::string error;
    // Held in a local of the whole function, so it outlives the Engine::Shutdown calls below.
    auto lock = AppLaunch::TakeDataFolder(
        args.dataDir.empty() ? std::nullopt : std::optional<std::filesystem::path>(args.dataDir), error);
    if (!lock) {
        fmt::print(stderr, "drive: {}\n", error);
        return 1;
    }
    EngineOptions options;
    options.assets = args.assets;
    options.windowSize = {std::stoi(match[1]), std::stoi(match[2])};
    options.headless = true;
    options.silent = true;
    options.seed = args.seed;
    options.virtualUtcTicks = args.utc;
    if (!Engine::Start(options, error)) {
        fmt::print(stderr, "drive: {}\n", error);
        Engine::Shutdown();
        return 1;
    }
    // Set before the boot scene loads, so that the scene starts with the choice already made.
    TheApp::SetDebugFeatures(args.debug);
    // A failed load skips the script but still passes through the shutdown below, and gives status
    // 1.
    bool ok = AppLaunch::LoadBootScene();
    if (ok) {
        DriveHooks hooks;
        hooks.ready = AppLaunch::Ready;
        hooks.state = AppLaunch::State;
        hooks.locate = UiQuery::Locate;
        hooks.describeUi = UiQuery::Describe;
        hooks.elements = UiQuery::Elements;
        hooks.place = AppLaunch::PlaceDravik;
        hooks.placed = AppLaunch::DravikAreaLoaded;
        ScriptDriver driver(std::move(hooks), std::cout);
        ok = driver.Run(*script);
    }
    // The end of the script quits as closing the window does.
    Engine::RequestQuit();
    Engine::Shutdown();
    return ok ? 0 : 1;
}

DevCommand command("drive", "runs the application on a virtual clock from a script (- for standard input)",
                   [](CLI::App& app) {
                       // The options write into these fields when the command line is parsed,
                       // after this function has returned. The shared pointer, copied into the
                       // returned function, keeps them alive until Drive reads them.
                       auto args = std::make_shared<DriveArguments>();
                       app.footer(ScriptDriver::StepsHelp);
                       app.add_option("script", args->script, "the script file, or -")->required();
                       app.add_option("--data-dir", args->dataDir, "where saves are kept");
                       app.add_option("--assets", args->assets, "the baked asset folder");
                       app.add_option("--window", args->window, "the window size, as WIDTHxHEIGHT");
                       app.add_flag("--debug", args->debug, "starts with the developer tools");
                       app.add_option("--seed", args->seed, "the seed of the shared random generator");
                       app.add_option("--utc", args->utc, "the virtual clock's start, in UTC ticks");
                       return [args] { return Drive(*args); };
                   });

}  // namespace
