// The real application from its boot scene, on the virtual clock and without a display, driven by scripts through
// the real input path. Start and Stop may run several times in one test: a restart keeps the data folder.
#pragma once

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "App/Features/AppFeatureProvider.h"
#include "App/Shell/AppExit.h"
#include "App/Shell/AppLaunch.h"
#include "App/Shell/TheApp.h"
#include "Dev/ScriptDriver.h"
#include "Engine/Assets/AssetPaths.h"
#include "Engine/Runtime/Engine.h"
#include "Engine/Ui/UiQuery.h"
#include "TempFolder.h"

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
        ASSERT_TRUE(Engine::Start(options, error)) << error;
        AppExit::Reset();
        ASSERT_TRUE(AppLaunch::LoadBootScene());
        DriveHooks hooks{AppLaunch::Ready, AppLaunch::State, UiQuery::Locate, UiQuery::Describe};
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
        std::vector<nlohmann::json> lines;
        std::istringstream printed(out.str());
        for (std::string line; std::getline(printed, line);)
            if (!line.empty()) lines.push_back(nlohmann::json::parse(line));
        return lines;
    }
    static AppFeatureProvider& Features() { return *TheApp::instance()->features(); }

    TempFolder folder;
    std::optional<DataFolderLock> lock;
    std::ostringstream out;
    std::unique_ptr<ScriptDriver> driver;
};
