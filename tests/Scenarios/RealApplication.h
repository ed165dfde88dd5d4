// The real application from its boot scene, on the virtual clock and without a display, driven by scripts through
// the real input path. Start and Stop may run several times in one test: a restart keeps the data folder.
#pragma once

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "App/Features/AppFeature.h"
#include "App/Features/AppFeatureProvider.h"
#include "App/Shell/AppExit.h"
#include "App/Shell/AppLaunch.h"
#include "App/Shell/TheApp.h"
#include "Dev/ScriptDriver.h"
#include "Engine/Assets/AssetPaths.h"
#include "Engine/Runtime/Engine.h"
#include "Engine/Storage/WriteQueue.h"
#include "Engine/Ui/UiQuery.h"
#include "Game/TheGame.h"
#include "GameCore/WorldEntityQuery.h"
#include "TempFolder.h"
#include "Vantle/Engine/Ui/VantleUi.h"
#include "Vantle/Engine/Ui/Windows/ModalWindowsManager.h"

class RealApplicationTest : public testing::Test {
protected:
    void TearDown() override {
        Stop();
        TheApp::SetDebugFeatures(false);
    }

    static constexpr int64_t StartUtcTicks = 638'700'000'000'000'000;
    static constexpr int64_t TicksPerHour = 36'000'000'000;

    // Starts at the given UTC time; every start begins at its own time, so a skip does not outlast its run.
    void Start(int64_t utcTicks = StartUtcTicks) {
        std::string error;
        lock = AppLaunch::TakeDataFolder(folder.path, error);
        ASSERT_TRUE(lock) << error;
        EngineOptions options;
        options.assets = AssetPaths::DefaultRoot();
        options.headless = true;
        options.silent = true;
        options.virtualUtcTicks = utcTicks;
        options.drawEvery = drawEvery;
        options.windowSize = windowSize;
        ASSERT_TRUE(Engine::Start(options, error)) << error;
        AppExit::Reset();
        ASSERT_TRUE(AppLaunch::LoadBootScene());
        DriveHooks hooks{AppLaunch::Ready,           AppLaunch::State,  UiQuery::Locate,
                         UiQuery::Describe,          UiQuery::Elements, AppLaunch::PlaceDravik,
                         AppLaunch::DravikAreaLoaded};
        driver = std::make_unique<ScriptDriver>(std::move(hooks), out);
    }
    // Quits as closing the window does.
    void Stop() {
        if (!driver) return;
        driver.reset();
        Engine::RequestQuit();
        Engine::Shutdown();
        lock.reset();
    }
    // Runs the script; the JSON lines it printed, parsed.
    std::vector<nlohmann::json> Run(const std::string& script) {
        out.str("");
        std::istringstream in(script);
        EXPECT_TRUE(driver->Run(in)) << script;
        return Printed();
    }
    // Runs the script's steps one by one, where a run of the driver would stop at the first error logged, even one
    // logged on purpose; the JSON lines they printed, parsed.
    std::vector<nlohmann::json> Steps(const std::string& script) {
        out.str("");
        std::istringstream in(script);
        std::string error;
        for (std::string line; std::getline(in, line);) EXPECT_TRUE(driver->Step(line, error)) << line << ": " << error;
        return Printed();
    }
    std::vector<nlohmann::json> Printed() const {
        std::vector<nlohmann::json> lines;
        std::istringstream printed(out.str());
        for (std::string line; std::getline(printed, line);)
            if (!line.empty()) lines.push_back(nlohmann::json::parse(line));
        return lines;
    }
    static AppFeatureProvider& Features() { return *TheApp::instance()->features(); }
    // The window on top of the screen, the one a player sees and taps, as a T; null when none is open or the top
    // one is another.
    template <class T>
    static T* TopWindow() {
        VantleUi* root = VantleUi::Instance();
        ModalWindowsManager* windows = root ? root->Windows() : nullptr;
        return windows ? dynamic_cast<T*>(windows->CurrentWindow()) : nullptr;
    }
    // Waits until every save on the write queue is on disk and has come back: the queue's worker keeps the wall
    // clock, not the game's, so on a loaded machine a stretch of play may be over before its saves are.
    static void SavesLanded() {
        if (WriteQueue* writes = Features().app()->services().writes.get()) writes->Finish();
    }

    // The scene position of the loaded resource point nearest to the vehicle (or to `near`), if any.
    static std::optional<Vec3> NearestResourcePoint(std::optional<Vec3> near = std::nullopt) {
        TheGame* game = TheGame::instance();
        if (!game || !game->Dravik() || !game->EntityQuery()) return std::nullopt;
        Vec3 at = near ? *near : game->Dravik()->Position();
        auto flat = [&](Vec3 p) { return glm::length(Vec2(p.x - at.x, p.z - at.z)); };
        std::optional<Vec3> nearest;
        for (IResourcePoint* point : game->EntityQuery()->GetAllResourcePointViews()) {
            Vec3 p = point->Transform().Position();
            if (!nearest || flat(p) < flat(*nearest)) nearest = p;
        }
        return nearest;
    }
    // Steers the vehicle onto the nearest resource point and harvests until done holds; false when time runs out.
    bool HarvestUntil(const std::function<bool()>& done) {
        for (int step = 0; step < 200; ++step) {
            if (done()) {
                Run("stick 0 0\nwait 0.2\n");
                return true;
            }
            auto target = NearestResourcePoint();
            if (!target) return false;
            Vec3 at = TheGame::instance()->Dravik()->Position();
            Vec2 toward(target->x - at.x, target->z - at.z);
            if (glm::length(toward) < 1.5f)
                Run("stick 0 0\nwait 0.5\n");
            else
                Run(fmt::format("stick {} {}\nwait 0.2\n", toward.x / glm::length(toward),
                                toward.y / glm::length(toward)));
        }
        return false;
    }

    // Draws one frame in this many; a test that plays long stretches and reads no pixels may draw fewer.
    int drawEvery = 1;
    // The window of the next Start.
    Vec2i windowSize{540, 960};
    TempFolder folder;
    std::optional<DataFolderLock> lock;
    std::ostringstream out;
    std::unique_ptr<ScriptDriver> driver;
};
