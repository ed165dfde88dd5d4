// The bridge between the meta layer and the play session. It carries the saved "Game" section, creates the world
// save store and the session root "TheGame" once start-up has completed, turns the session's reports into save
// requests and events, schedules the saves of the progress record and of the loaded chunks, shows the load-error
// window when the session could not be built, and answers the meta layer's questions about the running game with
// neutral values while there is none.
// Rules: a session that did not build never saves its chunks and yields no snapshot, so the "Game" section loaded at
// start is written back unchanged. A failure in one save step is logged and does not skip the next.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "App/Data/GameProgressData.h"
#include "App/Features/AppFeature.h"
#include "App/Features/IGameFeature.h"
#include "Engine/Core/Ref.h"
#include "Game/Dravik/DravikLoadout.h"
#include "Game/Progression/KillBonusStat.h"
#include "GameCore/PlayContracts.h"
#include "GameCore/QuestWorldSnapshot.h"
#include "GameCore/UiTemplateConfig.h"
#include "Vantle/Core/Events/EventMessenger.h"

class WriteQueue;
class TheGame;
struct TheGameSetup;
struct AppConfig;
class WorldSaveService;
class CompositeGameProgressSink;
class GameAnalyticsSink;
class Random;
class WorldHeadStart;

class GameFeature : public VantleBehaviour,
                    public IAppFeature,
                    public IAppFeatureOnAppInitialized,
                    public IStorableAppFeature,
                    public IHaveEventsAppFeature,
                    public IGameFeature {
public:
    using VantleBehaviour::Initialize;
    static constexpr float AutosaveIntervalSeconds = 20.0f;
    static constexpr int BasesUnlockResourceGrant = 700;
    static constexpr const char* BasesFeatureId = "Bases";

    GameFeature();
    ~GameFeature() override;

    // Keeps the registry on every pass; the first call asks for the late tick.
    void Initialize(IAppFeatureProvider& features) override;
    bool Initialize() override;
    void Dispose() override;
    EventMessenger* Events() const override { return events.get(); }

    // Creates the store and the session; a session that did not build shows the load-error window.
    void OnAppInitialized() override;
    std::string Type() const override;
    void LoadData(const UserProgressData& data) override;
    // The session's snapshot as the "Game" section; nothing without one.
    void SaveData(UserProgressData& data) override;

    // Marks the record changed, writes now when important, saves the chunks of a built session, renders the cover.
    void PerformSave(bool allowCoverCapture);
    // The save at quit, before the application counts as quitting.
    void FlushOnQuit();
    // Destroys the play session at once, so that its views are back in the pool before the pool is disposed. The
    // quit handler calls it after the flush: nothing of the session is saved afterwards.
    void EndSession();
    void DisableSaving();
    void EnableSaving() { savingDisabled = false; }
    bool IsSavingDisabled() const override { return savingDisabled; }
    const SaveStreak* WorldSaveFailures() const override;
    // Renders the save's cover card; false when it cannot now.
    bool TryRenderSaveCover() override;
    // The world reset of the developer tools: deletes the chunk saves and leaves saving disabled.
    void DeleteWorldChunks();

    // Shows the load-error window, whose button quits; false when not even that could be shown.
    static bool ShowLoadErrorWindow();

    // --- The session's callbacks ---
    void OnGameRequestSave(SaveTrigger trigger);
    void OnUpgradableModulesChanged(bool hasUpgradable, int count);
    void OnLoadoutUpgraded();
    void OnDravikDied();
    void OnDravikSpawned();
    void OnUpgradableBasesChanged(bool hasUpgradable, int count);

    // --- The meta layer's questions (neutral answers without a session) ---
    bool HasGame() const override;
    bool IsGameReady() const override;
    bool IsVipWarmUpActive() const override;
    int GetWorldTier() const;
    int GetEconomicStage() const;
    int GetDravikLevel() const override;
    int GetMaxModuleTier() const override;
    // A fresh snapshot of the running session for the quests; none without a session.
    std::optional<QuestWorldSnapshot> BuildQuestWorldSnapshot() const override;
    bool IsEconomicResourceAvailable(const std::string& resourceId) const override;
    UpgradeResult TryApplyModuleUpgradeKit(const std::string& lineId) override;
    bool CanApplyModuleUpgradeKit(const std::string& lineId) const override;
    bool CanApplyBuildingUpgradeKit(const std::string& lineId) const override;
    ChassisUpgradeResult TryApplyChassisUpgradeKit() override;
    bool CanApplyChassisUpgradeKit() const override;
    void ApplyPremiumParametersBoost(float percent) override;
    void ApplyKillBonusPercent(KillBonusStat stat, float percent) override;
    void ApplyKillBonusAmount(KillBonusStat stat, float amount) override;
    bool TryComputeKillBonusAmount(KillBonusStat stat, float percent, float& amount) const override;
    KillBonusStat PickEligibleKillBonusStat() const override;
    std::optional<std::string> GetRandomBuildingLineId(Random& random) const;
    std::optional<std::string> GetRandomModuleLineId(Random& random) const;
    void OpenModulesWindow() override;
    void OpenBaseSetupWindow() override;

    TheGame* game() const { return gameRoot.Get(); }

protected:
    void OnCreate() override;
    void LateTick() override;
    void OnPause(bool paused) override;

private:
    // The tests read the world's chunk store through their probe.
    friend struct GameFeatureProbe;

    // What the play session starts from: the shared services, the configuration, the loaded progress and the
    // hooks into the features.
    TheGameSetup SessionSetup(std::optional<PlayerProgressSaveData> loaded);
    // Connects the features that read a running session, and checks the gates it may have opened.
    void OnSessionRunning(TheGame& session);
    // The loaded section's sites, bases and module lines that the session did not take (an id this world does not
    // have), and the inventory's items that name no resource or building line of it, are kept as they were, and
    // the profile kept aside once.
    void KeepWhatTheSessionDidNotTake(GameProgressData* loadedSection, const TheGame& session);
    // Tells the player when the save could not be read and the backup, or a new game, took its place.
    void ShowLoadNotice();
    // The session's world labels keep clear of the meta layer's buttons as they do of the HUD's panels, and the
    // stick stands over the buttons' row, which breaks onto a second line on a narrow screen.
    void KeepWorldLabelsClearOfMetaUi(TheGame& session);
    void OnWorldLoadFailed();
    void GrantPendingMigrationCompensation();
    void SyncBasesFeatureGate();
    // Keeps the bases gate in step, and tops up food and water when the bases open.
    void OnFeatureUnlocked(const IEvent& event);
    // A new VIP level hands the running session its new perks.
    void OnVipLevelUp(const IEvent& event);
    std::optional<PlayerProgressSaveData> Snapshot() const;
    // Where the saves write off the frame; none: they write at once.
    WriteQueue* Writes() const;

    std::unique_ptr<EventMessenger> events;
    IAppFeatureProvider* features = nullptr;
    std::shared_ptr<const AppConfig> activeConfig;
    EventMessenger* unlocksListened = nullptr;  // the session reads its registry from here
    Ref<TheGame> gameRoot;
    std::unique_ptr<WorldSaveService> worldSaves;
    std::unique_ptr<CompositeGameProgressSink> progressSink;
    std::unique_ptr<GameAnalyticsSink> analyticsSink;
    std::shared_ptr<GameProgressData> pendingLoadedData;
    // The first session's world, generated while the rest of the start-up runs; the first session takes it.
    std::shared_ptr<WorldHeadStart> worldHeadStart;
    std::optional<PlayerProgressSaveData> resetWorldSnapshot;
    bool pendingSave = false;
    bool pendingImportant = false;
    float timeSinceLastSave = 0;
    bool savingDisabled = false;
};
