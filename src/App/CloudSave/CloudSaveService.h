// The cloud copy of the user's save snapshot in the platform games service, under the name "dravik_main": uploads
// on pause (at most every 300 s), restores it at start-up when there is no local save, lets the player choose when
// it has more play time than the local save, remembers a declined copy, and deletes it on request.
// Rule: no pass adds this feature yet, so the registry's cloudSave() is none and callers skip the cloud path.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "App/CloudSave/CloudSaveChoiceWindow.h"
#include "App/Features/AppFeature.h"
#include "Engine/Storage/Storage.h"
#include "Services/GamesService.h"

class CloudSaveService : public VantleBehaviour, public IAppFeature {
public:
    using VantleBehaviour::Initialize;
    static constexpr double UploadCooldownSeconds = 300.0;
    static constexpr const char* DeclinedTimeKey = "cloud_declined_dravik_main_ts";
    static constexpr const char* DeclinedPlayTimeKey = "cloud_declined_dravik_main_pt";

    // The games service in use; the process-wide one unless a test sets another before use.
    IGamesService* service = &GamesService::Shared();

    void Initialize(IAppFeatureProvider& features) override;
    void Dispose() override;

    bool UseBinaryLocalFiles() const;
    bool CanUseCloud() const;
    void ResolveAtStartup(std::function<void()> onCompleted);
    void UploadIfDue(bool ignoreCooldown);
    void DeleteCloudSnapshot(std::function<void()> onCompleted);

    static bool IsDeclined(const SavedGameMetadata& metadata, float cloudPlayTime);
    static void RememberDeclined(const SavedGameMetadata& metadata, float cloudPlayTime);
    static void ClearDeclined();

    std::optional<int64_t> lastSuccessfulUploadUtc;  // UTC ticks
    bool uploadInFlight = false;
    bool deleteInFlight = false;

private:
    void EnsureLiveThenContinue(const std::function<void()>& next);
    // Waits for the saves on the write queue: a snapshot packs, and a restore replaces, the files on disk.
    void FinishWrites() const;
    std::string SkipReason() const;
    std::string UserId() const;
    // The user statistics feature's play time; the local profile's without that feature.
    float UploadPlayTime(const std::string& userId) const;
    // The local cover as a PNG; when there is none, the game feature is asked to render one first.
    std::optional<Bytes> UploadCover(const std::string& userId) const;
    void ResolveWithBytes(const std::optional<SavedGameMetadata>& metadata, const Bytes& bytes,
                          const std::function<void()>& onCompleted);
    void Commit(Bytes data, float playTime, std::optional<Bytes> coverPng);
    void ShowFailure(const std::string& titleTerm, const std::string& bodyTerm);
    ITemplateProvider* TemplateProvider() const;
    static void LogSavedGameApiFailure(const std::string& op, GamesServiceStatus status);

    IAppFeatureProvider* features = nullptr;
};
