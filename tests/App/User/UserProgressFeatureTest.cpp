/*
 * Plays whole launches of the progress feature against a fake games service, a controllable clock
 * and storage faults that can be switched on. Start builds a fresh provider with the feature and a
 * small counter, signs in and loads; Tick moves the clock and runs the late tick, in which saves
 * are made. Restart disposes the provider and starts again, so what survives has to come from the
 * save folder, the preferences or the service. The count of saves belongs to the fixture and runs
 * on across restarts.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "App/AppVersion.h"
#include "App/Data/FeatureSections.h"
#include "App/FakeGamesService.h"
#include "App/Features/AppFeatureProvider.h"
#include "App/SaveFixture.h"
#include "App/User/UserProgressFeature.h"
#include "LogGuard.h"
#include "StorageFaults.h"
#include "Vantle/Core/Events/SimpleEvent.h"

namespace {

// A storable feature that counts sessions in its own section.
struct Counter : VantleBehaviour, IAppFeature, IStorableAppFeature {
    int sessions = 0;
    bool loaded = false;
    void Initialize(IAppFeatureProvider&) override {}
    void Dispose() override { VantleBehaviour::Dispose(); }
    // Borrows the UserStats section, the same one that SavedSessions reads and that the
    // hand-written records below fill in.
    std::string Type() const override { return FeatureId::UserStats; }
    void LoadData(const UserProgressData& data) override {
        loaded = true;
        auto section = data.GetFeatureProgressData<UserStatsProgressData>(Type());
        // A record without the section sets the count back to 0 instead of keeping the old value.
        sessions = section ? section->sessionCount : 0;
    }
    void SaveData(UserProgressData& data) override {
        auto section = std::make_shared<UserStatsProgressData>();
        section->type = Type();
        section->sessionCount = sessions;
        data.SetFeatureProgressData(Type(), section);
    }
};

class Progress : public SaveFixture {
protected:
    void SetUp() override {
        SaveFixture::SetUp();
        AppFeatureProvider::RegisterKnownType<Counter>();
    }

    // Signs in and loads; a load that fails on an input/output error fails the test unless it is allowed.
    void Start(bool allowFailedLoad = false) {
        // Replacing the provider destroys the previous one, so progress and counter have to be
        // fetched again on every launch.
        registry = std::make_unique<AppFeatureProvider>();
        progress = &registry->AddFeature<UserProgressFeature>(false);
        // Every launch wraps the same service member, so setting service.user before a restart
        // decides who signs in next.
        progress->makeAuthProvider = [this] {
            return std::make_unique<GooglePlayAuthProvider>(std::make_unique<GuestAuthProvider>(), service);
        };
        // Both conditions read the fixture's fields at the time of the call, so a test can flip
        // them after Start.
        progress->conditions.appInitialized = [this] { return initialized; };
        progress->conditions.savingDisabled = [this] { return savingDisabled; };
        counter = &registry->AddFeature<Counter>(false);
        registry->InitializeFeatures();
        // Each launch has its own saver and needs its own listener, while all of them add to the
        // one counter.
        progress->saver()->Events()->AddListener(static_cast<int32_t>(UserProgressEventType::ProgressSaved),
                                                 EventDelegate(this, nullptr, [this](const IEvent&) { ++saves; }));
        progress->AuthenticateUser(nullptr);
        bool loaded = progress->LoadUserProgress();
        if (!allowFailedLoad) {
            // ASSERT_TRUE leaves only Start; the calling test records the failure but carries on.
            ASSERT_TRUE(loaded);
        }
    }

    void Restart() {
        registry->Dispose();
        Start();
    }

    // Reads the record from disk with a provider of its own, past whatever the feature holds in
    // memory. -1 means no record or no section, which keeps it apart from a saved count of 0.
    int SavedSessions() {
        LocalUserDataProvider provider;
        auto loaded = provider.Load(progress->userId);
        auto stats =
            loaded.record ? loaded.record->GetFeatureProgressData<UserStatsProgressData>("UserStats") : nullptr;
        return stats ? stats->sessionCount : -1;
    }

    // The clock moves before the tick, so the tick already sees the time as passed. Tick(0) is a
    // bare check with no time gone by.
    void Tick(double seconds) {
        Clock::Advance(seconds);
        VantleBehaviour::CallLateTick();
    }

    FakeGamesService service;
    std::unique_ptr<AppFeatureProvider> registry;
    UserProgressFeature* progress = nullptr;
    Counter* counter = nullptr;
    bool initialized = true;
    bool savingDisabled = false;
    int saves = 0;
};

}  // namespace

TEST_F(Progress, ANewUserIsWrittenAtTheFirstCheckAndComesBackAfterARestart) {
    initialized = false;
    Start();
    Tick(0);
    EXPECT_EQ(saves, 0);  // nothing before the application is initialised
    initialized = true;
    Tick(0);
    EXPECT_EQ(saves, 1);
    counter->sessions = 3;
    progress->SetChangedFlag(true);
    Tick(0);
    std::string id = progress->userId;
    Restart();
    EXPECT_EQ(progress->userId, id);
    EXPECT_EQ(counter->sessions, 3);
    // Two writes, the new user and the marked change, and the number comes back with the record.
    EXPECT_EQ(progress->revision, 2);
}

TEST_F(Progress, UnimportantChangesWaitFiveSecondsAndImportantOnesDoNot) {
    Start();
    Tick(0);
    counter->sessions = 1;
    progress->SetChangedFlag(false);
    Tick(2);
    // A second mark does not restart the wait. At 4 seconds nothing is written yet, and at 5.5 it
    // is; counted from this mark, the write would not be due before 7.
    counter->sessions = 2;
    progress->SetChangedFlag(false);
    Tick(2);
    EXPECT_EQ(saves, 1);
    // Setting the date back does not stop the clock of the rule.
    Clock::AdvanceUtc(-36'000'000'000);
    Tick(1.5);
    EXPECT_EQ(saves, 2);
    // The single write carries the latest value, so both changes are covered by it.
    EXPECT_EQ(SavedSessions(), 2);
    counter->sessions = 3;
    progress->SetChangedFlag(true);
    Tick(0);
    EXPECT_EQ(saves, 3);
}

// The pending change is the new user that Start creates, so nothing has to be marked. Ten seconds
// is past the five second wait, which leaves the condition as the only thing holding the save
// back.
TEST_F(Progress, AHeldBackChangeIsWrittenOnceSavingIsAllowedAgain) {
    Start();
    savingDisabled = true;
    Tick(10);
    EXPECT_EQ(saves, 0);
    savingDisabled = false;
    Tick(0);
    EXPECT_EQ(saves, 1);
}

TEST_F(Progress, AFailedWriteKeepsTheChangeAndRetriesAfterFiveSeconds) {
    Start();
    Tick(0);
    counter->sessions = 4;
    progress->SetChangedFlag(true);
    Storage::FailEvery(StorageOp::CreateFile);
    ExpectLoggedError("Save failed");
    Tick(0);
    Tick(1);  // no new attempt yet
    Storage::ResetFaults();
    EXPECT_TRUE(progress->isChanged);
    // Three seconds after the failure storage works again, but the retry is not due, even though
    // the change is important. The next tick brings it to 5.5 seconds.
    Tick(2);
    EXPECT_EQ(saves, 1);
    Tick(2.5);
    EXPECT_EQ(saves, 2);
    EXPECT_EQ(SavedSessions(), 4);
}

TEST_F(Progress, ARecordResetByItsVersionIsWrittenBackAtTheFirstCheck) {
    Start();
    Tick(0);
    std::string id = progress->userId;
    // The temporary stream closes at the end of the statement, so the text is on disk before
    // Restart reads it. It is encrypted because the loader expects it that way.
    std::ofstream(folder / "Users" / (id + ".bin"))
        << SimplerAES::Instance()->Encrypt(R"({"version": "0.9.7", "features": {"UserStats": {"type": "UserStats",
            "sessionCount": 6, "playTime": 7300}, "Game": {"type": "Game", "chassisTier": 4}}})");
    Restart();
    EXPECT_EQ(counter->sessions, 6);
    // A playTime of 7300, taken as seconds, is 2.03 hours and counts as 2.
    EXPECT_EQ(progress->PendingMigrationCompensationHours, 2);
    EXPECT_TRUE(progress->isChanged);
    EXPECT_FALSE(progress->hasImportantChange);
    // The change is not important, yet it is written with no time gone by: the first check after a
    // launch does not wait out the five seconds.
    Tick(0);
    EXPECT_EQ(saves, 2);
    auto text = SimplerAES::Instance()->Decrypt(*Storage::ReadText(folder / "Users" / (id + ".bin")));
    EXPECT_NE(text->find("\"version\": \"1.0.0\""), std::string::npos);
    EXPECT_EQ(text->find("chassisTier"), std::string::npos);
}

// This fixture adds no feature for the Vip section, so the section has to pass from the loaded
// record into the next one unread.
TEST_F(Progress, SectionsOfAbsentFeaturesSurviveEverySave) {
    Start();
    Tick(0);
    std::string id = progress->userId;
    std::ofstream(folder / "Users" / (id + ".bin")) << SimplerAES::Instance()->Encrypt(
        R"({"version": "1.0.0", "features": {"Vip": {"type": "Vip", "totalPoints": 40}}})");
    Restart();
    // Forces a write; without it the second restart would just read the hand-written file again.
    progress->SetChangedFlag(true);
    Tick(0);
    Restart();
    auto record = progress->GetData();
    EXPECT_EQ(record->GetFeatureProgressData<VipProgressData>("Vip")->totalPoints, 40);
}

TEST_F(Progress, AnUnreadableSaveOnDiskIsNeverWrittenOver) {
    Start();
    Tick(0);
    Storage::FailEvery(StorageOp::Read);
    ExpectLoggedError("could not be read");
    EXPECT_FALSE(progress->LoadUserProgress());
    Storage::ResetFaults();
    // Storage works again and the change is important, so the failed load alone must be what
    // blocks the save.
    progress->SetChangedFlag(true);
    Tick(10);
    EXPECT_EQ(saves, 1);
}

TEST_F(Progress, AGuestWhoSignsInKeepsTheSaveUnderTheNewId) {
    Start();
    counter->sessions = 5;
    progress->SetChangedFlag(true);
    Tick(0);
    std::string guest = progress->userId;
    service.user = GamesServiceUser{"g-9", "Ann", true};
    Restart();
    EXPECT_EQ(progress->userId, "g-9");
    EXPECT_EQ(counter->sessions, 5);
    EXPECT_FALSE(std::filesystem::exists(folder / "Users" / (guest + ".bin")));

    // Offline later: the remembered games-service id is used.
    service.user.reset();
    Restart();
    EXPECT_EQ(progress->userId, "g-9");
    EXPECT_TRUE(progress->lastAuthResult.isOfflineCached);
}

TEST_F(Progress, AGuestMoveThatFailsLeavesTheGuestWithItsSave) {
    Start();
    counter->sessions = 5;
    progress->SetChangedFlag(true);
    Tick(0);
    std::string guest = progress->userId;
    service.user = GamesServiceUser{"g-9", "Ann", true};
    // Restart taken apart, so that the fault is armed after the old launch is gone and before the
    // new one tries to move the save.
    registry->Dispose();
    Storage::FailEvery(StorageOp::Rename);
    Start();
    Storage::ResetFaults();
    EXPECT_EQ(progress->userId, guest);
    EXPECT_EQ(counter->sessions, 5);
    // Had the account been remembered here, an offline launch could look for g-9, which has no
    // save yet.
    EXPECT_EQ(AuthCache::Load().providerType, AuthProviderType::Guest);
    EXPECT_EQ(progress->lastAuthResult.providerType, AuthProviderType::Guest);
    // The next launch moves it.
    Restart();
    EXPECT_EQ(progress->userId, "g-9");
    EXPECT_EQ(counter->sessions, 5);
}

TEST_F(Progress, AGuestMoveFailingAtAnyStepNeverTurnsTheSaveIntoANewGame) {
    // Brings every round to the same start: no users, no preferences, then one guest with 5
    // sessions on disk and an account waiting to sign in.
    auto guestWithSave = [this] {
        if (registry) registry->Dispose();
        registry.reset();
        std::filesystem::remove_all(folder / "Users");
        Preferences::Shared().DeleteAll();
        service.user.reset();
        Start();
        counter->sessions = 5;
        progress->SetChangedFlag(true);
        Tick(0);
        // Copied before the registry is destroyed, since progress does not outlive it.
        std::string guest = progress->userId;
        registry->Dispose();
        registry.reset();
        service.user = GamesServiceUser{"g-9", "Ann", true};
        Storage::ResetFaults();
        return guest;
    };
    guestWithSave();
    Start();
    // One clean move tells how many storage operations there are; the loop then repeats the move
    // with each of them failing in turn.
    int steps = Storage::OperationCount();
    ASSERT_EQ(progress->userId, "g-9");
    ASSERT_GT(steps, 3);
    for (int step = 1; step <= steps; ++step) {
        SCOPED_TRACE(testing::Message() << "failure at step " << step << " of " << steps);
        std::string guest = guestWithSave();
        Storage::FailAt(step);
        ExpectLoggedError("[UserData] The save of");  // when the failed step is a read
        // A failing read may make the load itself fail, which is allowed here as long as the later
        // launches find the save.
        Start(true);
        ForgetExpectedErrors();
        Storage::ResetFaults();
        Restart();
        // After one clean launch either id will do, but the sessions must be there. After the
        // second the move must be complete.
        EXPECT_TRUE(progress->userId == guest || progress->userId == "g-9") << progress->userId;
        EXPECT_EQ(counter->sessions, 5);
        Restart();
        EXPECT_EQ(progress->userId, "g-9");
        EXPECT_EQ(counter->sessions, 5);
    }
}

TEST_F(Progress, ResolveAppUserIdPrefersALiveAccountThenTheDevicesLastUser) {
    AuthResult live{"g", "", AuthProviderType::GooglePlay, false, true};
    AuthResult guest{"7", "Guest", AuthProviderType::Guest, true, true};
    EXPECT_EQ(UserProgressFeature::ResolveAppUserId(live, "7"), "g");
    EXPECT_EQ(UserProgressFeature::ResolveAppUserId(guest, "last"), "last");
    EXPECT_EQ(UserProgressFeature::ResolveAppUserId(guest, ""), "7");
    // With neither an account nor a last user an id still has to come back, because it names the
    // save file.
    EXPECT_FALSE(UserProgressFeature::ResolveAppUserId(AuthResult{}, "").empty());
}
