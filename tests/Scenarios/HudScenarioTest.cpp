// The HUD in the real application, played through the script driver's input path: a drag on the on-screen joystick
// drives the vehicle, the HUD's taps and texts are there to read, and a gain shows in the resource rows.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sstream>

#include "App/Features/AppFeatureProvider.h"
#include "App/Shell/AppExit.h"
#include "App/Shell/AppLaunch.h"
#include "App/Shell/GameInventoryFeature.h"
#include "App/Shell/TheApp.h"
#include "Dev/ScriptDriver.h"
#include "Engine/Assets/AssetPaths.h"
#include "Engine/Runtime/Engine.h"
#include "Engine/Ui/UiQuery.h"
#include "LogGuard.h"
#include "TempFolder.h"

namespace {

class PlayedHud : public testing::Test {
protected:
    void SetUp() override {
        std::string error;
        lock = AppLaunch::TakeDataFolder(folder.path, error);
        ASSERT_TRUE(lock) << error;
        EngineOptions options;
        options.assets = AssetPaths::DefaultRoot();
        options.headless = true;
        options.silent = true;
        options.virtualUtcTicks = 638'700'000'000'000'000;
        ASSERT_TRUE(Engine::Start(options, error)) << error;
        AppExit::Reset();
        ASSERT_TRUE(AppLaunch::LoadBootScene());
        DriveHooks hooks{AppLaunch::Ready, AppLaunch::State, UiQuery::Locate, UiQuery::Describe};
        driver = std::make_unique<ScriptDriver>(std::move(hooks), out);
    }
    void TearDown() override {
        driver.reset();
        Engine::RequestQuit();
        Engine::Shutdown();
        lock.reset();
    }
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
    static bool Has(const nlohmann::json& list, const std::string& end) {
        for (const auto& item : list)
            if (item.get<std::string>().ends_with(end)) return true;
        return false;
    }

    TempFolder folder;
    std::optional<DataFolderLock> lock;
    std::ostringstream out;
    std::unique_ptr<ScriptDriver> driver;
};

}  // namespace

TEST_F(PlayedHud, ADragOnTheJoystickDrivesTheVehicleAndTheHudShowsWhatItHolds) {
    auto before = Run("ready\nwait 0.5\nstate\nui\n");
    ASSERT_EQ(before.size(), 2u);
    EXPECT_TRUE(Has(before[1]["buttons"], "GameUI/Joystick")) << before[1];
    EXPECT_TRUE(Has(before[1]["buttons"], "GameUI/MiniMap")) << before[1];

    // Up the screen (window y runs down) is forward, toward +z; the finger stays down over the drag's frames.
    auto after = Run("drag 270 780 270 600\nwait 0.5\nstate\n");
    ASSERT_EQ(after.size(), 1u);
    float dz = after[0]["position"][1].get<float>() - before[0]["position"][1].get<float>();
    EXPECT_GT(dz, 0.5f) << before[0] << " then " << after[0];

    TheApp::instance()->features()->GetAppFeature<IGameInventoryFeature>()->Inventory()->Add("Gold", 1234);
    auto shown = Run("wait 0.2\nui\n");
    ASSERT_EQ(shown.size(), 1u);
    bool gold = false;
    for (const auto& text : shown[0]["texts"]) gold |= text.get<std::string>() == "1234";
    EXPECT_TRUE(gold) << shown[0];
}
