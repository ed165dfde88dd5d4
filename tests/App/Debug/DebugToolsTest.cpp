/*
 * Exercises the debug tools in two ways. The scene tests build components by hand and step them
 * with Frames, while the screenshot and map screen tests start the whole engine headless, play a
 * short script through ScriptDriver and look at the files it leaves. The save tests need neither
 * and work on temporary folders. The asset root and the data folder are static settings shared by
 * the process, so a test sets them before the code that reads them runs.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sstream>

#include "App/Data/CloudSavePaths.h"
#include "App/Debug/DebugSaveService.h"
#include "App/Debug/DebugTabsPanel.h"
#include "App/Debug/MapGenTestHarness.h"
#include "App/Debug/TakeScreenshotScript.h"
#include "App/Shell/WorldLoadDiagnostics.h"
#include "App/Shell/WorldLoadDiagnosticsProbe.h"
#include "Dev/ScriptDriver.h"
#include "Engine/Assets/AssetPaths.h"
#include "Engine/Assets/AssetStore.h"
#include "Engine/Core/Log.h"
#include "Engine/Render/Image.h"
#include "Engine/Runtime/Engine.h"
#include "Engine/Scene/Layers.h"
#include "Engine/Scene/SceneFixture.h"
#include "Engine/Scene/SceneObject.h"
#include "Engine/Storage/Storage.h"
#include "Engine/Storage/Zip.h"
#include "Engine/Ui/Canvas.h"
#include "Engine/Ui/Control.h"
#include "Engine/Ui/Graphic.h"
#include "Engine/Ui/InputField.h"
#include "Engine/Ui/Label.h"
#include "Engine/Ui/RectTransform.h"
#include "Game/WorldGen/GeneratedWorld.h"
#include "LogGuard.h"
#include "TempFolder.h"

namespace {

// Wires a harness by hand to the label, image and input field it writes to. Generation waits for
// the first frame, so a test can still change the root or the resolution after SetUp.
class MapHarness : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        // The root is shared by the process, and one test points it at an empty folder, so the old
        // value is kept for TearDown.
        previousRoot = AssetPaths::Root();
        AssetPaths::SetRoot(AssetPaths::DefaultRoot());
        SceneObject* object = SceneObject::Create("Harness");
        harness = &object->AddComponent<MapGenTestHarness>();
        harness->textureResolution = 128;
        harness->legendText = &SceneObject::Create("Legend", object)->AddComponent<Label>();
        harness->mapImage = &SceneObject::Create("Map", object)->AddComponent<RawImage>();
        harness->seedInputField = &SceneObject::Create("Seed", object)->AddComponent<InputField>();
    }
    void TearDown() override {
        // The base class takes its scene down first; the root changes back only afterwards.
        SceneTest::TearDown();
        AssetPaths::SetRoot(previousRoot);
    }

    // The map the harness shows.
    const Texture& MapTexture() const { return *static_cast<const Texture*>(harness->mapImage->runtimeTexture); }

    // The colour of the pixel that shows a world position (north up).
    std::array<uint8_t, 3> PixelAt(Vec2 world) const {
        const Texture& texture = MapTexture();
        float size = static_cast<float>(harness->World()->config.WorldSize());
        // Scales world units to pixels and rounds to the nearest: half the world's size lands on
        // pixel 64 of 128. A position within half a pixel of the far edge would round to 128,
        // outside the picture, so callers must stay clear of it.
        int x = static_cast<int>(std::nearbyint(world.x / size * texture.Width()));
        int z = static_cast<int>(std::nearbyint(world.y / size * texture.Width()));
        // Rows are stored from the top and z grows northward, hence the flip: with a height of
        // 128, z 0 is row 127 and z 127 is row 0. Each pixel takes four bytes, of which the first
        // three are compared.
        const uint8_t* p = &texture.pixels[((texture.Height() - 1 - z) * texture.Width() + x) * 4];
        return {p[0], p[1], p[2]};
    }

    std::filesystem::path previousRoot;
    MapGenTestHarness* harness = nullptr;
};

}  // namespace

TEST_F(MapHarness, PaintsTheWorldOfTheTypedSeedWithItsEighteenPassagesAndALegend) {
    Frames(1);  // starts: the shipped seed goes into the field and is painted
    ASSERT_NE(harness->World(), nullptr);
    int shippedSeed = harness->World()->config.worldSeed;
    EXPECT_EQ(harness->seedInputField->Text(), std::to_string(shippedSeed));
    // The biome details are placed as in play, so the markers show the resource points chunks really keep.
    EXPECT_FALSE(harness->World()->details.empty());
    ASSERT_EQ(harness->World()->walls->Passages().size(), 18u);
    for (const auto& passage : harness->World()->walls->Passages())
        EXPECT_EQ(PixelAt(passage.worldPosition), (std::array<uint8_t, 3>{51, 255, 51}));
    const std::string& legend = harness->legendText->Text();
    EXPECT_TRUE(legend.starts_with("seed=" + std::to_string(shippedSeed) + "   worldSize=")) << legend;
    EXPECT_NE(legend.find("Inner wall / North passage: pos=("), std::string::npos);

    harness->seedInputField->SetText("not a number");
    harness->OnRegenerateClicked();
    // Text that is no number gives seed 0 and still generates a world.
    EXPECT_EQ(harness->World()->config.worldSeed, 0);
    harness->seedInputField->SetText("77");
    // A new resolution takes effect at the next regeneration, which therefore has to come before
    // the width is checked.
    harness->textureResolution = 64;
    harness->OnRegenerateClicked();
    EXPECT_EQ(harness->World()->config.worldSeed, 77);
    EXPECT_EQ(MapTexture().Width(), 64);
}

TEST_F(MapHarness, WithoutTheWorldDocumentNothingIsGenerated) {
    TempFolder empty;
    AssetPaths::SetRoot(empty.path);
    ExpectLoggedError("MapGenTestHarness: no WorldConfig found");
    // The frame starts the harness, which logs the error and leaves World null.
    Frames(1);
    EXPECT_EQ(harness->World(), nullptr);
}

TEST(ScreenshotKey, EachReleaseOfTheKeyWritesTheNextNumberedPicture) {
    TempFolder folder;
    // The pictures go to the data folder, so it is set before the engine runs the script.
    CloudSavePaths::SetDataFolder(folder.path);
    EngineOptions options;
    options.assets = AssetPaths::DefaultRoot();
    options.headless = true;
    options.silent = true;
    std::string error;
    ASSERT_TRUE(Engine::Start(options, error)) << error;
    auto& key = SceneObject::Create("TakeScreenshot")->AddComponent<TakeScreenshotScript>();
    std::ostringstream out;
    ScriptDriver driver{DriveHooks{}, out};
    // Three presses, the last two with no wait between them, so two releases in quick succession
    // must still give two pictures.
    std::istringstream script("wait 0.1\nkey F2\nwait 0.1\nkey F2\nkey F2\nwait 0.1\n");
    EXPECT_TRUE(driver.Run(script));
    // The counter holds the next free number: after files 0, 1 and 2 it is 3. It is read while the
    // engine, and with it the component, still exists.
    EXPECT_EQ(key.counter, 3);
    Engine::Shutdown();
    for (const char* name : {"screenshot0.png", "screenshot1.png", "screenshot2.png"})
        EXPECT_TRUE(Storage::IsFile(folder / name)) << name;
    EXPECT_FALSE(Storage::IsFile(folder / "screenshot3.png"));
}

TEST(WorldLoadDiagnostics, KeepsTheNewestFourThousandLinesWithTheTraceOfErrors) {
    WorldLoadDiagnostics::StartCapturing();  // capture is off: nothing is subscribed
    // This sends 4001 messages, 0 to 4000, one more than the buffer holds. Message 0 drops out and
    // 1 becomes the oldest.
    for (int i = 0; i <= 4000; ++i) WorldLoadDiagnostics::OnLogMessage(std::to_string(i), "", LogLevel::Info);
    auto lines = WorldLoadDiagnosticsProbe::Lines();
    ASSERT_EQ(lines.size(), 4000u);
    EXPECT_TRUE(lines.front().ends_with("] Log: 1")) << lines.front();
    WorldLoadDiagnostics::OnLogMessage("chunk 3 failed", "at Load", LogLevel::Error);
    // The trace follows the message after a line break but belongs to the same entry, so it takes
    // no second place in the buffer.
    EXPECT_TRUE(WorldLoadDiagnosticsProbe::Lines().back().ends_with("] Error: chunk 3 failed\nat Load"));
    // With capture off there is no dump, even though lines have been stored by the direct calls
    // above.
    EXPECT_EQ(WorldLoadDiagnostics::DumpToDownloads("test"), std::nullopt);
}

using DebugTabs = SceneTest;

TEST_F(DebugTabs, StartOnTheSecondTabWithItsButtonGreyedOut) {
    SceneObject* root = SceneObject::Create("Tabs");
    auto& tabs = root->AddComponent<DebugTabsPanel>();
    for (int i = 0; i < 3; ++i) {
        // Buttons and pages belong together by index, so both lists are filled in the same order.
        tabs.tabButtons.push_back(&SceneObject::Create("Tab" + std::to_string(i), root)->AddComponent<Button>());
        tabs.tabContents.push_back(SceneObject::Create("Page" + std::to_string(i), root));
    }
    Frames(1);
    for (int i = 0; i < 3; ++i) {
        // The button of the open tab is the one that cannot be pressed; after the start that is
        // index 1.
        EXPECT_EQ(tabs.tabButtons[i]->Interactable(), i != 1);
        EXPECT_EQ(tabs.tabContents[i]->ActiveSelf(), i == 1);
    }
    tabs.tabButtons[2]->onClick.Raise();
    EXPECT_TRUE(tabs.tabContents[2]->ActiveSelf());
    EXPECT_FALSE(tabs.tabContents[1]->ActiveSelf());
    // Index 7 matches no tab. That is accepted and closes the open page, leaving the three buttons
    // usable.
    tabs.SetCurrentTab(7);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(tabs.tabButtons[i]->Interactable() && !tabs.tabContents[i]->ActiveSelf());
}

TEST(MapTestScreen, ShowsThePaintedMapAndItsLegend) {
    EngineOptions options;
    options.assets = AssetPaths::DefaultRoot();
    options.headless = true;
    options.silent = true;
    std::string error;
    ASSERT_TRUE(Engine::Start(options, error)) << error;
    SceneObject* ui = SceneObject::Create("UI");
    ui->SetLayer(Layers::Ui);
    ui->AddComponent<RectTransform>();
    ui->AddComponent<Canvas>();
    SceneObject* screen = AssetStore::Instantiate("Debug/MapTest", ui);
    ASSERT_NE(screen, nullptr);
    TempFolder folder;
    std::ostringstream out;
    ScriptDriver driver{DriveHooks{}, out};
    // The wait lets the screen start and paint before the picture is taken.
    std::istringstream script("wait 0.2\nshot " + (folder / "map.png").string() + "\n");
    EXPECT_TRUE(driver.Run(script));
    EXPECT_NE(screen->GetComponent<MapGenTestHarness>()->World(), nullptr);
    EXPECT_TRUE(screen->Find("Legend")->GetComponent<Label>()->Text().starts_with("seed="));
    Engine::Shutdown();
    auto bytes = Storage::ReadBytes(folder / "map.png");
    ASSERT_TRUE(bytes.Ok());
    auto image = Image::Decode(*bytes, error);
    ASSERT_TRUE(image) << error;
    // The middle of the map is the main outpost's plain ground, never the dark backdrop.
    Color middle = image->At(image->width / 2, image->height / 4);
    EXPECT_GT(middle.g, 0.2f);
    // The variable names a target file for looking at the picture by eye. copy_file throws if that
    // file already exists, so give a fresh path.
    if (const char* keep = std::getenv("DRAVIK_KEEP_SHOTS")) std::filesystem::copy_file(folder / "map.png", keep);
}

TEST(DebugSaves, VersionsAreReadFromManifestThenIndexThenChunksAndStampedEverywhere) {
    TempFolder extract;
    Storage::CreateFolders(extract / "chunks");
    ASSERT_TRUE(Storage::WriteText(extract / "manifest.json", R"({"version": "", "appVersion": ""})"));
    ASSERT_TRUE(Storage::WriteText(extract / "chunks/3_4.json", R"({"appVersion": "0.9.7", "spots": []})"));
    // Sources are added from weakest to strongest, so each new one must win over those before it:
    // the chunk gives 0.9.7, the index 0.9.8, the manifest passed in 0.9.9.
    EXPECT_EQ(DebugSaveService::ResolveSaveVersion(std::nullopt, extract.path), "0.9.7");
    ASSERT_TRUE(Storage::WriteText(extract / "chunks_index.json", R"({"appVersion": "0.9.8"})"));
    CloudSaveManifest manifest;
    EXPECT_EQ(DebugSaveService::ResolveSaveVersion(manifest, extract.path), "0.9.8");
    manifest.version = "0.9.9";
    EXPECT_EQ(DebugSaveService::ResolveSaveVersion(manifest, extract.path), "0.9.9");

    DebugSaveService::StampChunkAppVersions(extract.path, "1.0.0");
    for (const char* file : {"manifest.json", "chunks_index.json", "chunks/3_4.json"})
        EXPECT_EQ(DebugSaveService::ReadAppVersionFromJsonFile(extract / file), "1.0.0") << file;
    auto stamped = nlohmann::json::parse(*Storage::ReadText(extract / "manifest.json"));
    // The manifest carries the version under a second key as well, and stamping has to change
    // both.
    EXPECT_EQ(stamped["version"], "1.0.0");
    EXPECT_EQ(nlohmann::json::parse(*Storage::ReadText(extract / "chunks/3_4.json"))["spots"].size(), 0u);

    // Removes the chunks and their index together, but leaves the manifest, so the rest of the
    // save can still be identified.
    DebugSaveService::StripWorldFromExtract(extract.path);
    EXPECT_FALSE(Storage::Exists(extract / "chunks"));
    EXPECT_FALSE(Storage::Exists(extract / "chunks_index.json"));
    EXPECT_TRUE(Storage::IsFile(extract / "manifest.json"));
}

TEST(DebugSaves, SlotLabelsAndPathsKeepToNineSlots) {
    TempFolder data;
    CloudSavePaths::SetDataFolder(data.path);
    // Slot numbers outside 1 to 9 are pulled to the nearest end: 0 becomes 1 and 12 becomes 9.
    EXPECT_EQ(DebugSaveService::SlotPath(0), DebugSaveService::SlotPath(1));
    EXPECT_EQ(DebugSaveService::SlotPath(12).filename(), "slot_9.zip");
    EXPECT_EQ(DebugSaveService::FormatSlotLabel(2), "2: empty");
    // The slots folder is made here, before the zips are written into it.
    Storage::CreateFolders(DebugSaveService::SlotsFolder());
    std::vector<ZipEntry> noManifest{{"profile.json", {'{', '}'}}};
    ASSERT_TRUE(Storage::Write(DebugSaveService::SlotPath(2), *Zip::Pack(noManifest)));
    EXPECT_EQ(DebugSaveService::FormatSlotLabel(2), "2: (no manifest)");
    std::string manifest = R"({"version": "0.9.7", "appVersion": "", "createdUtc": ""})";
    std::vector<ZipEntry> old{{"manifest.json", Bytes(manifest.begin(), manifest.end())}};
    ASSERT_TRUE(Storage::Write(DebugSaveService::SlotPath(3), *Zip::Pack(old)));
    EXPECT_EQ(DebugSaveService::FormatSlotLabel(3), "3: v0.9.7 ? MISMATCH");

    std::string displayPath, error;
    EXPECT_FALSE(DebugSaveService::TryWriteToPublicDownloads({}, "a.zip", displayPath, error));
    EXPECT_EQ(error, "Empty data");
    // One byte gets past the check for empty data and meets the next refusal, which shows that the
    // data is looked at first.
    EXPECT_FALSE(DebugSaveService::TryWriteToPublicDownloads({1}, "a.zip", displayPath, error));
    EXPECT_EQ(error, DebugSaveService::NoPublicDownloads);
    CloudSavePaths::SetDataFolder({});
}

TEST(DebugSaves, WithoutADataFolderNothingIsMadeWhereTheProcessRuns) {
    TempFolder here;
    std::filesystem::path previous = std::filesystem::current_path();
    // A relative path made from an unset data folder would land in the working directory. Moving
    // that to an empty folder makes such a stray file visible at the end.
    std::filesystem::current_path(here.path);
    CloudSavePaths::SetDataFolder({});
    EXPECT_TRUE(DebugSaveService::ListImportZips().empty());
    DebugSaveService::RevealDebugSavesFolder();
    EXPECT_EQ(DebugSaveService::FormatSlotLabel(1), "1: empty");
    // Goes back before the temporary folder is removed; Windows, for one, refuses to delete a
    // process's current directory.
    std::filesystem::current_path(previous);
    EXPECT_TRUE(std::filesystem::is_empty(here.path));
}
