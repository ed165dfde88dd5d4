// The real application from its boot scene, on the virtual clock and without a display: the first start from an
// empty data folder, a restart that comes back to the saved state, the autosave, a failed start-up, and a second
// copy.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>

#include "App/CloudSave/CloudSaveCover.h"
#include "App/Common/GameInventoryFeature.h"
#include "App/Common/UnlocksFeature.h"
#include "App/Data/AppConfig.h"
#include "App/Features/AppFeature.h"
#include "App/Features/AppFeatureProvider.h"
#include "App/Features/IGameFeature.h"
#include "App/Market/MarketFeature.h"
#include "App/Shell/AppExit.h"
#include "App/Shell/AppLaunch.h"
#include "App/Shell/GameFeature.h"
#include "App/Shell/LoadingSplashFeature.h"
#include "App/Shell/StartupTasks.h"
#include "App/Shell/TheApp.h"
#include "App/User/UserProgressFeature.h"
#include "Dev/ScriptDriver.h"
#include "Engine/Assets/AssetPaths.h"
#include "Engine/Core/Log.h"
#include "Engine/Render/Image.h"
#include "Engine/Runtime/Engine.h"
#include "Engine/Storage/Storage.h"
#include "Engine/Storage/WriteQueue.h"
#include "Engine/Ui/UiQuery.h"
#include "LogGuard.h"
#include "RealApplication.h"
#include "StorageFaults.h"
#include "TempFolder.h"

// The tests' view of a loading splash: its state, which no public call gives whole.
struct LoadingSplashViewProbe {
    static LoadingSplashState State(const LoadingSplashView& view) { return view.state; }
};

namespace {

class RealApplication : public RealApplicationTest {
protected:
    void TearDown() override {
        RealApplicationTest::TearDown();
        ActiveGameConfigOverride::value.reset();
    }
};

}  // namespace

TEST_F(RealApplication, FromAnEmptyDataFolderItReachesThePlayAndARestartComesBackToTheSavedState) {
    Start();
    auto first = Run("ready\nstate\n");
    ASSERT_EQ(first.size(), 1u);
    EXPECT_TRUE(first[0]["window"].is_null()) << first[0];
    ASSERT_TRUE(TheApp::instance()->isAppInitialized());
    Features().GetAppFeature<IGameInventoryFeature>()->Inventory()->Add("Iron", 7);
    auto moved = Run("stick 0 1\nwait 2\nstick 0 0\nwait 0.5\nstate\n");
    ASSERT_EQ(moved.size(), 1u);
    Stop();

    Start();
    auto again = Run("ready\nstate\n");
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0]["inventory"]["Iron"], 7) << again[0];
    EXPECT_EQ(again[0]["tiers"], moved[0]["tiers"]);
    for (int axis = 0; axis < 2; ++axis)
        EXPECT_NEAR(again[0]["position"][axis].get<float>(), moved[0]["position"][axis].get<float>(), 0.5f)
            << again[0] << " after " << moved[0];
}

// The boot scene's loader runs before the first frame, so the main scene's root starts in it and that frame shows
// the start splash rather than an empty screen: the splash's waits begin a frame sooner.
TEST_F(RealApplication, TheFirstFrameAlreadyShowsTheStartSplash) {
    Start();
    driver->Frames(1);
    ASSERT_TRUE(TheApp::instance()) << "the main scene's root did not start in the first frame";
    auto* splash = Features().GetAppFeature<LoadingSplashFeature>();
    ASSERT_TRUE(splash);
    EXPECT_TRUE(splash->IsExpanded());
    EXPECT_FALSE(AppLaunch::Ready());
}

// The splash begins its fade in the frame the start-up queue completes and the session is built, not a frame later.
TEST_F(RealApplication, TheStartSplashBeginsItsFadeInTheFrameThePlaySessionIsBuilt) {
    Start();
    for (int frame = 0; frame < 300 && !(TheApp::instance() && TheApp::instance()->isAppInitialized()); ++frame)
        driver->Frames(1);
    ASSERT_TRUE(TheApp::instance()->isAppInitialized());
    StartLoadingSplashAnimation* start =
        Features().GetAppFeature<LoadingSplashFeature>()->startLoadingSplashAnimation();
    EXPECT_EQ(LoadingSplashViewProbe::State(*start), LoadingSplashState::Closing);
    int frames = 0;
    for (; frames < 30 && !AppLaunch::Ready(); ++frames) driver->Frames(1);
    EXPECT_EQ(frames, 6) << "a fade of 0.2 s lasts six frames at 30 a second";
}

TEST_F(RealApplication, AtQuitThePlayGivesEveryViewBackBeforeThePoolGoesQuietlyAndItsLastChangeIsSaved) {
    Start();
    Run("ready\nstick 1 0\nwait 3\nstick 0 0\nwait 0.5\n");
    ASSERT_TRUE(NearestResourcePoint()) << "chunks with pooled points are loaded";
    // The vehicle window stays open under the market: its buttons' icons are pooled views that the session's window
    // holds, and the market's offers are pooled views that a feature holds until it is disposed.
    Features().GetAppFeature<GameFeature>()->OpenModulesWindow();
    Run("wait 1\n");
    Features().GetAppFeature<UnlocksFeature>()->SetAppFeatureUnlocked("Market");
    Features().GetAppFeature<MarketFeature>()->ShowMarketPopup();
    Run("wait 1\n");
    Features().GetAppFeature<IGameInventoryFeature>()->Inventory()->Add("Iron", 5);
    // A kill bonus's pop-up still plays at quit, its stat's icon taken from the pool.
    Features().GetAppFeature<IGameFeature>()->ApplyKillBonusAmount(KillBonusStat::MaxHp, 5);
    Run("wait 0.3\n");
    std::vector<std::string> warnings;
    int sink = Log::AddSink([&warnings](LogLevel level, std::string_view message) {
        if (level == LogLevel::Warning) warnings.emplace_back(message);
    });
    Stop();
    Log::RemoveSink(sink);
    // A plain quit warns of nothing, so that a warning at quit always means something.
    for (const std::string& warning : warnings) ADD_FAILURE() << warning;

    Start();
    auto again = Run("ready\nstate\n");
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0]["inventory"]["Iron"], 5) << "the quit save comes before the session goes";
}

TEST_F(RealApplication, ThePlayLeavesACoverCardOfItsSaveInTheWorldFolder) {
    Start();
    Run("ready\n");
    auto* inventory = Features().GetAppFeature<IGameInventoryFeature>()->Inventory();
    inventory->Add("Gold", 5);
    inventory->Add("Food", 12);
    auto* game = Features().GetAppFeature<GameFeature>();
    ASSERT_TRUE(game->TryRenderSaveCover());
    SavesLanded();  // the card is written on the write queue

    std::string userId = Features().userProgress()->userId;
    auto bytes = Storage::ReadBytes(CloudSaveCoverRenderer::LocalCoverPathFor(userId));
    ASSERT_TRUE(bytes.Ok());
    ASSERT_GT(bytes->size(), 3u);
    EXPECT_EQ((*bytes)[0], 0xFF) << "the local cover holds JPEG bytes";
    EXPECT_EQ((*bytes)[1], 0xD8);
    std::string error;
    auto picture = Image::Decode(*bytes, error, 3);
    ASSERT_TRUE(picture) << error;
    EXPECT_EQ(picture->width, 512);
    EXPECT_EQ(picture->height, 288);
    Color accent = picture->At(256, 5), card = picture->At(256, 140);
    EXPECT_GT(accent.g, accent.r + 0.2f) << "the green accent bar runs along the top";
    EXPECT_LT(card.r, 0.2f) << "the card is dark slate";

    auto png = CloudSaveCoverRenderer::TryLoadLocalCoverPng(userId);
    ASSERT_TRUE(png);
    EXPECT_LE(png->size(), CloudSaveCoverRenderer::MaxPngBytes);

    // The PNG is encoded only for a caller that takes it; either way the card writes the same file.
    CloudSaveCoverData data = CloudSaveCoverData::From(nullptr, nullptr, 65);
    std::vector<uint8_t> given;
    ASSERT_TRUE(SaveCoverCapture::TryRenderAndSave(userId, data, &given));
    auto withPng = Storage::ReadBytes(CloudSaveCoverRenderer::LocalCoverPathFor(userId));
    ASSERT_TRUE(SaveCoverCapture::TryRenderAndSave(userId, data, nullptr));
    auto withoutPng = Storage::ReadBytes(CloudSaveCoverRenderer::LocalCoverPathFor(userId));
    ASSERT_TRUE(withPng.Ok() && withoutPng.Ok());
    EXPECT_EQ(*withPng, *withoutPng);
    auto givenPicture = Image::Decode(given, error, 3);
    ASSERT_TRUE(givenPicture) << error;
    EXPECT_EQ(givenPicture->width, 512);
    EXPECT_EQ(givenPicture->height, 288);
}

TEST_F(RealApplication, APlayThatCannotBeBuiltShowsTheErrorWindowAndKeepsTheSaveForTheNextStart) {
    Start();
    auto moved = Run("ready\nstick 1 0\nwait 1.5\nstick 0 0\nwait 0.5\nstate\n");
    ASSERT_EQ(moved.size(), 1u);
    Stop();

    // Without its balance documents the play cannot be built.
    auto broken = std::make_shared<AppConfig>(*AppConfig::LoadDefault());
    broken->gameConfig.balanceResourcesRoot = "Balance/Missing";
    ActiveGameConfigOverride::value = broken;
    ExpectLoggedError("Balance/Missing/WorldConfig.json not found");
    ExpectLoggedError("[GameFeature] The play session failed to load");
    Start();
    std::string error;
    ASSERT_TRUE(driver->Step("wait 3", error)) << error;
    out.str("");
    ASSERT_TRUE(driver->Step("state", error)) << error;
    auto state = nlohmann::json::parse(out.str());
    EXPECT_EQ(state["window"], "MessageWindow") << state;
    EXPECT_FALSE(Features().GetAppFeature<GameFeature>()->IsGameReady());
    Stop();
    ActiveGameConfigOverride::value.reset();

    Start();
    auto again = Run("ready\nstate\n");
    ASSERT_EQ(again.size(), 1u);
    for (int axis = 0; axis < 2; ++axis)
        EXPECT_NEAR(again[0]["position"][axis].get<float>(), moved[0]["position"][axis].get<float>(), 0.5f)
            << again[0] << " after " << moved[0];
}

namespace {

// Every file under the folder and its bytes.
std::map<std::string, std::vector<uint8_t>> FilesUnder(const std::filesystem::path& folder) {
    std::map<std::string, std::vector<uint8_t>> files;
    for (auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            if (auto bytes = Storage::ReadBytes(entry.path()); bytes.Ok())
                files[std::filesystem::relative(entry.path(), folder).string()] = *bytes;
    return files;
}

}  // namespace

TEST_F(RealApplication, OnAFullDiskThePlayRunsOnWithTheOldFilesIntactAndALaterSaveSucceeds) {
    drawEvery = 30;
    Start();
    Run("ready\nstick 0 1\nwait 1\nstick 0 0\nwait 6\n");
    auto* inventory = Features().GetAppFeature<IGameInventoryFeature>()->Inventory();
    inventory->Add("Iron", 7);
    Run("wait 21\n");
    // The autosave of those 21 seconds is on disk before the files are read and the disk fills up.
    SavesLanded();
    auto before = FilesUnder(folder.path);
    std::string profile = std::string("Users/") + Features().userProgress()->userId + ".bin";
    ASSERT_TRUE(before.count(profile));

    // The disk fills up: every write of data fails, for the profile, the preferences and the chunks alike.
    Storage::FailEvery(StorageOp::WriteData);
    AllowLoggedErrors(true);
    inventory->Add("Iron", 5);
    std::string error;
    for (const char* step : {"stick 1 0", "wait 2", "stick 0 0", "wait 25", "state"})
        ASSERT_TRUE(driver->Step(step, error)) << step << ": " << error;
    EXPECT_TRUE(TheApp::instance()->isAppInitialized());
    EXPECT_TRUE(Features().GetAppFeature<GameFeature>()->IsGameReady()) << "the play goes on";
    for (const auto& [name, bytes] : before) {
        auto now = Storage::ReadBytes(folder / name);
        ASSERT_TRUE(now.Ok()) << name << " is gone";
        EXPECT_TRUE(*now == bytes) << name << " changed on the full disk";
    }
    // The saves write on a worker: every write the full disk refused comes back, and says so, before there is room.
    SavesLanded();
    Storage::ResetFaults();
    AllowLoggedErrors(false);

    // Room again: the kept change marks are written at the next retry, and a restart has them.
    ASSERT_TRUE(driver->Step("wait 7", error)) << error;
    // The retry's write may still be on the worker when the seven seconds of play are over.
    SavesLanded();
    EXPECT_FALSE(*Storage::ReadBytes(folder / profile) == before[profile]) << "the retry wrote the profile";
    Stop();
    Start();
    auto again = Run("ready\nstate\n");
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0]["inventory"]["Iron"], 12) << again[0];
}

TEST_F(RealApplication, AQuitAMomentAfterAFailedSaveStillWritesTheLastChange) {
    drawEvery = 30;
    Start();
    Run("ready\nwait 7\n");
    SavesLanded();  // the first save is on disk before the disk fills up
    auto* inventory = Features().GetAppFeature<IGameInventoryFeature>()->Inventory();
    int iron = inventory->GetAmount("Iron");

    // The disk is full for the autosave: the change made before it does not reach the disk, and the saver waits
    // before it tries again.
    Storage::FailEvery(StorageOp::WriteData);
    AllowLoggedErrors(true);
    inventory->Add("Iron", 5);
    std::string error;
    ASSERT_TRUE(driver->Step("wait 21", error)) << error;
    SavesLanded();
    ASSERT_TRUE(driver->Step("wait 0.2", error)) << error;
    ASSERT_GT(Features().userProgress()->saver()->Failures().failuresInARow, 0) << "the save failed on the full disk";
    SavesLanded();
    Storage::ResetFaults();
    AllowLoggedErrors(false);

    // Room again, and the player quits at once: the quit's save is tried whatever the failure before it delays.
    Stop();
    Start();
    auto again = Run("ready\nstate\n");
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0]["inventory"].value("Iron", 0), iron + 5) << again[0];
}

TEST_F(RealApplication, AStartUpTaskThatThrowsShowsTheLoadErrorWindowWhoseButtonQuits) {
    Start();
    for (int frame = 0; frame < 10 && !TheApp::instance(); ++frame) driver->Frames(1);
    ASSERT_TRUE(TheApp::instance()) << "the boot scene loads the main scene, whose root queues its tasks";
    TheApp::instance()->InitTasks()->AddTask(
        std::make_shared<StartupStep>("Broken", [] { throw std::runtime_error("broken on purpose"); }));
    ExpectLoggedError("[Broken] Failed: broken on purpose");
    ExpectLoggedError("[TheApp] Start-up failed");
    // Step by step: a run of the driver stops at the first error logged, and these are expected.
    std::string error;
    ASSERT_TRUE(driver->Step("wait 3", error)) << error;
    ASSERT_TRUE(driver->Step("state", error)) << error;
    auto state = nlohmann::json::parse(out.str());
    EXPECT_EQ(state["window"], "MessageWindow") << "the splash is gone and the error window shows";
    EXPECT_FALSE(TheApp::instance()->isAppInitialized());

    EXPECT_TRUE(driver->Step("tap Ok", error)) << error;
    EXPECT_TRUE(Engine::QuitRequested());
    EXPECT_EQ(AppExit::Status(), 0);
}

TEST(ApplicationLaunch, ASecondCopyIsRefusedWithOneLineSayingSoAndDamagedPreferencesKeepNobodyOut) {
    TempFolder folder;
    ASSERT_TRUE(Storage::WriteText(folder / "Preferences.json", "{ not json").Ok());
    std::string error;
    auto first = AppLaunch::TakeDataFolder(folder.path, error);
    ASSERT_TRUE(first) << error;
    auto second = AppLaunch::TakeDataFolder(folder.path, error);
    EXPECT_FALSE(second);
    EXPECT_NE(error.find("another copy"), std::string::npos) << error;
}

// With nothing asking for a save, the play's chunks, its cover and its profile still reach the disk every twenty
// seconds of game time.
TEST_F(RealApplication, WithoutASaveRequestThePlayReachesTheDiskEveryTwentySeconds) {
    drawEvery = 30;
    Start();
    Run("ready\n");
    auto harvested = NearestResourcePoint();
    ASSERT_TRUE(harvested);
    ASSERT_TRUE(HarvestUntil([&] {
        auto nearest = NearestResourcePoint(harvested);
        return !nearest || glm::length(*nearest - *harvested) > 0.5f;
    })) << "a harvested point gives the chunks something to save";
    std::string user = Features().userProgress()->userId;
    auto kind = [&user](const std::filesystem::path& path) -> std::string {
        std::string name = path.filename().string();
        if (name == user + ".bin") return "profile";
        if (name == "cover.jpg") return "cover";
        if (path.parent_path().filename() == "chunks" && name.ends_with(".bin")) return "chunks";
        return "";
    };
    using Stamps = std::map<std::filesystem::path, std::filesystem::file_time_type>;
    auto stamps = [&] {
        Stamps found;
        for (auto& entry : std::filesystem::recursive_directory_iterator(folder.path / "Users"))
            if (entry.is_regular_file() && !kind(entry.path()).empty()) found[entry.path()] = entry.last_write_time();
        return found;
    };
    // The seconds at which each kind of file was written.
    std::map<std::string, std::vector<int>> written;
    Stamps last = stamps();
    for (int second = 1; second <= 45; ++second) {
        Run("wait 1\n");
        // The disk catches up with the worker, so each write is seen in the second its save was made.
        SavesLanded();
        Stamps now = stamps();
        std::set<std::string> kinds;
        for (const auto& [path, time] : now)
            if (!last.contains(path) || last[path] != time) kinds.insert(kind(path));
        for (const std::string& each : kinds) written[each].push_back(second);
        last = now;
    }
    auto near = [](const std::vector<int>& seconds, int at, int before, int after) {
        return std::ranges::any_of(seconds, [&](int s) { return s >= at - before && s <= at + after; });
    };
    std::vector<int> saves;
    for (int at : written["cover"])
        if (saves.empty() || at > saves.back() + 1) saves.push_back(at);
    ASSERT_EQ(saves.size(), 2u) << "two autosaves in 45 s: " << testing::PrintToString(written);
    EXPECT_NEAR(saves[1] - saves[0], int(GameFeature::AutosaveIntervalSeconds), 1) << testing::PrintToString(written);
    for (int at : saves) {
        EXPECT_TRUE(near(written["chunks"], at, 1, 1)) << "the chunks at " << at;
        // The autosave marks an unimportant change, written at the saver's next check.
        EXPECT_TRUE(near(written["profile"], at, 1, int(UserSaveLoad::delayBetweenSaves) + 1))
            << "the profile after " << at;
    }
}
