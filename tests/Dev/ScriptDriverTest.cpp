/*
 * Runs scripts of text steps against the real engine and checks the picture, the error texts and
 * the outcome. The Driven fixture starts a headless engine with one button before a test and shuts
 * it down afterwards; its driver takes a script through Run or a single line through Step. The
 * last test does without the fixture and checks the shipped content.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "Dev/ContentChecks.h"
#include "Dev/ScriptDriver.h"
#include "Engine/Assets/AssetPaths.h"
#include "Engine/Assets/AssetStore.h"
#include "Engine/Core/Log.h"
#include "Engine/Render/Image.h"
#include "Engine/Runtime/Engine.h"
#include "Engine/Scene/Layers.h"
#include "Engine/Scene/SceneObject.h"
#include "Engine/Storage/Storage.h"
#include "Engine/Ui/Canvas.h"
#include "Engine/Ui/RectTransform.h"
#include "LogGuard.h"
#include "TempFolder.h"

namespace {

// The real engine without a display, on the virtual clock, showing one amber button in the middle of a canvas.
class Driven : public testing::Test {
protected:
    // Scene objects can be made only once the engine runs, so Start comes first. A failed ASSERT
    // in here makes the framework skip the test body.
    void SetUp() override {
        EngineOptions options;
        options.assets = AssetPaths::DefaultRoot();
        options.headless = true;
        options.silent = true;
        options.virtualUtcTicks = 638'700'000'000'000'000;
        std::string error;
        ASSERT_TRUE(Engine::Start(options, error)) << error;
        SceneObject* ui = SceneObject::Create("UI");
        ui->SetLayer(Layers::Ui);
        ui->AddComponent<RectTransform>();
        ui->AddComponent<Canvas>();
        ASSERT_TRUE(AssetStore::Instantiate("Ui/Button", ui));
    }
    // The framework calls this after a failed SetUp as well.
    void TearDown() override { Engine::Shutdown(); }

    // Declared before the driver because members are built in this order and the driver is handed
    // this stream.
    std::ostringstream out;
    ScriptDriver driver{DriveHooks{}, out};
};

}  // namespace

TEST_F(Driven, AShotSavesTheFrameAsDrawn) {
    TempFolder folder;
    auto file = folder / "frame.png";
    // The wait lets half a second of frames go by before the picture is taken.
    std::istringstream script("wait 0.5\nshot " + file.string() + "\n");
    ASSERT_TRUE(driver.Run(script));
    auto bytes = Storage::ReadBytes(file);
    ASSERT_TRUE(bytes.Ok());
    std::string error;
    auto image = Image::Decode(*bytes, error);
    ASSERT_TRUE(image) << error;
    EXPECT_EQ(image->width, 540);
    EXPECT_EQ(image->height, 960);
    // The amber button sits in the middle of the picture.
    const uint8_t* pixel = &image->pixels[(480 * image->width + 270) * 4];
    // Row 480 and column 270 are the centre of 540 by 960, at four bytes a pixel. Amber has far
    // more red than blue.
    EXPECT_GT(pixel[0], pixel[2] + 100);
}

TEST_F(Driven, StepsCheckTheirWordsAndAFailedStepEndsTheRun) {
    struct Case {
        const char* line;
        const char* reason;
    };
    // Only a part of the message is compared, so its wording may grow around these words.
    Case cases[] = {
        {"fly 3", "unknown step"},      {"wait", "wait takes SECONDS"}, {"wait -1", "wait takes SECONDS"},
        {"stick 1", "stick takes X Y"}, {"tap", "tap takes NAME"},      {"drag 1 2 3", "drag takes"},
        {"shot", "shot takes FILE"},    {"state", "no play session"},
    };
    for (auto& c : cases) {
        std::string error;
        EXPECT_FALSE(driver.Step(c.line, error)) << c.line;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.line << ": " << error;
    }
    std::string error;
    // Comments and empty lines count as steps that succeed.
    EXPECT_TRUE(driver.Step("# a comment", error));
    EXPECT_TRUE(driver.Step("", error));
    EXPECT_TRUE(driver.Step("stick 0.5 -1", error));
    EXPECT_TRUE(driver.Step("key Escape", error));
    // A tap takes a position too, here the button's centre.
    EXPECT_TRUE(driver.Step("tap 270 480", error));
}

TEST_F(Driven, AnErrorLoggedDuringAStepFailsTheRun) {
    std::istringstream script("wait 0.1\nwait 0.1\n");
    // Both waits would succeed by themselves, so it is the logged error that makes Run return
    // false.
    ExpectLoggedError("something broke");
    Log::Error("something broke");
    EXPECT_FALSE(driver.Run(script));
}

TEST(ShippedContent, EveryAssetLoadsAndEveryReferenceResolves) {
    // No engine is started here, so the asset root has to be set by hand.
    AssetPaths::SetRoot(AssetPaths::DefaultRoot());
    ContentReport report = CheckContent();
    // Guards against passing because hardly anything was found to check.
    EXPECT_GT(report.checked, 30);
    for (auto& problem : report.problems) ADD_FAILURE() << problem;
}
