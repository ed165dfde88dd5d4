/*
 * Drives LocalUserDataProvider with real files under folder / "Users", checking both what Load
 * reports and which files are left on disk. The usual path is to save a record from Record or
 * plant raw bytes with Put, disturb a file or the storage layer, then load user 42 again. The
 * session count acts as a marker that tells which save came back. Storage faults and the cipher
 * instance are static state shared by all providers, so a test that arms faults resets them before
 * its recovery checks.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>

#include "App/AppVersion.h"
#include "App/Data/FeatureSections.h"
#include "App/SaveFixture.h"
#include "App/User/LocalUserDataProvider.h"
#include "LogGuard.h"
#include "StorageFaults.h"

namespace {

class LocalUserData : public SaveFixture {
protected:
    // Carries the current AppVersion because an older one can make Load reset the progress and
    // report Repaired instead of a plain load.
    static UserProgressData Record(int sessions) {
        UserProgressData record;
        record.version = AppVersion;
        auto stats = std::make_shared<UserStatsProgressData>();
        stats->type = FeatureId::UserStats;
        stats->sessionCount = sessions;
        record.SetFeatureProgressData(FeatureId::UserStats, stats);
        return record;
    }

    // Gives -1 when there is no record or no statistics section, a value no test saves, so a
    // missing profile can't pass for a saved one.
    static int Sessions(const UserLoadResult& loaded) {
        if (!loaded.record) return -1;
        auto stats = loaded.record->GetFeatureProgressData<UserStatsProgressData>(FeatureId::UserStats);
        return stats ? stats->sessionCount : -1;
    }

    // The suffix is joined to the id as text, so ".bin.bak" gives 42.bin.bak beside 42.bin.
    std::filesystem::path Profile(const std::string& ext = ".bin") const { return folder / "Users" / ("42" + ext); }

    // The bytes of every copy of the profile kept aside.
    std::vector<std::string> KeptAside() const {
        std::vector<std::string> kept;
        // Directory order is unspecified, so the result can be compared directly only when a
        // single copy is expected.
        for (const auto& entry : std::filesystem::directory_iterator(folder / "Users"))
            if (entry.path().filename().string().starts_with("42.bin.damaged-"))
                kept.push_back(*Storage::ReadText(entry.path()));
        return kept;
    }
    static void Put(const std::filesystem::path& path, const std::string& text) {
        std::filesystem::create_directories(path.parent_path());
        // Binary mode keeps the bytes exact, and the temporary stream closes at the end of the
        // statement, so the text is on file before a provider reads it.
        std::ofstream(path, std::ios::binary) << text;
    }
};

}  // namespace

TEST(AppVersion, StaysTheVersionThatSavesDependOn) {
    // Saves from 0.8.0 up to 1.0.0 reset at every launch and any change discards the chunk saves.
    EXPECT_STREQ(AppVersion, "1.0.0");
}

TEST_F(LocalUserData, TheCipherRoundTripsAndTheShippedSettingIsComplete) {
    const SimplerAES* cipher = SimplerAES::Instance();
    // Covers empty input, input shorter than one block, and multi-byte characters running over a
    // block boundary.
    for (std::string text : {"", "plain", "Üñí ✓ text that spans more than one block of sixteen bytes"})
        EXPECT_EQ(cipher->Decrypt(cipher->Encrypt(text)), text);
    EXPECT_FALSE(cipher->Decrypt("not base64!"));
    // This is valid base64 but decodes to three bytes, less than one AES block, so it fails at a
    // later stage than the text above.
    EXPECT_FALSE(cipher->Decrypt("AAAA"));

    std::string error;
    EXPECT_TRUE(
        SimplerAES::FromSettingFile(std::filesystem::path(DRAVIK_SOURCE_ASSETS) / SimplerAES::SettingPath, error))
        << error;
    EXPECT_FALSE(SimplerAES::FromSettingFile(folder / "missing.json", error));
    EXPECT_FALSE(error.empty());
}

TEST_F(LocalUserData, SavesSwapInTheNewProfileAndKeepThePreviousAsBackup) {
    LocalUserDataProvider provider;
    ASSERT_TRUE(provider.Save("42", Record(1)));
    EXPECT_TRUE(std::filesystem::exists(Profile()));
    // The first save had no earlier profile to set aside; only the second one creates a backup.
    EXPECT_FALSE(std::filesystem::exists(Profile(".bin.bak")));
    ASSERT_TRUE(provider.Save("42", Record(2)));
    EXPECT_FALSE(std::filesystem::exists(Profile(".bin.tmp")));

    // The backup is decrypted by hand because Load returns the main profile while that is
    // readable.
    auto backup = Storage::ReadText(Profile(".bin.bak"));
    auto decrypted = SimplerAES::Instance()->Decrypt(*backup);
    EXPECT_EQ(JsonNode::parse(*decrypted)["features"]["UserStats"]["sessionCount"], 1);
    EXPECT_EQ(Sessions(provider.Load("42")), 2);
    EXPECT_EQ(*Storage::ReadText(folder / "Users" / "LastUser.txt"), "42");
}

TEST_F(LocalUserData, TheLastUserIsTrimmedAndAnEmptyFileRemembersNone) {
    Put(folder / "Users" / "LastUser.txt", " 77\n");
    LocalUserDataProvider provider;
    provider.Init();
    EXPECT_EQ(provider.LastUserId(), "77");
    // The same id is not written again.
    Storage::FailEvery(StorageOp::CreateFile);
    // With file creation failing, success here shows that the unchanged id was skipped rather than
    // written.
    EXPECT_TRUE(provider.SetLastUserId("77"));
    Storage::ResetFaults();

    Put(folder / "Users" / "LastUser.txt", "");
    // A new provider is needed, since the first one already holds "77" in memory.
    LocalUserDataProvider empty;
    empty.Init();
    EXPECT_EQ(empty.LastUserId(), "");
}

TEST_F(LocalUserData, ModesReadPlainTextInABinaryFileOnlyWhenAllowed) {
    Put(Profile(), Record(5).Serialize());
    EXPECT_EQ(Sessions(LocalUserDataProvider(DataSaveLoadMode::Both).Load("42")), 5);

    // The same bytes that loaded as 5 sessions above count as lost here, because Binary mode
    // doesn't fall back to plain text.
    auto binary = LocalUserDataProvider(DataSaveLoadMode::Binary).Load("42");
    EXPECT_FALSE(binary.record);
    EXPECT_TRUE(binary.Lost());

    LocalUserDataProvider json(DataSaveLoadMode::Json);
    ASSERT_TRUE(json.Save("42", Record(6)));
    EXPECT_EQ(JsonNode::parse(*Storage::ReadText(Profile(".json")))["features"]["UserStats"]["sessionCount"], 6);
}

TEST_F(LocalUserData, AnUnreadableProfileIsKeptAsideAndTheBackupLoads) {
    LocalUserDataProvider provider;
    ASSERT_TRUE(provider.Save("42", Record(1)));
    ASSERT_TRUE(provider.Save("42", Record(2)));
    std::string good = *Storage::ReadText(Profile());
    Put(Profile(), good.substr(0, good.size() / 2));  // torn

    // The torn file held 2 sessions and the backup holds 1, so a result of 1 proves where the
    // record came from.
    auto loaded = provider.Load("42");
    EXPECT_EQ(Sessions(loaded), 1);
    EXPECT_TRUE(loaded.record->IsChanged());  // written back at the first check
    int aside = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder / "Users"))
        if (entry.path().filename().string().starts_with("42.bin.damaged-")) ++aside;
    EXPECT_EQ(aside, 1);
}

TEST_F(LocalUserData, WithBothFilesDamagedTheirBytesSurviveAndTheUserStartsAfresh) {
    Put(Profile(), "garbage");
    Put(Profile(".bin.bak"), "{\"revision\": 3}");
    LocalUserDataProvider provider;
    auto loaded = provider.Load("42");
    EXPECT_TRUE(loaded.Lost());
    EXPECT_FALSE(loaded.record);
    ASSERT_TRUE(provider.Save("42", Record(1)));
    // Two saves are needed: the first replaces the main profile and the second rotates it into the
    // backup, so both damaged files have had their chance to be overwritten.
    ASSERT_TRUE(provider.Save("42", Record(2)));
    std::vector<std::string> kept;
    for (const auto& entry : std::filesystem::directory_iterator(folder / "Users"))
        if (entry.path().filename().string().find(".damaged-") != std::string::npos)
            kept.push_back(*Storage::ReadText(entry.path()));
    // Sorting removes the dependence on directory order; "g" sorts before "{".
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<std::string>{"garbage", "{\"revision\": 3}"}));
}

TEST_F(LocalUserData, AReadErrorIsAFailedLoadNotANewGame) {
    LocalUserDataProvider provider;
    ASSERT_TRUE(provider.Save("42", Record(1)));
    Storage::FailEvery(StorageOp::Read);
    auto loaded = provider.Load("42");
    // Failed is distinct from Lost: the file may be intact, so the caller must not treat the user
    // as new. The load after the reset finds the session again.
    EXPECT_TRUE(loaded.Failed());
    Storage::ResetFaults();
    EXPECT_EQ(Sessions(provider.Load("42")), 1);
}

TEST_F(LocalUserData, AFailureOrCrashAtAnyStepOfASaveLeavesTheOldOrTheNewProfile) {
    LocalUserDataProvider counter;
    ASSERT_TRUE(counter.Save("42", Record(1)));
    // Counting starts after the first save, so steps measures a save over an existing profile, the
    // same kind the loop interrupts.
    Storage::ResetFaults();
    ASSERT_TRUE(counter.Save("42", Record(2)));
    int steps = Storage::OperationCount();
    // Guards against a count so low that the loop would prove next to nothing.
    ASSERT_GT(steps, 4);
    for (bool crash : {false, true}) {
        for (int step = 1; step <= steps; ++step) {
            SCOPED_TRACE(testing::Message() << (crash ? "crash" : "failure") << " at step " << step);
            Storage::ResetFaults();
            // Each round starts from a complete save of 1 session, made before the fault is armed,
            // whatever the previous round left behind.
            ASSERT_TRUE(LocalUserDataProvider().Save("42", Record(1)));
            if (crash)
                Storage::StopDeadAt(step);
            else
                Storage::FailAt(step);
            LocalUserDataProvider provider;
            (void)provider.Save("42", Record(2));
            Storage::ResetFaults();
            // A fresh provider stands in for a restarted process and knows only what reached the
            // disk. Either count is acceptable, but -1 would mean that the interrupted save cost
            // the user both versions.
            LocalUserDataProvider restarted;
            restarted.Init();
            auto loaded = restarted.Load("42");
            int sessions = Sessions(loaded);
            EXPECT_TRUE(sessions == 1 || sessions == 2) << sessions;
            EXPECT_EQ(restarted.LastUserId(), "42");
        }
    }
}

TEST_F(LocalUserData, WithoutACipherNoEncryptedSaveIsTouched) {
    ASSERT_TRUE(LocalUserDataProvider().Save("42", Record(1)));
    // Must follow the save above, which needs the cipher. From here the profile can't be
    // decrypted, so Load fails instead of reporting a loss, and Save refuses to replace a file it
    // couldn't read.
    SimplerAES::SetInstance(nullptr);
    LocalUserDataProvider provider;
    EXPECT_TRUE(provider.Load("42").Failed());
    EXPECT_FALSE(provider.Save("42", Record(2)));
}

TEST_F(LocalUserData, AProfileReadOnlyWithRepairsIsCopiedAsideOnceAndStaysInPlace) {
    UserProgressData record = Record(3);
    JsonNode profile = record.ToJson();
    // The oversized list is the one part Load has to repair; the statistics beside it must come
    // through unchanged.
    profile["features"]["Rewards"] = {{"type", "Rewards"}, {"pendingRewards", JsonNode(std::vector<int>(1001, 0))}};
    std::string damaged = SimplerAES::Instance()->Encrypt(profile.dump());
    Put(Profile(), damaged);
    // Nothing is saved between the loads, so the second provider meets the same damaged file and
    // must not add a second copy.
    for (int load = 0; load < 2; ++load) {
        auto loaded = LocalUserDataProvider().Load("42");
        EXPECT_EQ(loaded.state, LoadState::Repaired);
        EXPECT_EQ(Sessions(loaded), 3);
        // Asserted rather than expected, because the next line indexes the first entry.
        ASSERT_EQ(loaded.record->ReadLog().repaired.size(), 1u);
        EXPECT_NE(loaded.record->ReadLog().repaired[0].find("pendingRewards"), std::string::npos);
        EXPECT_TRUE(loaded.record->IsChanged());
    }
    EXPECT_EQ(KeptAside(), std::vector<std::string>{damaged});
    // Load marks the record as changed but leaves the file alone; the repaired form reaches the
    // disk only with a later save.
    EXPECT_EQ(*Storage::ReadText(Profile()), damaged);
}

TEST_F(LocalUserData, AProfileWhoseVersionResetsItsProgressIsCopiedAsideBeforeTheResetIsWritten) {
    UserProgressData record = Record(3);
    JsonNode profile = record.ToJson();
    profile["version"] = "1.0";  // below 1.0.0: a version whose progress is reset at load
    std::string old = SimplerAES::Instance()->Encrypt(profile.dump());
    Put(Profile(), old);
    auto loaded = LocalUserDataProvider().Load("42");
    EXPECT_EQ(loaded.state, LoadState::Repaired);
    EXPECT_TRUE(loaded.record->IsChanged());
    // No Save has run, so Load itself made the copy, and it holds the original encrypted bytes
    // rather than the reset record.
    EXPECT_EQ(KeptAside(), std::vector<std::string>{old});
}
