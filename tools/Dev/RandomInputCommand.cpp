// dravik-dev random-input: game time of random taps, drags, keys, typing and stick moves into a late-game save,
// through the real input path. The save is made first with the developer cheats; then the application starts again
// without them and the input begins. After every minute of it the windows and conversations are left by their Close
// or OK buttons, the back key or a tap beside them, and then no window, pause or covered HUD may remain. A logged
// error, a failed step or a crash ends the run; one JSON line sums it up, and the exit status is non-zero when anything
// was found. The game runs on the virtual clock and draws one frame in --draw-every (the taps find their buttons by
// layout, not by pixels), so that an hour of game time is feasible also in a sanitised build.
#include <CLI/CLI.hpp>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <iostream>
#include <sstream>

#include "App/Shell/AppExit.h"
#include "App/Shell/AppLaunch.h"
#include "App/Shell/TheApp.h"
#include "Dev/Command.h"
#include "Dev/ScriptDriver.h"
#include "Engine/Assets/AssetPaths.h"
#include "Engine/Core/Clock.h"
#include "Engine/Core/Random.h"
#include "Engine/Runtime/Engine.h"
#include "Engine/Scene/Time.h"
#include "Engine/Ui/UiQuery.h"
#include "GameCore/DialogueMode.h"
#include "GameCore/GameplayPause.h"

namespace {

namespace fs = std::filesystem;

struct RandomInputArguments {
    float hours = 1;
    float checkEverySeconds = 60;  // game seconds between two checks that every window can be left
    uint64_t seed = 1;
    int drawEvery = 30;
    std::string dataDir;
    std::string assets = AssetPaths::DefaultRoot().string();
};

// A small window: the frames that are drawn stay cheap.
constexpr int Width = 180, Height = 320;
// The virtual clock's time at the first start; each later start begins where the one before it ended.
constexpr int64_t StartUtcTicks = 638'700'000'000'000'000;
// Closing steps in a row that may leave nothing before a window counts as one that cannot be left, and the most in
// all.
constexpr int MostFailedLeaveAttempts = 12;
constexpr int MostLeaveAttempts = 200;
// A tap in the top left corner, on the backdrop of a window that leaves it room.
constexpr const char* BackdropTap = "tap 2 2\nwait 0.7\n";
// A HUD button that any open window covers, and that nothing else hides in play.
constexpr std::string_view HudProbe = "Modules";
// Keys that the game or its windows read, and a few that nothing should.
const std::vector<std::string> Keys{"Escape", "Return", "Space", "Backspace", "Tab",   "W", "A", "S",
                                    "D",      "Up",     "Down",  "Left",      "Right", "M", "1"};
// Makes the late-game save: a simulated progression and plenty of every resource.
constexpr std::string_view LateGameScript =
    "ready\ntap Open\ntap CheatsTab\ntap Simulate\ntap Add10K\ntap Add10K\ntap Close\nwait 2\n";

// The application started on the data folder, with the driver that plays it; stops it as closing the window does.
class Session {
public:
    Session(const RandomInputArguments& args, bool debug, int64_t& utcTicks, std::string& error) : utcTicks(utcTicks) {
        lock = AppLaunch::TakeDataFolder(fs::path(args.dataDir), error);
        if (!lock) return;
        EngineOptions options;
        options.assets = args.assets;
        options.windowSize = {Width, Height};
        options.headless = true;
        options.silent = true;
        options.seed = args.seed;
        options.virtualUtcTicks = utcTicks;
        options.drawEvery = std::max(1, args.drawEvery);
        started = Engine::Start(options, error);
        if (!started) return;
        AppExit::Reset();
        TheApp::SetDebugFeatures(debug);
        if (!AppLaunch::LoadBootScene()) {
            error = "the boot scene is missing";
            return;
        }
        driver.emplace(DriveHooks{AppLaunch::Ready, AppLaunch::State, UiQuery::Locate, UiQuery::Describe}, out);
    }
    ~Session() {
        driver.reset();
        if (started) {
            utcTicks = Clock::UtcTicks() + Clock::TicksPerSecond;
            Engine::RequestQuit();
            Engine::Shutdown();
        }
        TheApp::SetDebugFeatures(false);
    }

    // Runs one step; false with the reason when it fails or an error is logged.
    bool Step(const std::string& line, std::string& error) {
        if (!driver->Step(line, error)) return error = fmt::format("{}: {}", line, error), false;
        if (!driver->LoggedErrors().empty())
            return error = fmt::format("after \"{}\" an error was logged: {}", line, driver->LoggedErrors().front()),
                   false;
        return true;
    }
    bool Steps(std::string_view script, std::string& error) {
        std::istringstream lines{std::string(script)};
        for (std::string line; std::getline(lines, line);)
            if (!Step(line, error)) return false;
        return true;
    }
    // The top window's name; empty when none is open.
    std::string Window() {
        auto state = AppLaunch::State();
        return state["window"].is_string() ? state["window"].get<std::string>() : std::string();
    }
    // What the player holds, by resource.
    nlohmann::ordered_json Inventory() { return AppLaunch::State()["inventory"]; }
    bool Ok() const { return driver.has_value(); }

private:
    std::optional<DataFolderLock> lock;
    int64_t& utcTicks;
    bool started = false;
    std::ostringstream out;
    std::optional<ScriptDriver> driver;
};

// One random step and the game seconds it runs.
std::pair<std::string, float> RandomStep(Random& random) {
    auto x = [&] { return random.Range(0, Width); };
    auto y = [&] { return random.Range(0, Height); };
    int kind = random.Range(0, 100);
    if (kind < 55) return {fmt::format("tap {} {}", x(), y()), 2 / ScriptDriver::FramesPerSecond};
    if (kind < 65) return {fmt::format("drag {} {} {} {}", x(), y(), x(), y()), 12 / ScriptDriver::FramesPerSecond};
    if (kind < 80) return {"key " + Keys[random.NextUInt() % Keys.size()], 2 / ScriptDriver::FramesPerSecond};
    if (kind < 83) {
        static const std::string Pieces[] = {"a", "Z", "7", " ", "-", "\xD0\x96", "\xE2\x82\xAC", "<b>", "{0}", "%s"};
        std::string text;
        for (int i = random.Range(1, 12); i > 0; --i) text += Pieces[random.NextUInt() % std::size(Pieces)];
        return {"type " + text, 1 / ScriptDriver::FramesPerSecond};
    }
    if (kind < 93)
        return {fmt::format("stick {:.2f} {:.2f}", random.Range(-1.0f, 1.0f), random.Range(-1.0f, 1.0f)),
                1 / ScriptDriver::FramesPerSecond};
    float seconds = std::round(random.Range(0.1f, 2.0f) * 10) / 10;
    return {fmt::format("wait {:.1f}", seconds), seconds};
}

// Leaves every window by its Close or OK button, the back key or a tap beside it; then nothing may pause the game or
// cover the HUD. The fault, if any.
std::optional<std::string> LeaveWindows(Session& session, int& windowsLeft) {
    std::string error;
    if (!session.Steps("stick 0 0\nwait 0.5\n", error)) return error;
    // A view that is no modal window but pauses play, such as the journal, or holds the dialogue mode, such as a
    // conversation, is left the same way.
    auto held = [] { return GameplayPause::IsPaused() || DialogueMode::Active(); };
    int failed = 0;
    for (int attempt = 0; attempt < MostLeaveAttempts && failed < MostFailedLeaveAttempts; ++attempt) {
        std::string window = session.Window();
        bool heldWithoutWindow = window.empty() && held();
        if (window.empty() && !heldWithoutWindow) break;
        // A window's Close button; one without it may close on its OK button (which may also do nothing, as for
        // a purchase that cannot be paid), on the back key or, as a confirmation does, on a tap on its backdrop:
        // they are tried in turn.
        std::string why;
        bool closable = UiQuery::Locate("Close", why).has_value();
        bool confirmable = UiQuery::Locate("Ok", why).has_value();
        int way = confirmable ? failed % 3 : 1 + failed % 2;
        const char* leave = closable   ? "tap Close\nwait 0.7\n"
                            : way == 0 ? "tap Ok\nwait 0.7\n"
                            : way == 1 ? "key Escape\nwait 0.7\n"
                                       : BackdropTap;
        nlohmann::ordered_json holding = session.Inventory();
        if (!session.Steps(leave, error)) return error;
        // A window that shows itself again, as the reward popup does for each queued reward, was left when the step
        // changed what the player holds.
        if (heldWithoutWindow ? !held() : session.Window() != window || session.Inventory() != holding) {
            ++windowsLeft;
            failed = 0;
        } else {
            ++failed;
        }
    }
    if (std::string window = session.Window(); !window.empty())
        return fmt::format("the window {} cannot be left by a Close or OK button, the back key or a tap beside it",
                           window);
    if (DialogueMode::Active())
        return std::string("the conversation cannot be left by a Close or OK button, the back key or a tap beside it");
    if (!session.Steps("wait 1\n", error)) return error;
    if (GameplayPause::IsPaused() || Time::Scale() <= 0)
        return fmt::format("no window is open, but play stays paused (time scale {})", Time::Scale());
    std::string why;
    if (!UiQuery::Locate(HudProbe, why)) {
        std::vector<std::string> buttons, texts;
        UiQuery::Describe(buttons, texts);
        return fmt::format("no window is open, but the HUD cannot be tapped: {}; state {}; buttons {}; texts {}", why,
                           AppLaunch::State().dump(), nlohmann::json(buttons).dump(), nlohmann::json(texts).dump());
    }
    return std::nullopt;
}

int RandomInput(RandomInputArguments args) {
    fs::path work = fs::temp_directory_path() / fmt::format("dravik-random-input-{}", getpid());
    bool ownFolder = args.dataDir.empty();
    if (ownFolder) args.dataDir = (work / "data").string();
    std::string error;
    int64_t utcTicks = StartUtcTicks;
    {
        Session setup(args, true, utcTicks, error);
        if (!setup.Ok() || !setup.Steps(LateGameScript, error)) {
            fmt::print(stderr, "random-input: the late-game save failed: {}\n", error);
            return 1;
        }
    }

    Random random(args.seed);
    double gameSeconds = 0, nextCheck = args.checkEverySeconds, end = args.hours * 3600.0;
    int steps = 0, checks = 0, windowsLeft = 0, restarts = 0;
    std::optional<std::string> fault;
    while (!fault && gameSeconds < end) {
        Session session(args, false, utcTicks, error);
        if (!session.Ok() || !session.Step("ready", error)) {
            fault = "the start failed: " + error;
            break;
        }
        // A tap may quit the application, as a player may; it then starts again on the same save.
        while (!fault && gameSeconds < end && !Engine::QuitRequested()) {
            auto [line, seconds] = RandomStep(random);
            if (!session.Step(line, error)) fault = error;
            ++steps;
            gameSeconds += seconds;
            if (!fault && gameSeconds >= nextCheck && !Engine::QuitRequested()) {
                fault = LeaveWindows(session, windowsLeft);
                ++checks;
                nextCheck = gameSeconds + args.checkEverySeconds;
                // A long run shows how far it got, so that one stopped from outside still tells something.
                if (!fault)
                    fmt::print(stderr, "random-input: {} s of game time, {} steps, {} windows left, {} restarts\n",
                               std::lround(gameSeconds), steps, windowsLeft, restarts);
            }
        }
        if (Engine::QuitRequested()) ++restarts;
    }

    nlohmann::ordered_json summary = {{"gameSeconds", std::lround(gameSeconds)},
                                      {"steps", steps},
                                      {"checks", checks},
                                      {"windowsLeft", windowsLeft},
                                      {"restarts", restarts},
                                      {"fault", fault.value_or("")}};
    std::cout << summary.dump() << std::endl;
    if (fault) fmt::print(stderr, "random-input: {}\n", *fault);
    if (ownFolder && !fault) fs::remove_all(work);
    return fault ? 1 : 0;
}

DevCommand command("random-input", "plays random taps, drags and keys into a late-game save and checks the windows",
                   [](CLI::App& app) {
                       auto args = std::make_shared<RandomInputArguments>();
                       app.add_option("--hours", args->hours, "how much game time to play");
                       app.add_option("--check-every", args->checkEverySeconds,
                                      "game seconds between two checks that every window can be left");
                       app.add_option("--seed", args->seed, "the seed of the input");
                       app.add_option("--draw-every", args->drawEvery, "draws one frame in this many");
                       app.add_option("--data-dir", args->dataDir, "the data folder (a fresh one by default)");
                       app.add_option("--assets", args->assets, "the baked asset folder");
                       return [args] { return RandomInput(*args); };
                   });

}  // namespace
