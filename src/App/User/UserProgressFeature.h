// The user's progress at run time: signs the user in and settles the user id, loads the record and hands each
// storable feature its section, collects change marks, and builds a fresh record for every write. Its saver,
// UserSaveLoad, checks at every late tick and writes when something changed; an unimportant change waits until
// 5 seconds have passed since the last write.
// Rule: features that change saved state call SetChangedFlag; nothing is written while loading, before the
// application is initialised, after it quits, or in a run whose load failed.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>

#include "App/Auth/AuthProviders.h"
#include "App/Data/UserProgressData.h"
#include "App/Features/AppFeature.h"
#include "App/User/LocalUserDataProvider.h"
#include "Engine/Core/Ref.h"
#include "Engine/Storage/WriteQueue.h"
#include "Vantle/Core/Events/EventMessenger.h"
#include "Vantle/Engine/VantleBehaviour.h"

enum class UserProgressEventType {
    _First = 700,
    DataLoading = 701,
    DataLoaded = 702,
    ResourceChanged = 703,
    HeroChanged = 704,
    BattleDeckChanged = 705,
    ProgressSaved = 706,
};

class UserProgressFeature;

// What the saver asks of the application before it writes. An unset savingDisabled or applicationQuitting counts
// as "no"; an unset appInitialized as "not yet", so nothing is written until the shell answers it.
struct SaveConditions {
    std::function<bool()> savingDisabled;  // the game feature holds its saves back
    std::function<bool()> applicationQuitting;
    std::function<bool()> appInitialized;
};

// The saver, a component on its own object "UserSaveLoad" under the feature's object, checked at every late tick.
class UserSaveLoad : public VantleBehaviour, public IHaveEvents {
public:
    static constexpr double delayBetweenSaves = 5.0;

    // Creates the storage and reads the last user; runs once.
    void Init(UserProgressFeature& userProgress, std::unique_ptr<IUserDataProvider> provider,
              WriteQueue* writes = nullptr);
    const std::string& LastUserId() const;
    bool LastUserUnknown() const { return provider && provider->LastUserUnknown(); }
    // An empty id does nothing.
    IoStatus SetLastUserId(const std::string& userId);
    UserLoadResult LoadData();
    // The late-tick check, after the follow-ups of the writes that came back.
    void LateTick() override;
    // Writes when the save rules allow, at once or through the write queue; true when it wrote or gave the write to
    // the queue. Each write holds the whole record, and they land and are counted in the order given.
    bool TrySave();
    // The next save is tried at once, whatever a failed write before it delays: the last save of a run.
    void RetryAtOnce() { lastFailedSaveTime.reset(); }
    // The writes that failed since the last one that succeeded, and the reason of the latest.
    const SaveStreak& Failures() const { return failures; }
    void Dispose() override;

    EventMessenger* Events() const override { return events.get(); }
    IUserDataProvider* userDataProvider() const { return provider.get(); }

private:
    // Counts the write's outcome once it is done; true when it succeeded.
    bool OnWritten(const IoStatus& status, double startedAt, bool important);

    std::unique_ptr<EventMessenger> events;
    std::unique_ptr<IUserDataProvider> provider;
    UserProgressFeature* userProgress = nullptr;
    WriteQueue* writes = nullptr;
    int writing = 0;                           // writes on the queue that have not come back
    std::optional<double> lastSaveTime;        // monotonic seconds of the last write
    std::optional<double> lastFailedSaveTime;  // monotonic seconds of the last failed write
    SaveStreak failures;
};

class UserProgressFeature : public VantleBehaviour, public IAppFeature, public IHaveEvents {
public:
    using VantleBehaviour::Initialize;
    // The storage and sign-in used by Initialize; tests hand in their own before the first pass.
    std::function<std::unique_ptr<IUserDataProvider>()> makeDataProvider = [] {
        return std::make_unique<LocalUserDataProvider>();
    };
    std::function<std::unique_ptr<IAuthProvider>()> makeAuthProvider = [] { return AuthProviderFactory::Create(); };
    SaveConditions conditions;

    void Initialize(IAppFeatureProvider& features) override;
    void Dispose() override;
    EventMessenger* Events() const override { return events.get(); }

    // Signs in and settles the user id; onCompleted runs once the id is known.
    void AuthenticateUser(std::function<void()> onCompleted);
    static std::string ResolveAppUserId(const AuthResult& authResult, const std::string& localLastUserId);
    // Loads the user's record, or starts a new one that is written at the first check. False when the load failed
    // on an input/output error: the run then writes nothing, so the files stay for the next launch.
    bool LoadUserProgress();
    // How the load went, for telling the player: clean, repaired (from the backup) or failed (a new game).
    const UserLoadResult& LastLoad() const { return lastLoad; }
    // The loaded record could not be played: nothing more is written in this run, so the profile and its backup
    // stay as they were for the next launch.
    void OnLoadedProgressUnplayable() { loadFailed = true; }
    // A value of the loaded record that a feature found damaged once the content naming it was at hand (an id no
    // table knows) and mended: the file it was read from is kept aside before the mended record is written. When
    // that file cannot be kept, nothing is written in this run.
    void NoteLoadRepair(const std::string& what);
    // Entries of the loaded record that a feature found it cannot take once the content naming them was at hand,
    // and now carries unread in its section: the file is kept aside as for a repair, but once, however many starts
    // carry them again.
    void NoteLoadCarried(const std::vector<std::string>& what);
    static std::shared_ptr<UserProgressData> GetNewUserData();
    // Hands the record to every storable feature in registry order.
    void SetData(const UserProgressData& record);
    // The record to write: root values, the last known sections, then every storable feature's own.
    std::shared_ptr<UserProgressData> GetData();

    void SetChangedFlag(bool importantChange);
    void ResetChangedFlag() { isChanged = hasImportantChange = false; }
    // The save count stops at the largest count it holds: a count saved there (damage, or saves past counting) goes
    // on being saved as it is, never negative.
    void IncrementRevision() {
        if (revision < std::numeric_limits<int32_t>::max()) ++revision;
    }
    void ClearPendingMigrationHours() { PendingMigrationCompensationHours = 0; }
    void SetUserId(const std::string& id) { userId = id; }
    void UpdateLastAuthResult(const AuthResult& result) { lastAuthResult = result; }
    bool TrySave() { return userSaveLoad && userSaveLoad->TrySave(); }

    IUserDataProvider* userDataProvider() const { return userSaveLoad ? userSaveLoad->userDataProvider() : nullptr; }
    UserSaveLoad* saver() const { return userSaveLoad.Get(); }

    std::string userId;
    bool isLoading = false;
    bool isChanged = false;
    bool hasImportantChange = false;
    bool loadFailed = false;
    int32_t revision = 0;
    int32_t PendingMigrationCompensationHours = 0;
    AuthResult lastAuthResult;

private:
    void OnSaverEvent(const IEvent& event);
    // Copies the loaded file aside before the record is written back; when that fails, nothing is written in this run.
    void KeepLoadedAside(const UserProgressData* carrying);

    IAppFeatureProvider* features = nullptr;
    std::unique_ptr<EventMessenger> events;
    Ref<UserSaveLoad> userSaveLoad;
    std::unique_ptr<IAuthProvider> authProvider;
    std::optional<FeatureSections> lastKnownFeatures;
    std::shared_ptr<const JsonNode> rootKept;  // the loaded record's root members no reader knows, written back
    UserLoadResult lastLoad;
    bool repairNoted = false;  // since the last load: the record differs from its file and is written back
};
