// The root of one play session. The shell makes a scene object "TheGame", adds this component and calls Init once
// with what the session needs from the meta layer; Initialize then builds the whole session in one fixed order of
// named steps (documents, world fields, vehicle and services, HUD, bases, streaming, colonists, modules). The running
// side (tick, event handlers, respawn, snapshots) and the operations the meta layer calls live here as well.
// Rule: only a session with IsFullyInitialized counts as loaded; a failed start never ticks and never gives a
// progress snapshot, so nothing of it is saved. Every sink and callback may be absent.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Engine/Core/Math.h"
#include "Engine/Core/Ref.h"
#include "Engine/Scene/Routine.h"
#include "Game/Common/PlayerProgressSaveData.h"
#include "Game/Dravik/DravikLoadout.h"
#include "Game/Progression/KillBonusStat.h"
#include "Game/Progression/VipBonusService.h"
#include "Game/Story/StorySite.h"
#include "GameCore/GameConfig.h"
#include "GameCore/PlayContracts.h"
#include "GameCore/WorldEntityQuery.h"
#include "Vantle/Engine/VantleBehaviour.h"

class IAssetProvider;
class IBalanceResources;
class IGameSounds;
class UiTemplateConfig;
class IViewsPool;
class IGameInventory;
class Random;
class WorldSaveService;
class HeroHealth;
class ModalWindow;
struct WorldConfig;
struct BuildingRegistry;
class ConstructionSite;
class ConstructionSiteService;
class Template;
struct QuestWorldSnapshot;
struct TheGameWorld;
class WorldHeadStart;

// The HUD view of the session; the interface layer defines it.
class GameUIView;
class ColonistView;
class StoryCharacterMarker;
enum class StoryCharacterMarkerState;
struct PlacedDetail;

// Everything Init receives from the shell. Every pointer and callback may be absent; loadedProgress is none for a
// new game. The pointed-to services outlive the session.
struct TheGameSetup {
    IAssetProvider* assetProvider = nullptr;
    // Where the balance documents are read; none reads them from the asset folder.
    IBalanceResources* balanceResources = nullptr;
    // The interface templates by key; none opens no HUD and no window.
    const UiTemplateConfig* uiTemplateConfig = nullptr;
    // The world sounds of the audio layer; none plays nothing.
    IGameSounds* sounds = nullptr;
    IViewsPool* viewsPool = nullptr;
    std::optional<GameConfig> gameConfig;
    WorldSaveService* worldSaveService = nullptr;
    std::optional<PlayerProgressSaveData> loadedProgress;
    IGameInventory* resourcesInventory = nullptr;
    std::function<void(SaveTrigger)> onRequestSave;
    ISeasonPointsSink* seasonPointsSink = nullptr;
    std::function<void(bool any, int count)> onUpgradableModulesChanged;
    std::function<void()> onLoadoutUpgraded;
    IGameAnalyticsSink* analyticsSink = nullptr;
    IGameProgressSink* progressSink = nullptr;
    std::function<void()> onDravikDied;
    std::function<void()> onDravikSpawned;
    std::function<void(bool any, int count)> onUpgradableBasesChanged;
    bool basesFeatureUnlocked = false;
    // The world's generation begun ahead of the session from the same documents; none generates it in place.
    std::shared_ptr<WorldHeadStart> worldHeadStart;
    VipGamePerks initialVipPerks;
    float initialVipWarmUpMinutes = 0;
    // Services the session keeps alive while it exists. Its views go back to the views pool when they are destroyed,
    // also while the application shuts down and has already given the pool up.
    std::vector<std::shared_ptr<void>> keepAlive;
};

// What the developer driver's state line shows of the running session.
struct TheGameState {
    Vec2 position{0, 0};  // the vehicle's logical x and z
    float hp = 0;
    float maxHp = 0;
    int level = 1;
    OrderedMap<std::string, int> inventory;  // resource type name -> amount, for every resource held
    OrderedMap<std::string, int> tiers;      // module line id -> tier, then "chassis" -> chassis tier
};

class TheGame : public VantleBehaviour {
public:
    static constexpr const char* MainOutpostSiteId = "MainOutpost";

    TheGame();
    ~TheGame() override;

    // The most recently created session root; never cleared, so it reads as none once that one is destroyed.
    static TheGame* instance();

    // Stores the setup and builds the session; an exception during the build is logged and ends only the build.
    void Init(TheGameSetup setup);
    // The build; false only when already initialised, true otherwise whether or not the session became ready.
    bool Initialize() override;

    bool IsFullyInitialized() const { return isFullyInitialized; }
    GameUIView* GameUI() const;
    IGameInventory* Inventory() const { return inventory; }

    // --- Running side ---
    // Forwards to the shell's save callback.
    void RequestSave(SaveTrigger trigger);
    // Saves every loaded chunk; nothing without chunk streaming.
    void SaveChunks();
    // Gives the views that the session holds from the pool back (its open windows, chunks, HUD rows, playing
    // effects), so that they are there when the pool is disposed; the session itself is destroyed right after.
    void ReleasePooledViews();
    // The progress record of the running session, or none before a successful start or without the vehicle.
    std::optional<PlayerProgressSaveData> BuildProgressSnapshot() const;
    QuestWorldSnapshot BuildQuestWorldSnapshot() const;
    // The world centre.
    Vec2 GetDefaultSpawnPosition() const;
    // Where the vehicle comes back after dying near this logical position.
    Vec2 GetDefaultSpawnPosition(Vec2 nearTo) const;
    // Counts the base building upgrades that can be paid now and reports them.
    void RefreshUpgradableBasesCount();

    // --- Read by the meta layer ---
    int WorldTier() const;
    int DravikLevel() const;
    int MaxModuleTier() const;
    bool IsVipWarmUpActive() const;
    int EconomicStage() const;
    bool IsEconomicResourceAvailable(const std::string& resourceId) const;
    // What the developer driver's state line shows.
    TheGameState State() const;

    // --- Windows ---
    void OpenConstructionWindow(ConstructionSite* site);
    void OpenDravikSetupWindow();
    void OpenBaseSetupWindow();
    void OpenWorldMapWindow();
    // The id of the active base nearest to the logical position, by wrapped distance; none without one.
    std::optional<std::string> NearestActiveBaseSiteId(Vec2 nearTo) const;

    // --- Upgrade kits ---
    UpgradeResult CanApplyModuleUpgradeKit(const std::string& lineId) const;
    UpgradeResult TryApplyModuleUpgradeKit(const std::string& lineId);
    ChassisUpgradeResult CanApplyChassisUpgradeKit() const;
    ChassisUpgradeResult TryApplyChassisUpgradeKit();
    bool CanApplyBuildingUpgradeKit(const std::string& lineId) const;
    std::optional<std::string> GetRandomModuleLineId(Random& random) const;
    std::optional<std::string> GetRandomBuildingLineId(Random& random) const;

    // --- Kill bonuses and the premium boost (a percent of 0.1 is a tenth) ---
    KillBonusStat PickEligibleKillBonusStat() const;
    // The value a percent of the stat applies to; false when its source is missing.
    bool TryGetPremiumBoostBase(KillBonusStat stat, float& baseValue) const;
    bool TryComputeKillBonusAmount(KillBonusStat stat, float percent, float& amount) const;
    void ApplyKillBonusPercent(KillBonusStat stat, float percent);
    void ApplyKillBonusAmount(KillBonusStat stat, float amount);
    void ApplyPremiumParametersBoost(float percent);

    // --- VIP and bases feature ---
    void SetVipPerks(const VipGamePerks& perks);
    void ActivateVipWarmUp(float minutes);
    void SetBasesFeatureUnlocked(bool unlocked);

    // --- Story world: the sites, the four characters at the main base and what the story quests ask of play ---
    // The story characters who live at the main base, in order.
    static const std::vector<std::string>& StoryCharacterIds();
    // Where the character of that index first stands: 7 apart on a line 22 south of the outpost, wrapped.
    static Vec2 StoryCharacterStart(Vec2 outpost, int index, float worldSize);
    // Rebuilds the sites, markers and residents from the placed details and zones; throws when a character's
    // template is missing or the main base has no colony to take it (the earlier sites stay).
    void InitializeStoryWorld(const std::vector<PlacedDetail>& details);
    // Every site, after moving each character's site to where its resident stands now.
    const std::vector<StorySite>& StorySites();
    // From the vehicle to the site's edge on the torus; 0 inside it.
    float StoryDistance(StorySite& site) const;
    // The vehicle is alive and a site with that id is within 10 (not the UFO once it is repaired).
    bool CanInspectStorySite(const std::string& siteId);
    // The vehicle is alive and the character's site is within 10.
    bool NearStoryCharacter(const std::string& characterId);
    // The character lives at the base and may start a conversation now.
    bool StoryCharacterAvailable(const std::string& characterId) const;
    // The character's resident object; none without one.
    SceneObject* StoryCharacterObject(const std::string& characterId) const;
    // Shows the state over the character, frightened while it cannot converse; nothing without a marker.
    void SetStoryCharacterMarker(const std::string& characterId, StoryCharacterMarkerState state);
    // Points the world map's story target at the site's current position; none clears it.
    void SetStoryMapTarget(StorySite* site);
    bool StoryAlive() const;
    bool StoryShipRepaired() const { return ufoRepaired; }
    // Repaired, and the ship's departure effect has finished.
    bool StoryShipDeparted() const;
    int StoryDrillRequirement() const;
    // The saw tier the crashed UFO asks for; 6 when it is gone.
    int StorySawRequirement() const;
    // The loadout's tier of a module line; 0 when not owned.
    int StoryModuleTier(const std::string& lineId) const;
    // Some passage of the inner wall is open.
    bool StoryHasInnerPassage() const;
    bool StoryBossDefeated(const std::string& bossId) const;
    // The cost of the thresher's second tier.
    ResourceCosts StoryMaterials() const;
    // The chassis or some module line has been upgraded beyond where it starts.
    bool StoryHasUpgrade() const;

    // --- Developer hooks ---
    void DebugSetDravikLevel(int targetLevel);
    // None on success, else why it could not run.
    std::optional<std::string> DebugSimulateProgressionToLevel(int targetLevel);
    void DebugAddPopulation(float amount);
    void DebugResetPopulation();
    // Places the living vehicle at the logical position (wrapped, moved off mountains as a loaded save is) the way
    // the respawn does, for tests and screenshots; none on success, else why it could not.
    std::optional<std::string> DebugPlaceDravik(Vec2 position);
    // The chunks around the vehicle are loaded (true without chunk streaming).
    bool IsFocusAreaLoaded() const;
    void ApplyTemporaryTestStatBonuses(PersistentProgressionService& progression);

    // --- For the session's own tests and tools ---
    SceneObject* Dravik() const;
    DravikLoadout* Loadout() const { return loadout.get(); }
    // The module lines the loadout upgrades along; none before the balance documents are loaded.
    const ModuleRegistry* Modules() const;
    // The building lines of the bases, whose ids name their build kits; none before the balance documents are loaded.
    const BuildingRegistry* Buildings() const;
    IWorldEntityQuery* EntityQuery() const;
    // The world settings the session runs on; none before they are loaded.
    const WorldConfig* Config() const;
    // Whether the vehicle can stand at the logical position: no mountain, no lava and not in the gap of a passage
    // still closed. Everything is open before the world fields are built.
    bool IsOpenGround(Vec2 logical) const;
    // The logical centre of the zone where the boss lives; none for an unknown boss or before the world is built.
    std::optional<Vec2> BossLair(const std::string& bossId) const;
    // Every boss of the enemy registry, in its order; none before the balance documents are loaded.
    std::vector<std::string> BossIds() const;
    // The staged construction sites; none before they are created.
    const ConstructionSiteService* ConstructionSites() const;

protected:
    void OnCreate() override;
    void OnDestroy() override;
    void Tick() override;

private:
    // The tests' view of the game: the story's markers and residents, and whether the wreck is repaired.
    friend struct TheGameProbe;

    // The build, one named step each, in order; a step that returns false ends the build early.
    bool LoadWorldSettings();
    void LoadBalanceDocuments();
    void LoadTemplatesAndInput();
    void BuildWorldFields();
    void BuildWorldFieldsInPlace();
    void FinishWorldFields();
    void CreateLoadout();
    void CreateVehicle();
    void CreateProgressionServices();
    void CreatePopulationAndStorage();
    void SetUpGameUI();
    void CreateConstructionSites();
    void CreateScreenFaderAndToasts();
    void CreateChunkStreaming();
    void CreateBases();
    void CatchUpOffline();
    void RefreshHudResources();
    void CreateColonists();
    void SpawnZoneContent();
    void InitController();
    void CreateAlienShip();
    void CreateVehicleEffects();
    void SetUpFollowCamera();
    void InitPickup();
    void CreateCrashedUfo();
    void AttachModules();
    void BuildStoryWorld();
    void FinishStart();
    void ReleaseInterface();
    // The session's windows: kept as they open, disposed with the session.
    void KeepWindow(ModalWindow* window);
    void CloseWindows();
    // The template of an interface key, or none with an error naming the address.
    std::shared_ptr<const Template> ResolveUiTemplate(const char* key) const;

    // Handlers of the session's events.
    void HandleLoadoutUpgraded(std::optional<std::string> lineId, int newTier);
    void ToastUpgrade(const std::optional<std::string>& lineId, int newTier);
    void HandleLoadoutPurchased(std::optional<std::string> lineId, int newTier);
    void HandleLoadoutChanged();
    void HandleDravikDied();
    void HandleKillBonusGranted(KillBonusStat stat, float amount);
    void HandleBossDefeated(std::string bossId);
    void HandleWallPassageOpened(int passageId);
    void HandleSiteStageCompleted(ConstructionSite* site, int completedStage, int totalStages);
    void HandleSiteCompleted(ConstructionSite* site);
    void HandleUfoRepaired();

    Routine RespawnRoutine();
    Routine QuestReconcileRoutine();

    void OnceASecond();
    void Report(const std::function<void(IGameProgressSink&)>& report) const;
    void AskForSave() const;
    std::string SiteDisplayName(const ConstructionSite* site) const;

    // The session's services, worlds and views; held behind one record so that this header stays light.
    std::unique_ptr<TheGameWorld> world;
    TheGameSetup setup;
    IGameInventory* inventory = nullptr;
    std::unique_ptr<DravikLoadout> loadout;
    bool isFullyInitialized = false;
    bool basesFeatureUnlocked = false;
    bool ufoRepaired = false;
    std::vector<StorySite> storySites;
    OrderedMap<std::string, Ref<StoryCharacterMarker>> storyMarkers;
    OrderedMap<std::string, Ref<ColonistView>> storyResidents;
    float populationPushTimer = 0;
    RoutineHandle respawn;
    RoutineHandle questReconcile;
};
