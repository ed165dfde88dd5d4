// dravik-dev bench: measures the shipped game in a release build and prints one JSON line a scenario.
//
//     start    launch to playable on the real clock, the splash's waits included, with where the time went (the
//              steps, and the frames' own simulation and drawing), and the world's generation alone
//     drive    a lap of the planet along the centre row, streaming chunks as play does
//     battle   every owned line at its top tier against a boss and forty enemies
//     windows  the world map, the market and a conversation with the first quest's giver held open, each opened by
//              its tap; the frames of the taps count among the windows', so that an opening's work shows
//
// The three play scenarios run on the virtual clock and draw every tenth frame at the window size; a frame's
// simulation is everything but drawing (chunk builds and saves included: the lap autosaves every 20 s of game
// time, and the profile saves as it changes; their writes run off the frame), given on the wall clock and in the game
// thread's own processor time, which leaves out the time the machine's other work took; its drawing lasts to the end
// of the GL work. Every drawn frame is followed by the minimal frame of its triangle count (`MinimalFrame`: the shadow
// pass, one lit pass over the screen and the resolve), so that drawing reads as a ratio to that floor, measured
// under the same load; on the frames that do not time their passes it is drawn twice, and the two differ only by the
// machine's noise. Every other drawn frame, the game's and the minimal one, waits for the GL at the end of
// each pass to time the passes apart; the means and percentiles come from the frames between, which do not wait.
// `--laps N` runs the memory check instead: N laps, the resident size after each. `--frames` also prints a line for
// every frame, before its scenario's line: its simulation and, for a drawn one, its drawing, its floor, its content
// and what it sent to the GPU. `--simulate-only` draws no play frame after the first, so that an instruction count of
// `--part play` (callgrind's, which the machine's other work does not move) is the simulation's. Each part runs in a
// child process of its own, so that the first starts cold and the clocks differ.
#include <CLI/CLI.hpp>
#include <fmt/format.h>
#include <nlohmann/json.hpp>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <limits>
#include <numeric>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "App/Features/AppFeatureProvider.h"
#include "App/Shell/AppLaunch.h"
#include "App/Shell/TheApp.h"
#include "App/Story/StoryQuestFeature.h"
#include "App/Story/StoryQuestView.h"
#include "Dev/Command.h"
#include "Dev/ScriptDriver.h"
#include "Dev/ShippedWorld.h"
#include "Engine/Assets/AssetPaths.h"
#include "Engine/Core/Clock.h"
#include "Engine/Core/Log.h"
#include "Engine/Platform/Window.h"
#include "Engine/Render/MinimalFrame.h"
#include "Engine/Render/Renderer.h"
#include "Engine/Runtime/Engine.h"
#include "Engine/Scene/Scene.h"
#include "Engine/Scene/SceneObject.h"
#include "Engine/Ui/UiQuery.h"
#include "Game/Chunks/ChunkView.h"
#include "Game/Common/EnemyRegistry.h"
#include "Game/Story/StorySite.h"
#include "Game/TheGame.h"
#include "Game/WorldGen/WorldConfigJsonLoader.h"
#include "Game/WorldGen/WorldPositionAnchor.h"
#include "GameCore/BalanceResources.h"
#include "GameCore/GameConfig.h"

namespace {

struct BenchArguments {
    std::string assets = AssetPaths::DefaultRoot().string();
    std::string window = "540x960";
    std::string part;  // empty: run every part in a child process
    std::string dataDir;
    int laps = 0;
    bool frames = false;        // a line for each frame as well
    bool simulateOnly = false;  // no drawing after the first frame, nor any minimal frame
};

constexpr float BenchFramesPerSecond = 30;
constexpr int DrawEvery = 10;
constexpr float LapSpeed = 24;  // metres a second of the benchmark's lap, above the vehicle's own top speed
constexpr int BattleEnemies = 40;
constexpr float BattleSeconds = 20;
constexpr float WindowSeconds = 5;
constexpr float LineSeconds = 1.5f;        // between two taps on the conversation's continue button
constexpr const char* Giver = "Mechanic";  // the giver of the first quest, at the main base
constexpr float GiverDistance = 2;         // metres from the giver's site, within talking reach

double ResidentMegabytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("VmRSS:")) return std::stod(line.substr(6)) / 1024;
    return 0;
}

// The processor time of every thread of this program: with the rasterizer's threads, the world's workers.
double ProcessCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1000 + static_cast<double>(now.tv_nsec) * 1e-6;
}

double Percentile(std::vector<double> values, double fraction) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    size_t index = static_cast<size_t>(std::ceil(fraction * static_cast<double>(values.size()))) - 1;
    return values[std::min(index, values.size() - 1)];
}

double Mean(const std::vector<double>& values) {
    return values.empty() ? 0 : std::accumulate(values.begin(), values.end(), 0.0) / static_cast<double>(values.size());
}

double Round(double value, int places) {
    double scale = std::pow(10.0, places);
    return std::round(value * scale) / scale;
}

// The mean of one member over a list of records.
template <typename Record>
double MeanOf(const std::vector<Record>& records, double Record::*member) {
    double sum = 0;
    for (const Record& record : records) sum += record.*member;
    return records.empty() ? 0 : sum / static_cast<double>(records.size());
}

// The vehicle's place in the world, which the lap moves; none before the play session.
WorldPositionAnchor* VehicleAnchor() {
    SceneObject* dravik = TheGame::instance()->Dravik();
    return dravik ? dravik->GetComponent<WorldPositionAnchor>() : nullptr;
}

// The 95th percentile over the mean of each value's ratio to the one of the same index below it.
double SpreadOfRatios(const std::vector<double>& values, const std::vector<double>& below) {
    std::vector<double> ratios;
    for (size_t i = 0; i < std::min(values.size(), below.size()); ++i)
        if (below[i] > 0) ratios.push_back(values[i] / below[i]);
    double mean = Mean(ratios);
    return mean > 0 ? Percentile(ratios, 0.95) / mean : 0;
}

// The frames of one scenario.
struct FrameSamples {
    MinimalFrame* minimal = nullptr;  // none: no floor is drawn (the memory laps)
    std::string printFrames;          // a scenario's name: each drawn frame is printed under it
    std::vector<double> simulateMs;
    std::vector<double> simulateCpuMs;
    std::vector<double> drawMs;     // frames drawn without waits between passes
    std::vector<double> minimalMs;  // the minimal frames after them
    std::vector<double> againMs;    // each of those drawn once more at once, the machine's own noise
    std::vector<PassTimes> passes;  // frames drawn with the passes timed apart
    std::vector<MinimalFrame::Times> minimalPasses;
    std::vector<double> triangles;
    std::vector<double> drawCalls;
    std::vector<double> shadowTriangles;

    // Runs frames, calling before each with its index; false when the application quit.
    bool Run(int frames, const std::function<void(int)>& beforeFrame = {}) {
        for (int i = 0; i < frames; ++i) {
            if (beforeFrame) beforeFrame(i);
            if (!Frame()) return false;
        }
        return true;
    }

    // Runs one frame and counts it; false when the application quit. Printed under its index in the scenario.
    bool Frame() {
        Renderer& renderer = Engine::GetRenderer();
        int index = static_cast<int>(simulateMs.size());
        bool timed = minimal && passes.size() < drawMs.size();
        renderer.TimePasses(timed);
        double cpuBefore = ProcessCpuMs();
        bool running = Engine::RunFrame();
        double frameCpuMs = ProcessCpuMs() - cpuBefore;
        renderer.TimePasses(false);
        if (!running) return false;
        const FrameTimings& frame = Engine::LastFrame();
        simulateMs.push_back(frame.simulateMs);
        simulateCpuMs.push_back(frame.simulateCpuMs);
        if (!frame.drawn) {
            if (!printFrames.empty()) PrintSimulation(index, frame);
            return true;
        }
        const FrameStats& stats = renderer.Stats();
        triangles.push_back(stats.triangles);
        drawCalls.push_back(stats.drawCalls);
        shadowTriangles.push_back(stats.shadowTriangles);
        if (timed)
            passes.push_back(stats.passMs);
        else
            drawMs.push_back(frame.drawMs);
        if (!minimal) return true;
        cpuBefore = ProcessCpuMs();
        MinimalFrame::Times floor = minimal->Draw(stats.triangles, Engine::GetWindow().DrawableSize(), timed);
        double floorCpuMs = ProcessCpuMs() - cpuBefore;
        double againTotal = 0;
        if (timed) {
            minimalPasses.push_back(floor);
        } else {
            minimalMs.push_back(floor.total);
            againTotal = minimal->Draw(stats.triangles, Engine::GetWindow().DrawableSize(), false).total;
            againMs.push_back(againTotal);
        }
        if (!printFrames.empty()) PrintFrame(index, frame, stats, floor, againTotal, timed, {frameCpuMs, floorCpuMs});
        return true;
    }

    // A frame that was not drawn: its simulation.
    void PrintSimulation(int index, const FrameTimings& frame) const;
    // One drawn frame: its simulation, its drawing and its floor's (or its passes', when timed; else the floor's
    // second drawing too, and the frame's ratio to its floor), its content and what it sent to the GPU.
    // With the processor time of all threads through the whole frame and through its floor, which the machine's
    // other work hardly moves.
    void PrintFrame(int index, const FrameTimings& frame, const FrameStats& stats, const MinimalFrame::Times& floor,
                    double againMs, bool timed, std::pair<double, double> cpuMs) const;

    nlohmann::ordered_json Line(const std::string& scenario) const {
        nlohmann::ordered_json line;
        line["scenario"] = scenario;
        line["frames"] = simulateMs.size();
        line["simMeanMs"] = Round(Mean(simulateMs), 3);
        line["simP99Ms"] = Round(Percentile(simulateMs, 0.99), 3);
        line["simMaxMs"] = Round(simulateMs.empty() ? 0 : *std::max_element(simulateMs.begin(), simulateMs.end()), 3);
        // The same frames in the game thread's own processor time: what is left once the machine's other work is not
        // counted, so that a slow frame reads as work or as waiting.
        line["simCpuP99Ms"] = Round(Percentile(simulateCpuMs, 0.99), 3);
        line["simCpuMaxMs"] =
            Round(simulateCpuMs.empty() ? 0 : *std::max_element(simulateCpuMs.begin(), simulateCpuMs.end()), 3);
        double drawMean = Mean(drawMs), floorMean = Mean(minimalMs);
        line["drawMeanMs"] = Round(drawMean, 3);
        line["drawP95Ms"] = Round(Percentile(drawMs, 0.95), 3);
        line["floorMeanMs"] = Round(floorMean, 3);
        line["floorRatio"] = Round(floorMean > 0 ? drawMean / floorMean : 0, 3);
        line["p95ToMean"] = Round(drawMean > 0 ? Percentile(drawMs, 0.95) / drawMean : 0, 3);
        // The same for the minimal frame, drawn at each frame's own triangle count: it spreads with the machine and
        // with the scenario's triangle counts (how far these spread follows), never with what the frame's pixels show.
        line["floorP95ToMean"] = Round(floorMean > 0 ? Percentile(minimalMs, 0.95) / floorMean : 0, 3);
        // The spread of what is drawn against what it costs: each frame's drawing over its own floor, P95 to the
        // mean of that ratio; a frame dearer than its floor for what it shows raises it, a frame that merely draws
        // more triangles does not. Beside it the same figure for the floor over its own second drawing at the same
        // count, which shows nothing different: the least the machine's noise leaves.
        line["ratioP95ToMean"] = Round(SpreadOfRatios(drawMs, minimalMs), 3);
        line["noiseP95ToMean"] = Round(SpreadOfRatios(minimalMs, againMs), 3);
        double trianglesMean = Mean(triangles);
        line["trianglesP95ToMean"] = Round(trianglesMean > 0 ? Percentile(triangles, 0.95) / trianglesMean : 0, 3);
        line["passMs"] = {{"prepare", Round(MeanOf(passes, &PassTimes::prepare), 2)},
                          {"shadow", Round(MeanOf(passes, &PassTimes::shadow), 2)},
                          {"opaque", Round(MeanOf(passes, &PassTimes::opaque), 2)},
                          {"transparent", Round(MeanOf(passes, &PassTimes::transparent), 2)},
                          {"interface", Round(MeanOf(passes, &PassTimes::interface), 2)},
                          {"resolve", Round(MeanOf(passes, &PassTimes::resolve), 2)}};
        line["floorPassMs"] = {{"shadow", Round(MeanOf(minimalPasses, &MinimalFrame::Times::shadow), 2)},
                               {"lit", Round(MeanOf(minimalPasses, &MinimalFrame::Times::lit), 2)},
                               {"resolve", Round(MeanOf(minimalPasses, &MinimalFrame::Times::resolve), 2)}};
        line["triangles"] = std::lround(Mean(triangles));
        line["drawCalls"] = std::lround(Mean(drawCalls));
        line["shadowTriangles"] = std::lround(Mean(shadowTriangles));
        line["rssMb"] = Round(ResidentMegabytes(), 1);
        return line;
    }
};

void Print(const nlohmann::ordered_json& line) { std::cout << line.dump() << '\n' << std::flush; }

void FrameSamples::PrintSimulation(int index, const FrameTimings& frame) const {
    Print({{"frame", index},
           {"scenario", printFrames},
           {"simMs", Round(frame.simulateMs, 3)},
           {"simCpuMs", Round(frame.simulateCpuMs, 3)}});
}

void FrameSamples::PrintFrame(int index, const FrameTimings& frame, const FrameStats& stats,
                              const MinimalFrame::Times& floor, double againMs, bool timed,
                              std::pair<double, double> cpuMs) const {
    nlohmann::ordered_json line{{"frame", index},
                                {"scenario", printFrames},
                                {"simMs", Round(frame.simulateMs, 3)},
                                {"simCpuMs", Round(frame.simulateCpuMs, 3)},
                                {"drawMs", Round(frame.drawMs, 3)},
                                {"floorMs", Round(floor.total, 3)},
                                {"frameCpuMs", Round(cpuMs.first, 3)},
                                {"floorCpuMs", Round(cpuMs.second, 3)},
                                {"timed", timed},
                                {"triangles", stats.triangles},
                                {"shadowTriangles", stats.shadowTriangles},
                                {"drawCalls", stats.drawCalls},
                                {"covered", stats.covered},
                                {"uploads", stats.uploads},
                                {"uploadKb", Round(double(stats.uploadBytes) / 1024, 1)}};
    if (WorldPositionAnchor* vehicle = TheGame::instance() ? VehicleAnchor() : nullptr) {
        Vec3 at = vehicle->LogicalPosition();
        line["at"] = {Round(at.x, 1), Round(at.z, 1)};  // where a drive script's goto shows this frame
    }
    if (!timed) {
        line["floorAgainMs"] = Round(againMs, 3);
        line["toFloor"] = Round(floor.total > 0 ? frame.drawMs / floor.total : 0, 3);
    }
    if (timed)
        line["passMs"] = {{"shadow", Round(stats.passMs.shadow, 3)},
                          {"opaque", Round(stats.passMs.opaque, 3)},
                          {"transparent", Round(stats.passMs.transparent, 3)},
                          {"interface", Round(stats.passMs.interface, 3)},
                          {"resolve", Round(stats.passMs.resolve, 3)},
                          {"floorShadow", Round(floor.shadow, 3)},
                          {"floorLit", Round(floor.lit, 3)}};
    Print(line);
}

std::optional<Vec2i> WindowSize(const std::string& text) {
    std::smatch match;
    if (!std::regex_match(text, match, std::regex(R"((\d{2,5})x(\d{2,5}))"))) return std::nullopt;
    return Vec2i{std::stoi(match[1]), std::stoi(match[2])};
}

// Where the start's time goes: real milliseconds from launch to the end of each step, and the frames' own work.
struct StartSteps {
    double engineMs = 0;    // the window, the GL context and the shaders
    double bootMs = 0;      // the boot and main scenes loaded, the root's start-up queued
    double queueMs = 0;     // the start-up queue done (its waits included) and the play session built
    double playableMs = 0;  // the splash faded out and the area around the vehicle loaded
    double simulateMs = 0;  // the frames' simulation until playable
    double drawMs = 0;      // the frames' drawing until playable; what neither takes is waiting
    int frames = 0;
};

// Starts the real application in the data folder and runs it until the play session is ready; none on success,
// else the exit status after a line on standard error. With steps, notes when each step of the start ended.
std::optional<int> StartApplication(const BenchArguments& args, bool virtualClock, std::optional<DataFolderLock>& lock,
                                    StartSteps* steps = nullptr) {
    double launched = Clock::RealSeconds();
    auto sinceLaunch = [launched] { return (Clock::RealSeconds() - launched) * 1000; };
    auto size = WindowSize(args.window);
    if (!size) {
        fmt::print(stderr, "bench: --window takes WIDTHxHEIGHT\n");
        return 2;
    }
    std::string error;
    lock = AppLaunch::TakeDataFolder(std::filesystem::path(args.dataDir), error);
    if (!lock) {
        fmt::print(stderr, "bench: {}\n", error);
        return 1;
    }
    EngineOptions options;
    options.assets = args.assets;
    options.windowSize = *size;
    options.headless = true;
    options.silent = true;
    options.framesPerSecond = BenchFramesPerSecond;
    if (virtualClock) {
        options.virtualUtcTicks = 638'700'000'000'000'000;
        // Never again after the first frame: an instruction count of the run is then the simulation's alone.
        options.drawEvery = args.simulateOnly ? std::numeric_limits<int>::max() : DrawEvery;
    }
    options.timeFrames = true;
    if (!Engine::Start(options, error)) {
        fmt::print(stderr, "bench: {}\n", error);
        return 1;
    }
    StartSteps ignored;
    StartSteps& noted = steps ? *steps : ignored;
    noted.engineMs = sinceLaunch();
    if (!AppLaunch::LoadBootScene()) {
        fmt::print(stderr, "bench: the boot scene did not load\n");
        return 1;
    }
    noted.bootMs = sinceLaunch();
    double deadline = Clock::RealSeconds() + 60;
    while (!AppLaunch::Ready()) {
        if (!Engine::RunFrame() || Clock::RealSeconds() > deadline) {
            fmt::print(stderr, "bench: the game did not become playable\n");
            return 1;
        }
        const FrameTimings& frame = Engine::LastFrame();
        noted.simulateMs += frame.simulateMs;
        noted.drawMs += frame.drawMs;
        if (args.frames)
            Print({{"frame", noted.frames},
                   {"scenario", "start"},
                   {"atMs", Round(sinceLaunch(), 1)},
                   {"simMs", Round(frame.simulateMs, 3)},
                   {"simCpuMs", Round(frame.simulateCpuMs, 3)},
                   {"drawMs", Round(frame.drawMs, 3)}});
        ++noted.frames;
        if (noted.queueMs == 0 && TheApp::instance() && TheApp::instance()->isAppInitialized())
            noted.queueMs = sinceLaunch();
    }
    noted.playableMs = sinceLaunch();
    if (!TheGame::instance() || !TheGame::instance()->IsFullyInitialized() || !TheGame::instance()->Dravik()) {
        fmt::print(stderr, "bench: the play session did not start\n");
        return 1;
    }
    return std::nullopt;
}

std::string BalancePath(const char* name) { return GameConfigExtensions::BalancePath(nullptr, name); }

// Generates the shipped world once more, as the session does, and gives the milliseconds it took.
double TimeWorldGeneration(const std::string& assets) {
    ShippedWorld shipped = GenerateShippedWorld(assets);
    return shipped.world ? shipped.milliseconds : -1;
}

int RunStart(const BenchArguments& args) {
    std::optional<DataFolderLock> lock;
    StartSteps steps;
    if (auto status = StartApplication(args, false, lock, &steps)) {
        Engine::Shutdown();
        return *status;
    }
    double worldMs = TimeWorldGeneration(args.assets);
    Print({{"scenario", "start"},
           {"startMs", Round(steps.playableMs, 1)},
           {"worldMs", Round(worldMs, 1)},
           {"stepsMs",
            {{"engine", Round(steps.engineMs, 1)},
             {"boot", Round(steps.bootMs - steps.engineMs, 1)},
             {"queue", Round(steps.queueMs - steps.bootMs, 1)},
             {"playable", Round(steps.playableMs - steps.queueMs, 1)}}},
           {"simulateMs", Round(steps.simulateMs, 1)},
           {"drawMs", Round(steps.drawMs, 1)},
           {"frames", steps.frames}});
    Engine::RequestQuit();
    Engine::Shutdown();
    return 0;
}

float WorldSize(const std::string& assets) {
    FolderBalanceResources resources{std::filesystem::path(assets)};
    auto config = WorldConfigJsonLoader().LoadOrDefault(resources, BalancePath("WorldConfig"), std::nullopt);
    return config ? static_cast<float>(config->WorldSize()) : 1024.0f;
}

// Moves the vehicle once round the planet along its start row; false when the application quit.
bool DriveLap(FrameSamples& samples, float worldSize) {
    WorldPositionAnchor* anchor = VehicleAnchor();
    Vec3 start = anchor->LogicalPosition();
    int frames = static_cast<int>(std::ceil(worldSize / LapSpeed * BenchFramesPerSecond));
    return samples.Run(frames, [&](int frame) {
        float travelled = LapSpeed * static_cast<float>(frame + 1) / BenchFramesPerSecond;
        float x = std::fmod(start.x + travelled, worldSize);
        if (WorldPositionAnchor* now = VehicleAnchor()) now->SetLogicalPosition({x, start.y, start.z});
    });
}

// The loaded chunk under the vehicle, or the nearest one.
ChunkView* ChunkUnderVehicle() {
    Vec3 at = TheGame::instance()->Dravik()->Position();
    ChunkView* nearest = nullptr;
    float nearestDistance = 0;
    for (SceneObject* object : Scene::AllObjects()) {
        auto* chunk = object->GetComponent<ChunkView>();
        if (!chunk || !object->ActiveInHierarchy()) continue;
        Vec3 local = object->InverseTransformPoint(at);
        float size = static_cast<float>(chunk->Config().chunkSize);
        if (local.x >= 0 && local.z >= 0 && local.x < size && local.z < size) return chunk;
        float distance = glm::length(Vec2(local.x - size / 2, local.z - size / 2));
        if (!nearest || distance < nearestDistance) nearest = chunk, nearestDistance = distance;
    }
    return nearest;
}

// Rings the vehicle with a boss and forty enemies; the number spawned.
// The enemies keep pointers into the registry, so it outlives them.
int SetUpBattle(const std::optional<EnemyRegistry>& registry) {
    TheGame& game = *TheGame::instance();
    ChunkView* chunk = ChunkUnderVehicle();
    if (!registry || !chunk) return 0;
    std::vector<const EnemyDefinition*> fighters;
    for (const auto& definition : registry->lairEnemies) fighters.push_back(&definition);
    for (const auto& definition : registry->enemies) fighters.push_back(&definition);
    Vec3 at = game.Dravik()->Position();
    int spawned = 0;
    auto spawn = [&](const EnemyDefinition* definition, float angle, float radius) {
        Vec3 position = at + Vec3(std::cos(angle) * radius, 0, std::sin(angle) * radius);
        Vec3 local = chunk->Object().InverseTransformPoint(position);
        local.y = 0;
        if (chunk->SpawnRoamer(definition, local, 10)) ++spawned;
    };
    if (!registry->bosses.empty()) spawn(&registry->bosses.back(), 0, 14);
    for (int i = 0; i < BattleEnemies && !fighters.empty(); ++i)
        spawn(fighters[static_cast<size_t>(i) % fighters.size()], 6.2831853f * static_cast<float>(i) / BattleEnemies,
              10 + static_cast<float>(i % 4) * 3);
    return spawned;
}

// Puts the vehicle beside the giver's site, on the side it stands; false when the world has no such site.
bool PlaceBesideGiver() {
    WorldPositionAnchor* anchor = VehicleAnchor();
    if (!anchor) return false;
    for (const StorySite& site : TheGame::instance()->StorySites()) {
        if (site.id != Giver) continue;
        Vec3 at = anchor->LogicalPosition();
        Vec2 away(at.x - site.position.x, at.z - site.position.y);
        if (glm::length(away) < 0.01f) away = Vec2(1, 0);
        Vec2 spot = site.position + glm::normalize(away) * (site.radius + GiverDistance);
        anchor->SetLogicalPosition({spot.x, at.y, spot.y});
        return true;
    }
    return false;
}

// Runs the windows' frames: the world map, the market, then a conversation through the interact button, its lines
// continued one by one; false when a step failed, after a line on standard error. The frames of every tap (and the
// two the conversation is given to open) count among the windows' as play would have them, the work a tap starts
// falling in its frame; the frames the bench waits between the windows (for a closing window, for the ground beside
// the giver) do not. The driver's frames count in the samples that counting names, none outside a step.
bool RunWindows(FrameSamples& samples, ScriptDriver& driver, FrameSamples*& counting) {
    int frames = static_cast<int>(WindowSeconds * BenchFramesPerSecond);
    std::string error;
    auto fail = [&] {
        counting = nullptr;
        fmt::print(stderr, "bench: {}\n", error.empty() ? "the conversation did not open" : error);
        return false;
    };
    auto play = [&](const char* step) {
        counting = &samples;
        bool done = driver.Step(step, error);
        counting = nullptr;
        return done;
    };
    if (!play("tap MiniMap") || !samples.Run(frames)) return fail();
    if (!play("tap WorldMapWindow/Frame/Close")) return fail();
    driver.Frames(15);
    if (!play("tap Market") || !samples.Run(frames)) return fail();
    if (!play("tap MarketPopup/Panel/Close")) return fail();
    driver.Frames(15);
    if (!PlaceBesideGiver()) return error = "no site of the first quest's giver", fail();
    driver.Frames(15);
    if (!play("tap Interact")) return fail();
    counting = &samples;
    driver.Frames(2);
    counting = nullptr;
    auto* story = TheApp::instance()->features()->GetAppFeature<StoryQuestFeature>();
    if (!story || !story->View || !story->View->IsOpen()) return fail();
    int lineFrames = static_cast<int>(LineSeconds * BenchFramesPerSecond);
    if (!samples.Run(frames, [&](int frame) {
            if (frame > 0 && frame % lineFrames == 0) play("tap Continue");
        }))
        return false;
    error.clear();
    if (!play("tap Close")) return fail();
    driver.Frames(45);  // the stage puts the camera and the HUD back
    return true;
}

int RunPlay(const BenchArguments& args) {
    std::optional<DataFolderLock> lock;
    if (auto status = StartApplication(args, true, lock)) {
        Engine::Shutdown();
        return *status;
    }
    DriveHooks hooks;
    hooks.ready = AppLaunch::Ready;
    hooks.locate = UiQuery::Locate;
    hooks.describeUi = UiQuery::Describe;
    FrameSamples* counting = nullptr;  // where the driver's frames count, if anywhere
    hooks.frame = [&counting] { return counting ? counting->Frame() : Engine::RunFrame(); };
    std::ostringstream ignored;
    ScriptDriver driver(std::move(hooks), ignored);
    int status = 0;
    float worldSize = WorldSize(args.assets);
    std::unique_ptr<MinimalFrame> minimal;
    auto finish = [&] {
        minimal.reset();
        Engine::RequestQuit();
        Engine::Shutdown();
        return status;
    };

    if (args.laps > 0) {
        nlohmann::ordered_json line{{"scenario", "laps"}};
        std::vector<double> resident;
        for (int lap = 0; lap < args.laps; ++lap) {
            FrameSamples samples;
            if (!DriveLap(samples, worldSize)) return status = 1, finish();
            resident.push_back(Round(ResidentMegabytes(), 1));
        }
        line["rssMb"] = resident;
        if (resident.size() >= 2) line["growthPercent"] = Round((resident.back() - resident[1]) / resident[1] * 100, 2);
        Print(line);
        return finish();
    }

    // Only the play scenarios draw the floor: its buffers would count in the memory laps.
    if (!args.simulateOnly) minimal = std::make_unique<MinimalFrame>(Engine::GetRenderer());
    auto printed = [&](const char* scenario) { return args.frames ? std::string(scenario) : std::string(); };
    FrameSamples drive{minimal.get(), printed("drive")};
    if (!DriveLap(drive, worldSize)) return status = 1, finish();
    Print(drive.Line("drive"));

    // The conversation runs before the battle: its giver will not talk while enemies are near. The lines keep the
    // order of the scenarios above.
    // Every owned line to its top tier: the market opens with the levels, and the battle fights at the top.
    TheGame::instance()->DebugSetDravikLevel(100);
    driver.Frames(15);
    FrameSamples windows{minimal.get(), printed("windows")};
    if (!RunWindows(windows, driver, counting)) status = 1;
    auto windowsLine = windows.Line("windows");

    FolderBalanceResources resources{std::filesystem::path(args.assets)};
    auto registry = EnemyRegistryJsonLoader().LoadOrDefault(resources, BalancePath("EnemyRegistry"), std::nullopt);
    int spawned = SetUpBattle(registry);
    FrameSamples battle{minimal.get(), printed("battle")};
    if (!battle.Run(static_cast<int>(BattleSeconds * BenchFramesPerSecond))) return status = 1, finish();
    auto battleLine = battle.Line("battle");
    battleLine["enemies"] = spawned;
    Print(battleLine);
    Print(windowsLine);
    return finish();
}

// Runs this program again with the part's arguments, its output going to ours; the child's exit status.
int RunPart(const BenchArguments& args, const std::string& part, const std::filesystem::path& dataDir) {
    std::vector<std::string> words{"/proc/self/exe", "bench",          "--part",   part,
                                   "--assets",       args.assets,      "--window", args.window,
                                   "--data-dir",     dataDir.string(), "--laps",   std::to_string(args.laps)};
    if (args.frames) words.emplace_back("--frames");
    if (args.simulateOnly) words.emplace_back("--simulate-only");
    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    std::cout << std::flush;
    pid_t child = fork();
    if (child < 0) return 1;
    if (child == 0) {
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    if (waitpid(child, &status, 0) < 0) return 1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

int Bench(BenchArguments args) {
    if (args.part == "start") return RunStart(args);
    if (args.part == "play") return RunPlay(args);
    if (!args.part.empty()) {
        fmt::print(stderr, "bench: unknown part {}\n", args.part);
        return 2;
    }
    std::error_code ignored;
    auto folder = std::filesystem::temp_directory_path() / fmt::format("dravik-bench-{}", getpid());
    std::filesystem::remove_all(folder, ignored);
    int status = 0;
    if (args.laps == 0) status = RunPart(args, "start", folder / "start");
    if (status == 0) status = RunPart(args, "play", folder / "play");
    std::filesystem::remove_all(folder, ignored);
    return status;
}

DevCommand command("bench", "measures start, a lap, a battle and the windows; one JSON line a scenario",
                   [](CLI::App& app) {
                       auto args = std::make_shared<BenchArguments>();
                       app.add_option("--assets", args->assets, "the baked asset folder");
                       app.add_option("--window", args->window, "the window size, as WIDTHxHEIGHT");
                       app.add_option("--laps", args->laps, "runs the memory check: this many laps instead");
                       app.add_flag("--frames", args->frames, "also a line for each frame, before its scenario's");
                       app.add_flag("--simulate-only", args->simulateOnly,
                                    "draws nothing in the play scenarios, for an instruction count of the simulation");
                       app.add_option("--part", args->part, "one part alone, in this process (start or play)");
                       app.add_option("--data-dir", args->dataDir, "the part's data folder");
                       return [args] { return Bench(*args); };
                   });

}  // namespace
