// The cloud copy against the fake games service inside the real application: a copy played longer than the local
// save brings up the choice, keeping the local save remembers the decline until the copy changes, loading the copy
// replaces the local save, and a copy that cannot be applied shows the failure window and leaves the local save as it
// was; and each run names the folder a snapshot unpacks into anew and each new install signs in as a guest of its own.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "App/CloudSave/CloudSaveArchive.h"
#include "App/CloudSave/CloudSaveService.h"
#include "App/Data/CloudSavePaths.h"
#include "App/FakeGamesService.h"
#include "App/User/SimplerAES.h"
#include "App/User/UserProgressFeature.h"
#include "Engine/Scene/SceneObject.h"
#include "Engine/Storage/Preferences/Preferences.h"
#include "Engine/Storage/Storage.h"
#include "LogGuard.h"
#include "RealApplication.h"
#include "StorageFaults.h"
#include "Vantle/Json/JsonUtils.h"

namespace {

class CloudChoice : public RealApplicationTest {
protected:
    void SetUp() override {
        CloudSaveArchive::SetRetryDelayMs(0);
        Start();
        Run("ready\nwait 1\n");
        progress = Features().userProgress();
        ASSERT_TRUE(progress);
        ASSERT_TRUE(CloudSaveArchive::LocalProfileExists(progress->userId, true));
        userId = progress->userId;
        progress->lastAuthResult = {userId, "Ann", AuthProviderType::GooglePlay, false, true};
        service.signedIn = true;
        cloud = &SceneObject::Create("CloudSaveService")->AddComponent<CloudSaveService>();
        cloud->service = &service;
        cloud->Initialize(Features());
    }
    void TearDown() override {
        Storage::ResetFaults();
        CloudSaveArchive::SetRetryDelayMs(CloudSaveArchive::TransientIoRetryDelayMs);
        RealApplicationTest::TearDown();
    }

    // The local save as the cloud copy, with far more play time than the local save.
    void PutCloudCopy(int64_t lastModified) {
        // The copy is packed from the save on disk, which the start writes on the write queue.
        SavesLanded();
        float local = CloudSaveArchive::PeekLocalPlayTime(userId, true);
        auto packed = CloudSaveArchive::Pack(userId, local + 3600, 1, true, true);
        ASSERT_TRUE(packed.Success()) << packed.error;
        auto& stored = service.savedGames.games[CloudSavePaths::SnapshotFilename];
        stored.data = *packed.data;
        stored.metadata = {CloudSavePaths::SnapshotFilename, local + 3600, lastModified};
    }

    // Resolves with the choice on screen; the texts of the window.
    std::vector<std::string> ResolveUntilTheChoice() {
        cloud->ResolveAtStartup([this] { ++resolved; });
        auto lines = Run("wait 0.5\nui\n");
        return lines.back()["texts"].get<std::vector<std::string>>();
    }
    // The profile on disk once the saves on the write queue have landed.
    JsonNode LocalProfile() {
        SavesLanded();
        auto text = Storage::ReadText(CloudSavePaths::ProfilePath(userId, true));
        auto plain = text ? SimplerAES::Instance()->Decrypt(*text) : std::nullopt;
        return JsonNode::parse(plain.value_or("{}"));
    }
    int LocalSessions() { return LocalProfile()["features"]["UserStats"].value("sessionCount", 0); }
    void MarkLocalSessions(int sessions) {
        JsonNode profile = LocalProfile();
        profile["features"]["UserStats"]["sessionCount"] = sessions;
        ASSERT_TRUE(Storage::WriteText(CloudSavePaths::ProfilePath(userId, true),
                                       SimplerAES::Instance()->Encrypt(profile.dump())));
        ASSERT_EQ(LocalSessions(), sessions);
    }
    std::string Window() {
        auto state = Steps("state\n").back();
        return state["window"].is_string() ? state["window"].get<std::string>() : std::string();
    }

    FakeGamesService service;
    UserProgressFeature* progress = nullptr;
    CloudSaveService* cloud = nullptr;
    std::string userId;
    int resolved = 0;
};

bool Contains(const std::vector<std::string>& texts, const std::string& part) {
    return std::any_of(texts.begin(), texts.end(),
                       [&](const auto& text) { return text.find(part) != std::string::npos; });
}

}  // namespace

TEST_F(CloudChoice, ACopyPlayedLongerIsOfferedAndKeepingTheLocalSaveIsRemembered) {
    PutCloudCopy(638'000'000'000'000'000);
    auto texts = ResolveUntilTheChoice();
    EXPECT_EQ(Window(), "YesNoWindow");
    EXPECT_TRUE(Contains(texts, "Choose your save"));
    EXPECT_TRUE(Contains(texts, "On this device: Level 5, played"));
    EXPECT_TRUE(Contains(texts, "Cloud copy: Level 5, played 1 h"));
    EXPECT_EQ(resolved, 0);
    Run("shot " + (folder / "choice.png").string() + "\ntap No\nwait 0.5\n");
    EXPECT_EQ(resolved, 1);
    EXPECT_EQ(Window(), "");
    EXPECT_TRUE(Preferences::Shared().HasKey(CloudSaveService::DeclinedTimeKey));

    cloud->ResolveAtStartup([this] { ++resolved; });
    EXPECT_EQ(resolved, 2);  // the same copy is not offered again
    EXPECT_EQ(Window(), "");

    service.savedGames.games[CloudSavePaths::SnapshotFilename].metadata.lastModifiedUtcTicks += 1;
    EXPECT_TRUE(Contains(ResolveUntilTheChoice(), "Choose your save")) << "a changed copy is offered again";
    EXPECT_EQ(Window(), "YesNoWindow");
    Run("tap No\nwait 0.5\n");
    EXPECT_EQ(resolved, 3);
}

TEST_F(CloudChoice, ACopyThatCannotBeAppliedShowsWhyAndTheLocalSaveStays) {
    PutCloudCopy(638'000'000'000'000'000);
    MarkLocalSessions(99);
    ResolveUntilTheChoice();
    SavesLanded();  // a save made before the fault lands before it
    Storage::FailEvery(StorageOp::Rename);
    ExpectLoggedError("[CloudSave] Failed to apply cloud save");
    Steps("tap Yes\nwait 0.5\n");
    Storage::ResetFaults();
    auto texts =
        Steps("ui\nshot " + (folder / "failed.png").string() + "\n").back()["texts"].get<std::vector<std::string>>();
    EXPECT_EQ(resolved, 1);
    EXPECT_EQ(Window(), "MessageWindow");
    EXPECT_TRUE(Contains(texts, "Cloud save not loaded"));
    EXPECT_EQ(LocalSessions(), 99);
    Steps("tap Ok\nwait 0.5\n");
    EXPECT_EQ(Window(), "");
}

TEST_F(CloudChoice, LoadingTheCopyReplacesTheLocalSaveAndForgetsADecline) {
    PutCloudCopy(638'000'000'000'000'001);
    int sessions = LocalSessions();
    MarkLocalSessions(99);
    Preferences::Shared().SetString(CloudSaveService::DeclinedTimeKey, "1");
    ResolveUntilTheChoice();
    Run("tap Yes\nwait 0.5\n");
    EXPECT_EQ(resolved, 1);
    EXPECT_EQ(Window(), "");
    EXPECT_FALSE(Preferences::Shared().HasKey(CloudSaveService::DeclinedTimeKey));
    EXPECT_EQ(LocalSessions(), sessions);
}

namespace {

// Each run starts on an empty data folder, as a new install does.
class SnapshotFolders : public RealApplicationTest {
protected:
    // Starts the application on an emptied data folder and waits until play is ready.
    void StartFresh() {
        std::filesystem::remove_all(folder.path);
        std::filesystem::create_directories(folder.path);
        Start();
        Run("ready\nwait 1\n");
    }
};

}  // namespace

TEST_F(SnapshotFolders, TwoFreshInstallsSignInAsDifferentGuests) {
    std::vector<std::string> ids;
    for (int run = 0; run < 2; ++run) {
        StartFresh();
        ids.push_back(Features().userProgress()->userId);
        Stop();
    }
    EXPECT_FALSE(ids[0].empty());
    EXPECT_EQ(ids[0].find_first_not_of("0123456789"), std::string::npos) << ids[0];
    EXPECT_NE(ids[0], ids[1]) << "two new installs would share one user and its cloud save";
}

TEST_F(SnapshotFolders, TwoFreshRunsUnpackASnapshotIntoFoldersOfDifferentNames) {
    std::vector<std::string> names;
    for (int run = 0; run < 2; ++run) {
        StartFresh();
        auto packed = CloudSaveArchive::Pack(Features().userProgress()->userId, 0, 1, true, false);
        ASSERT_TRUE(packed.Success()) << packed.error;
        std::filesystem::path extract;
        EXPECT_TRUE(CloudSaveArchive::PeekAndValidate(*packed.data, extract, false).Success());
        names.push_back(extract.filename().string());
        CloudSaveArchive::CleanupExtract(extract);
        Stop();
    }
    EXPECT_TRUE(names[0].starts_with("cloud_save_")) << names[0];
    EXPECT_EQ(names[0].size(), std::string("cloud_save_").size() + 32);
    EXPECT_NE(names[0], names[1]) << "a folder left by an earlier run could be taken for this run's";
}
