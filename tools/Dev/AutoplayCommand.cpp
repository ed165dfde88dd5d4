// dravik-dev autoplay: plays the shipped game from nothing on the virtual clock, as a player would, by the stick and
// taps (see AutoplayPlayer.h), drawing only the frames it saves as pictures. It prints one JSON line per milestone
// ({"minute", "event", "level"}, see AutoplayMilestones.h) and ends with status 0 at the end of the game or of the
// minutes asked for. It fails (status 1) when an error is logged, a step fails, no milestone comes for 20 game
// minutes, or nothing changes at all (no move, no resource, no window) for 5. Run again on the same data folder, it
// goes on from the save, and its minutes, and the time since its last milestone, go on from those of the folder.
#include <CLI/CLI.hpp>
#include <fmt/format.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <iostream>
#include <sstream>

#include "App/Shell/AppExit.h"
#include "App/Shell/AppLaunch.h"
#include "App/Shell/TheApp.h"
#include "Dev/AutoplayMilestones.h"
#include "Dev/AutoplayPlayer.h"
#include "Dev/Command.h"
#include "Dev/HeadlessEngine.h"
#include "Dev/ScriptDriver.h"
#include "Engine/Assets/AssetPaths.h"
#include "Engine/Core/Clock.h"
#include "Engine/Platform/DataFolder.h"
#include "Engine/Render/Image.h"
#include "Engine/Runtime/Engine.h"
#include "Engine/Storage/Storage.h"
#include "Engine/Ui/UiQuery.h"

namespace {

namespace fs = std::filesystem;

struct AutoplayArguments {
    float minutes = 600;
    uint64_t seed = 1;
    std::string dataDir;
    std::string shots;
    std::string assets = AssetPaths::DefaultRoot().string();
    bool trace = false;
};

// Game minutes without a milestone, and without any change at all, that count as stuck.
constexpr double MilestoneTimeout = 20;
constexpr double ChangeTimeout = 5;
// Where the data folder keeps the minutes it has been played and the minute of its last milestone.
constexpr const char* PlayedFile = "AutoplayMinutes.txt";

// The minutes the folder has been played and the minute of its last milestone (the played minutes when the file
// names none): the stuck check goes on across a restart.
struct Played {
    double minutes = 0;
    double lastMilestone = 0;
};

Played ReadPlayed(const fs::path& folder) {
    auto text = Storage::ReadText(folder / PlayedFile);
    if (!text.Ok()) return {};
    std::istringstream in(*text);
    Played played;
    if (!(in >> played.minutes) || !std::isfinite(played.minutes) || played.minutes < 0) return {};
    if (!(in >> played.lastMilestone) || !std::isfinite(played.lastMilestone) || played.lastMilestone > played.minutes)
        played.lastMilestone = played.minutes;
    return played;
}

// Everything a player could notice changing: where the vehicle is, what it holds, the open window and the level.
std::string Fingerprint() {
    auto state = AppLaunch::State();
    if (state.contains("position")) {
        auto& p = state["position"];
        p = {std::round(p[0].get<double>() / 2), std::round(p[1].get<double>() / 2)};
    }
    return state.dump();
}

std::string ShotName(double minute, const std::string& event) {
    std::string name = fmt::format("{:07.2f}-{}", minute, event);
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '.') c = '_';
    return name + ".png";
}

// Plays on the started application until the end, the minutes or a fault; the fault, empty when none.
std::string Play(const AutoplayArguments& args, const fs::path& folder) {
    std::ostringstream unused;
    ScriptDriver driver(DriveHooks{AppLaunch::Ready, AppLaunch::State, UiQuery::Locate, UiQuery::Describe}, unused);
    AutoplayPlayer player(driver);
    AutoplayMilestones milestones;

    Played before = ReadPlayed(folder);
    double played = before.minutes, lastMilestone = before.lastMilestone;
    // The virtual clock moves by exactly one frame's time a frame.
    double start = Clock::MonotonicSeconds();
    auto minute = [&] { return played + (Clock::MonotonicSeconds() - start) / 60.0; };
    auto print = [&](const std::string& event, int level) {
        nlohmann::ordered_json line = {
            {"minute", std::round(minute() * 100) / 100}, {"event", event}, {"level", level}};
        std::cout << line.dump() << std::endl;
        Storage::WriteText(folder / PlayedFile, fmt::format("{:.4f}\n{:.4f}\n", minute(), lastMilestone));
        if (args.shots.empty()) return;
        fs::create_directories(args.shots);
        std::string file = (fs::path(args.shots) / ShotName(minute(), event)).string();
        Engine::CaptureNextFrame([file](const Image& frame) { Storage::Write(file, frame.EncodePng()); });
        driver.Frames(1);
    };

    std::string fault, error;
    if (!driver.Step("ready", error)) fault = error;
    double lastChange = minute(), nextTrace = 0;
    std::string lastFingerprint;
    while (fault.empty() && minute() < played + args.minutes && !Engine::QuitRequested()) {
        if (!player.Decide(error)) fault = error;
        if (!driver.LoggedErrors().empty()) fault = "an error was logged: " + driver.LoggedErrors().front();
        for (const std::string& note : player.TakeNotes())
            if (args.trace) fmt::print(stderr, "{:.2f} {}\n", minute(), note);
        if (args.trace && minute() >= nextTrace) {
            nextTrace = minute() + 1.0 / 6;
            fmt::print(stderr, "{:.2f} {}: {}\n", minute(), player.Doing(), AppLaunch::State().dump());
        }
        for (const AutoplayMilestone& reached : milestones.Look()) {
            lastMilestone = minute();
            print(reached.event, reached.level);
        }
        if (milestones.Ended()) return fault;
        if (std::string now = Fingerprint(); now != lastFingerprint) lastFingerprint = now, lastChange = minute();
        if (fault.empty() && minute() - lastMilestone > MilestoneTimeout)
            fault = fmt::format("stuck: no milestone for {:.0f} minutes while {}", MilestoneTimeout, player.Doing());
        if (fault.empty() && minute() - lastChange > ChangeTimeout)
            fault = fmt::format("stuck: nothing changed for {:.0f} minutes while {}", ChangeTimeout, player.Doing());
    }
    auto state = AppLaunch::State();
    print(fault.empty() ? "stop" : "stuck", state.value("level", 0));
    if (!fault.empty()) fault = fmt::format("{} (at minute {:.1f}; state {})", fault, minute(), state.dump());
    return fault;
}

int Autoplay(const AutoplayArguments& args) {
    std::string error;
    fs::path fresh = fs::temp_directory_path() / fmt::format("dravik-autoplay-{}", getpid());
    auto given = std::optional<fs::path>(args.dataDir.empty() ? fresh : fs::path(args.dataDir));
    auto lock = AppLaunch::TakeDataFolder(given, error);
    if (!lock) {
        fmt::print(stderr, "autoplay: {}\n", error);
        return 1;
    }
    // Only the frames saved as pictures are drawn.
    if (!Engine::Start(HeadlessEngine::UndrawnPlay(args.assets, args.seed), error)) {
        fmt::print(stderr, "autoplay: {}\n", error);
        Engine::Shutdown();
        return 1;
    }
    AppExit::Reset();
    std::string fault =
        AppLaunch::LoadBootScene() ? Play(args, DataFolder::Resolve(given)) : "the boot scene is missing";
    Engine::RequestQuit();
    Engine::Shutdown();
    lock.reset();
    if (!fault.empty()) fmt::print(stderr, "autoplay: {}\n", fault);
    if (args.dataDir.empty() && fault.empty()) fs::remove_all(fresh);
    return fault.empty() ? 0 : 1;
}

DevCommand command("autoplay", "plays the game from nothing as a player would and prints its milestones",
                   [](CLI::App& app) {
                       auto args = std::make_shared<AutoplayArguments>();
                       app.add_option("--minutes", args->minutes, "how many game minutes to play at most");
                       app.add_option("--seed", args->seed, "the seed of the shared random generator");
                       app.add_option("--data-dir", args->dataDir,
                                      "where saves are kept (a fresh folder by default); play goes on from its save");
                       app.add_option("--shots", args->shots, "a folder for a picture at every milestone");
                       app.add_option("--assets", args->assets, "the baked asset folder");
                       app.add_flag("--trace", args->trace, "prints what the player does every 10 game seconds");
                       return [args] { return Autoplay(*args); };
                   });

}  // namespace
