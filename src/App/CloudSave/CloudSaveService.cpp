/*
 * Moves the user's save between the local disk and one snapshot in the games service. Resolving
 * and uploading start in EnsureLiveThenContinue, which may first try a silent sign-in, and go on
 * through callbacks: at start-up open, read, validate, then restore, keep the local save or ask
 * the player; on upload pack the local files, open and commit. SkipReason decides whether the
 * cloud may be used, and queued writes are finished before local files are read or replaced. A
 * refused copy is remembered in the preferences until a restore, an upload or a delete clears it.
 */
#include "App/CloudSave/CloudSaveService.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <exception>
#include <memory>

#include "App/CloudSave/CloudSaveArchive.h"
#include "App/CloudSave/CloudSaveChoiceWindow.h"
#include "App/CloudSave/CloudSaveCover.h"
#include "App/Common/UserStatsFeature.h"
#include "App/Data/CloudSavePaths.h"
#include "App/Data/FeatureSections.h"
#include "App/Data/GameProgressData.h"
#include "App/Features/AppFeatureProvider.h"
#include "App/Features/IGameFeature.h"
#include "App/User/LocalUserDataProvider.h"
#include "App/User/UserProgressFeature.h"
#include "Engine/Core/Clock.h"
#include "Engine/Core/Format.h"
#include "Engine/Core/Log.h"
#include "Engine/Storage/Preferences/Preferences.h"
#include "Engine/Storage/WriteQueue.h"
#include "GameCore/Loc.h"
#include "Vantle/Engine/IAssetProvider.h"
#include "Vantle/Engine/Ui/Windows/StandardWindows.h"

namespace {

// The card data of a profile record: the level from its "Game" section, the items of its "GameInventory".
CloudSaveCoverData CardData(const UserProgressData& record, float playTime) {
    auto game = record.GetFeatureProgressData<GameProgressData>(FeatureId::Game);
    auto inventory = record.GetFeatureProgressData<GameInventoryProgressData>(FeatureId::GameInventory);
    // Holds the snapshot for the length of the call, because From takes a pointer to it and null
    // stands for no progress.
    std::optional<PlayerProgressSaveData> progress;
    if (game) progress = game->ToGameSnapshot();
    return CloudSaveCoverData::From(progress ? &*progress : nullptr,
                                    inventory && inventory->items ? &*inventory->items : nullptr, playTime);
}

// Stands in for a missing or unreadable record: level 1, no resources, and a negative play time
// raised to 0.
CloudSaveCoverData DefaultCardData(float playTime) {
    CloudSaveCoverData data;
    data.playTimeSeconds = std::max(0.0f, playTime);
    return data;
}

// The local save's card, read through the local save provider.
CloudSaveCoverData LocalCardData(const std::string& userId, float playTime) {
    // The card only informs the player, so a failed load is logged and answered with the default
    // card instead of stopping the start-up flow.
    try {
        LocalUserDataProvider provider;
        UserLoadResult loaded = provider.Load(userId);
        if (loaded.Failed()) throw std::runtime_error(loaded.error);
        if (loaded.record) return CardData(*loaded.record, playTime);
        return DefaultCardData(playTime);
    } catch (const std::exception& e) {
        Log::Warning("[CloudSave] Failed to peek local cover data: {}", e.what());
        return DefaultCardData(playTime);
    }
}

// The cloud copy's card, from its validated profile text.
CloudSaveCoverData CloudCardData(const std::string& profileJson, float playTime) {
    if (profileJson.empty()) return DefaultCardData(playTime);
    try {
        auto document = JsonUtils::Parse(profileJson);
        auto record = document ? UserProgressData::ParseFromJson(&*document) : nullptr;
        if (!record) throw std::runtime_error("the profile does not parse");
        return CardData(*record, playTime);
    } catch (const std::exception& e) {
        Log::Warning("[CloudSave] Failed to peek cloud cover data: {}", e.what());
        return DefaultCardData(playTime);
    }
}

// The level and play time line of a card.
std::string ChoiceDetails(const CloudSaveCoverData& data) {
    return Loc::Format("ui/cloud_save/level_line_format", std::max(1, data.dravikLevel),
                       CloudSaveCoverData::FormatPlayTime(data.playTimeSeconds));
}

void SavePreferences() {
    if (IoStatus status = Preferences::Shared().Save(); !status)
        Log::Warning("[CloudSave] Preferences not saved: {}", status.error);
}

}  // namespace

void CloudSaveService::Initialize(IAppFeatureProvider& registry) {
    features = &registry;
    VantleBehaviour::Initialize();
}

void CloudSaveService::Dispose() {
    if (IsDisposed()) return;
    features = nullptr;
    VantleBehaviour::Dispose();
}

// Each mode other than Json counts as binary. The archive calls rely on the answer to pick the
// local files they peek at, pack or replace.
bool CloudSaveService::UseBinaryLocalFiles() const { return AppDataSaveLoadMode != DataSaveLoadMode::Json; }

std::string CloudSaveService::UserId() const {
    auto* progress = features ? features->userProgress() : nullptr;
    return progress ? progress->userId : std::string();
}

// Gives the first reason that rules the cloud out, or an empty string when it can be used.
// ResolveAtStartup and DeleteCloudSnapshot use the saved games client without a check of their own
// after an empty answer, so the client test has to stay here.
std::string CloudSaveService::SkipReason() const {
    auto* progress = features ? features->userProgress() : nullptr;
    AuthResult auth = progress ? progress->lastAuthResult : AuthResult{};
    if (!auth.isAuthorized) return "not authorized";
    if (auth.providerType != AuthProviderType::GooglePlay)
        return fmt::format("provider={}", AuthProviderTypeName(auth.providerType));
    // A cached authorization is no live session, so it is refused until EnsureLiveThenContinue has
    // cleared the flag.
    if (auth.isOfflineCached) return "offline cached Google auth (no live GPGS session)";
    if (!service->IsSignedIn()) return "games service not signed in";
    if (!service->SavedGames()) return "no saved games client";
    return {};
}

bool CloudSaveService::CanUseCloud() const { return SkipReason().empty(); }

// Calls next whether or not a session comes about, so next must check SkipReason itself. The
// silent attempt is made only for an authorized Google Play account that the service does not
// report as signed in; otherwise next runs at once, inside this call.
void CloudSaveService::EnsureLiveThenContinue(const std::function<void()>& next) {
    auto* progress = features ? features->userProgress() : nullptr;
    AuthResult auth = progress ? progress->lastAuthResult : AuthResult{};
    if (!auth.isAuthorized || auth.providerType != AuthProviderType::GooglePlay || service->IsSignedIn()) {
        next();
        return;
    }
    Log::Info("[CloudSave] Auth is Google but no live GPGS session yet - attempting silent establishment.");
    GooglePlayAuthProvider::TryEstablishLiveSession(*service, [this, auth, next](bool success) {
        Log::Info("[CloudSave] Silent live session establishment result: {}", success ? "True" : "False");
        // The registry is tested again because Dispose may have reset it during the attempt. The
        // stored result must lose its offline mark, or SkipReason would go on refusing the cloud
        // despite the live session.
        if (success && features && features->userProgress()) {
            AuthResult live = auth;
            live.isOfflineCached = false;
            features->userProgress()->UpdateLastAuthResult(live);
        }
        next();
    });
}

void CloudSaveService::LogSavedGameApiFailure(const std::string& op, GamesServiceStatus status) {
    if (status == GamesServiceStatus::InternalError)
        Log::Warning(
            "[CloudSave] {} failed: InternalError. Usually means Saved Games is not enabled (or not published "
            "yet) in the games service configuration; propagation can take hours.",
            op);
    else
        Log::Warning("[CloudSave] {} failed: {}", op, GamesServiceStatusName(status));
}

// Both the modification time and the play time must match the remembered ones, so a later upload
// is offered again. The ticks are compared exactly, as text; the play time may differ by less than
// half a second: 3600.0 stored matches 3600.3 but not 3600.5. A missing play time reads as -1 and
// matches no time from 0 up.
bool CloudSaveService::IsDeclined(const SavedGameMetadata& metadata, float cloudPlayTime) {
    auto& prefs = Preferences::Shared();
    if (!prefs.HasKey(DeclinedTimeKey)) return false;
    if (prefs.GetString(DeclinedTimeKey) != std::to_string(metadata.lastModifiedUtcTicks)) return false;
    return std::fabs(prefs.GetFloat(DeclinedPlayTimeKey, -1) - cloudPlayTime) < 0.5f;
}

void CloudSaveService::RememberDeclined(const SavedGameMetadata& metadata, float cloudPlayTime) {
    auto& prefs = Preferences::Shared();
    prefs.SetString(DeclinedTimeKey, std::to_string(metadata.lastModifiedUtcTicks));
    prefs.SetFloat(DeclinedPlayTimeKey, cloudPlayTime);
    SavePreferences();
}

// With neither key present it returns early, which spares a write of the preferences after each
// upload.
void CloudSaveService::ClearDeclined() {
    auto& prefs = Preferences::Shared();
    if (!prefs.HasKey(DeclinedTimeKey) && !prefs.HasKey(DeclinedPlayTimeKey)) return;
    prefs.DeleteKey(DeclinedTimeKey);
    prefs.DeleteKey(DeclinedPlayTimeKey);
    SavePreferences();
}

// A caller may be waiting on onCompleted, so each ending has to call done, the skips and service
// errors included. An empty callback is allowed.
void CloudSaveService::ResolveAtStartup(std::function<void()> onCompleted) {
    auto done = [onCompleted = std::move(onCompleted)] {
        if (onCompleted) onCompleted();
    };
    EnsureLiveThenContinue([this, done] {
        // Checked inside the callback and not before it, because the silent sign-in may have
        // changed the answer.
        if (std::string reason = SkipReason(); !reason.empty()) {
            Log::Info("[CloudSave] Resolve skipped: {}", reason);
            done();
            return;
        }
        Log::Info("[CloudSave] Resolve started for userId={}", UserId());
        ISavedGamesClient* client = service->SavedGames();
        client->Open(CloudSavePaths::SnapshotFilename,
                     [this, client, done](GamesServiceStatus status, std::optional<SavedGameMetadata> metadata) {
                         if (status != GamesServiceStatus::Success || !metadata) {
                             LogSavedGameApiFailure("Open/read at resolve", status);
                             done();
                             return;
                         }
                         client->Read(*metadata, [this, metadata, done](GamesServiceStatus readStatus, Bytes bytes) {
                             if (readStatus != GamesServiceStatus::Success) {
                                 LogSavedGameApiFailure("Open/read at resolve", readStatus);
                                 done();
                                 return;
                             }
                             ResolveWithBytes(metadata, bytes, done);
                         });
                     });
    });
}

void CloudSaveService::FinishWrites() const {
    AppFeature* app = features ? features->app() : nullptr;
    if (app && app->services().writes) app->services().writes->Finish();
}

// Decides what to do with the downloaded bytes in this order: nothing there, already declined,
// invalid, no local save, local save as far along, and last the question to the player. Once the
// bytes are unpacked, each path removes the extracted folder, directly or through apply, and then
// calls done.
void CloudSaveService::ResolveWithBytes(const std::optional<SavedGameMetadata>& metadata, const Bytes& bytes,
                                        const std::function<void()>& done) {
    FinishWrites();
    if (bytes.empty()) {
        Log::Info("[CloudSave] No cloud snapshot data on account.");
        done();
        return;
    }
    std::string userId = UserId();
    float cloudPlayTime = metadata ? static_cast<float>(metadata->totalTimePlayedSeconds) : 0.0f;
    bool localExists = CloudSaveArchive::LocalProfileExists(userId, UseBinaryLocalFiles());
    float localPlayTime = localExists ? CloudSaveArchive::PeekLocalPlayTime(userId, UseBinaryLocalFiles()) : 0.0f;
    if (metadata && IsDeclined(*metadata, cloudPlayTime)) {
        Log::Info("[CloudSave] Skipping dialog - player previously declined this cloud save.");
        done();
        return;
    }
    Log::Info(
        "[CloudSave] Cloud snapshot found. localExists={}, localPlayTime={:.0f}s, cloudPlayTime={:.0f}s, bytes={}",
        localExists ? "True" : "False", localPlayTime, cloudPlayTime, bytes.size());
    // Shared because the window's callbacks may run after this method has returned, and both of
    // them need the folder.
    auto extractDir = std::make_shared<std::filesystem::path>();
    auto unpacked = CloudSaveArchive::PeekAndValidate(bytes, *extractDir, true);
    if (!unpacked.Success()) {
        Log::Warning("[CloudSave] Ignoring invalid/wiped cloud save: {}", unpacked.error);
        CloudSaveArchive::CleanupExtract(*extractDir);
        done();
        return;
    }
    // The larger time counts: metadata of 3600 s and a manifest of 3650 s give 3650 s.
    float effective = unpacked.manifest ? std::max(cloudPlayTime, unpacked.manifest->playTime) : cloudPlayTime;
    bool binary = UseBinaryLocalFiles();
    // The restore step for both the automatic and the chosen path. Saves may have been queued
    // while the window was open, so the writes are finished again just before the files are
    // replaced. The folder goes whether or not applying worked; an empty result means success.
    auto apply = [this, extractDir, userId, profile = unpacked.profileJson, binary] {
        FinishWrites();
        auto error = CloudSaveArchive::ApplyExtracted(*extractDir, userId, profile, binary);
        CloudSaveArchive::CleanupExtract(*extractDir);
        return error;
    };
    // Without a local save there is nothing to overwrite, so the cloud copy is taken without
    // asking.
    if (!localExists) {
        if (auto error = apply()) {
            Log::Error("[CloudSave] Auto-restore failed: {}", *error);
        } else {
            ClearDeclined();
            Log::Info("[CloudSave] No local save - restored cloud snapshot automatically.");
        }
        done();
        return;
    }
    // The cloud must be ahead by more than one second before the player is asked: with 3600 s
    // played locally, 3601 s keeps the local save and 3602 s opens the window.
    if (effective <= localPlayTime + 1) {
        CloudSaveArchive::CleanupExtract(*extractDir);
        Log::Info("[CloudSave] Local save is up to date; keeping local.");
        done();
        return;
    }
    int64_t lastModified = metadata ? metadata->lastModifiedUtcTicks : Clock::UtcTicks();
    CloudSaveChoiceInfo local{CloudSaveChoiceWindow::LocalLabel, {}, {}, {}, localExists};
    if (localExists) {
        local.cover = CloudSaveChoiceWindow::LoadCoverTexture(CloudSavePaths::LocalCoverPath(userId));
        // The card data is read once, here, while the text is built at each call with the
        // translations of that moment.
        local.localizeDetails = [data = LocalCardData(userId, localPlayTime)] { return ChoiceDetails(data); };
    } else {
        local.localizeDetails = [] { return Loc::Get("ui/cloud_save/no_local"); };
    }
    CloudSaveChoiceInfo cloud{CloudSaveChoiceWindow::CloudLabel, {}, {}, {}, true};
    auto cloudCover = *extractDir / CloudSavePaths::CoverEntry;
    cloud.cover = CloudSaveChoiceWindow::LoadCoverTexture(
        Storage::IsFile(cloudCover) ? cloudCover : *extractDir / CloudSavePaths::LocalCoverFilename);
    // The ticks stay in UTC and are moved to local time only for display.
    cloud.localizeDetails = [data = CloudCardData(unpacked.profileJson, effective), lastModified] {
        return ChoiceDetails(data) + "\n" +
               TextFormat::ApplyOr("{0:g}", FormatDate{lastModified + Clock::LocalOffsetTicks()});
    };
    // The refusal is stored only with metadata, since without a modification time the copy could
    // not be recognised at the next start.
    auto keepLocal = [extractDir, metadata, effective, done] {
        if (metadata) RememberDeclined(*metadata, effective);
        CloudSaveArchive::CleanupExtract(*extractDir);
        done();
    };
    // A failed restore leaves the declined mark as it was, and done still runs so that the
    // start-up can go on.
    auto loadCloud = [this, apply, done] {
        if (auto error = apply()) {
            Log::Error("[CloudSave] Failed to apply cloud save: {}", *error);
            ShowFailure("ui/cloud_save/failed_title", "ui/cloud_save/failed_body");
        } else {
            ClearDeclined();
            Log::Info("[CloudSave] Applied cloud save to local disk.");
        }
        done();
    };
    CloudSaveChoiceWindow::Show(TemplateProvider(), CloudSaveChoiceWindow::ChooseTitle, &local, &cloud, keepLocal,
                                loadCloud);
}

void CloudSaveService::ShowFailure(const std::string& titleTerm, const std::string& bodyTerm) {
    if (StandardWindows* windows = StandardWindows::Instance())
        windows->ShowMessageWindow(Loc::Get(titleTerm), Loc::Get(bodyTerm), {}, Loc::Get("common/ok"));
}

ITemplateProvider* CloudSaveService::TemplateProvider() const {
    AppFeature* app = features ? features->app() : nullptr;
    return app ? dynamic_cast<ITemplateProvider*>(app->services().templateProvider.get()) : nullptr;
}

// ignoreCooldown lifts only the waiting time; a running upload or disabled saving still stops the
// call.
void CloudSaveService::UploadIfDue(bool ignoreCooldown) {
    if (uploadInFlight) return;
    auto* game = features ? features->GetAppFeature<IGameFeature>() : nullptr;
    if (game && game->IsSavingDisabled()) return;
    // The wait counts from the last commit that succeeded, so a failed upload may be retried at
    // the next call. After 299 s the call still returns, at 300 s it goes on.
    if (!ignoreCooldown && lastSuccessfulUploadUtc &&
        Clock::UtcTicks() - *lastSuccessfulUploadUtc <
            static_cast<int64_t>(UploadCooldownSeconds * Clock::TicksPerSecond))
        return;
    EnsureLiveThenContinue([this] {
        std::string userId = UserId();
        // Tested again because the sign-in may take a while, in which another upload can start or
        // the account state can change.
        if (!CanUseCloud() || uploadInFlight || userId.empty()) return;
        FinishWrites();
        float playTime = UploadPlayTime(userId);
        int32_t revision = features && features->userProgress() ? features->userProgress()->revision : 0;
        auto cover = UploadCover(userId);
        auto packed = CloudSaveArchive::Pack(userId, playTime, revision, UseBinaryLocalFiles(), true);
        // uploadInFlight is set later, in Commit, so a failed pack has nothing to undo and the
        // next call can try again.
        if (!packed.Success()) {
            Log::Warning("[CloudSave] Pack skipped: {}", packed.error);
            return;
        }
        Commit(std::move(*packed.data), playTime, std::move(cover));
    });
}

float CloudSaveService::UploadPlayTime(const std::string& userId) const {
    if (auto* stats = features ? features->GetAppFeature<UserStatsFeature>() : nullptr)
        return static_cast<float>(stats->playTime);
    return CloudSaveArchive::PeekLocalPlayTime(userId, UseBinaryLocalFiles());
}

std::optional<Bytes> CloudSaveService::UploadCover(const std::string& userId) const {
    auto cover = CloudSaveCoverRenderer::TryLoadLocalCoverPng(userId);
    if (cover) return cover;
    auto* game = features ? features->GetAppFeature<IGameFeature>() : nullptr;
    if (!game) return std::nullopt;
    // Whether the rendering worked is judged by loading the file again; without a picture the save
    // is uploaded with no cover.
    game->TryRenderSaveCover();
    return CloudSaveCoverRenderer::TryLoadLocalCoverPng(userId);
}

// Opens the snapshot, then writes to it. uploadInFlight is set before the open so that no second
// upload starts in between, and each ending has to clear it: no client, a failed open, or the
// commit's callback.
void CloudSaveService::Commit(Bytes data, float playTime, std::optional<Bytes> coverPng) {
    uploadInFlight = true;
    ISavedGamesClient* client = service->SavedGames();
    if (!client) {
        uploadInFlight = false;
        return;
    }
    SavedGameUpdate update;
    update.playedSeconds = std::max(0.0f, playTime);
    update.description =
        TextFormat::ApplyOr("Dravik save {0:g}", FormatDate{Clock::UtcTicks() + Clock::LocalOffsetTicks()});
    // An empty or too large cover is dropped and the save goes up without it; exactly 819,200
    // bytes still passes.
    if (coverPng && !coverPng->empty() && coverPng->size() <= CloudSaveCoverRenderer::MaxPngBytes)
        update.coverPng = std::move(*coverPng);
    auto size = data.size();
    // The callback owns the packed bytes until the snapshot is open, and is mutable so that it can
    // move them on instead of copying them.
    client->Open(CloudSavePaths::SnapshotFilename, [this, client, update, size, playTime, data = std::move(data)](
                                                       GamesServiceStatus status,
                                                       std::optional<SavedGameMetadata> game) mutable {
        if (status != GamesServiceStatus::Success || !game) {
            LogSavedGameApiFailure("Open for commit", status);
            uploadInFlight = false;
            return;
        }
        client->Commit(*game, update, std::move(data), [this, size, playTime](GamesServiceStatus commitStatus) {
            uploadInFlight = false;
            if (commitStatus != GamesServiceStatus::Success) {
                LogSavedGameApiFailure("Commit", commitStatus);
                return;
            }
            // The snapshot now holds this device's save, so an earlier refusal no longer describes
            // it.
            lastSuccessfulUploadUtc = Clock::UtcTicks();
            ClearDeclined();
            Log::Info("[CloudSave] Uploaded snapshot ({} bytes, playTime={:.0f}s).", size, playTime);
        });
    });
}

// onCompleted also runs when the cloud is unavailable, a delete is already under way or the
// service fails. It says that the attempt is over, not that the copy is gone.
void CloudSaveService::DeleteCloudSnapshot(std::function<void()> onCompleted) {
    auto done = [onCompleted = std::move(onCompleted)] {
        if (onCompleted) onCompleted();
    };
    if (!CanUseCloud() || deleteInFlight) {
        done();
        return;
    }
    deleteInFlight = true;
    service->SavedGames()->Open(CloudSavePaths::SnapshotFilename,
                                [this, done](GamesServiceStatus status, std::optional<SavedGameMetadata> game) {
                                    if (status == GamesServiceStatus::Success && game) {
                                        // A failed delete must still clear the mark and call back.
                                        try {
                                            service->SavedGames()->Delete(*game);
                                            Log::Info("[CloudSave] Deleted cloud snapshot.");
                                        } catch (const std::exception& e) {
                                            Log::Warning("[CloudSave] Delete failed: {}", e.what());
                                        }
                                    } else {
                                        Log::Warning("[CloudSave] Delete failed: {}", GamesServiceStatusName(status));
                                    }
                                    // Cleared before done, so that the callback may itself ask for
                                    // another delete.
                                    deleteInFlight = false;
                                    ClearDeclined();
                                    done();
                                });
}
