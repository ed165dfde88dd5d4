/*
 * Ties the play session to the application's features: it holds the loaded progress until the
 * application is initialised, builds the session from what the other features offer, and then
 * carries news between the two sides. OnAppInitialized makes the world save service, the progress
 * sink and the session, and goes on to OnSessionRunning or, when the world did not load, to
 * OnWorldLoadFailed. Save requests only set flags, which LateTick turns into calls of PerformSave.
 * The questions at the end are passed to the session and have a fixed answer while there is none.
 */
#include "App/Shell/GameFeature.h"

#include <fmt/format.h>

#include "App/Analytics/AnalyticsFeature.h"
#include "App/Analytics/GameAnalyticsSink.h"
#include "App/AppVersion.h"
#include "App/BattlePass/BattlePassFeature.h"
#include "App/CloudSave/CloudSaveCover.h"
#include "App/CloudSave/CloudSaveService.h"
#include "App/Common/AudioFeature.h"
#include "App/Common/GameInventoryFeature.h"
#include "App/Common/UnlocksFeature.h"
#include "App/Common/UserStatsFeature.h"
#include "App/Data/AppConfig.h"
#include "App/Data/CloudSavePaths.h"
#include "App/Data/RewardData.h"
#include "App/Features/AppFeatureProvider.h"
#include "App/MetaUi/MetaUiFeature.h"
#include "App/Notebook/NotebookFeature.h"
#include "App/RateUs/RateUsFeature.h"
#include "App/Rewards/RewardsFeature.h"
#include "App/Shell/AppExit.h"
#include "App/Shell/TheApp.h"
#include "App/Story/StoryQuestFeature.h"
#include "App/User/SimplerAES.h"
#include "App/User/UserProgressFeature.h"
#include "App/Vip/VipFeature.h"
#include "Engine/Assets/AssetPaths.h"
#include "Engine/Core/Clock.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Random.h"
#include "Engine/Scene/Scene.h"
#include "Engine/Scene/SceneObject.h"
#include "Engine/Scene/Time.h"
#include "Engine/Storage/WriteQueue.h"
#include "Engine/Ui/Layout.h"
#include "Game/Bases/BuildingRegistry.h"
#include "Game/Chunks/WorldHeadStart.h"
#include "Game/Chunks/WorldSaveService.h"
#include "Game/TheGame.h"
#include "Game/UI/GameUIView.h"
#include "Game/UI/WorldHudArea.h"
#include "GameCore/BalanceResources.h"
#include "GameCore/Loc.h"
#include "GameCore/ResourceCatalog.h"
#include "Vantle/Core/Events/SimpleEvent.h"
#include "Vantle/Engine/IAssetProvider.h"
#include "Vantle/Engine/Ui/Windows/StandardWindows.h"
#include "Vantle/Engine/VantleApplication.h"
#include "Vantle/Engine/ViewsPool.h"

REGISTER_COMPONENT(GameFeature);

namespace {

// Registration is a side effect of initialising this constant, whose value nothing reads.
[[maybe_unused]] const bool known = (AppFeatureProvider::RegisterKnownType<GameFeature>(), true);

// The chunk files' cipher: the process-wide save cipher.
class SaveCipherAdapter : public ISaveTextCipher {
public:
    std::string Encrypt(std::string_view text) const override {
        const SimplerAES* cipher = SimplerAES::Instance();
        // Encrypting without a cipher throws, so that plain text can never be taken for enciphered
        // text. Decrypting without one answers with nothing instead, which a reader has to handle
        // anyway.
        if (!cipher) throw std::runtime_error("no save cipher");
        return cipher->Encrypt(text);
    }
    std::optional<std::string> Decrypt(std::string_view cipherText) const override {
        const SimplerAES* cipher = SimplerAES::Instance();
        return cipher ? cipher->Decrypt(cipherText) : std::nullopt;
    }
};

// The root's configuration; without a root (in tests) the override or the default asset.
std::shared_ptr<const AppConfig> ActiveConfig() {
    // When there is a root its answer is final, even a null one; the override and the default
    // asset are tried only without a root.
    if (TheApp* app = TheApp::instance()) return app->sharedAppConfig();
    if (ActiveGameConfigOverride::value) return ActiveGameConfigOverride::value;
    return AppConfig::LoadDefault();
}

}  // namespace

// Defined here, where the types that the unique_ptr members own are complete, as their destruction
// requires.
GameFeature::GameFeature() = default;
GameFeature::~GameFeature() = default;

void GameFeature::OnCreate() {
    VantleBehaviour::OnCreate();
    // Features of the same pass subscribe before this one initialises.
    if (!events) events = std::make_unique<EventMessenger>();
}

bool GameFeature::Initialize() {
    if (!VantleBehaviour::Initialize()) return false;
    // LateTick drives the whole save schedule, so this feature asks to be called there.
    callLateTick = true;
    if (auto* unlocks = features ? features->GetAppFeature<UnlocksFeature>() : nullptr; unlocks && unlocks->Events()) {
        unlocks->Events()->AddListener(static_cast<int32_t>(UnlocksEventType::FeatureUnlocked), this,
                                       &GameFeature::OnFeatureUnlocked);
    }
    if (auto* vip = features ? features->GetAppFeature<VipFeature>() : nullptr; vip && vip->Events())
        vip->Events()->AddListener(static_cast<int32_t>(VipEventType::LevelUp), this, &GameFeature::OnVipLevelUp);
    // In the application's start-up the world is the same whatever the progress holds, so its generation runs on a
    // worker through the waits and the sign-in that still come before the session.
    if (TheApp::instance() && !TheApp::instance()->isAppInitialized()) {
        auto config = ActiveConfig();
        FolderBalanceResources resources{AssetPaths::Root()};
        // The head start is held in this member until SessionSetup hands it to the session.
        // Without a configuration it begins with null in its place.
        worldHeadStart = WorldHeadStart::Begin(resources, config ? &config->gameConfig : nullptr);
    }
    return true;
}

void GameFeature::Initialize(IAppFeatureProvider& registry) {
    // The registry is stored first because the Initialize without arguments finds the unlocks and
    // VIP features through it; with no registry it would add no listeners.
    features = &registry;
    if (!events) events = std::make_unique<EventMessenger>();
    Initialize();
}

std::string GameFeature::Type() const { return FeatureId::Game; }

void GameFeature::LoadData(const UserProgressData& data) {
    // The section is only kept here. The session it belongs to does not exist yet, and
    // OnAppInitialized moves it out when it builds one.
    pendingLoadedData = data.GetFeatureProgressData<GameProgressData>(FeatureId::Game);
}

void GameFeature::SaveData(UserProgressData& data) {
    auto snapshot = Snapshot();
    if (!snapshot) return;  // the section loaded at start stays as it was
    data.SetFeatureProgressData(FeatureId::Game, GameProgressData::FromGameSnapshot(*snapshot));
}

std::optional<PlayerProgressSaveData> GameFeature::Snapshot() const {
    // Once DeleteWorldChunks has stored a snapshot, that one answers in place of the running
    // session, so whatever the session does afterwards no longer reaches the saved section.
    if (resetWorldSnapshot) return resetWorldSnapshot;
    TheGame* running = game();
    return running ? running->BuildProgressSnapshot() : std::nullopt;
}

namespace {

// Where and how the world of the user is saved: binary unless the app saves in JSON, enciphered, in the users
// folder; not at all in a run that leaves the user's profile untouched, since the world belongs to that profile.
WorldSaveSettings WorldSaveSettingsFor(const std::string& userId, WriteQueue* writes, bool leaveAsItIs) {
    WorldSaveSettings settings;
    settings.writes = writes;
    settings.leaveAsItIs = leaveAsItIs;
    settings.userId = userId;
    settings.useBinarySave = AppDataSaveLoadMode != DataSaveLoadMode::Json;
    settings.usersFolder = CloudSavePaths::UsersRoot();
    settings.appVersion = AppVersion;
    settings.cipher = std::make_shared<SaveCipherAdapter>();
    return settings;
}

}  // namespace

// Null until OnAppInitialized has made the service. The result points into the service, so it must
// not be kept longer than worldSaves lives.
const SaveStreak* GameFeature::WorldSaveFailures() const { return worldSaves ? &worldSaves->Failures() : nullptr; }

// Builds the session in a fixed order: the save service and the progress sink come first, because
// SessionSetup puts plain pointers to both into the setup and reads progressSink without a null
// test.
void GameFeature::OnAppInitialized() {
    UserProgressFeature* progress = features ? features->userProgress() : nullptr;
    std::string userId = progress ? progress->userId : std::string();
    worldSaves =
        std::make_unique<WorldSaveService>(WorldSaveSettingsFor(userId, Writes(), progress && progress->loadFailed));

    // The section is kept beside the snapshot made from it, since KeepWhatTheSessionDidNotTake
    // compares it with what the session holds after Init.
    std::shared_ptr<GameProgressData> loadedSection = std::move(pendingLoadedData);
    std::optional<PlayerProgressSaveData> loaded;
    if (loadedSection) loaded = loadedSection->ToGameSnapshot();

    auto* vip = features ? features->GetAppFeature<VipFeature>() : nullptr;
    auto* notebook = features ? features->GetAppFeature<NotebookFeature>() : nullptr;
    auto* story = features ? features->GetAppFeature<StoryQuestFeature>() : nullptr;
    // A feature that is not there leaves a null at its place in this list.
    progressSink = std::make_unique<CompositeGameProgressSink>(std::vector<IGameProgressSink*>{
        notebook ? notebook->ProgressSink() : nullptr, vip ? vip->ProgressSink() : nullptr, story});

    SceneObject* object = SceneObject::Create("TheGame");
    TheGame& session = object->AddComponent<TheGame>();
    // Set before Init, so that a callback running during Init can already reach the session.
    gameRoot = &session;
    session.Init(SessionSetup(std::move(loaded)));

    // A session that failed to load is not destroyed here. The checks of IsFullyInitialized in
    // PerformSave and IsGameReady are what keep its chunks from being saved and the meta layer
    // from treating it as playable.
    if (!session.IsFullyInitialized()) {
        OnWorldLoadFailed();
        return;
    }
    // The comparison comes before OnSessionRunning, whose steps can change the session, so that it
    // sees only what the load itself left out.
    KeepWhatTheSessionDidNotTake(loadedSection.get(), session);
    OnSessionRunning(session);
}

// Takes a snapshot of the session just built and compares it with the section it was built from.
// Keys the world does not know become notes, one line for each map, with a map named m reported as
// "features.Game.m"; the inventory's unknown items add their own lines. All notes go to the user
// progress in one call at the end.
void GameFeature::KeepWhatTheSessionDidNotTake(GameProgressData* loadedSection, const TheGame& session) {
    UserProgressFeature* progress = features ? features->userProgress() : nullptr;
    if (!progress) return;
    std::vector<std::string> notes;
    // With no loaded section, as for a new player, or no snapshot there is nothing to compare, but
    // the inventory is still checked below.
    if (auto taken = loadedSection ? session.BuildProgressSnapshot() : std::nullopt) {
        for (const auto& [map, keys] : loadedSection->KeepUntaken(*taken))
            notes.push_back(CarriedKeysLine("features.Game." + map, keys, "nothing in this world"));
        // A tier its line lacks, of a line the session has all the same (a module line's, a base's building's or the
        // chassis', read as the first), is mended: the bytes that held it go aside.
        for (const std::string& line : loadedSection->TiersTakenOtherwise(*taken)) progress->NoteLoadRepair(line);
    }
    // The items are the resources and the build kits of the world's building lines.
    if (auto* inventory = features->GetAppFeature<GameInventoryFeature>()) {
        const BuildingRegistry* buildings = session.Buildings();
        auto item = [buildings](const std::string& id) {
            // An id is known if it names a resource type or a building line. Without a building
            // registry every id passes, because build kits could not be told from unknown items
            // then.
            return ParseResourceType(id).has_value() || !buildings || buildings->Find(id) != nullptr;
        };
        for (std::string& line : inventory->CarryUnknownItems(item)) notes.push_back(std::move(line));
    }
    progress->NoteLoadCarried(notes);
}

// More than a collection of values: it takes the head start, replaces activeConfig and
// analyticsSink and calls TryConsumeDailyWarmUp, so it belongs to the making of one session and is
// not to be called just to look at the setup.
TheGameSetup GameFeature::SessionSetup(std::optional<PlayerProgressSaveData> loaded) {
    auto config = ActiveConfig();
    auto* inventoryFeature = features ? features->GetAppFeature<IGameInventoryFeature>() : nullptr;
    auto* shared = features ? features->app() : nullptr;
    auto* vip = features ? features->GetAppFeature<VipFeature>() : nullptr;
    auto* battlePass = features ? features->GetAppFeature<BattlePassFeature>() : nullptr;

    TheGameSetup setup;
    if (shared) {
        // The casts give null when a service does not implement the interface the game expects,
        // and the setup then carries that null.
        setup.assetProvider = dynamic_cast<IAssetProvider*>(shared->services().assetProvider.get());
        setup.viewsPool = dynamic_cast<IViewsPool*>(shared->services().viewsPool.get());
        // The two pointers above do not own anything; these shared pointers keep the pool and the
        // provider alive for as long as they are held.
        setup.keepAlive = {shared->services().viewsPool, shared->services().assetProvider};
    }
    if (config) {
        setup.gameConfig = config->gameConfig;
        setup.uiTemplateConfig = &config->gameUiTemplateConfig;
    }
    // The setup points into this configuration for its UI templates, so the feature shares
    // ownership of it to keep that pointer valid after the local variable is gone.
    activeConfig = config;
    setup.worldSaveService = worldSaves.get();
    // The exchange leaves null behind, so a head start is used for one session at most.
    setup.worldHeadStart = std::exchange(worldHeadStart, nullptr);
    setup.loadedProgress = std::move(loaded);
    setup.resourcesInventory = inventoryFeature ? inventoryFeature->Inventory() : nullptr;
    setup.sounds = features ? features->GetAppFeature<AudioFeature>() : nullptr;
    // This callback and those below capture this, so the session must not call them once the
    // feature is destroyed.
    setup.onRequestSave = [this](SaveTrigger trigger) { OnGameRequestSave(trigger); };
    setup.onLoadoutUpgraded = [this] { OnLoadoutUpgraded(); };
    // When the composite reports no sinks the session gets null, and need not report progress to
    // an empty list.
    setup.progressSink = progressSink->Sinks().empty() ? nullptr : progressSink.get();
    analyticsSink = std::make_unique<GameAnalyticsSink>(features);
    // The feature owns the analytics sink and the setup only points to it, so analyticsSink must
    // not be replaced while a session uses it.
    setup.analyticsSink = analyticsSink.get();
    setup.seasonPointsSink = battlePass ? battlePass->PointsSink() : nullptr;
    setup.initialVipPerks = vip ? vip->BuildGamePerks() : VipGamePerks{};
    setup.initialVipWarmUpMinutes = vip ? vip->TryConsumeDailyWarmUp() : 0.0f;
    setup.onDravikDied = [this] { OnDravikDied(); };
    setup.onDravikSpawned = [this] { OnDravikSpawned(); };
    auto* unlocks = features ? features->GetAppFeature<UnlocksFeature>() : nullptr;
    // This is the gate's value at the start; SyncBasesFeatureGate brings later changes to the
    // session.
    setup.basesFeatureUnlocked = unlocks && unlocks->IsFeatureUnlocked(BasesFeatureId);
    setup.onUpgradableModulesChanged = [this](bool any, int count) { OnUpgradableModulesChanged(any, count); };
    setup.onUpgradableBasesChanged = [this](bool any, int count) { OnUpgradableBasesChanged(any, count); };
    return setup;
}

void GameFeature::OnSessionRunning(TheGame& session) {
    Log::Info("[GameFeature] The play session is running");
    // The story reads the session's sites and characters, so it connects only to a session that is running.
    if (auto* story = features ? features->GetAppFeature<StoryQuestFeature>() : nullptr) story->Connect(&session);
    // This waits for a running session because the building and module lines are drawn from it.
    // The unlock check further down comes before the bases gate is synced, so an unlock found by
    // that check is already counted.
    GrantPendingMigrationCompensation();
    if (auto* unlocks = features ? features->GetAppFeature<UnlocksFeature>() : nullptr)
        unlocks->CheckFeatureRequirements();
    if (auto* rateUs = features ? features->GetAppFeature<RateUsFeature>() : nullptr) rateUs->CheckLevelThresholds();
    SyncBasesFeatureGate();
    KeepWorldLabelsClearOfMetaUi(session);
    TryRenderSaveCover();
    ShowLoadNotice();
}

void GameFeature::KeepWorldLabelsClearOfMetaUi(TheGame& session) {
    auto* meta = features ? features->GetAppFeature<MetaUiFeature>() : nullptr;
    GameUIView* hud = session.GameUI();
    // The meta panel or the HUD may be absent, and then the HUD keeps its own layout.
    if (!meta || !meta->Panel() || !hud || !hud->HudContainer()) return;
    if (auto* area = hud->HudContainer()->Object().GetComponent<WorldHudArea>())
        for (const Ref<RectTransform>& panel : meta->Panel()->worldCover) area->KeepClearOf(panel.Get());
    // The joystick is to stand above the meta panel's button row, so that the two do not share the
    // same space.
    if (UiJoystick* stick = hud->Joystick())
        if (auto* stand = stick->Object().GetComponent<StandAbove>()) stand->below = meta->Panel()->buttonRow;
}

// Shows one message at most. A loss is tested before a restore, so a load that counts as both is
// reported as a loss.
void GameFeature::ShowLoadNotice() {
    UserProgressFeature* progress = features ? features->userProgress() : nullptr;
    StandardWindows* windows = StandardWindows::Instance();
    if (!progress || !windows) return;
    const UserLoadResult& loaded = progress->LastLoad();
    // Progress since the backup, or all of it, is gone from play: the player hears it here, not from the log, with
    // what became of each file.
    if (loaded.Lost()) {
        // An undamaged backup flag picks the first text whatever the profile's state. With the
        // flag set, a missing profile gives "ui/save/lost_backup_body" and any other state
        // "ui/save/lost_body".
        const char* body = !loaded.backupDamaged                    ? "ui/save/lost_alone_body"
                           : loaded.profile == ProfileFile::Missing ? "ui/save/lost_backup_body"
                                                                    : "ui/save/lost_body";
        windows->ShowMessageWindow(Loc::Get("ui/save/lost_title"), Loc::Get(body), nullptr, Loc::Get("common/close"));
    } else if (loaded.fromBackup) {
        // The text follows the state of the profile file: Missing and Unreachable have their own,
        // and every other state gets "ui/save/restored_body".
        const char* body = loaded.profile == ProfileFile::Missing       ? "ui/save/restored_missing_body"
                           : loaded.profile == ProfileFile::Unreachable ? "ui/save/restored_untouched_body"
                                                                        : "ui/save/restored_body";
        windows->ShowMessageWindow(Loc::Get("ui/save/restored_title"), Loc::Get(body), nullptr,
                                   Loc::Get("common/close"));
    }
}

// Returns false when there are no standard windows or the window did not open, which tells the
// caller to end the application itself. The window's own action quits with status 0.
bool GameFeature::ShowLoadErrorWindow() {
    StandardWindows* windows = StandardWindows::Instance();
    if (!windows) return false;
    return windows->ShowMessageWindow(
               Loc::Get("ui/loading/error_title"), Loc::Get("ui/loading/error_body"), [] { AppExit::Quit(0); },
               Loc::Get("common/close")) != nullptr;
}

void GameFeature::OnWorldLoadFailed() {
    Log::Error("[GameFeature] The play session failed to load; showing the load-error window");
    // What was loaded cannot be played: this run writes over neither the profile nor its backup.
    if (UserProgressFeature* progress = features ? features->userProgress() : nullptr)
        progress->OnLoadedProgressUnplayable();
    if (auto* analytics = features ? features->GetAppFeature<AnalyticsFeature>() : nullptr)
        analytics->SendWorldLoadFailed();
    // Without the window the player would have nothing to act on, so the application ends at once,
    // with status 1 to mark the failure.
    if (!ShowLoadErrorWindow()) {
        Log::Error("[GameFeature] The load-error window cannot be shown; quitting");
        AppExit::Quit(1);
    }
}

// Turns each pending hour into one draw: 0 is a build kit, 1 a module upgrade, anything else a
// chassis upgrade. A kit or module draw for which the session offers no line adds nothing, so 5
// hours can give fewer than 5 items.
void GameFeature::GrantPendingMigrationCompensation() {
    UserProgressFeature* progress = features ? features->userProgress() : nullptr;
    if (!progress || progress->PendingMigrationCompensationHours <= 0) return;
    TheGame* running = game();
    // The seed comes from the clock, so hours that were kept because the player quit before
    // confirming are drawn anew at the next launch and may give other items.
    Random random(static_cast<uint64_t>(Clock::UtcTicks()));
    auto reward = std::make_shared<OpenedRewardData>();
    for (int i = 0; i < progress->PendingMigrationCompensationHours; ++i) {
        int draw = random.Range(0, 3);
        if (draw == 0) {
            if (auto line = running ? running->GetRandomBuildingLineId(random) : std::nullopt) {
                auto kit = std::make_shared<BuildKitRewardData>();
                kit->lineId = *line;
                kit->amount = 1;
                reward->items.push_back(kit);
            }
        } else if (draw == 1) {
            if (auto line = running ? running->GetRandomModuleLineId(random) : std::nullopt) {
                auto upgrade = std::make_shared<ModuleUpgradeRewardData>();
                upgrade->lineId = *line;
                reward->items.push_back(upgrade);
            }
        } else {
            reward->items.push_back(std::make_shared<ChassisUpgradeRewardData>());
        }
    }
    auto clear = [progress] {
        progress->ClearPendingMigrationHours();
        progress->SetChangedFlag(true);
    };
    // AddPendingReward throws on a reward without items, so an empty one is never offered. This
    // happens when no draw found a line, for example with 1 hour, a draw of 0 and no building
    // line; the hours are then cleared at once.
    if (reward->items.empty()) {
        clear();
        return;
    }
    // The hours are cleared only when their rewards are queued, so that a player who quits before tapping keeps
    // them for the next launch. Without a rewards feature they wait for one.
    auto* rewards = features->GetAppFeature<RewardsFeature>();
    if (!rewards) return;
    // The action may run long after this method has returned, so it holds a Ref and tests it. If
    // the rewards feature is gone by then, nothing is queued and the hours stay.
    Ref<RewardsFeature> target(rewards);
    StandardWindows* windows = StandardWindows::Instance();
    auto grant = [target, reward, clear] {
        if (!target) return;
        target->AddPendingReward(reward, true);
        clear();
    };
    // The same action serves both ways: the window runs it on confirmation, and when no window can
    // be shown it runs here, so the reward does not depend on the window.
    if (!windows || !windows->ShowMessageWindow(Loc::Get("ui/migration/title"), Loc::Get("ui/migration/body"), grant,
                                                Loc::Get("common/ok")))
        grant();
}

void GameFeature::SyncBasesFeatureGate() {
    TheGame* running = game();
    if (!running) return;
    auto* unlocks = features ? features->GetAppFeature<UnlocksFeature>() : nullptr;
    // A missing unlocks feature counts as locked.
    running->SetBasesFeatureUnlocked(unlocks && unlocks->IsFeatureUnlocked(BasesFeatureId));
}

void GameFeature::OnFeatureUnlocked(const IEvent& event) {
    // The gate is synced for whichever feature was unlocked, before the event is read; only the
    // unlock of the bases goes on to the grant.
    SyncBasesFeatureGate();
    auto* unlocked = dynamic_cast<const SimpleEvent<std::string>*>(&event);
    if (!unlocked || unlocked->value != BasesFeatureId) return;
    auto* inventoryFeature = features ? features->GetAppFeature<IGameInventoryFeature>() : nullptr;
    IGameInventory* inventory = inventoryFeature ? inventoryFeature->Inventory() : nullptr;
    if (!inventory) return;
    // The first bases need food and water; what the player already holds above the grant stays as it is.
    for (const char* item : {"Food", "Water"}) {
        // Tops up to the grant and does not add the full amount: with a grant of 100, a player
        // holding 30 gets 70, and one holding 150 gets nothing.
        int shortfall = BasesUnlockResourceGrant - inventory->GetAmount(item);
        if (shortfall > 0) inventory->Add(item, shortfall);
    }
}

// --- Save scheduling ---

void GameFeature::OnGameRequestSave(SaveTrigger trigger) {
    // Nothing is written here. Requests made in the same frame merge into these two flags, and
    // LateTick saves once for all of them.
    pendingSave = true;
    // An important request is served at the next LateTick, while an autosave request waits until
    // the interval has passed.
    if (trigger != SaveTrigger::Autosave) pendingImportant = true;
}

// Null without a registry or a shared application, so each caller tests it before use.
WriteQueue* GameFeature::Writes() const {
    AppFeature* shared = features ? features->app() : nullptr;
    return shared ? shared->services().writes.get() : nullptr;
}

void GameFeature::LateTick() {
    // Stands before the early returns, so that the queue is looked after in frames without a save
    // too.
    if (WriteQueue* writes = Writes()) writes->Collect();
    timeSinceLastSave += Time::Delta();
    if (timeSinceLastSave >= AutosaveIntervalSeconds) pendingSave = true;
    if (!pendingSave) return;
    // With an interval of 60 seconds, an autosave request at second 20 waits until second 60,
    // while an important one at second 20 saves in that frame and starts the interval again.
    if (timeSinceLastSave >= AutosaveIntervalSeconds || pendingImportant) PerformSave(true);
}

// Saves the progress, then the chunks, then the cover. The first two catch their own exceptions,
// so that a failure in one does not keep the other from being saved. Without features or with
// saving disabled it returns early and leaves the flags and the timer as they are.
void GameFeature::PerformSave(bool allowCoverCapture) {
    if (!features || savingDisabled) return;
    UserProgressFeature* progress = features->userProgress();
    if (progress) {
        progress->SetChangedFlag(pendingImportant);
        // TrySave is called only for an important save; a plain autosave goes straight on to the
        // chunks.
        if (pendingImportant) {
            try {
                progress->TrySave();
            } catch (const std::exception& e) {
                Log::Error("[GameFeature] Saving the progress failed: {}", e.what());
            }
        }
    }
    TheGame* running = game();
    // A session that is not fully loaded has an incomplete world, which must not be written over
    // the saved chunks.
    if (running && running->IsFullyInitialized()) {
        try {
            running->SaveChunks();
        } catch (const std::exception& e) {
            Log::Error("[GameFeature] Saving the chunks failed: {}", e.what());
        }
    }
    if (allowCoverCapture) TryRenderSaveCover();
    // Flags and timer are reset even if a step above threw, so the next attempt comes with the
    // next request or interval and not in every frame.
    pendingSave = pendingImportant = false;
    timeSinceLastSave = 0;
}

void GameFeature::OnPause(bool paused) {
    if (!paused) return;
    // Both flags are set so that the progress is written even if nothing had asked for it, since
    // the application may not come back from a pause. Resuming needs no save.
    pendingSave = pendingImportant = true;
    PerformSave(true);
    // The upload is asked for after the save, so that it does not start from the state before the
    // pause.
    if (CloudSaveService* cloud = features ? features->cloudSave() : nullptr) cloud->UploadIfDue(false);
}

void GameFeature::FlushOnQuit() {
    pendingSave = pendingImportant = true;
    // A save that failed a moment ago does not hold back the quit's: there is no later retry.
    if (UserProgressFeature* progress = features ? features->userProgress() : nullptr; progress && progress->saver())
        progress->saver()->RetryAtOnce();
    // No cover is rendered while quitting; the last one stays.
    PerformSave(false);
    // Quitting counts only once every save is on disk.
    if (WriteQueue* writes = Writes()) writes->Finish();
}

void GameFeature::EndSession() {
    TheGame* running = game();
    // Let go before the teardown, so that whatever runs while the object is destroyed finds no
    // session. The local pointer carries the object through the remaining steps.
    gameRoot.Reset();
    if (!running) return;
    // The pooled views are released first, because destroying the session's object would otherwise
    // come while it still holds them.
    running->ReleasePooledViews();
    Scene::DestroyNow(&running->Object());
}

void GameFeature::DisableSaving() {
    pendingSave = pendingImportant = false;
    // From here PerformSave returns at once. Requests may still set the flags, but they lead to no
    // write.
    savingDisabled = true;
    // What was saved lands before anything replaces the files.
    if (WriteQueue* writes = Writes()) writes->Finish();
}

// Deletes the world's chunks but keeps the player's progress. Saving is stopped first, so that the
// running session cannot write a chunk again behind the deletion, and it is stopped when the
// method ends on either path.
void GameFeature::DeleteWorldChunks() {
    DisableSaving();
    if (worldSaves) worldSaves->DeleteAllChunkSaves();
    TheGame* running = game();
    resetWorldSnapshot = running ? running->BuildProgressSnapshot() : std::nullopt;
    // Without a snapshot there is no progress to write, and saving stays disabled.
    if (!resetWorldSnapshot) return;
    // Saving is opened for this one write of the progress and closed again straight after it.
    savingDisabled = false;
    if (UserProgressFeature* progress = features ? features->userProgress() : nullptr) {
        progress->SetChangedFlag(true);
        progress->TrySave();
    }
    // This also finishes the write queue, so the progress just saved is on disk before the method
    // returns.
    DisableSaving();
}

// The result tells whether a cover was rendered; PerformSave and OnSessionRunning ignore it,
// because a missing cover does not affect the save itself.
bool GameFeature::TryRenderSaveCover() {
    if (!CloudSaveCoverRenderer::CanRenderNow()) return false;
    UserProgressFeature* progress = features ? features->userProgress() : nullptr;
    // The card lies in the world folder, which a run that leaves the profile untouched leaves as it is too.
    if (!progress || progress->userId.empty() || progress->loadFailed) return false;
    TheGame* running = game();
    auto snapshot = running ? running->BuildProgressSnapshot() : std::nullopt;
    if (!snapshot) return false;
    auto* stats = features->GetAppFeature<UserStatsFeature>();
    float playTime = stats ? static_cast<float>(stats->playTime) : 0.0f;
    OrderedMap<std::string, int> resources;
    IGameInventory* inventory = running->Inventory();
    // Goes through every resource type by its number and skips those without a name. A resource
    // the player has none of is still listed, with whatever amount the inventory reports.
    if (inventory)
        for (int i = 0; i < GameResourceTypeCount; ++i)
            if (auto name = ResourceTypeName(static_cast<GameResourceType>(i)))
                resources[std::string(*name)] = inventory->GetAmount(std::string(*name));
    IViewsPool* pool = nullptr;
    if (AppFeature* shared = features->app()) pool = dynamic_cast<IViewsPool*>(shared->services().viewsPool.get());
    // Null resources stand for a missing inventory, which keeps it apart from an inventory whose
    // amounts are all zero.
    return CloudSaveCoverRenderer::TryRenderAndSave(
        progress->userId, CloudSaveCoverData::From(&*snapshot, inventory ? &resources : nullptr, playTime), pool,
        nullptr, Writes());
}

// --- Session callbacks ---

void GameFeature::OnVipLevelUp(const IEvent&) {
    auto* vip = features ? features->GetAppFeature<VipFeature>() : nullptr;
    // The perks are built again as a whole and replace the session's. A level gained before there
    // is a session needs nothing here, since SessionSetup reads the perks when it builds one.
    if (TheGame* running = game(); running && vip) running->SetVipPerks(vip->BuildGamePerks());
}

// An upgrade can meet the requirement of a feature or a rating threshold, so the two checks made
// at the session's start are repeated here.
void GameFeature::OnLoadoutUpgraded() {
    if (auto* unlocks = features ? features->GetAppFeature<UnlocksFeature>() : nullptr)
        unlocks->CheckFeatureRequirements();
    if (auto* rateUs = features ? features->GetAppFeature<RateUsFeature>() : nullptr) rateUs->CheckLevelThresholds();
}

void GameFeature::OnUpgradableModulesChanged(bool hasUpgradable, int count) {
    if (auto* meta = features ? features->GetAppFeature<MetaUiFeature>() : nullptr)
        meta->SetModulesAlert(hasUpgradable, count);
}

void GameFeature::OnUpgradableBasesChanged(bool hasUpgradable, int count) {
    if (auto* meta = features ? features->GetAppFeature<MetaUiFeature>() : nullptr)
        meta->SetBasesAlert(hasUpgradable, count);
}

void GameFeature::OnDravikDied() {
    // Dispose gives up the messenger, and a report that comes after that is dropped.
    if (events) events->Raise(SimpleEvent(static_cast<int32_t>(GameEventType::DravikDied)));
}

void GameFeature::OnDravikSpawned() {
    if (events) events->Raise(SimpleEvent(static_cast<int32_t>(GameEventType::DravikSpawned)));
}

// Everything that looks up other features has to happen while the registry is still set: the
// listeners are removed, then the last save runs, and only then is features cleared.
void GameFeature::Dispose() {
    if (IsDisposed()) return;
    // The unlocks feature is disposed first, and its messenger with it; a live one still has this listener.
    if (auto* unlocks = features ? features->GetAppFeature<UnlocksFeature>() : nullptr; unlocks && unlocks->Events())
        unlocks->Events()->RemoveListener(static_cast<int32_t>(UnlocksEventType::FeatureUnlocked), this,
                                          &GameFeature::OnFeatureUnlocked);
    if (auto* vip = features ? features->GetAppFeature<VipFeature>() : nullptr; vip && vip->Events())
        vip->Events()->RemoveListener(static_cast<int32_t>(VipEventType::LevelUp), this, &GameFeature::OnVipLevelUp);
    // With features already null, PerformSave would return without saving and Writes would give no
    // queue to finish.
    PerformSave(false);
    if (WriteQueue* writes = Writes()) writes->Finish();
    events = Utils::SafeDispose(std::move(events));
    features = nullptr;
    // Only the reference is dropped; destroying the session's object is the work of EndSession.
    gameRoot.Reset();
    VantleBehaviour::Dispose();
}

// --- The meta layer's questions ---

bool GameFeature::HasGame() const { return game() != nullptr; }
// Stricter than HasGame, which is also true for a session that is still loading or has failed to
// load.
bool GameFeature::IsGameReady() const { return game() && game()->IsFullyInitialized(); }
std::optional<QuestWorldSnapshot> GameFeature::BuildQuestWorldSnapshot() const {
    if (!game()) return std::nullopt;
    return game()->BuildQuestWorldSnapshot();
}
bool GameFeature::IsVipWarmUpActive() const { return game() && game()->IsVipWarmUpActive(); }
// Without a session this and the next three answer 1, so callers can calculate with the result
// without asking HasGame first.
int GameFeature::GetWorldTier() const { return game() ? game()->WorldTier() : 1; }
int GameFeature::GetEconomicStage() const { return game() ? game()->EconomicStage() : 1; }
int GameFeature::GetDravikLevel() const { return game() ? game()->DravikLevel() : 1; }
int GameFeature::GetMaxModuleTier() const { return game() ? game()->MaxModuleTier() : 1; }
bool GameFeature::IsEconomicResourceAvailable(const std::string& resourceId) const {
    return game() && game()->IsEconomicResourceAvailable(resourceId);
}
UpgradeResult GameFeature::TryApplyModuleUpgradeKit(const std::string& lineId) {
    // Without a session the kit is reported as not applied, so a caller can tell that nothing was
    // upgraded.
    return game() ? game()->TryApplyModuleUpgradeKit(lineId) : UpgradeResult::NotFound;
}
bool GameFeature::CanApplyModuleUpgradeKit(const std::string& lineId) const {
    // The session answers with a result code here, and only Ok counts as yes; for buildings it
    // already answers yes or no.
    return game() && game()->CanApplyModuleUpgradeKit(lineId) == UpgradeResult::Ok;
}
bool GameFeature::CanApplyBuildingUpgradeKit(const std::string& lineId) const {
    return game() && game()->CanApplyBuildingUpgradeKit(lineId);
}
ChassisUpgradeResult GameFeature::TryApplyChassisUpgradeKit() {
    // The answer without a session is a refusal, though its value is the one for a chassis that is
    // fully upgraded.
    return game() ? game()->TryApplyChassisUpgradeKit() : ChassisUpgradeResult::AlreadyMaxTier;
}
bool GameFeature::CanApplyChassisUpgradeKit() const {
    return game() && game()->CanApplyChassisUpgradeKit() == ChassisUpgradeResult::Ok;
}
void GameFeature::ApplyPremiumParametersBoost(float percent) {
    if (TheGame* running = game()) running->ApplyPremiumParametersBoost(percent);
}
void GameFeature::ApplyKillBonusPercent(KillBonusStat stat, float percent) {
    if (TheGame* running = game()) running->ApplyKillBonusPercent(stat, percent);
}
void GameFeature::ApplyKillBonusAmount(KillBonusStat stat, float amount) {
    if (TheGame* running = game()) running->ApplyKillBonusAmount(stat, amount);
}
bool GameFeature::TryComputeKillBonusAmount(KillBonusStat stat, float percent, float& amount) const {
    // Set first, so that the caller reads 0 and not an old value when there is no session.
    amount = 0;
    return game() && game()->TryComputeKillBonusAmount(stat, percent, amount);
}
KillBonusStat GameFeature::PickEligibleKillBonusStat() const {
    // MaxHp is the fixed choice without a session.
    return game() ? game()->PickEligibleKillBonusStat() : KillBonusStat::MaxHp;
}
std::optional<std::string> GameFeature::GetRandomBuildingLineId(Random& random) const {
    // The caller's random source is passed on, so the draw is part of its sequence; without a
    // session nothing is drawn from it.
    return game() ? game()->GetRandomBuildingLineId(random) : std::nullopt;
}
std::optional<std::string> GameFeature::GetRandomModuleLineId(Random& random) const {
    return game() ? game()->GetRandomModuleLineId(random) : std::nullopt;
}
void GameFeature::OpenModulesWindow() {
    if (TheGame* running = game()) running->OpenDravikSetupWindow();
}
void GameFeature::OpenBaseSetupWindow() {
    if (TheGame* running = game()) running->OpenBaseSetupWindow();
}
