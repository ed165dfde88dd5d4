/*
 * Runs CloudSaveService against a fake games service and real encrypted files, covering the choice
 * between local and cloud save at startup, uploads, and deletes. The fake records commits and
 * deletes, so a test can count what reached the cloud. Startup tests put a copy into the fake,
 * resolve, and read the session count on disk to see which save won. The declined time in the
 * preferences tells whether a choice was offered. Cover loading from encoded pictures is checked
 * at the end.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <fstream>

#include "App/CloudSave/CloudSaveArchive.h"
#include "App/CloudSave/CloudSaveChoiceWindow.h"
#include "App/CloudSave/CloudSaveService.h"
#include "App/Common/UserStatsFeature.h"
#include "App/FakeGamesService.h"
#include "App/Features/AppFeatureProvider.h"
#include "App/SaveFixture.h"
#include "App/Shell/GameFeature.h"
#include "App/User/UserProgressFeature.h"
#include "Engine/Render/Image.h"
#include "Engine/Render/TestImages.h"
#include "Engine/Render/Texture.h"
#include "Engine/Scene/Scene.h"
#include "Engine/Scene/SceneObject.h"
#include "LogGuard.h"
#include "TempFolder.h"
#include "Vantle/Json/JsonUtils.h"

namespace {

class CloudCopy : public SaveFixture {
protected:
    void SetUp() override {
        SaveFixture::SetUp();
        CloudSaveArchive::SetRetryDelayMs(0);
        progress = &registry.AddFeature<UserProgressFeature>(false);
        progress->userId = "g-1";
        progress->lastAuthResult = {"g-1", "Ann", AuthProviderType::GooglePlay, false, true};
        service.signedIn = true;
        // The service sits on a scene object of its own and not in the registry. The fake is
        // plugged in before Initialize, so the service has it from the start.
        cloud = &SceneObject::Create("CloudSaveService")->AddComponent<CloudSaveService>();
        cloud->service = &service;
        cloud->Initialize(registry);
    }

    void WriteLocal(float playTime, int sessions) {
        auto path = CloudSavePaths::ProfilePath("g-1", true);
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << SimplerAES::Instance()->Encrypt(fmt::format(
            R"({{"version": "1.0.0", "features": {{"UserStats": {{"type": "UserStats", "playTime": {}, "sessionCount": {}}}}}}})",
            playTime, sessions));
    }

    // Puts the local save of the given play time into the cloud, then removes it locally.
    void PutCloudCopy(float playTime, int sessions) {
        // Pack reads from disk, so the save has to exist locally first. It is removed at the end,
        // which means a test that wants a local save as well must call WriteLocal afterwards.
        WriteLocal(playTime, sessions);
        auto packed = CloudSaveArchive::Pack("g-1", playTime, 1, true, true);
        auto& stored = service.savedGames.games[CloudSavePaths::SnapshotFilename];
        stored.data = *packed.data;
        stored.metadata = {CloudSavePaths::SnapshotFilename, playTime, 638'000'000'000'000'000};
        std::filesystem::remove(CloudSavePaths::ProfilePath("g-1", true));
    }

    int LocalSessions() {
        auto text = SimplerAES::Instance()->Decrypt(*Storage::ReadText(CloudSavePaths::ProfilePath("g-1", true)));
        return JsonNode::parse(*text)["features"]["UserStats"]["sessionCount"];
    }

    // The callback must run exactly once, and before ResolveAtStartup returns, since the count is
    // checked right away.
    void Resolve() {
        int calls = 0;
        cloud->ResolveAtStartup([&] { ++calls; });
        EXPECT_EQ(calls, 1);
    }

    FakeGamesService service;
    AppFeatureProvider registry;
    UserProgressFeature* progress = nullptr;
    CloudSaveService* cloud = nullptr;
};

}  // namespace

// Without windows, as here, an offered choice keeps the local save and remembers the copy as declined; a decline
// left unremembered shows that none was offered.
TEST_F(CloudCopy, WithoutALocalSaveTheCloudCopyIsRestoredWithoutAsking) {
    PutCloudCopy(100, 4);
    Resolve();
    EXPECT_EQ(LocalSessions(), 4);
    EXPECT_FALSE(Preferences::Shared().HasKey(CloudSaveService::DeclinedTimeKey));
}

TEST_F(CloudCopy, ALocalSaveWithinASecondOfTheCloudCopyStays) {
    PutCloudCopy(1000, 4);
    // The two differ by 0.5 s, which is too little for an offer. The session counts, 4 in the
    // cloud and 2 here, show which save stayed.
    WriteLocal(999.5f, 2);
    Resolve();
    EXPECT_EQ(LocalSessions(), 2);
    EXPECT_FALSE(Preferences::Shared().HasKey(CloudSaveService::DeclinedTimeKey));
}

TEST_F(CloudCopy, AnInvalidCopyIsIgnoredAndTheLocalSaveStays) {
    WriteLocal(10, 2);
    auto& stored = service.savedGames.games[CloudSavePaths::SnapshotFilename];
    // One byte over the limit makes the copy invalid. Its stated 5000 s against the local 10 s
    // rules out a close play time as the reason it is passed over.
    stored.data = Bytes(CloudSaveArchive::MaxSnapshotBytes + 1, 1);
    stored.metadata.totalTimePlayedSeconds = 5000;
    Resolve();
    EXPECT_EQ(LocalSessions(), 2);
    EXPECT_FALSE(Preferences::Shared().HasKey(CloudSaveService::DeclinedTimeKey));
}

TEST_F(CloudCopy, UploadsRespectTheCooldownAndAGuestNeverReachesTheCloud) {
    WriteLocal(30, 1);
    cloud->UploadIfDue(false);
    // Comes within the cooldown of the first call and is dropped without an error.
    cloud->UploadIfDue(false);
    EXPECT_EQ(service.savedGames.commits, 1);
    Clock::Advance(301);
    cloud->UploadIfDue(false);
    EXPECT_EQ(service.savedGames.commits, 2);

    progress->lastAuthResult = {"7", "Guest", AuthProviderType::Guest, false, true};
    // The true argument skips the cooldown, yet a guest is still held back. The guest's delete
    // calls back as well, but touches neither the cloud nor the remembered decline.
    cloud->UploadIfDue(true);
    EXPECT_EQ(service.savedGames.commits, 2);
    Preferences::Shared().SetString(CloudSaveService::DeclinedTimeKey, "5");
    int calls = 0;
    cloud->DeleteCloudSnapshot([&] { ++calls; });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(service.savedGames.deletes, 0);
    EXPECT_TRUE(Preferences::Shared().HasKey(CloudSaveService::DeclinedTimeKey));
}

TEST_F(CloudCopy, ADeleteAlwaysCallsBackAndClearsTheDeclinedCopyAlsoWhenTheServiceRefusesIt) {
    PutCloudCopy(100, 4);
    // The refused round comes first, so the second one proves that the in-flight mark was taken
    // back after the exception. Only the accepted delete removes the stored copy, while the fake
    // counts both attempts.
    for (bool refused : {true, false}) {
        service.savedGames.deleteThrows = refused;
        Preferences::Shared().SetString(CloudSaveService::DeclinedTimeKey, "5");
        int calls = 0;
        cloud->DeleteCloudSnapshot([&] { ++calls; });
        EXPECT_EQ(calls, 1) << refused;
        EXPECT_FALSE(cloud->deleteInFlight) << refused;
        EXPECT_FALSE(Preferences::Shared().HasKey(CloudSaveService::DeclinedTimeKey)) << refused;
        EXPECT_EQ(service.savedGames.games.count(CloudSavePaths::SnapshotFilename), refused ? 1u : 0u);
    }
    EXPECT_EQ(service.savedGames.deletes, 2) << "the refused delete did not block the next one";
}

TEST_F(CloudCopy, ThePauseSaveOfTheGameAlsoUploadsWhenTheCloudServiceIsListed) {
    WriteLocal(30, 1);
    // The service from SetUp is not in the registry, so a second one is listed there. The single
    // commit below shows that only one of the two uploads on a pause.
    auto& listed = registry.AddFeature<CloudSaveService>(false);
    listed.service = &service;
    listed.Initialize(registry);
    auto& game = registry.AddFeature<GameFeature>(true);
    Scene::SetPaused(false);
    // Clears the flag, so that finding it set later can only be the work of the pause.
    progress->ResetChangedFlag();
    Scene::SetPaused(true);
    EXPECT_EQ(service.savedGames.commits, 1);
    EXPECT_TRUE(progress->hasImportantChange) << "the pause saves the progress first";
    Scene::SetPaused(false);
    EXPECT_EQ(service.savedGames.commits, 1) << "resuming uploads nothing";

    // Even an upload that ignores the cooldown has to wait while saving is disabled.
    game.DisableSaving();
    listed.UploadIfDue(true);
    EXPECT_EQ(service.savedGames.commits, 1) << "nothing while the game holds its saves back";
}

TEST_F(CloudCopy, AnUploadCarriesTheJpegCoverAsAPngImage) {
    WriteLocal(30, 1);
    std::filesystem::create_directories(CloudSavePaths::WorldFolder("g-1"));
    ASSERT_TRUE(Storage::Write(CloudSavePaths::LocalCoverPath("g-1"),
                               TestImages::Filled(64, 36, Color(0.3f, 0.5f, 0.2f, 1)).EncodeJpeg(75)));
    cloud->UploadIfDue(true);
    ASSERT_EQ(service.savedGames.commits, 1);
    const auto& cover = service.savedGames.lastUpdate.coverPng;
    ASSERT_GT(cover.size(), 8u);
    // A PNG starts with an 8-byte signature that has these letters at bytes 1 to 3, so the JPEG
    // was encoded anew and not just renamed.
    EXPECT_EQ(std::string(cover.begin() + 1, cover.begin() + 4), "PNG");
    EXPECT_DOUBLE_EQ(service.savedGames.lastUpdate.playedSeconds, 30) << "the profile's, without user statistics";

    // With the statistics feature present its running value replaces the 30 stored in the profile.
    registry.AddFeature<UserStatsFeature>(false).playTime = 4321.5;
    cloud->UploadIfDue(true);
    ASSERT_EQ(service.savedGames.commits, 2);
    EXPECT_DOUBLE_EQ(service.savedGames.lastUpdate.playedSeconds, 4321.5) << "the running play time, not the saved one";
}

TEST_F(CloudCopy, AnOfflineCachedAccountEstablishesALiveSessionFirst) {
    // The account is known only from the cache and the service is signed out. One silent sign-in
    // is set up to succeed with the same user id, after which the copy can be restored.
    service.signedIn = false;
    progress->lastAuthResult.isOfflineCached = true;
    service.silentStatuses = {GamesServiceStatus::Success};
    service.userOnSuccess = GamesServiceUser{"g-1", "Ann", true};
    PutCloudCopy(100, 4);
    Resolve();
    EXPECT_FALSE(progress->lastAuthResult.isOfflineCached);
    EXPECT_EQ(LocalSessions(), 4);
}

// Code that asks the registry gets null even though the fixture's own service exists, so callers
// have to expect that.
TEST_F(CloudCopy, TheRegistryHasNoCloudCopyInThisBuild) { EXPECT_EQ(registry.cloudSave(), nullptr); }

TEST(CloudSaveChoiceWindow, CoversLoadFromJpegOrPngAndAnythingElseGivesNone) {
    TempFolder folder;
    Image picture = TestImages::Filled(8, 4, Color(0.2f, 0.6f, 0.4f, 1));
    for (const auto& encoded : {picture.EncodeJpeg(75), picture.EncodePng()}) {
        auto cover = CloudSaveChoiceWindow::LoadCoverTexture(std::span<const uint8_t>(encoded));
        ASSERT_TRUE(cover);
        EXPECT_EQ(cover->Width(), 8);
        EXPECT_EQ(cover->Height(), 4);
    }
    ASSERT_TRUE(Storage::Write(folder / "cover.jpg", picture.EncodeJpeg(75)));
    EXPECT_TRUE(CloudSaveChoiceWindow::LoadCoverTexture(folder / "cover.jpg"));
    ASSERT_TRUE(Storage::WriteText(folder / "broken.jpg", "not a picture"));
    // Unreadable content, a missing file and empty input give a null cover rather than an
    // exception, so the window can fall back to its placeholder.
    EXPECT_FALSE(CloudSaveChoiceWindow::LoadCoverTexture(folder / "broken.jpg"));
    EXPECT_FALSE(CloudSaveChoiceWindow::LoadCoverTexture(folder / "missing.jpg"));
    EXPECT_FALSE(CloudSaveChoiceWindow::LoadCoverTexture(std::filesystem::path()));
    EXPECT_FALSE(CloudSaveChoiceWindow::LoadCoverTexture(std::span<const uint8_t>()));
}
