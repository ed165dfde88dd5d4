/*
 * Holds the player's progress in memory and saves it as it changes. UserProgressFeature settles
 * the user id, loads that user's record, spreads it over the storable features and later gathers
 * it from them again. UserSaveLoad checks at each late tick whether a save is due and writes
 * through the data provider. Initialize comes first, then AuthenticateUser, then LoadUserProgress,
 * which reads the save of the id settled before it. Both classes work on the same change marks and
 * on loadFailed, which stops saving while a file on disk must not be written over.
 */
#include "App/User/UserProgressFeature.h"

#include <stdexcept>

#include "App/AppVersion.h"
#include "App/Features/AppFeatureProvider.h"
#include "App/User/UserDataValidation.h"
#include "Engine/Core/Clock.h"
#include "Engine/Core/Log.h"
#include "Engine/Scene/SceneObject.h"
#include "Vantle/Core/Events/SimpleEvent.h"

void UserSaveLoad::Init(UserProgressFeature& progress, std::unique_ptr<IUserDataProvider> dataProvider,
                        WriteQueue* writeQueue) {
    if (!VantleBehaviour::Initialize()) return;
    callLateTick = true;
    writes = writeQueue;
    events = std::make_unique<EventMessenger>();
    userProgress = &progress;
    provider = std::move(dataProvider);
    provider->Init();
}

const std::string& UserSaveLoad::LastUserId() const {
    static const std::string none;
    return provider ? provider->LastUserId() : none;
}

IoStatus UserSaveLoad::SetLastUserId(const std::string& userId) {
    if (userId.empty() || !provider) return {};
    return provider->SetLastUserId(userId);
}

UserLoadResult UserSaveLoad::LoadData() {
    // Without a provider the load counts as failed with the files untouched, so the caller does
    // not start a new game over a save that was never looked at.
    if (!provider) return {nullptr, LoadState::Failed, "no storage", false, true};
    return provider->Load(userProgress->userId);
}

// Results of finished writes are collected first, so that TrySave decides with their change marks
// and failure time already in place.
void UserSaveLoad::LateTick() {
    if (writes) writes->Collect();
    TrySave();
}

// Saves when something changed and no condition forbids it. True means that the save was queued
// or, without a queue, that it was written; a queued save can still fail later, which OnWritten
// handles.
bool UserSaveLoad::TrySave() {
    if (!IsInitialized() || IsDisposed() || !userProgress || !provider) return false;
    const SaveConditions& when = userProgress->conditions;
    if (when.savingDisabled && when.savingDisabled()) return false;
    if (when.applicationQuitting && when.applicationQuitting()) return false;
    if (!userProgress->isChanged || userProgress->isLoading || userProgress->loadFailed) return false;
    if (!when.appInitialized || !when.appInitialized()) return false;
    double now = Clock::MonotonicSeconds();
    // After a failed write, even an important change waits, so that a full disk is not hit every frame.
    if (lastFailedSaveTime && now - *lastFailedSaveTime < delayBetweenSaves) return false;
    // An important change skips this wait, and so does the first save of the run, which has no
    // earlier time to count from.
    if (!userProgress->hasImportantChange && lastSaveTime && now - *lastSaveTime < delayBetweenSaves) return false;

    // Raised before the record is gathered, so that the record carries the new number. A failed
    // write does not give its number back; the retry takes the next one.
    userProgress->IncrementRevision();
    PreparedWrite prepared;
    try {
        prepared = provider->PrepareSave(userProgress->userId, *userProgress->GetData());
    } catch (const std::exception& e) {
        // An exception becomes a write that fails, so it takes the same path as a disk error: the
        // marks come back and the retry waits.
        prepared.write = [error = std::string(e.what())] { return IoStatus{error}; };
    }
    // The record is taken whole, so its marks are cleared now; a change made while it writes marks it again.
    bool important = userProgress->hasImportantChange;
    userProgress->ResetChangedFlag();
    // Counts writes not yet reported back; Dispose waits for the queue only when there are some.
    ++writing;
    // Shared because a queued write reports after this call has returned, when a reference to a
    // local would dangle.
    auto wrote = std::make_shared<bool>(false);
    // The provider's own follow-up runs before OnWritten. It is empty when PrepareSave threw.
    auto follow = std::move(prepared.written);
    prepared.written = [this, follow = std::move(follow), now, important, wrote](const IoStatus& status) {
        if (follow) follow(status);
        --writing;
        *wrote = OnWritten(status, now, important);
    };
    bool queued = writes != nullptr;
    RunOrSubmit(writes, std::move(prepared));
    return queued || *wrote;
}

// A success counts its interval from the start of the save, a failure from the moment it is
// reported. With a delay of 10 s, a save begun at 100 and finished at 103 allows an ordinary one
// at 110; had it failed at 103, the next try would come at 113.
bool UserSaveLoad::OnWritten(const IoStatus& status, double startedAt, bool important) {
    if (IsDisposed() || !userProgress) return false;
    if (!status) {
        // The change marks come back, so the next attempt writes everything this one lost.
        userProgress->SetChangedFlag(important);
        lastFailedSaveTime = Clock::MonotonicSeconds();
        failures.Note(status);
        Log::Error("[UserData] Save failed, retrying in {} s: {}", delayBetweenSaves, status.error);
        return false;
    }
    lastFailedSaveTime.reset();
    failures.Note(status);
    lastSaveTime = startedAt;
    events->Raise(SimpleEvent(UserProgressEventType::ProgressSaved));
    return true;
}

// The queue is finished while the provider and the messenger still exist, because a returning
// write uses both.
void UserSaveLoad::Dispose() {
    if (IsDisposed()) return;
    // The write on the queue comes back to this object and its provider.
    if (writes && writing > 0) writes->Finish();
    provider = Utils::SafeDispose(std::move(provider));
    events = Utils::SafeDispose(std::move(events));
    VantleBehaviour::Dispose();
}

void UserProgressFeature::Initialize(IAppFeatureProvider& registry) {
    features = &registry;
    if (!VantleBehaviour::Initialize()) return;
    events = std::make_unique<EventMessenger>();
    userSaveLoad = &SceneObject::Create("UserSaveLoad", &Object())->AddComponent<UserSaveLoad>();
    AppFeature* shared = registry.app();
    // Without the shared app feature there is no queue, and each save is written within TrySave.
    userSaveLoad->Init(*this, makeDataProvider(), shared ? shared->services().writes.get() : nullptr);
    userSaveLoad->Events()->AddListener(static_cast<int32_t>(UserProgressEventType::ProgressSaved), this,
                                        &UserProgressFeature::OnSaverEvent);
    authProvider = makeAuthProvider();
    // The saver's Init has read the last user by now. This id stands until AuthenticateUser
    // settles another.
    userId = userSaveLoad->LastUserId();
}

void UserProgressFeature::OnSaverEvent(const IEvent& event) {
    if (events) events->Raise(event);
}

// Signs in, then settles whose save this device plays, moving a guest's save if needed. The last
// user id and the cached sign-in are taken before SignIn, because the callback compares against
// them and may have to put the cached one back.
void UserProgressFeature::AuthenticateUser(std::function<void()> onCompleted) {
    if (!authProvider) authProvider = makeAuthProvider();
    std::string previousUserId = userSaveLoad->LastUserId();
    AuthResult cached = AuthCache::Load();
    bool previousWasGuest = !cached.authUserId.empty() && cached.providerType == AuthProviderType::Guest;
    authProvider->SignIn(true, [this, previousUserId, cached, previousWasGuest,
                                onCompleted = std::move(onCompleted)](const AuthResult& result) {
        lastAuthResult = result;
        std::string appUserId = ResolveAppUserId(result, previousUserId);
        if (userSaveLoad->LastUserUnknown()) {
            // Whose save is the device's cannot be told: the sign-in is forgotten again and the load of this run
            // fails, so the next launch decides with the last user file readable.
            AuthCache::Save(cached);
            lastAuthResult = cached;
        } else if (previousWasGuest && result.providerType == AuthProviderType::GooglePlay && !previousUserId.empty() &&
                   appUserId != previousUserId) {
            // A refused move falls through with the new id: that account's own save is played and
            // the guest's stays where it is. The last user is remembered only after this step, so
            // that it names the id that holds the save.
            if (UserSaveMigration::MigrateGuestSave(previousUserId, appUserId) ==
                UserSaveMigration::MigrationOutcome::Failed) {
                // The guest keeps its save and its identity; the next launch tries the move again.
                AuthCache::Save(cached);
                lastAuthResult = cached;
                appUserId = previousUserId;
            }
        }
        userId = appUserId;
        // A failure here is only logged; this run goes on with the id already set above.
        if (IoStatus status = userSaveLoad->SetLastUserId(appUserId); !status)
            Log::Warning("[UserData] Last user not remembered: {}", status.error);
        if (onCompleted) onCompleted();
    });
}

// An authorized Google Play id wins, then the last user of this device, then the id of the result,
// and last a fresh guest id. With last user "a", an unauthorized result for "b" gives "a", so a
// failed sign-in does not switch saves; an authorized Google Play one gives "b".
std::string UserProgressFeature::ResolveAppUserId(const AuthResult& result, const std::string& localLastUserId) {
    if (result.providerType == AuthProviderType::GooglePlay && result.isAuthorized && !result.authUserId.empty())
        return result.authUserId;
    if (!localLastUserId.empty()) return localLastUserId;
    if (result.authUserId.empty()) return AuthUserIdGenerator::CreateGuestUserId();
    return result.authUserId;
}

// False only when the files are left untouched after a read error. A lost save and a new user both
// return true with a fresh record.
bool UserProgressFeature::LoadUserProgress() {
    repairNoted = false;
    lastLoad = userSaveLoad->LoadData();
    if (lastLoad.Failed() && lastLoad.filesUntouched) {
        loadFailed = true;
        Log::Error("[UserData] The save of {} could not be read and is left untouched: {}", userId, lastLoad.error);
        return false;
    }
    if (lastLoad.Lost())
        Log::Warning("[UserData] The save of {} could not be read and was kept aside; a new game starts: {}", userId,
                     lastLoad.error);
    if (lastLoad.record) {
        SetData(*lastLoad.record);
        // The play goes on from the backup, and the profile the disk did not give stays as it is: a later run may
        // read it whole.
        if (lastLoad.profile == ProfileFile::Unreachable) {
            loadFailed = true;
            Log::Warning(
                "[UserData] The save of {} could not be read and is left untouched; the backup is played and "
                "nothing is saved in this run",
                userId);
        }
        return true;
    }
    SetData(*GetNewUserData());
    // SetData clears both marks, so they are set after it. The important one lets the fresh record
    // be saved without waiting for the interval.
    isChanged = hasImportantChange = true;
    return true;
}

std::shared_ptr<UserProgressData> UserProgressFeature::GetNewUserData() {
    auto record = std::make_shared<UserProgressData>();
    record->version = AppVersion;
    record->features.emplace();
    return record;
}

// Spreads a record over the features. While isLoading is set, TrySave does nothing, so a
// half-loaded state is not written.
void UserProgressFeature::SetData(const UserProgressData& record) {
    if (isLoading) throw std::logic_error("UserProgressFeature.SetData while loading");
    isLoading = true;
    // GetData starts from these sections, so one that no present feature owns survives the next
    // save.
    lastKnownFeatures = record.features.value_or(FeatureSections{});
    rootKept = record.rootKept;
    if (features)
        for (auto* feature : features->GetAppFeatures<IStorableAppFeature>()) feature->LoadData(record);
    revision = record.revision;
    PendingMigrationCompensationHours = record.pendingMigrationCompensationHours;
    isChanged = hasImportantChange = false;
    // The line above also clears a mark that KeepLoadedAside set while the features loaded;
    // repairNoted brings it back, so the mended record gets saved.
    if (record.IsChanged() || repairNoted) isChanged = true;
    isLoading = false;
}

void UserProgressFeature::NoteLoadRepair(const std::string& what) {
    Log::Warning("[UserData] {}", what);
    // Passes no record, so an earlier copy that merely holds the unread sections is not accepted
    // as enough.
    KeepLoadedAside(nullptr);
}

void UserProgressFeature::NoteLoadCarried(const std::vector<std::string>& what) {
    for (const std::string& line : what) {
        Log::Warning("[UserData] {}", line);
        if (lastLoad.record) lastLoad.record->NoteKept(line);
    }
    if (!what.empty()) KeepLoadedAside(lastLoad.record.get());
}

// Has the loaded file copied aside before a save can replace it, then marks the progress as
// changed. If the copy fails, loadFailed stops saving for this run, so the only damaged original
// is not overwritten. A new user has no source file and only gets the marks.
void UserProgressFeature::KeepLoadedAside(const UserProgressData* carrying) {
    IUserDataProvider* provider = userDataProvider();
    if (!lastLoad.source.empty()) {
        IoStatus status = provider ? provider->KeepAside(lastLoad.source, carrying) : IoStatus{"no storage"};
        if (!status) {
            loadFailed = true;
            Log::Error("[UserData] The damaged save of {} could not be kept aside; nothing is saved in this run: {}",
                       userId, status.error);
            return;
        }
    }
    repairNoted = isChanged = true;
}

// Gathers the record to save: the last known sections first, then each storable feature writes its
// own over them.
std::shared_ptr<UserProgressData> UserProgressFeature::GetData() {
    auto record = std::make_shared<UserProgressData>();
    record->version = AppVersion;
    record->revision = revision;
    record->pendingMigrationCompensationHours = PendingMigrationCompensationHours;
    record->features = lastKnownFeatures;
    record->rootKept = rootKept;
    if (features)
        for (auto* feature : features->GetAppFeatures<IStorableAppFeature>()) feature->SaveData(*record);
    // Kept as the base of the next call, so calling this changes the object even when nothing is
    // written.
    lastKnownFeatures = record->features;
    return record;
}

// Importance only adds up: an ordinary change after an important one leaves it important.
// OnWritten relies on this when it restores the marks of a failed save over changes made
// meanwhile.
void UserProgressFeature::SetChangedFlag(bool importantChange) {
    isChanged = true;
    hasImportantChange = hasImportantChange || importantChange;
}

// The listener goes first, so a write that finishes during the saver's Dispose no longer raises an
// event here. The saver is disposed before the base, while this object can still take back the
// marks of a failed write.
void UserProgressFeature::Dispose() {
    if (IsDisposed()) return;
    if (userSaveLoad && userSaveLoad->Events())
        userSaveLoad->Events()->RemoveListener(static_cast<int32_t>(UserProgressEventType::ProgressSaved), this,
                                               &UserProgressFeature::OnSaverEvent);
    authProvider = Utils::SafeDispose(std::move(authProvider));
    if (UserSaveLoad* saver = userSaveLoad.Get()) saver->Dispose();
    userSaveLoad.Reset();
    events = Utils::SafeDispose(std::move(events));
    VantleBehaviour::Dispose();
}
