/*
 * Builds one play session from its setup, ticks it, and answers the meta layer's questions about
 * it. Init stores the setup and runs Initialize, a chain of start-up steps that fill a shared
 * TheGameWorld; later steps take pointers to what earlier ones made, so their order matters. A
 * missing document may leave an empty optional that later code tests for, or may stop the start.
 * FinishStart sets isFullyInitialized when its checks pass, and BuildProgressSnapshot refuses
 * until then, so a half-built session writes no progress. Afterwards events from the loadout,
 * bosses, passages and sites reach handlers that report to the progress sink and may ask for a
 * save, while respawning runs as a routine. Story sites and residents are built last, on top of
 * the generated world and the colonists.
 */
#include "Game/TheGame.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <exception>

#include "Engine/Assets/AssetPaths.h"
#include "Engine/Assets/AssetStore.h"
#include "Engine/Assets/Settings.h"
#include "Engine/Assets/Template.h"
#include "Engine/Core/Clock.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Random.h"
#include "Engine/Input/InputActions.h"
#include "Engine/Render/Renderer.h"
#include "Engine/Render/SceneRendering.h"
#include "Engine/Runtime/Engine.h"
#include "Engine/Scene/Fields.h"
#include "Engine/Scene/SceneObject.h"
#include "Engine/Scene/Time.h"
#include "Game/Bases/BaseBuildingBalanceConfig.h"
#include "Game/Bases/BaseBuildingService.h"
#include "Game/Bases/BuildingRegistry.h"
#include "Game/Bases/ColonistConfig.h"
#include "Game/Bases/ColonistDirector.h"
#include "Game/Bases/ConstructionSiteService.h"
#include "Game/Bases/PopulationService.h"
#include "Game/Bases/StorageCapacityService.h"
#include "Game/Chunks/ChunkStreamingService.h"
#include "Game/Chunks/DetailTemplates.h"
#include "Game/Chunks/WorldHeadStart.h"
#include "Game/Chunks/WorldSaveService.h"
#include "Game/Common/EnemyRegistry.h"
#include "Game/Common/GameAssetPaths.h"
#include "Game/Common/HeroHealth.h"
#include "Game/Common/PooledParticleEffect.h"
#include "Game/Dravik/CombatModules.h"
#include "Game/Dravik/DebugProgressionSimulator.h"
#include "Game/Dravik/DravikBossRewardService.h"
#include "Game/Dravik/DravikBreakdownEffect.h"
#include "Game/Dravik/DravikController.h"
#include "Game/Dravik/DravikDustEffect.h"
#include "Game/Dravik/DravikEngineAudio.h"
#include "Game/Dravik/DravikInstanceStore.h"
#include "Game/Dravik/GameInputConfig.h"
#include "Game/Dravik/ModuleRegistry.h"
#include "Game/Dravik/SupportModules.h"
#include "Game/Dravik/TopDownFollowCamera.h"
#include "Game/Dravik/ZoneHarvestModule.h"
#include "Game/Enemies/AlienShip.h"
#include "Game/Enemies/CrashedUfo.h"
#include "Game/Movement/DravikRespawnRoutes.h"
#include "Game/Movement/StaticObstacle.h"
#include "Game/Progression/GameBalanceConfig.h"
#include "Game/Progression/KillBonusStatCatalog.h"
#include "Game/Progression/ProgressionServices.h"
#include "Game/Resources/ResourcePickupCollector.h"
#include "Game/Story/StoryCharacterMarker.h"
#include "Game/UI/BaseSetupWindow.h"
#include "Game/UI/ConstructionWindow.h"
#include "Game/UI/DravikSetupWindow.h"
#include "Game/UI/GameUIView.h"
#include "Game/UI/PopupViews.h"
#include "Game/UI/WorldMapService.h"
#include "Game/UI/WorldMapWindow.h"
#include "Game/WorldGen/FixedWorldBalance.h"
#include "Game/WorldGen/GeneratedWorld.h"
#include "Game/WorldGen/TileTerrainBuilder.h"
#include "Game/WorldGen/WorldConfigJsonLoader.h"
#include "Game/WorldGen/WorldCoordUtils.h"
#include "Game/WorldGen/WorldOrigin.h"
#include "Game/WorldGen/WorldPositionAnchor.h"
#include "Game/WorldGen/WorldZoneContentSpawner.h"
#include "Game/WorldGen/WorldZonePlacer.h"
#include "GameCore/AddressedTemplateLoader.h"
#include "GameCore/BalanceResources.h"
#include "GameCore/DialogueMode.h"
#include "GameCore/JsonConfigLoader.h"
#include "GameCore/Loc.h"
#include "GameCore/QuestWorldSnapshot.h"
#include "GameCore/ResourceCatalog.h"
#include "GameCore/ResourcesLoadRetry.h"
#include "GameCore/SaveRequests.h"
#include "GameCore/UiTemplateConfig.h"
#include "Vantle/Engine/IAssetProvider.h"
#include "Vantle/Engine/Ui/CommonControls.h"
#include "Vantle/Engine/Ui/UiLayerId.h"
#include "Vantle/Engine/Ui/VantleUi.h"
#include "Vantle/Engine/Ui/Windows/ModalWindow.h"

REGISTER_COMPONENT(TheGame);

// Everything the session builds and owns, in the order Initialize builds it. Scene components are held by Ref, as
// they live on their objects; the rest is owned here, so its addresses stay fixed for the collaborators that keep
// them.
struct TheGameWorld {
    // Filled only when the setup brings no balance resources of its own; `resources` then points
    // here, otherwise at the setup's object, which is borrowed. Readers go through `resources` in
    // both cases. Members are destroyed in reverse order of declaration, so standing first keeps
    // this folder alive until everything declared after it is gone.
    std::unique_ptr<FolderBalanceResources> ownResources;
    IBalanceResources* resources = nullptr;

    // Handed on when the world is built: BuildWorldFields either resets it or moves it into the
    // generation inputs, after which generated->config is the one copy. Code that needs the
    // configuration at any time should go through Config() and not read this field directly.
    std::optional<WorldConfig> worldConfig;  // until the world fields are built; then generated->config
    std::optional<GameBalanceConfig> balanceConfig;
    std::optional<ModuleRegistry> moduleRegistry;
    std::optional<ChassisConfig> chassisConfig;
    std::optional<EnemyRegistry> enemyRegistry;
    // Points into enemyRegistry, so it holds only while that optional keeps its value. Null when
    // the registry or its "alien_ship" entry is missing; the alien ship director is still created
    // then and receives the null.
    const EnemyDefinition* alienShipDefinition = nullptr;
    std::optional<ColonistConfig> colonistConfig;
    std::optional<BuildingRegistry> buildingRegistry;
    std::optional<BaseBuildingBalanceConfig> baseBuildingBalanceConfig;
    std::optional<ZoneCatalog> zoneCatalog;
    // Shared and const because the world generation inputs and the boss reward service both read
    // it. LoadTemplatesAndInput throws when the document is missing, so the steps after it can
    // count on a value here.
    std::shared_ptr<const DravikFixedWorldBalance> fixedBalance;

    std::shared_ptr<const Template> dravikTemplate;
    std::shared_ptr<const Template> colonistTemplate;
    std::optional<GameInputConfig> inputConfig;
    // Stays null when the input configuration is missing or refused. The controller is still
    // initialised then and is handed the null, with the HUD's joystick beside it if there is one.
    InputActionMap* playerActions = nullptr;

    // Held on the heap because the map, chunk streaming, construction sites, controller and others
    // are given addresses of its config, zones, details and fields. Replacing it after those
    // services were built would leave them with dangling pointers.
    std::unique_ptr<GeneratedWorld> generated;
    std::unique_ptr<DravikRespawnRoutes> respawnRoutes;
    // Logical position on the torus: x is logical x and the vector's y is logical z, which is why
    // CreateVehicle writes it to the anchor as {x, 0, y}.
    Vec2 startPosition{0, 0};

    std::unique_ptr<WorldProgressionService> worldProgression;
    std::unique_ptr<WorldOriginService> origin;
    Ref<SceneObject> dravik;
    Ref<WorldPositionAnchor> anchor;
    Ref<HeroHealth> heroHealth;
    Ref<DravikBreakdownEffect> breakdownEffect;
    Ref<PersistentProgressionService> killProgression;
    Ref<VipBonusService> vipBonus;
    Ref<BossProgressionService> bossProgression;
    Ref<WallPassageProgressionService> wallPassageProgression;
    std::unique_ptr<PopulationService> population;
    std::unique_ptr<StorageCapacityService> storage;
    std::unique_ptr<DravikBossRewardService> bossRewards;
    std::unique_ptr<ConstructionSiteService> constructionSites;
    // Copies of the saved site records, without the empty entries. The construction site service
    // is given the address of this map, not of the loaded progress, so the map has to stay in
    // place as long as the service does; savedBases plays the same part for the base building
    // service.
    OrderedMap<std::string, ConstructionSiteSaveData> savedSites;
    OrderedMap<std::string, BaseLoadoutSaveData> savedBases;
    Ref<ChunkStreamingService> chunkStreaming;
    Ref<BaseBuildingService> baseBuildingService;
    Ref<ColonistDirector> colonistDirector;
    Ref<DravikController> controller;
    Ref<DravikDustEffect> dustEffect;
    // Made in AttachModules, and only when there is a module registry. The loadout is handed a
    // reference to it when the modules are attached to the vehicle.
    std::unique_ptr<AddressedInstanceStore> instances;
    std::unique_ptr<WorldMapService> worldMapService;
    Ref<GameUIView> gameUI;
    std::shared_ptr<const Template> hudTemplate;
    std::shared_ptr<const Template> toastTemplate;
    Ref<UpgradeFxPopupView> upgradeFxPopup;
    Ref<ScreenFader> screenFader;
    Ref<AlienShipDirector> alienShipDirector;
    Ref<CrashedUfoService> crashedUfoService;
    // The setup and map windows opened from the session: they show its services and hold its pooled views, so
    // they close with it.
    std::vector<Ref<ModalWindow>> windows;

    // Gives the configuration wherever it lives at the moment: in generated once the world is
    // built, in worldConfig before that, and null when neither exists. The generated copy is asked
    // first, as it is the one that changes during play, for instance through secondRegionOpened.
    WorldConfig* Config() { return generated ? &generated->config : worldConfig ? &*worldConfig : nullptr; }
};

namespace {

// The raw pointer is what instance() hands out, and the Ref next to it tells whether that object
// still exists. The two are set together in OnCreate and must stay a pair, because the pointer
// alone cannot show that its object was destroyed.
TheGame* lastCreated = nullptr;
Ref<TheGame> lastCreatedRef;

// A diagnostic report, also written to the engine's log so that a failed start leaves its reason there.
void DiagError(const std::string& text) {
    BaseDiagLog::Error(text);
    Log::Error("{}", text);
}

void DiagWarning(const std::string& text) {
    BaseDiagLog::Warning(text);
    Log::Warning("{}", text);
}

// Reads one JSON document from the balance path the game configuration gives for its name. The
// fallback is std::nullopt, so a missing document comes back empty and the caller decides what
// that means: a log line and a null pointer later on, or an end to the start-up.
template <class Loader>
auto LoadDocument(IBalanceResources& resources, const GameConfig* config, const char* name) {
    return Loader().LoadOrDefault(resources, GameConfigExtensions::BalancePath(config, name), std::nullopt);
}

// Names the same path that LoadDocument tried, so that the message points at the place where the
// document was looked for.
std::string MissingDocument(const GameConfig* config, const char* name, const char* suffix) {
    return "Game: " + GameConfigExtensions::BalancePath(config, name) + suffix;
}

// The settings asset in the built-in resources that may rename resources and kill-bonus stats and swap their models.
constexpr const char* ThemeCatalogResourcePath = "ThemeCatalog";

// The theme settings asset as it is written: types and stats as their numbers, empty texts overriding nothing.
struct ThemeResourceAsset {
    // The asset type only puts a Describe around the catalog's own entry, so LoadThemeCatalog can
    // copy the entry over whole, with no field-by-field conversion to keep up to date.
    ResourceThemeEntry entry;
    void Describe(Fields& fields) {
        fields("type", entry.type)("displayName", entry.displayName)("iconTemplatePathOverride",
                                                                     entry.iconTemplatePathOverride)(
            "pointTemplatePathOverride", entry.pointTemplatePathOverride)("looseTemplatePathOverride",
                                                                          entry.looseTemplatePathOverride);
    }
};

struct ThemeKillBonusAsset {
    KillBonusThemeEntry entry;
    void Describe(Fields& fields) {
        fields("stat", entry.stat)("displayName", entry.displayName)("iconTemplatePathOverride",
                                                                     entry.iconTemplatePathOverride);
    }
};

struct ThemeCatalogAsset {
    std::vector<ThemeResourceAsset> resources;
    std::vector<ThemeKillBonusAsset> killBonusStats;
    void Describe(Fields& fields) { fields("resources", resources)("killBonusStats", killBonusStats); }
};

// The theme of the built-in resources, or none: the asset may be missing, and the built-in names and paths apply.
std::shared_ptr<const ThemeCatalog> LoadThemeCatalog() {
    auto asset = Settings::Load<ThemeCatalogAsset>(ThemeCatalogResourcePath);
    if (!asset) return nullptr;
    auto theme = std::make_shared<ThemeCatalog>();
    for (const ThemeResourceAsset& resource : asset->resources) theme->resources.push_back(resource.entry);
    for (const ThemeKillBonusAsset& stat : asset->killBonusStats) theme->killBonusStats.push_back(stat.entry);
    return theme;
}

}  // namespace

// The world struct is made here and not in Init, so the methods can follow `world` without testing
// it even before Init has run; they test the members inside it instead.
TheGame::TheGame() : world(std::make_unique<TheGameWorld>()) {}

// Defaulted here, where TheGameWorld is a complete type, because the owning pointer needs the full
// definition to delete it.
TheGame::~TheGame() = default;

// Returns the most recently created session while it exists and null afterwards. A later session
// replaces an earlier one as soon as its OnCreate runs, whether or not its start-up succeeds.
TheGame* TheGame::instance() { return lastCreatedRef ? lastCreated : nullptr; }

void TheGame::OnCreate() {
    VantleBehaviour::OnCreate();
    lastCreated = this;
    lastCreatedRef = this;
}

// Moves the list out before disposing anything, so a window that opens or drops another one while
// it closes changes the member list and not the one being walked. The windows close from the last
// opened to the first, and those already gone or disposed are passed over. The clear() is there
// because a moved-from vector is only promised to be valid, not empty.
void TheGame::CloseWindows() {
    auto open = std::move(world->windows);
    world->windows.clear();
    for (auto it = open.rbegin(); it != open.rend(); ++it)
        if (ModalWindow* window = it->Get(); window && !window->IsDisposed()) window->Dispose();
}

// Forgets windows that were closed in the meantime before adding the new one, so the list does not
// grow with each opening over a long session. A null window, as when a Create call yields none,
// changes nothing beyond that clean-up.
void TheGame::KeepWindow(ModalWindow* window) {
    std::erase_if(world->windows, [](const Ref<ModalWindow>& kept) { return !kept || kept->IsDisposed(); });
    if (window) world->windows.emplace_back(window);
}

// Gives back views while leaving the session itself standing: the windows are disposed, but the
// HUD and the chunk streaming only let go of their pooled views. Compare ReleaseInterface, which
// takes the HUD, the toasts and the fader down as well.
void TheGame::ReleasePooledViews() {
    CloseWindows();
    if (ChunkStreamingService* streaming = world->chunkStreaming.Get()) streaming->ReleaseAllViews();
    if (GameUIView* hud = world->gameUI.Get()) hud->ReleasePooledViews();
    PooledParticleEffect::ReleaseAllPlaying();
}

// The order runs from users to what they use: the map service and the interface go first, then the
// templates and the catalog's hold on the balance resources. Clearing the save requester closes
// the route that Init opened into this session.
void TheGame::OnDestroy() {
    if (world->worldMapService) world->worldMapService->Dispose();
    ReleaseInterface();
    AddressedTemplateLoader::ReleaseAll();
    // The kill-bonus catalog reads through this session's balance resources, which go with it.
    KillBonusStatCatalog::ReleaseResources(world->resources);
    SaveRequests::SetRequester(nullptr);
    VantleBehaviour::OnDestroy();
}

void TheGame::ReleaseInterface() {
    // The HUD, the toasts, the fader and the windows live on the interface layers, outside this object, and hold
    // the session's services.
    CloseWindows();
    // The HUD is closed through its own Dispose, while the toasts and the fader are destroyed as
    // scene objects. The Refs are emptied afterwards, so a second call finds nothing left to
    // release.
    if (GameUIView* hud = world->gameUI.Get()) hud->Dispose();
    world->gameUI = nullptr;
    if (UpgradeFxPopupView* toast = world->upgradeFxPopup.Get()) SceneObject::Destroy(&toast->Object());
    world->upgradeFxPopup = nullptr;
    if (ScreenFader* fader = world->screenFader.Get()) SceneObject::Destroy(&fader->Object());
    world->screenFader = nullptr;
}

// Stores the setup first, since every start-up step reads it. An exception thrown by a step is
// logged and goes no further: the caller keeps an object whose start never reached the end of
// FinishStart, where isFullyInitialized is set, and BuildProgressSnapshot then declines to write
// anything.
void TheGame::Init(TheGameSetup given) {
    setup = std::move(given);
    // The setup windows ask for their saves through this seam.
    Ref<TheGame> self(this);
    // The requester outlives this call, so it captures a Ref and tests it. With a plain `this`, a
    // save asked for after the session was destroyed would go through a dangling pointer.
    SaveRequests::SetRequester([self](SaveTrigger trigger) {
        if (self) self->RequestSave(trigger);
    });
    basesFeatureUnlocked = setup.basesFeatureUnlocked;
    inventory = setup.resourcesInventory;
    try {
        Initialize();
    } catch (const std::exception& error) {
        DiagError(fmt::format("[BaseDiag] TheGame.Init: Initialize() threw before completing - world load failed.\n{}",
                              error.what()));
    }
}

// Runs the steps in dependency order. The loadout comes before the vehicle, whose breakdown effect
// takes it; the vehicle before the progression services, which are components on it; the HUD
// before the sites, chunks and controller, which are given its parts; the crashed UFO before the
// modules, whose context includes it. When the world configuration is missing the method still
// returns true, as the base class did initialise, but nothing of the session is built.
bool TheGame::Initialize() {
    if (!VantleBehaviour::Initialize()) return false;
    if (!LoadWorldSettings()) return true;
    LoadBalanceDocuments();
    LoadTemplatesAndInput();
    BuildWorldFields();
    CreateLoadout();
    CreateVehicle();
    CreateProgressionServices();
    CreatePopulationAndStorage();
    SetUpGameUI();
    CreateConstructionSites();
    CreateChunkStreaming();
    CreateBases();
    // The bases' missile turrets launch the vehicle's own kind of missile.
    MissileProjectile::ServeBaseTurrets();
    // Needs the population and the bases, both restored by now. The HUD's resources are refreshed
    // right after it, so that the counters show what the time away has changed.
    CatchUpOffline();
    RefreshHudResources();
    CreateColonists();
    SpawnZoneContent();
    InitController();
    CreateAlienShip();
    CreateVehicleEffects();
    SetUpFollowCamera();
    InitPickup();
    // Comes after both the chunk streaming and the alien ship director, because it passes the
    // saved repair state on to each of them.
    CreateCrashedUfo();
    AttachModules();
    BuildStoryWorld();
    FinishStart();
    return true;
}

// --- Start-up steps ---

bool TheGame::LoadWorldSettings() {
    // Chooses between the caller's resources and a folder of the session's own under the asset
    // root. Either way world->resources is set before the first document is read, as LoadDocument
    // dereferences it.
    if (setup.balanceResources) {
        world->resources = setup.balanceResources;
    } else {
        world->ownResources = std::make_unique<FolderBalanceResources>(AssetPaths::Root());
        world->resources = world->ownResources.get();
    }
    const GameConfig* config = setup.gameConfig ? &*setup.gameConfig : nullptr;
    world->worldConfig = LoadDocument<WorldConfigJsonLoader>(*world->resources, config, "WorldConfig");
    // The one document whose absence ends the start quietly here: without a configuration there is
    // no world to build, so Initialize stops. A missing visual configuration just below is logged
    // and the start goes on.
    if (!world->worldConfig) {
        Log::Error("{}", MissingDocument(config, "WorldConfig", ".json not found in Resources."));
        return false;
    }
    world->worldConfig->visual = WorldVisualConfig::Load("Resources/WorldVisualConfig");
    if (!world->worldConfig->visual) Log::Error("Game: WorldVisualConfig.asset not found in Resources.");
    return true;
}

// Loads the documents one by one and logs those that are missing, leaving their optionals empty;
// later steps turn an empty optional into a null pointer for their services. The module registry
// is reported as an error and not a warning, because FinishStart treats a session without it as
// failed.
void TheGame::LoadBalanceDocuments() {
    const GameConfig* config = setup.gameConfig ? &*setup.gameConfig : nullptr;
    IBalanceResources& resources = *world->resources;
    world->balanceConfig = LoadDocument<GameBalanceConfigJsonLoader>(resources, config, "GameBalanceConfig");
    if (!world->balanceConfig)
        Log::Warning("{}", MissingDocument(config, "GameBalanceConfig",
                                           ".json not found in Resources - using fallback defaults."));

    // The kill-bonus names and icons need the game configuration's balance root.
    if (!config) throw std::invalid_argument("TheGame: no game configuration was given");
    // One theme object goes to both catalogs, so names and icons are overridden from the same
    // source. It may be null, in which case both are set with no theme.
    std::shared_ptr<const ThemeCatalog> theme = LoadThemeCatalog();
    ResourceCatalog::SetTheme(theme);
    KillBonusStatCatalog::Configure(world->resources, theme, config->balanceResourcesRoot);

    world->moduleRegistry = LoadDocument<ModuleRegistryJsonLoader>(resources, config, "ModuleRegistry");
    if (!world->moduleRegistry)
        Log::Error("{}", MissingDocument(config, "ModuleRegistry", ".json not found in Resources."));
    world->chassisConfig = LoadDocument<ChassisConfigJsonLoader>(resources, config, "ChassisConfig");
    if (!world->chassisConfig)
        Log::Warning("{}", MissingDocument(config, "ChassisConfig",
                                           ".json not found in Resources - chassis will stay at tier 1 (3x3)."));
    world->enemyRegistry = LoadDocument<EnemyRegistryJsonLoader>(resources, config, "EnemyRegistry");
    if (!world->enemyRegistry)
        Log::Warning(
            "{}", MissingDocument(config, "EnemyRegistry", ".json not found in Resources - enemies will not spawn."));
    // Takes a pointer into the registry just loaded, so the registry must not be assigned again
    // after this.
    world->alienShipDefinition = world->enemyRegistry ? world->enemyRegistry->FindOther("alien_ship") : nullptr;
    if (!world->alienShipDefinition)
        Log::Warning("Game: 'alien_ship' not found in EnemyRegistry.otherEnemies - the alien ship will not spawn.");
    world->colonistConfig = LoadDocument<ColonistConfigJsonLoader>(resources, config, "ColonistConfig");
    if (!world->colonistConfig)
        Log::Warning("{}", MissingDocument(config, "ColonistConfig",
                                           ".json not found in Resources - base colonists will not spawn."));
    world->buildingRegistry = LoadDocument<BuildingRegistryJsonLoader>(resources, config, "BuildingRegistry");
    if (!world->buildingRegistry)
        Log::Warning("{}", MissingDocument(config, "BuildingRegistry",
                                           ".json not found in Resources - base buildings will not spawn."));
    world->baseBuildingBalanceConfig =
        LoadDocument<BaseBuildingBalanceConfigJsonLoader>(resources, config, "BaseBuildingBalanceConfig");
    if (!world->baseBuildingBalanceConfig)
        Log::Warning("{}", MissingDocument(config, "BaseBuildingBalanceConfig",
                                           ".json not found in Resources - Population growth/building decay will "
                                           "stay at 0."));
    // Unlike the other documents, this one comes with a test of its content: a catalog with no
    // zone list, or with an empty one, is turned down as if it had not loaded. Later code can
    // therefore take a present catalog to have at least one zone type.
    world->zoneCatalog = ZoneCatalogJsonLoader().LoadOrDefault(
        resources, GameConfigExtensions::BalancePath(config, "ZoneCatalog"), std::nullopt,
        [](const ZoneCatalog* catalog) { return catalog && catalog->zoneTypes && !catalog->zoneTypes->empty(); });
    if (!world->zoneCatalog)
        Log::Warning(
            "Game: ZoneCatalog.asset not found in Resources (or failed validation after retries) - no zones will be "
            "reserved (dravik spawns at world center).");
}

// Gathers the templates early, but a missing one is judged where it is used: without the vehicle's
// template CreateVehicle throws, without the HUD's the session runs with no HUD, and without the
// toasts' no toasts are shown. The fixed world balance is the exception and throws at once.
void TheGame::LoadTemplatesAndInput() {
    world->dravikTemplate = AssetProviderExtensions::GetTemplate(setup.assetProvider, GameAssetPaths::Dravik);
    if (!world->dravikTemplate) Log::Error("Game: prefab not found at {}.", GameAssetPaths::Dravik);
    world->hudTemplate = ResolveUiTemplate(GameUiKeys::GameUI);
    world->toastTemplate = ResolveUiTemplate(GameUiKeys::UpgradeFxPopup);
    world->colonistTemplate = AssetProviderExtensions::GetTemplate(setup.assetProvider, GameAssetPaths::Colonist);
    if (!world->colonistTemplate)
        Log::Warning("Game: prefab not found at {} - base colonists will not spawn.", GameAssetPaths::Colonist);
    // The predicate turns down a configuration that has no player move action, so a partly read
    // asset does not pass for a usable one.
    world->inputConfig = ResourcesLoadRetry::LoadValidated<GameInputConfig>(
        GameInputConfig::ResourcePath, [](const GameInputConfig& input) { return input.HasPlayerMove(); });
    std::string inputError;
    // The action map is looked up only after Configure has succeeded. When the asset itself is
    // missing Configure is not called, inputError stays empty, and just the general message is
    // logged; when Configure refuses it, the specific reason is logged ahead of that message.
    if (world->inputConfig && InputActions::Configure(world->inputConfig->inputActions, inputError)) {
        world->playerActions = &InputActions::Map("Player");
    } else {
        if (!inputError.empty()) Log::Error("Game: GameInputConfig: {}.", inputError);
        Log::Error(
            "Game: GameInputConfig.asset (or its inputActions reference, or the Player/Move action within it) not "
            "found in Resources (or failed validation after retries).");
    }
    const GameConfig* config = setup.gameConfig ? &*setup.gameConfig : nullptr;
    auto fixed = LoadDocument<DravikFixedWorldBalanceJsonLoader>(*world->resources, config, "FixedWorldBalance");
    if (!fixed) throw std::logic_error("FixedWorldBalance is required");
    world->fixedBalance = std::make_shared<const DravikFixedWorldBalance>(std::move(*fixed));
}

// Uses a world generated ahead of time if the setup brings one and Take yields it for this
// configuration, and otherwise builds the world on the spot. std::exchange takes the head start
// out of the setup, so it is used once and released when this block ends.
void TheGame::BuildWorldFields() {
    if (auto headStart = std::exchange(setup.worldHeadStart, nullptr))
        world->generated = headStart->Take(*world->worldConfig);
    if (world->generated) {
        // The same world from the same documents; only the look, which generation does not read, is the session's.
        world->generated->config.visual = world->worldConfig->visual;
        // From here on generated->config is the only configuration, so a change made to it during
        // play cannot disagree with a second copy.
        world->worldConfig.reset();
    } else {
        BuildWorldFieldsInPlace();
    }
    FinishWorldFields();
}

// Moves the configuration into the generation inputs and empties the optional, so between that
// point and the assignment of world->generated Config() returns null. The two detail catalogs are
// locals passed by pointer; they live until the method returns, which covers the call to Build.
void TheGame::BuildWorldFieldsInPlace() {
    GeneratedWorld::Inputs inputs;
    inputs.config = std::move(*world->worldConfig);
    world->worldConfig.reset();
    inputs.zoneCatalog = world->zoneCatalog ? &*world->zoneCatalog : nullptr;
    inputs.fixedBalance = world->fixedBalance;
    // The biome and story details; the placer loads each variant's template once, by its address.
    auto details = WorldDetailCatalog::Load(WorldDetailPlacer::CatalogAddress);
    if (!details) Log::Warning("Game: WorldDetailCatalog.asset not found in Resources - no biome details will spawn.");
    inputs.detailCatalog = details ? &*details : nullptr;
    auto storyDetails = WorldDetailCatalog::Load(WorldDetailPlacer::StoryCatalogAddress);
    inputs.storyDetailCatalog = storyDetails ? &*storyDetails : nullptr;
    inputs.loadTemplate = DetailTemplates::Load;
    world->generated = GeneratedWorld::Build(std::move(inputs));
}

// Runs for both ways of obtaining the world. It builds the respawn routes over the generated
// fields, then settles where the vehicle starts: the world's centre for a new game, or the saved
// position, wrapped and moved to the nearest clear spot, so that a save cannot put the vehicle
// inside a mountain.
void TheGame::FinishWorldFields() {
    GeneratedWorld& generated = *world->generated;
    world->respawnRoutes = std::make_unique<DravikRespawnRoutes>(generated.config, &*generated.mountains,
                                                                 &*generated.lava, &*generated.walls);

    world->startPosition = WorldZonePlacer::WorldCenter(generated.config);
    if (setup.loadedProgress) {
        // A saved position is taken round the world onto it, each coordinate on its own; one that is not a number
        // at all takes the centre's, and the other stays.
        Vec2 saved(setup.loadedProgress->logicalX, setup.loadedProgress->logicalZ);
        if (!std::isfinite(saved.x) || !std::isfinite(saved.y))
            Log::Warning("Game: a saved coordinate is not finite - it takes the centre's.");
        // The check has to come before Wrap, since arithmetic on a NaN gives a NaN again. With a
        // centre of (500, 500), a save of (NaN, 120) becomes (500, 120) and is then wrapped and
        // cleared like any other.
        if (!std::isfinite(saved.x)) saved.x = world->startPosition.x;
        if (!std::isfinite(saved.y)) saved.y = world->startPosition.y;
        world->startPosition = WorldZonePlacer::NearestClearPosition(
            WorldCoordUtils::Wrap(saved, static_cast<float>(generated.config.WorldSize())), generated.config,
            *generated.mountains);
    }
}

// A new game passes no tiers and chassis tier 1, and leaves the rest to LoadFrom. The upgrade and
// purchase handlers are subscribed here, but HandleLoadoutChanged waits until AttachModules, so a
// change raised while the modules are being attached is not reported as progress.
void TheGame::CreateLoadout() {
    std::optional<OrderedMap<std::string, int>> savedTiers;
    int chassisTier = 1;
    if (setup.loadedProgress) {
        savedTiers = setup.loadedProgress->moduleTiers;
        chassisTier = setup.loadedProgress->chassisTier;
    }
    loadout =
        DravikLoadout::LoadFrom(savedTiers, chassisTier, world->moduleRegistry ? &*world->moduleRegistry : nullptr,
                                world->chassisConfig ? &*world->chassisConfig : nullptr);
    loadout->onUpgraded.Subscribe(this, &TheGame::HandleLoadoutUpgraded);
    loadout->onPurchased.Subscribe(this, &TheGame::HandleLoadoutPurchased);
    // The service asks for the level each time through this raw pointer and keeps no copy of it.
    // The loadout is owned by the session object and must outlive the service.
    DravikLoadout* owned = loadout.get();
    world->worldProgression = std::make_unique<WorldProgressionService>([owned] { return owned->DravikLevel(); });
    // The world tier follows the vehicle level through every change of the loadout.
    loadout->onChanged.Subscribe(this, [this] { world->worldProgression->Recalculate(); });

    GeneratedWorld& generated = *world->generated;
    // The map receives addresses into the generated world and the optional documents. The
    // construction sites, passages, chunk streaming and origin do not exist yet, and later steps
    // hand them over through setters.
    WorldMapServiceSetup map;
    map.config = &generated.config;
    map.biomeField = &*generated.biomes;
    map.mountainField = &*generated.mountains;
    map.densityField = &*generated.density;
    map.zones = &generated.zones;
    map.worldSaveService = setup.worldSaveService;
    map.worldProgression = world->worldProgression.get();
    map.balanceConfig = world->balanceConfig ? &*world->balanceConfig : nullptr;
    map.zoneCatalog = world->zoneCatalog ? &*world->zoneCatalog : nullptr;
    map.zoneWallField = &*generated.walls;
    map.worldDetails = &generated.details;
    world->worldMapService = std::make_unique<WorldMapService>(map);
    // Moves the painted picture out of the generated world, so generated.mapPicture must not be
    // read after this.
    world->worldMapService->UsePaintedPicture(std::move(generated.mapPicture));
}

// The origin is created around the start position before the vehicle exists, because the anchor
// must be bound to it before a logical position can be turned into a scene position. A missing
// template, anchor or instance throws, since nearly every later step works on the vehicle.
void TheGame::CreateVehicle() {
    WorldConfig& config = *world->Config();
    // The terrain's shaders place the ground by the origin, so every shift is handed to the renderer.
    world->origin = std::make_unique<WorldOriginService>(config, world->startPosition, [](Vec4 offset) {
        // The session can also be built where no engine is running, and then there is no renderer
        // to tell.
        if (Engine::Running()) Engine::GetRenderer().SetGlobalVector("_WorldOriginOffset", offset);
    });
    // Pooled effects that are playing stand in scene space, so they are moved by the same delta as
    // the world whenever the origin shifts; otherwise a shift would leave them behind.
    world->origin->SubscribeOriginShifted([](Vec3 delta) { PooledParticleEffect::ShiftAll(delta); });
    if (!world->dravikTemplate) throw std::runtime_error("the vehicle template is missing");
    SceneObject* dravik = world->dravikTemplate->Instantiate(&Object());
    if (!dravik) throw std::runtime_error("the vehicle template could not be built");
    dravik->SetName("Dravik");
    world->dravik = dravik;
    auto* anchor = dravik->GetComponent<WorldPositionAnchor>();
    if (!anchor) throw std::runtime_error("the vehicle template has no WorldPositionAnchor");
    world->anchor = anchor;
    anchor->Bind(*world->origin);
    float size = static_cast<float>(config.WorldSize());
    Vec2 start = WorldCoordUtils::Wrap(world->startPosition, size);
    anchor->SetLogicalPosition({start.x, 0, start.y});

    auto& health = dravik->AddComponent<HeroHealth>();
    world->heroHealth = &health;
    health.onDied.Subscribe(this, &TheGame::HandleDravikDied);
    auto& breakdown = dravik->AddComponent<DravikBreakdownEffect>();
    breakdown.Init(loadout.get(), setup.viewsPool, GameAssetPaths::DravikExplosionFx, setup.sounds);
    world->breakdownEffect = &breakdown;
}

// Adds the progression services as components of the vehicle and restores each from the save, or
// from nothing in a new game. The handlers are subscribed after Init, so bonuses, bosses and
// passages that were already in the save do not come through as newly earned.
void TheGame::CreateProgressionServices() {
    SceneObject& dravik = *world->dravik;
    const PlayerProgressSaveData* saved = setup.loadedProgress ? &*setup.loadedProgress : nullptr;

    auto& kills = dravik.AddComponent<PersistentProgressionService>();
    KillProgressSaveData savedKills;
    if (saved) savedKills = {saved->totalEnemiesKilled, saved->bonuses};
    kills.Init(saved ? &savedKills : nullptr);
    kills.onBonusGranted.Subscribe(this, &TheGame::HandleKillBonusGranted);
    world->killProgression = &kills;

    auto& vip = dravik.AddComponent<VipBonusService>();
    vip.SetPerks(setup.initialVipPerks);
    if (setup.initialVipWarmUpMinutes > 0) vip.ActivateWarmUp(setup.initialVipWarmUpMinutes);
    world->vipBonus = &vip;

    auto& bosses = dravik.AddComponent<BossProgressionService>();
    bosses.Init(saved ? saved->defeatedBossIds : std::nullopt);
    bosses.onBossDefeated.Subscribe(this, &TheGame::HandleBossDefeated);
    world->bossProgression = &bosses;

    auto& passages = dravik.AddComponent<WallPassageProgressionService>();
    passages.Init(saved ? saved->openedWallPassageIds : std::nullopt);
    // Stands between Init and the loop below: the service has its saved passages by now, and if
    // the migration opens more of them, the loop already counts them.
    if (setup.worldSaveService) setup.worldSaveService->MigrateOpenedWallPassages(&passages);
    world->wallPassageProgression = &passages;
    GeneratedWorld& generated = *world->generated;
    // One opened passage in the inner ring is enough to mark the second region as open.
    // HandleWallPassageOpened sets the same flag when it happens during play, so a loaded session
    // and a running one agree.
    for (const WallPassageInfo& passage : generated.walls->Passages())
        if (passage.ring == WallRing::Inner && passages.IsOpened(passage.id))
            generated.config.secondRegionOpened = true;
    passages.onPassageOpened.Subscribe(this, &TheGame::HandleWallPassageOpened);
    world->worldMapService->SetWallPassageProgression(&passages);
    // The map reads every saved chunk once the world knows whether its second region is open, so that a spot behind
    // it reads as play reads it (one that came back since its emptying is its next generation there too).
    world->worldMapService->PrecomputeAllChunks();
}

// A new game starts with a population of 10. Growth follows the bases feature from the start, and
// SetBasesFeatureUnlocked switches it later. The boss reward service is given its saved state only
// if the save holds one.
void TheGame::CreatePopulationAndStorage() {
    const PlayerProgressSaveData* saved = setup.loadedProgress ? &*setup.loadedProgress : nullptr;
    world->population = std::make_unique<PopulationService>(saved ? saved->currentPopulation : 10.0f);
    world->population->SetBalance(world->baseBuildingBalanceConfig ? &*world->baseBuildingBalanceConfig : nullptr);
    world->population->SetVipBonus(world->vipBonus.Get());
    world->population->SetGrowthEnabled(basesFeatureUnlocked);
    world->storage = std::make_unique<StorageCapacityService>();
    world->storage->SetVipBonus(world->vipBonus.Get());
    world->bossRewards = std::make_unique<DravikBossRewardService>(
        world->fixedBalance.get(), world->bossProgression.Get(), loadout.get(),
        world->moduleRegistry ? &*world->moduleRegistry : nullptr,
        saved && saved->bossRewards ? &*saved->bossRewards : nullptr);
}

// Without a template, an instance or a GameUIView the method returns and leaves world->gameUI
// empty, so the code that uses the HUD tests it first. The upgradable-modules event is subscribed
// before Init, so a count raised during Init already reaches the meta layer, while the map button
// is wired after it.
void TheGame::SetUpGameUI() {
    std::shared_ptr<const Template> hud = world->hudTemplate;
    if (!hud) return;
    VantleUi* ui = VantleUi::Instance();
    SceneObject* layer = nullptr;
    if (ui)
        if (RectTransform* rect = ui->GetLayer(UiLayerId::SceneUI)) layer = &rect->Object();
    SceneObject* object = hud->Instantiate(layer);
    if (!object) return;
    object->SetName(GameUIView::ObjectName);
    auto* view = object->GetComponentInChildren<GameUIView>(true);
    if (!view) {
        Log::Error("Game: the HUD template has no GameUIView.");
        return;
    }
    world->gameUI = view;
    view->onUpgradableModulesChanged.Subscribe(this, [this](bool any, int count) {
        // Copies the callback before calling it, so it stays alive for the length of the call even
        // if the callee changes the setup. The other callbacks of the setup are invoked in the
        // same way.
        if (auto changed = setup.onUpgradableModulesChanged) changed(any, count);
    });
    GameUISetup hudSetup;
    hudSetup.inventory = inventory;
    hudSetup.loadout = loadout.get();
    hudSetup.moduleRegistry = world->moduleRegistry ? &*world->moduleRegistry : nullptr;
    hudSetup.chassisConfig = world->chassisConfig ? &*world->chassisConfig : nullptr;
    hudSetup.viewsPool = setup.viewsPool;
    hudSetup.killProgression = world->killProgression.Get();
    hudSetup.populationService = world->population.get();
    hudSetup.storageCapacity = world->storage.get();
    hudSetup.vipBonus = world->vipBonus.Get();
    view->Init(hudSetup);
    view->onOpenWorldMapClicked.Subscribe(this, [this] { OpenWorldMapWindow(); });
    view->SetHeroHealth(world->heroHealth.Get());
    view->SetupMiniMap(world->worldMapService.get(), world->anchor.Get(), world->dravik.Get(), world->Config());
}

// Copies the saved records into the world first, because the service keeps to the map it is
// pointed at. The hooks are how a site reaches the session: one opens its window, the other asks
// for a progress save.
void TheGame::CreateConstructionSites() {
    GeneratedWorld& generated = *world->generated;
    if (setup.loadedProgress && setup.loadedProgress->constructionSites)
        for (const auto& [siteId, site] : *setup.loadedProgress->constructionSites)
            if (site) world->savedSites.Set(siteId, *site);
    ConstructionSiteService::Args args;
    args.zones = &generated.zones;
    args.catalog = world->zoneCatalog ? &*world->zoneCatalog : nullptr;
    args.config = &generated.config;
    args.origin = world->origin.get();
    args.dravikTransform = world->dravik.Get();
    args.dravikHealth = world->heroHealth.Get();
    args.gameUI = world->gameUI.Get();
    args.parent = &Object();
    args.savedSites = &world->savedSites;
    args.bossProgression = world->bossProgression.Get();
    args.hooks.openConstructionWindow = [this](ConstructionSite& site) { OpenConstructionWindow(&site); };
    args.hooks.requestProgressSave = [this] { RequestSave(SaveTrigger::ProgressionChanged); };
    world->constructionSites = std::make_unique<ConstructionSiteService>(args);
    world->constructionSites->onSiteStageCompleted.Subscribe(this, &TheGame::HandleSiteStageCompleted);
    world->constructionSites->onSiteCompleted.Subscribe(this, &TheGame::HandleSiteCompleted);
    world->worldMapService->SetConstructionSites(world->constructionSites.get());
    CreateScreenFaderAndToasts();
}

// The fader needs no template and is created even when the toast template is missing. ToastUpgrade
// is a second subscriber to onUpgraded next to HandleLoadoutUpgraded, and is added only if the
// popup really exists.
void TheGame::CreateScreenFaderAndToasts() {
    world->screenFader = ScreenFader::Create(nullptr);
    if (!world->toastTemplate) return;
    world->upgradeFxPopup = UpgradeFxPopupView::Create(world->toastTemplate.get(), setup.viewsPool);
    if (world->upgradeFxPopup) loadout->onUpgraded.Subscribe(this, &TheGame::ToastUpgrade);
}

// An upgrade without a line id is the chassis; the empty id goes to the icon lookup as it is. The
// new tier is ignored, as the text is the same for each step up.
void TheGame::ToastUpgrade(const std::optional<std::string>& lineId, int) {
    if (UpgradeFxPopupView* toast = world->upgradeFxPopup.Get())
        toast->Enqueue(KillBonusStatCatalog::IconTemplatePathForLine(lineId), Loc::Get("ui/upgrade_fx/plus_tier"));
}

// Builds the service that loads and unloads the chunks around the vehicle. The outer inputs
// describe the world it streams, and chunkServices is what it passes on to the chunks. The map was
// built earlier, so it receives the streaming service and the origin here.
void TheGame::CreateChunkStreaming() {
    GeneratedWorld& generated = *world->generated;
    SceneObject* object = SceneObject::Create("ChunkStreaming", &Object());
    auto& streaming = object->AddComponent<ChunkStreamingService>();
    world->chunkStreaming = &streaming;
    ChunkStreamingService::Inputs inputs{&generated.config,
                                         world->origin.get(),
                                         setup.worldSaveService,
                                         &*generated.biomes,
                                         &*generated.density,
                                         &*generated.mountains,
                                         &*generated.walls,
                                         world->anchor.Get(),
                                         &generated.zones,
                                         &generated.details,
                                         {}};
    ChunkView::Inputs& services = inputs.chunkServices;
    services.lavaField = &*generated.lava;
    services.viewsPool = setup.viewsPool;
    services.enemyRegistry = world->enemyRegistry ? &*world->enemyRegistry : nullptr;
    services.balanceConfig = world->balanceConfig ? &*world->balanceConfig : nullptr;
    services.worldProgression = world->worldProgression.get();
    services.dravikHealth = world->heroHealth.Get();
    services.killProgression = world->killProgression.Get();
    services.vipBonus = world->vipBonus.Get();
    services.loadout = loadout.get();
    services.dravikTransform = world->dravik.Get();
    services.seasonPointsSink = setup.seasonPointsSink;
    services.progressSink = setup.progressSink;
    services.bossProgression = world->bossProgression.Get();
    services.wallPassageProgression = world->wallPassageProgression.Get();
    services.analyticsSink = setup.analyticsSink;
    // Without a HUD the container and the info card are not set, and the chunks have to do without
    // them.
    if (GameUIView* hud = world->gameUI.Get()) {
        if (RectTransform* container = hud->HudContainer()) services.hudContainer = &container->Object();
        services.objectInfoCard = hud;
    }
    streaming.Init(inputs);
    world->worldMapService->SetChunkStreaming(&streaming);
    world->worldMapService->SetWorldOrigin(world->origin.get());
}

// The bases, the population and the storage need each other. The circle is closed in two moves:
// the bases take the other two through InitArgs, and once Init is done the two are given the bases
// through AttachBaseBuildingService.
void TheGame::CreateBases() {
    if (setup.loadedProgress && setup.loadedProgress->baseLoadouts)
        for (const auto& [siteId, saved] : *setup.loadedProgress->baseLoadouts)
            if (saved) world->savedBases.Set(siteId, *saved);
    SceneObject* object = SceneObject::Create("BaseBuildingService", &Object());
    auto& bases = object->AddComponent<BaseBuildingService>();
    world->baseBuildingService = &bases;
    BaseBuildingService::InitArgs args;
    args.constructionSites = world->constructionSites.get();
    args.registry = world->buildingRegistry ? &*world->buildingRegistry : nullptr;
    args.balance = world->baseBuildingBalanceConfig ? &*world->baseBuildingBalanceConfig : nullptr;
    args.chunkStreaming = world->chunkStreaming.Get();
    args.inventory = inventory;
    args.viewsPool = setup.viewsPool;
    args.origin = world->origin.get();
    args.populationService = world->population.get();
    args.storageCapacity = world->storage.get();
    args.savedLoadouts = &world->savedBases;
    bases.Init(args);
    bases.SetVipBonus(world->vipBonus.Get());
    bases.SetProductionEnabled(basesFeatureUnlocked);
    world->population->AttachBaseBuildingService(&bases);
    world->storage->AttachBaseBuildingService(&bases);
}

// Credits the time since the last production tick. With no saved time, or when the clock now reads
// earlier than the save, nothing is granted, so a clock set back cannot produce negative progress.
// The population is caught up before the production.
void TheGame::CatchUpOffline() {
    int64_t savedTicks = setup.loadedProgress ? setup.loadedProgress->lastProductionTickUtcTicks : 0;
    if (savedTicks <= 0) return;
    int64_t elapsedTicks = Clock::UtcTicks() - savedTicks;
    if (elapsedTicks <= 0) return;
    // A tick is 100 nanoseconds, 10,000,000 to the second. Whole seconds and the remainder are
    // converted separately, as a float cannot hold a long tick count exactly. For 25,000,000 ticks
    // this gives 2 + 5,000,000 / 1e7 = 2.5 seconds.
    float elapsed =
        static_cast<float>(elapsedTicks / 10'000'000) + static_cast<float>(elapsedTicks % 10'000'000) / 1e7f;
    world->population->CatchUpOffline(elapsed);
    if (world->baseBuildingService) world->baseBuildingService->CatchUpProductionOffline(elapsed);
}

void TheGame::RefreshHudResources() {
    if (GameUIView* hud = world->gameUI.Get()) hud->RefreshResources();
}

// The director is created even if the colonist configuration or template is missing, because the
// story characters are later added to it as residents and InitializeStoryWorld throws without it.
void TheGame::CreateColonists() {
    SceneObject* object = SceneObject::Create("ColonistDirector", &Object());
    auto& director = object->AddComponent<ColonistDirector>();
    world->colonistDirector = &director;
    director.Init({world->colonistConfig, world->constructionSites.get(), world->chunkStreaming.Get(),
                   world->dravik.Get(), world->colonistTemplate, world->origin.get(),
                   world->balanceConfig ? &*world->balanceConfig : nullptr, world->population.get()});
}

void TheGame::SpawnZoneContent() {
    GeneratedWorld& generated = *world->generated;
    WorldZoneContentSpawner::SpawnAll(&generated.zones, world->zoneCatalog ? &*world->zoneCatalog : nullptr,
                                      generated.config, *world->origin, &Object());
}

// Needs the HUD to have been set up, since the on-screen joystick is taken from it; without a HUD
// the controller gets a null stick. A vehicle template with no controller ends the start-up.
void TheGame::InitController() {
    auto* controller = world->dravik->GetComponent<DravikController>();
    if (!controller) throw std::runtime_error("the vehicle template has no DravikController");
    world->controller = controller;
    GeneratedWorld& generated = *world->generated;
    UiJoystick* stick = world->gameUI ? world->gameUI->Joystick() : nullptr;
    controller->Init({&generated.config, world->anchor.Get(), world->playerActions, world->chunkStreaming.Get(),
                      &*generated.mountains, &*generated.biomes, world->heroHealth.Get(), stick});
}

void TheGame::CreateAlienShip() {
    SceneObject* object = SceneObject::Create("AlienShipDirector", &Object());
    auto& director = object->AddComponent<AlienShipDirector>();
    world->alienShipDirector = &director;
    ChunkStreamingService* streaming = world->chunkStreaming.Get();
    AlienShipDirector::ChunkLookup lookup;
    // The explicit return type turns the loaded chunk, or null for one that is not loaded, into
    // the interface the director works with. The lookup captures the streaming service by raw
    // pointer; both objects hang under this session's object.
    if (streaming)
        lookup = [streaming](ChunkCoord coord) -> IEnemyHost* { return streaming->TryGetLoadedChunk(coord); };
    director.Init(world->alienShipDefinition, streaming, std::move(lookup), world->dravik.Get(), world->origin.get(),
                  world->Config(), world->balanceConfig ? &*world->balanceConfig : nullptr,
                  world->worldProgression.get(), setup.viewsPool);
}

// Reads the repaired flag from the save before anything depends on it, then gives it to the
// service, the chunk streaming and the alien ship director. HandleUfoRepaired flips the same three
// switches when the repair happens during play; a new consequence of the repair has to be added in
// both places to survive a reload.
void TheGame::CreateCrashedUfo() {
    ufoRepaired = setup.loadedProgress && setup.loadedProgress->ufoRepaired;
    SceneObject* object = SceneObject::Create("CrashedUfoService", &Object());
    auto& ufo = object->AddComponent<CrashedUfoService>();
    world->crashedUfoService = &ufo;
    GeneratedWorld& generated = *world->generated;
    CrashedUfoService::Setup ufoSetup;
    ufoSetup.placedZones = &generated.zones;
    ufoSetup.zoneCatalog = world->zoneCatalog ? &*world->zoneCatalog : nullptr;
    ufoSetup.config = &generated.config;
    ufoSetup.origin = world->origin.get();
    ufoSetup.assetProvider = setup.assetProvider;
    ufoSetup.viewsPool = setup.viewsPool;
    ufoSetup.contentParent = &Object();
    ufoSetup.dravikTransform = world->dravik.Get();
    ufoSetup.loadout = loadout.get();
    if (GameUIView* hud = world->gameUI.Get()) {
        if (RectTransform* container = hud->HudContainer()) ufoSetup.hudContainer = &container->Object();
        ufoSetup.infoCard = hud;
    }
    ufoSetup.alreadyRepaired = ufoRepaired;
    ufo.Init(ufoSetup);
    ufo.onRepaired.Subscribe(this, &TheGame::HandleUfoRepaired);
    if (world->chunkStreaming) {
        world->chunkStreaming->SetAliensRetreated(ufoRepaired);
        world->chunkStreaming->SetAliensAtPeace(ufoRepaired);
    }
    if (world->alienShipDirector) world->alienShipDirector->SetHuntGolemsMode(ufoRepaired);
}

void TheGame::CreateVehicleEffects() {
    SceneObject& dravik = *world->dravik;
    dravik.AddComponent<DravikEngineAudio>().Init(world->controller.Get(), world->heroHealth.Get(), setup.sounds);
    auto& dust = dravik.AddComponent<DravikDustEffect>();
    GeneratedWorld& generated = *world->generated;
    dust.Init(world->anchor.Get(), &*generated.biomes, &*generated.mountains, world->origin.get());
    world->dustEffect = &dust;
}

// A scene without a main camera is accepted, and the step is skipped. A follow component already
// on the camera is reused, so the camera does not end up with two of them steering it.
void TheGame::SetUpFollowCamera() {
    CameraView* camera = CameraView::Main();
    if (!camera) return;
    camera->orthographic = false;
    camera->fieldOfView = 60;
    auto* follow = camera->Object().GetComponent<TopDownFollowCamera>();
    if (!follow) follow = &camera->Object().AddComponent<TopDownFollowCamera>();
    follow->target = world->dravik;
}

void TheGame::InitPickup() {
    auto* pickup = world->dravik->GetComponent<ResourcePickupCollector>();
    if (!pickup) throw std::runtime_error("the vehicle template has no ResourcePickupCollector");
    pickup->Init(world->chunkStreaming.Get(), inventory, world->storage.get(), setup.progressSink);
}

// Gives the modules their services and puts them on the vehicle. The whole block is skipped
// without a registry; health and the first quest report are still set, and FinishStart then
// refuses to complete the session.
void TheGame::AttachModules() {
    if (world->moduleRegistry) {
        if (!setup.assetProvider) throw std::runtime_error("the modules need an asset provider");
        world->instances = std::make_unique<AddressedInstanceStore>(*setup.assetProvider);
        DravikModuleContext context;
        context.chunkStreaming = world->chunkStreaming.Get();
        context.inventory = inventory;
        context.dravikController = world->controller.Get();
        context.dravikHealth = world->heroHealth.Get();
        context.worldProgression = world->worldProgression.get();
        context.killProgression = world->killProgression.Get();
        context.viewsPool = setup.viewsPool;
        context.origin = world->origin.get();
        context.loadout = loadout.get();
        context.storageCapacity = world->storage.get();
        context.vipBonus = world->vipBonus.Get();
        context.crashedUfoService = world->crashedUfoService.Get();
        context.sounds = setup.sounds;
        loadout->AttachToDravik(*world->dravik, context, &*world->moduleRegistry, *world->instances);
        // Subscribed after attaching, so the progress sink hears of later changes, and the full
        // Reconcile below covers the state the session begins with.
        loadout->onChanged.Subscribe(this, &TheGame::HandleLoadoutChanged);
    }
    // Health is saved as a fraction, so it is applied once the modules are on and whatever they do
    // to the maximum is already in effect. A new game starts at 1, full health.
    world->heroHealth->ResetHp(setup.loadedProgress ? setup.loadedProgress->currentHpFraction : 1.0f);
    Report([this](IGameProgressSink& sink) { sink.Reconcile(BuildQuestWorldSnapshot()); });
}

// Decides whether the start counts as complete. If the module registry or the main outpost's
// loadout is missing it returns before isFullyInitialized is set, and BuildProgressSnapshot then
// returns nothing, which keeps an incomplete session from overwriting a good save. The quest
// routine is started ahead of these checks. The spawn callback runs last, when the session is
// ready to be used from inside it.
void TheGame::FinishStart() {
    questReconcile = Start(QuestReconcileRoutine());
    bool hasMainOutpost = world->baseBuildingService && world->baseBuildingService->FindLoadout(MainOutpostSiteId);
    if (!world->moduleRegistry) {
        // Without the module catalog the vehicle has no modules, and a save would write its tiers away.
        DiagError(
            "[BaseDiag] TheGame.Initialize: sanity check failed - no ModuleRegistry. Treating this as a failed world "
            "load - no further saves will persist this session.");
        return;
    }
    if (!hasMainOutpost) {
        std::string sites = "constructionSites=null";
        if (world->constructionSites) {
            // Lists the sites in one line for the log. Two of them would read like
            // "A:stage=2/completed=False,B:stage=3/completed=True"; with no site service the text
            // stays "constructionSites=null".
            sites.clear();
            for (const Ref<ConstructionSite>& site : world->constructionSites->Sites()) {
                if (!site) continue;
                if (!sites.empty()) sites += ",";
                sites += fmt::format("{}:stage={}/completed={}", site->SiteId().value_or(""), site->StageIndex(),
                                     site->IsCompleted() ? "True" : "False");
            }
        }
        DiagError(fmt::format(
            "[BaseDiag] TheGame.Initialize: sanity check failed - no BaseLoadout for '{}'. baseBuildingService "
            "null={}, sites=[{}]. Treating this as a failed world load - no further saves will persist this session.",
            MainOutpostSiteId, world->baseBuildingService ? "False" : "True", sites));
        return;
    }
    callTick = true;
    isFullyInitialized = true;
    if (auto spawned = setup.onDravikSpawned) spawned();
}

// Looks up the address behind a UI key and loads the template from the asset provider. An unknown
// key and a template that cannot be loaded both give null and are logged here, so callers simply
// return without a message of their own.
std::shared_ptr<const Template> TheGame::ResolveUiTemplate(const char* key) const {
    std::optional<std::string> address = setup.uiTemplateConfig ? setup.uiTemplateConfig->Resolve(key) : std::nullopt;
    std::shared_ptr<const Template> found =
        address ? AssetProviderExtensions::GetTemplate(setup.assetProvider, *address) : nullptr;
    if (!found) Log::Error("Game: prefab not found at {}.", address.value_or(""));
    return found;
}

// --- Running side ---

void TheGame::Tick() {
    VantleBehaviour::Tick();
    // A dialogue moves the camera and may move the vehicle aside by scene position: the origin stays put until it
    // ends, so the world cannot shift from under the staged scene and everything comes back where it was.
    if (world->origin && world->anchor && !DialogueMode::Active()) world->origin->UpdateFocus(*world->anchor);
    if (world->population) world->population->Tick(Time::Delta());
    // Counts down to the once-a-second work and is set back to 1, with no overshoot carried over.
    // A single frame of three seconds therefore runs OnceASecond once, not three times, which
    // suits it: it publishes current values and adds nothing up.
    populationPushTimer -= Time::Delta();
    if (populationPushTimer <= 0 && world->population) {
        populationPushTimer = 1;
        OnceASecond();
    }
}

// Called from Tick, which has already tested the population. A save is asked for only when a
// pending boss reward was in fact settled, so this does not request one each second. The loadout
// report goes out each time, whether or not anything changed.
void TheGame::OnceASecond() {
    if (world->bossRewards && world->bossRewards->ResolvePending()) AskForSave();
    if (GameUIView* hud = world->gameUI.Get())
        hud->SetPopulation(world->population->CurrentPopulation(), world->population->TotalPopulationCapacity());
    RefreshUpgradableBasesCount();
    Report([](IGameProgressSink& sink) { sink.OnLoadoutChanged(); });
}

// Counts pairs of a base and a building line that can be upgraded now, trying CanUpgrade with its
// last argument false and then true and counting the pair once if either is Ok. Two bases with 2
// and 1 such lines give 3. Without an inventory the count is 0. The callback receives the result
// on each pass, also when it is the same as before.
void TheGame::RefreshUpgradableBasesCount() {
    if (!world->baseBuildingService || !world->buildingRegistry) return;
    int count = 0;
    for (const auto& [siteId, base] : world->baseBuildingService->Loadouts())
        for (const BuildingLine& line : world->buildingRegistry->lines) {
            if (!inventory) continue;
            bool paid =
                base->CanUpgrade(line, *inventory, world->population.get(), false) == BaseLoadout::UpgradeResult::Ok;
            if (paid ||
                base->CanUpgrade(line, *inventory, world->population.get(), true) == BaseLoadout::UpgradeResult::Ok)
                ++count;
        }
    if (auto changed = setup.onUpgradableBasesChanged) changed(count > 0, count);
}

// Only passes the wish on: writing is up to the owner of the callback, who comes back for the data
// through BuildProgressSnapshot. AskForSave is the const shorthand for the usual progression
// trigger.
void TheGame::RequestSave(SaveTrigger trigger) {
    if (auto save = setup.onRequestSave) save(trigger);
}

void TheGame::AskForSave() const {
    if (auto save = setup.onRequestSave) save(SaveTrigger::ProgressionChanged);
}

// The one place that tests for a missing progress sink. A report is built inside the function
// passed in, so costly ones such as the quest snapshot are not put together when nobody listens.
void TheGame::Report(const std::function<void(IGameProgressSink&)>& report) const {
    if (setup.progressSink) report(*setup.progressSink);
}

void TheGame::SaveChunks() {
    if (world->chunkStreaming) world->chunkStreaming->SaveAllLoadedChunks();
}

// Collects the state of each service into plain sources and lets DravikProgressSnapshot assemble
// the save. It refuses while the session is incomplete or has no inventory or anchor, and
// returning nothing makes the caller skip the save. A service that is missing leaves its source
// empty, which keeps "unknown" apart from "zero".
std::optional<PlayerProgressSaveData> TheGame::BuildProgressSnapshot() const {
    if (!isFullyInitialized || !inventory) {
        DiagWarning(fmt::format(
            "[BaseDiag] TheGame.BuildProgressSnapshot: refused - isFullyInitialized={}, inventory null={}. Returning "
            "null so GameFeature.SaveData skips this save instead of persisting incomplete state.",
            isFullyInitialized ? "True" : "False", inventory ? "False" : "True"));
        return std::nullopt;
    }
    if (!world->anchor) {
        DiagWarning(
            "[BaseDiag] TheGame.BuildProgressSnapshot: refused - dravikAnchor null=True. Returning null so "
            "GameFeature.SaveData skips this save instead of persisting incomplete state.");
        return std::nullopt;
    }
    ProgressSnapshotSources sources;
    if (loadout) {
        ProgressSnapshotSources::Loadout saved;
        for (const auto& [lineId, tier] : loadout->ToSaveData()) saved.moduleTiers.Set(lineId, tier);
        saved.chassisTier = loadout->ChassisTier();
        sources.loadout = saved;
    }
    // The save keeps health as currentHpFraction, so the current and the maximum value both have
    // to go in.
    if (world->heroHealth) sources.health = {{world->heroHealth->CurrentHp(), world->heroHealth->MaxHp()}};
    sources.killProgression = world->killProgression.Get();
    if (world->constructionSites) {
        OrderedMap<std::string, std::optional<ConstructionSiteSaveData>> sites;
        for (const auto& [siteId, site] : world->constructionSites->ToSaveData()) sites.Set(siteId, site);
        sources.constructionSites = std::move(sites);
    }
    sources.bossProgression = world->bossProgression.Get();
    sources.wallPassageProgression = world->wallPassageProgression.Get();
    if (world->population) sources.population = world->population->CurrentPopulation();
    if (world->baseBuildingService) {
        OrderedMap<std::string, std::optional<BaseLoadoutSaveData>> bases;
        for (const auto& [siteId, base] : world->baseBuildingService->ToSaveData()) bases.Set(siteId, base);
        sources.baseLoadouts = std::move(bases);
    }
    // The logical position is saved, not the scene position, because the scene position changes
    // with each shift of the floating origin and means nothing in the next session.
    Vec3 logical = world->anchor->LogicalPosition();
    PlayerProgressSaveData snapshot = DravikProgressSnapshot::Create({logical.x, logical.z}, sources, ufoRepaired);
    if (world->bossRewards) snapshot.bossRewards = world->bossRewards->ToSaveData();
    return snapshot;
}

// Describes the whole state the quests can ask about, so that Reconcile can bring them up to date
// without having seen the single events. Services that are missing yield neutral values: tier 0
// for modules, tier 1 for the chassis, and zero for health, kills and population.
QuestWorldSnapshot TheGame::BuildQuestWorldSnapshot() const {
    QuestWorldSnapshot snapshot;
    if (world->moduleRegistry && world->moduleRegistry->lines)
        for (const ModuleLine& line : *world->moduleRegistry->lines) {
            if (line.lineId.empty()) continue;
            snapshot.moduleTiers.Set(line.lineId, loadout ? loadout->CurrentTier(line.lineId) : 0);
            if (loadout && loadout->IsInstalled(line.lineId)) snapshot.installedLineIds.push_back(line.lineId);
            snapshot.lineMaxTiers.Set(line.lineId, line.MaxTier());
        }
    snapshot.chassisTier = loadout ? loadout->ChassisTier() : 1;
    snapshot.chassisMaxTier = world->chassisConfig ? world->chassisConfig->MaxTier() : 0;
    if (world->bossProgression)
        snapshot.defeatedBossIds.assign(world->bossProgression->DefeatedBossIds().begin(),
                                        world->bossProgression->DefeatedBossIds().end());
    if (world->wallPassageProgression)
        snapshot.openedWallPassageIds.assign(world->wallPassageProgression->OpenedPassageIds().begin(),
                                             world->wallPassageProgression->OpenedPassageIds().end());
    if (world->constructionSites)
        for (const Ref<ConstructionSite>& site : world->constructionSites->Sites())
            if (site && site->IsCompleted() && site->SiteId() && !site->SiteId()->empty())
                snapshot.completedConstructionSiteIds.push_back(*site->SiteId());
    // The repaired UFO counts as a completed construction site named "Ufo", the same id that
    // HandleUfoRepaired reports, so a quest is met equally by the event and by a reloaded save.
    if (ufoRepaired) snapshot.completedConstructionSiteIds.push_back("Ufo");
    snapshot.totalEnemiesKilled = world->killProgression ? world->killProgression->TotalEnemiesKilled() : 0;
    snapshot.maxHp = world->heroHealth ? world->heroHealth->MaxHp() : 0;
    if (world->baseBuildingService)
        for (const auto& [siteId, base] : world->baseBuildingService->Loadouts()) {
            // One entry is added for each base, without its site id and with only the lines above
            // tier 0. A base with nothing built still adds an empty map, so the number of entries
            // equals the number of bases.
            OrderedMap<std::string, int> tiers;
            if (world->buildingRegistry)
                for (const BuildingLine& line : world->buildingRegistry->lines)
                    if (line.lineId && base->CurrentTier(*line.lineId) > 0)
                        tiers.Set(*line.lineId, base->CurrentTier(*line.lineId));
            snapshot.baseLoadoutTiers.push_back(std::move(tiers));
        }
    if (world->buildingRegistry)
        for (const BuildingLine& line : world->buildingRegistry->lines)
            if (line.lineId && !line.lineId->empty())
                snapshot.baseBuildingLineMaxTiers.Set(*line.lineId, static_cast<int>(line.tiers.size()));
    snapshot.totalPopulation = world->population ? world->population->CurrentPopulation() : 0;
    return snapshot;
}

Vec2 TheGame::GetDefaultSpawnPosition() const {
    const WorldConfig* config = world->Config();
    return config ? WorldZonePlacer::WorldCenter(*config) : Vec2{0, 0};
}

// Picks where a destroyed vehicle comes back: an active base chosen by the respawn routes, which
// take the opened wall passages into account, or the world's centre. The plain nearest-base search
// below serves only when no routes were built.
Vec2 TheGame::GetDefaultSpawnPosition(Vec2 nearTo) const {
    Vec2 centre = GetDefaultSpawnPosition();
    if (!world->constructionSites) return centre;
    std::vector<Vec2> bases;
    for (ConstructionSite* site : world->constructionSites->ActiveBases()) bases.push_back(site->Position());
    if (world->respawnRoutes)
        return world->respawnRoutes->Select(nearTo, bases, world->wallPassageProgression.Get(), centre);
    const WorldConfig* config = world->Config();
    float size = config ? static_cast<float>(config->WorldSize()) : 0.0f;
    std::optional<Vec2> best;
    float bestDistance = 0;
    for (Vec2 base : bases) {
        // The distance is taken the short way round the torus. In a world 100 wide, a vehicle at x
        // = 95 is 10 from a base at x = 5 and 25 from one at x = 70, so the first one wins. Of two
        // equally near bases the earlier one stays.
        float distance = glm::length(WorldCoordUtils::WrapDelta(nearTo, base, size));
        if (!best || distance < bestDistance) best = base, bestDistance = distance;
    }
    return best.value_or(centre);
}

// --- Handlers ---

void TheGame::HandleLoadoutUpgraded(std::optional<std::string> lineId, int newTier) {
    // An empty line id stands for the chassis: analytics receives the word "chassis", the progress
    // sink an empty string. The maximum health is sent along because an upgrade can change it, and
    // the sink gets no separate event for that.
    if (auto upgraded = setup.onLoadoutUpgraded) upgraded();
    if (setup.analyticsSink) setup.analyticsSink->OnModuleUpgraded(lineId.value_or("chassis"), newTier, DravikLevel());
    Report([&](IGameProgressSink& sink) {
        sink.OnModuleUpgraded(lineId.value_or(""), newTier);
        sink.OnMaxHpChanged(world->heroHealth ? world->heroHealth->MaxHp() : 0.0f);
    });
}

void TheGame::HandleLoadoutPurchased(std::optional<std::string> lineId, int newTier) {
    Report([&](IGameProgressSink& sink) { sink.OnModulePurchased(lineId.value_or(""), newTier); });
}

void TheGame::HandleLoadoutChanged() {
    Report([](IGameProgressSink& sink) { sink.OnLoadoutChanged(); });
}

void TheGame::HandleKillBonusGranted(KillBonusStat, float) {
    // Sent for whichever stat was granted, as the sink only takes the resulting maximum and can
    // compare it for itself.
    Report([this](IGameProgressSink& sink) {
        sink.OnMaxHpChanged(world->heroHealth ? world->heroHealth->MaxHp() : 0.0f);
    });
}

// Settles the rewards before reporting, so whoever reacts to the defeat already finds them
// granted. The result of ResolvePending does not matter here, since a save is asked for in any
// case.
void TheGame::HandleBossDefeated(std::string bossId) {
    if (world->bossRewards) world->bossRewards->ResolvePending();
    Report([&](IGameProgressSink& sink) { sink.OnBossDefeated(bossId); });
    AskForSave();
}

// Looks up the opened passage's ring and, if it is an inner one, opens the second region and
// refreshes what the chunks show. The outer test skips this search in a world without the fixed
// layout and once the region is open. An outer passage, or an id that is not found, leaves the
// flag alone; the map, the sink and the save request follow in each case.
void TheGame::HandleWallPassageOpened(int passageId) {
    WorldConfig* config = world->Config();
    if (config && config->fixedLayout && !config->secondRegionOpened) {
        ZoneWallField walls(*config);
        for (const WallPassageInfo& passage : walls.Passages()) {
            if (passage.id != passageId || passage.ring != WallRing::Inner) continue;
            config->secondRegionOpened = true;
            if (world->chunkStreaming) world->chunkStreaming->RefreshFixedWorldVisibility();
            break;
        }
    }
    if (world->worldMapService) world->worldMapService->NotifyMapMarkersChanged();
    Report([passageId](IGameProgressSink& sink) { sink.OnWallPassageOpened(passageId); });
    AskForSave();
}

// Gives the localised name from the site's configuration, or the bare site id when it has none.
// The site is dereferenced without a test, so callers must pass a real one.
std::string TheGame::SiteDisplayName(const ConstructionSite* site) const {
    if (site->Config()) return Loc::Get(site->Config()->displayName);
    return site->SiteId().value_or("");
}

void TheGame::HandleSiteStageCompleted(ConstructionSite* site, int completedStage, int totalStages) {
    if (UpgradeFxPopupView* toast = world->upgradeFxPopup.Get())
        toast->Enqueue(std::nullopt, Loc::Format("ui/construction/stage_completed_format", SiteDisplayName(site),
                                                 completedStage, totalStages));
}

// Shows the toast and reports the completion. No save is asked for at this point, unlike after a
// boss or a passage; the site service has its own requestProgressSave hook.
void TheGame::HandleSiteCompleted(ConstructionSite* site) {
    if (UpgradeFxPopupView* toast = world->upgradeFxPopup.Get())
        toast->Enqueue(std::nullopt, Loc::Format("ui/construction/restored_format", SiteDisplayName(site)));
    std::string siteId = site->SiteId().value_or("");
    if (setup.analyticsSink)
        setup.analyticsSink->OnConstructionSiteCompleted(siteId,
                                                         site->Config() ? site->Config()->becomesActiveBase : false);
    Report([&](IGameProgressSink& sink) { sink.OnConstructionSiteCompleted(siteId); });
}

// Sets the flag before anything else, because the quest snapshot, the save and the story checks
// all read it. The save request comes last, so a snapshot taken in answer to it already holds the
// repair.
void TheGame::HandleUfoRepaired() {
    ufoRepaired = true;
    if (world->chunkStreaming) {
        world->chunkStreaming->SetAliensRetreated(true);
        world->chunkStreaming->SetAliensAtPeace(true);
    }
    if (world->alienShipDirector) world->alienShipDirector->SetHuntGolemsMode(true);
    Report([](IGameProgressSink& sink) { sink.OnConstructionSiteCompleted("Ufo"); });
    AskForSave();
}

// Level and tier are sent to analytics first, while they still describe the vehicle that died. The
// modules stay switched off until RespawnRoutine has restored the health and turns them on again.
void TheGame::HandleDravikDied() {
    if (setup.analyticsSink) setup.analyticsSink->OnDravikDied(DravikLevel(), WorldTier());
    if (auto died = setup.onDravikDied) died();
    if (world->breakdownEffect) world->breakdownEffect->Play();
    if (loadout) loadout->SetModulesActive(false);
    respawn = Start(RespawnRoutine());
}

// Waits out the delay, covers the screen, moves the vehicle, restores health and modules, waits
// for the ground to load and uncovers the screen. The move and the loading stand between the two
// fades so the player does not see the jump or a half-loaded place. Without a balance document
// there is no delay, the fade takes 0 seconds and the vehicle returns with full health.
Routine TheGame::RespawnRoutine() {
    const GameBalanceConfig* balance = world->balanceConfig ? &*world->balanceConfig : nullptr;
    if (balance && balance->respawnDelaySeconds > 0) co_await WaitSeconds{balance->respawnDelaySeconds};
    float fade = balance ? balance->respawnFadeDuration : 0.0f;
    if (ScreenFader* fader = world->screenFader.Get()) {
        // The flag is shared with the callback and not a plain local, so the callback can still
        // write to it if the routine has ended before the fade has. The loop also watches the
        // fader itself: if that is destroyed its callback may not come, and the routine would
        // otherwise wait for good.
        auto faded = std::make_shared<bool>(false);
        fader->FadeTo(1, fade, [faded] { *faded = true; });
        while (!*faded && world->screenFader) co_await NextFrame{};
    }

    Vec3 logical = world->anchor->LogicalPosition();
    float size = static_cast<float>(world->Config()->WorldSize());
    // Chosen from the spot where the vehicle broke down, so the search starts from there. The
    // logical position must be read before the anchor is moved.
    Vec2 position = WorldCoordUtils::Wrap(GetDefaultSpawnPosition({logical.x, logical.z}), size);
    world->anchor->SetLogicalPosition({position.x, 0, position.y});
    if (world->dustEffect) world->dustEffect->SuppressTeleportBurst();
    world->heroHealth->ResetHp(balance ? balance->respawnHpFraction : 1.0f);
    if (world->breakdownEffect) world->breakdownEffect->ResetPieces();
    if (loadout) loadout->SetModulesActive(true);
    if (world->chunkStreaming) {
        // Asks for the new surroundings at once and holds the dark screen until they are there.
        // The service is tested again in each round, as the session may be torn down while the
        // routine waits.
        world->chunkStreaming->RefreshNow();
        while (world->chunkStreaming && !world->chunkStreaming->IsFocusAreaLoaded()) co_await NextFrame{};
    }
    if (ScreenFader* fader = world->screenFader.Get()) fader->FadeTo(0, fade, {});
    Report([](IGameProgressSink& sink) { sink.OnDravikRespawned(); });
    if (auto spawned = setup.onDravikSpawned) spawned();
}

// Sends one more full quest report after the start. It waits until at least three construction
// sites exist, or gives up waiting after about 5 seconds of game time, and then reports whatever
// is there. It ends after that single report.
Routine TheGame::QuestReconcileRoutine() {
    float waited = 0;
    while (true) {
        bool sitesReady = world->constructionSites && world->constructionSites->Sites().size() >= 3;
        if (sitesReady || waited >= 5) {
            Report([this](IGameProgressSink& sink) { sink.Reconcile(BuildQuestWorldSnapshot()); });
            co_return;
        }
        waited += Time::Delta();
        co_await NextFrame{};
    }
}

// --- Read by the meta layer ---

int TheGame::WorldTier() const { return world->worldProgression ? world->worldProgression->WorldTier() : 1; }

int TheGame::DravikLevel() const { return loadout ? loadout->DravikLevel() : 1; }

int TheGame::MaxModuleTier() const { return loadout ? loadout->MaxTier() : 1; }

bool TheGame::IsVipWarmUpActive() const { return world->vipBonus && world->vipBonus->IsWarmUpActive(); }

// Distinguishes two cases for the stage calculation: a null list when there is no passage service
// at all, and an empty list when there is one but nothing is open. The ids are copied because the
// calculation takes a vector.
int TheGame::EconomicStage() const {
    if (!world->wallPassageProgression) return DravikEconomicProgression::Stage(nullptr);
    const auto& opened = world->wallPassageProgression->OpenedPassageIds();
    std::vector<int> ids(opened.begin(), opened.end());
    return DravikEconomicProgression::Stage(&ids);
}

bool TheGame::IsEconomicResourceAvailable(const std::string& resourceId) const {
    if (!world->wallPassageProgression) return DravikEconomicProgression::ResourceAvailable(resourceId, nullptr);
    const auto& opened = world->wallPassageProgression->OpenedPassageIds();
    std::vector<int> ids(opened.begin(), opened.end());
    return DravikEconomicProgression::ResourceAvailable(resourceId, &ids);
}

// A copy of the current state for outside readers; changing it does not affect the session. Items
// with an amount of 0 are left out, and the chassis tier is put among the module tiers under the
// key "chassis". Parts that do not exist yet keep the defaults of TheGameState.
TheGameState TheGame::State() const {
    TheGameState state;
    if (world->anchor) {
        Vec3 logical = world->anchor->LogicalPosition();
        state.position = {logical.x, logical.z};
    }
    if (world->heroHealth) {
        state.hp = world->heroHealth->CurrentHp();
        state.maxHp = world->heroHealth->MaxHp();
    }
    state.level = DravikLevel();
    if (inventory)
        for (const auto& [itemId, amount] : inventory->Items())
            if (amount != 0) state.inventory.Set(itemId, amount);
    if (loadout) {
        for (const auto& [lineId, tier] : loadout->ToSaveData()) state.tiers.Set(lineId, tier);
        state.tiers.Set("chassis", loadout->ChassisTier());
    }
    return state;
}

GameUIView* TheGame::GameUI() const { return world->gameUI.Get(); }

SceneObject* TheGame::Dravik() const { return world->dravik.Get(); }

const ModuleRegistry* TheGame::Modules() const {
    return world && world->moduleRegistry ? &*world->moduleRegistry : nullptr;
}

const BuildingRegistry* TheGame::Buildings() const {
    return world && world->buildingRegistry ? &*world->buildingRegistry : nullptr;
}

// The chunk streaming service itself answers entity queries, so this is null until
// CreateChunkStreaming has run.
IWorldEntityQuery* TheGame::EntityQuery() const { return world->chunkStreaming.Get(); }

const WorldConfig* TheGame::Config() const { return world->Config(); }

// Goes from the boss to its zone id in the enemy registry, and from there to the zone as it was
// placed in this world. Empty when the world is not built, the boss is unknown, or its zone was
// not placed.
std::optional<Vec2> TheGame::BossLair(const std::string& bossId) const {
    if (!world->enemyRegistry || !world->generated) return std::nullopt;
    const EnemyDefinition* boss = world->enemyRegistry->FindBoss(bossId);
    if (!boss) return std::nullopt;
    for (const PlacedZone& zone : world->generated->zones)
        if (zone.id == boss->zoneId) return zone.position;
    return std::nullopt;
}

std::vector<std::string> TheGame::BossIds() const {
    std::vector<std::string> ids;
    if (world->enemyRegistry)
        for (const EnemyDefinition& boss : world->enemyRegistry->bosses) ids.push_back(boss.bossId);
    return ids;
}

const ConstructionSiteService* TheGame::ConstructionSites() const { return world->constructionSites.get(); }

// Asks the respawn routes whether the wrapped position is clear, given the passages opened so far,
// so the answer for one spot can change when a passage opens. Before the world is built it says
// yes, as there is nothing yet to stand in the way.
bool TheGame::IsOpenGround(Vec2 logical) const {
    if (!world->respawnRoutes || !world->generated) return true;
    float size = static_cast<float>(world->generated->config.WorldSize());
    return world->respawnRoutes->Clear(WorldCoordUtils::Wrap(logical, size), world->wallPassageProgression.Get());
}

// --- Windows ---

void TheGame::OpenConstructionWindow(ConstructionSite* site) {
    // A missing template was already logged by ResolveUiTemplate, so the window just does not
    // open. Whatever is opened goes through KeepWindow, because it shows this session's services
    // and has to close with it; the other Open methods follow the same pattern.
    std::shared_ptr<const Template> found = ResolveUiTemplate(GameUiKeys::ConstructionWindow);
    if (!found) return;
    KeepWindow(ConstructionWindow::Create(found.get(), site, inventory, setup.viewsPool));
}

void TheGame::OpenDravikSetupWindow() {
    std::shared_ptr<const Template> found = ResolveUiTemplate(GameUiKeys::DravikSetupWindow);
    if (!found || !loadout) return;
    KeepWindow(DravikSetupWindow::Create(
        found.get(),
        {loadout.get(), world->moduleRegistry ? &*world->moduleRegistry : nullptr, inventory,
         world->chassisConfig ? &*world->chassisConfig : nullptr, world->killProgression.Get(), setup.viewsPool}));
}

void TheGame::OpenBaseSetupWindow() {
    std::shared_ptr<const Template> found = ResolveUiTemplate(GameUiKeys::BaseSetupWindow);
    if (!found) return;
    // Lets the window open on the base closest to the vehicle. It stays empty when there is no
    // anchor or no active base, and the window is still created.
    std::optional<std::string> nearest;
    if (world->anchor) {
        Vec3 logical = world->anchor->LogicalPosition();
        nearest = NearestActiveBaseSiteId({logical.x, logical.z});
    }
    KeepWindow(BaseSetupWindow::Create(
        found.get(),
        {world->baseBuildingService.Get(), world->buildingRegistry ? &*world->buildingRegistry : nullptr, inventory,
         world->population.get(), setup.viewsPool, world->vipBonus.Get(), world->storage.get()},
        nearest));
}

void TheGame::OpenWorldMapWindow() {
    std::shared_ptr<const Template> found = ResolveUiTemplate(GameUiKeys::WorldMapWindow);
    if (!found) return;
    KeepWindow(
        WorldMapWindow::Create(found.get(), {world->worldMapService.get(), world->anchor.Get(), world->dravik.Get(),
                                             world->Config(), loadout.get(), world->baseBuildingService.Get()}));
}

// Same search as the fallback in GetDefaultSpawnPosition, but it returns the site's id and not its
// position, and nothing when there is no active base. Distances again go the short way round the
// world.
std::optional<std::string> TheGame::NearestActiveBaseSiteId(Vec2 nearTo) const {
    if (!world->constructionSites) return std::nullopt;
    const WorldConfig* config = world->Config();
    float size = config ? static_cast<float>(config->WorldSize()) : 0.0f;
    std::optional<std::string> best;
    float bestDistance = 0;
    for (ConstructionSite* site : world->constructionSites->ActiveBases()) {
        float distance = glm::length(WorldCoordUtils::WrapDelta(nearTo, site->Position(), size));
        if (!best || distance < bestDistance) best = site->SiteId(), bestDistance = distance;
    }
    return best;
}

// --- Upgrade kits ---

UpgradeResult TheGame::CanApplyModuleUpgradeKit(const std::string& lineId) const {
    // Only answers whether a kit would have an effect; TryApplyModuleUpgradeKit does the change.
    // The next tier must be defined in the registry: a line at tier 3 needs an entry for tier 4,
    // and one at tier 0 needs an entry for tier 1. An unknown line is NotFound, which the caller
    // can tell apart from a line at its end.
    const ModuleLine* line = world->moduleRegistry ? world->moduleRegistry->Find(lineId) : nullptr;
    if (!line || !loadout) return UpgradeResult::NotFound;
    return line->TierDefinition(loadout->CurrentTier(lineId) + 1) ? UpgradeResult::Ok : UpgradeResult::AlreadyMaxTier;
}

// Does not go through the Can method first; the loadout's own UpgradeFree decides and its result
// is returned, so a caller should go by this result and not by an earlier check.
UpgradeResult TheGame::TryApplyModuleUpgradeKit(const std::string& lineId) {
    const ModuleLine* line = world->moduleRegistry ? world->moduleRegistry->Find(lineId) : nullptr;
    if (!line || !loadout) return UpgradeResult::NotFound;
    return loadout->UpgradeFree(*line);
}

// Has no NotFound case: a missing loadout or chassis configuration also reads as AlreadyMaxTier,
// which for the caller comes to the same thing, that a kit cannot be used.
ChassisUpgradeResult TheGame::CanApplyChassisUpgradeKit() const {
    if (loadout && world->chassisConfig && world->chassisConfig->TierData(loadout->ChassisTier() + 1))
        return ChassisUpgradeResult::Ok;
    return ChassisUpgradeResult::AlreadyMaxTier;
}

ChassisUpgradeResult TheGame::TryApplyChassisUpgradeKit() {
    return loadout ? loadout->UpgradeChassisFree() : ChassisUpgradeResult::AlreadyMaxTier;
}

// True as soon as one base still has a next tier for this line, even if the others are finished.
// It looks at the tiers alone and not at costs or population.
bool TheGame::CanApplyBuildingUpgradeKit(const std::string& lineId) const {
    const BuildingLine* line = world->buildingRegistry ? world->buildingRegistry->Find(lineId) : nullptr;
    if (!line || !world->baseBuildingService) return false;
    for (const auto& [siteId, base] : world->baseBuildingService->Loadouts())
        if (line->TierDefinition(base->CurrentTier(lineId) + 1)) return true;
    return false;
}

std::optional<std::string> TheGame::GetRandomModuleLineId(Random& random) const {
    if (!world->moduleRegistry || !world->moduleRegistry->lines || world->moduleRegistry->lines->empty())
        return std::nullopt;
    const auto& lines = *world->moduleRegistry->lines;
    // The result is used directly as an index, so this relies on Range leaving out its upper
    // bound: with 5 lines it must give 0 to 4. The empty list was ruled out above, since it would
    // have no valid index.
    return lines[static_cast<size_t>(random.Range(0, static_cast<int>(lines.size())))].lineId;
}

std::optional<std::string> TheGame::GetRandomBuildingLineId(Random& random) const {
    if (!world->buildingRegistry || world->buildingRegistry->lines.empty()) return std::nullopt;
    const auto& lines = world->buildingRegistry->lines;
    return lines[static_cast<size_t>(random.Range(0, static_cast<int>(lines.size())))].lineId;
}

// --- Kill bonuses and the premium boost ---

KillBonusStat TheGame::PickEligibleKillBonusStat() const {
    // Maximum health is the choice without a loadout, because it is the stat that does not depend
    // on an installed module. Otherwise the catalog picks and asks through the function passed in
    // which lines are installed.
    if (!loadout) return KillBonusStat::MaxHp;
    DravikLoadout* owned = loadout.get();
    return KillBonusStatCatalog::PickEligible(
        [owned](const std::string& lineId) { return owned->IsInstalled(lineId); });
}

// Finds the value a kill bonus adds to, as the vehicle's present equipment gives it: the chassis
// tier for health, the installed module's definition for the rest. It returns false with baseValue
// at 0 when that module is not on the vehicle, and callers use this to skip stats the player
// cannot benefit from yet.
bool TheGame::TryGetPremiumBoostBase(KillBonusStat stat, float& baseValue) const {
    baseValue = 0;
    if (!loadout) return false;
    auto definitionOf = [this](const char* lineId) -> const ModuleDefinition* {
        const auto* found = loadout->Lines().Find(lineId);
        return found ? found->get() : nullptr;
    };
    switch (stat) {
        case KillBonusStat::MaxHp: {
            const ChassisTierData* tier =
                world->chassisConfig ? world->chassisConfig->TierData(loadout->ChassisTier()) : nullptr;
            if (!tier) return false;
            baseValue = tier->maxHp;
            return true;
        }
        case KillBonusStat::HpRegen: {
            // The cast yields null both when the line is not found and when its definition is of
            // another type, so one test covers the two; the cases below work the same way.
            auto* repair = dynamic_cast<const RepairModuleDefinition*>(definitionOf("repair"));
            if (!repair) return false;
            baseValue = repair->healPerSecond;
            return true;
        }
        case KillBonusStat::ThresherPower:
        case KillBonusStat::DrillPower:
        case KillBonusStat::SawPower: {
            // The three harvesting stats share one definition type and differ only in the line
            // they belong to.
            const char* lineId = stat == KillBonusStat::ThresherPower ? "thresher"
                                 : stat == KillBonusStat::DrillPower  ? "drill"
                                                                      : "saw";
            auto* harvest = dynamic_cast<const HarvestModuleDefinition*>(definitionOf(lineId));
            if (!harvest) return false;
            baseValue = harvest->power;
            return true;
        }
        case KillBonusStat::LaserTurret: {
            auto* laser = dynamic_cast<const LaserTurretModuleDefinition*>(definitionOf("laser_turret"));
            if (!laser) return false;
            baseValue = laser->damage;
            return true;
        }
        case KillBonusStat::MissileTurret: {
            auto* missile = dynamic_cast<const MissileTurretModuleDefinition*>(definitionOf("missile_turret"));
            if (!missile) return false;
            baseValue = missile->damage;
            return true;
        }
        case KillBonusStat::DroneDamage: {
            auto* drones = dynamic_cast<const DronePadModuleDefinition*>(definitionOf("drone_pad"));
            if (!drones) return false;
            baseValue = drones->damage;
            return true;
        }
    }
    return false;
}

// Works out the grant without applying it, so the amount can be shown first. The percentage is a
// fraction of the base plus the bonus already earned: base 200, bonus 50 and percent 0.1 give 25
// before rounding. Since earned bonuses are included, repeated grants grow. It returns false when
// the rounding leaves nothing, and the amount is then not positive.
bool TheGame::TryComputeKillBonusAmount(KillBonusStat stat, float percent, float& amount) const {
    amount = 0;
    if (percent <= 0 || !world->killProgression || !loadout) return false;
    float base = 0;
    if (!TryGetPremiumBoostBase(stat, base)) return false;
    float raw = (base + world->killProgression->GetBonus(stat)) * percent;
    if (raw <= 0) return false;
    amount = GameBalanceConfig::RoundKillBonusGrant(stat, raw);
    return amount > 0;
}

void TheGame::ApplyKillBonusPercent(KillBonusStat stat, float percent) {
    float amount = 0;
    if (TryComputeKillBonusAmount(stat, percent, amount)) ApplyKillBonusAmount(stat, amount);
}

// The bonus is added and its listeners are told before onBonusGranted is raised, because
// HandleKillBonusGranted reads the maximum health in answer to it and should find the new value.
void TheGame::ApplyKillBonusAmount(KillBonusStat stat, float amount) {
    if (amount == 0 || !world->killProgression) return;
    PersistentProgressionService& kills = *world->killProgression;
    kills.AddBonus(stat, amount);
    kills.NotifyBonusesChanged();
    kills.onBonusGranted.Raise(stat, amount);
    AskForSave();
}

// Raises each stat that has a base value on the current vehicle, leaving the others alone. The
// listeners are notified once after the loop and not for each stat, and if no stat grew there is
// neither a notification nor a save request.
void TheGame::ApplyPremiumParametersBoost(float percent) {
    if (percent <= 0 || !world->killProgression || !loadout) return;
    PersistentProgressionService& kills = *world->killProgression;
    bool grew = false;
    for (int i = 0; i < KillBonusStatCount; ++i) {
        auto stat = static_cast<KillBonusStat>(i);
        float base = 0;
        if (!TryGetPremiumBoostBase(stat, base)) continue;
        float c = (base + kills.GetBonus(stat)) * percent;
        if (c <= 0) continue;
        // Rounds up to the next tenth, so a small share still counts: base 41 with percent 0.03
        // gives 1.23, which becomes 1.3, and 0.04 becomes 0.1. The 0.1 below is the least a stat
        // can gain.
        c = std::ceil(c * 10) / 10;
        kills.AddBonus(stat, std::max(0.1f, c));
        grew = true;
    }
    if (!grew) return;
    kills.NotifyBonusesChanged();
    AskForSave();
}

// --- VIP and bases feature ---

void TheGame::SetVipPerks(const VipGamePerks& perks) {
    if (world->vipBonus) world->vipBonus->SetPerks(perks);
}

void TheGame::ActivateVipWarmUp(float minutes) {
    if (world->vipBonus) world->vipBonus->ActivateWarmUp(minutes);
}

// Switches population growth and base production together, and does nothing if the state is
// already the wanted one. The flag is kept as well as passed on, because the start-up steps read
// it when they create those services.
void TheGame::SetBasesFeatureUnlocked(bool unlocked) {
    if (unlocked == basesFeatureUnlocked) return;
    basesFeatureUnlocked = unlocked;
    if (world->population) world->population->SetGrowthEnabled(unlocked);
    if (world->baseBuildingService) world->baseBuildingService->SetProductionEnabled(unlocked);
}

// --- Developer hooks ---

void TheGame::DebugSetDravikLevel(int targetLevel) {
    if (!isFullyInitialized || !loadout || !world->moduleRegistry) return;
    // Ten levels make one tier, cut down to a whole number and held between 1 and 10: level 37
    // gives tier 3, level 5 gives 0 and is raised to 1, level 250 is held at 10.
    int tier = std::clamp(targetLevel / 10, 1, 10);
    loadout->DebugSetUniformTier(tier, &*world->moduleRegistry);
    AskForSave();
    if (auto upgraded = setup.onLoadoutUpgraded) upgraded();
}

// Returns the reason when it cannot act and nothing on success. It moves the vehicle in the same
// way as RespawnRoutine, after taking the position round the world and to the nearest clear spot.
// A dead vehicle is refused, since its respawn is about to place it anyway. The call does not wait
// for the chunks; IsFocusAreaLoaded tells when they are ready.
std::optional<std::string> TheGame::DebugPlaceDravik(Vec2 position) {
    if (!isFullyInitialized || !world->anchor || !world->generated) return "Game is not ready.";
    if (world->heroHealth && world->heroHealth->IsDead()) return "The vehicle is dead.";
    const GeneratedWorld& generated = *world->generated;
    position = WorldCoordUtils::Wrap(position, static_cast<float>(generated.config.WorldSize()));
    position = WorldZonePlacer::NearestClearPosition(position, generated.config, *generated.mountains);
    world->anchor->SetLogicalPosition({position.x, 0, position.y});
    if (world->dustEffect) world->dustEffect->SuppressTeleportBurst();
    if (world->chunkStreaming) world->chunkStreaming->RefreshNow();
    return std::nullopt;
}

// True without a streaming service, so that someone waiting for the area does not wait for a
// service that is not there.
bool TheGame::IsFocusAreaLoaded() const { return !world->chunkStreaming || world->chunkStreaming->IsFocusAreaLoaded(); }

// Needs nearly the whole session, as the simulator works on the loadout, the inventory and the
// kill bonuses together; if one part is missing nothing is touched and the reason is returned.
// Afterwards the save is requested and the upgrade callback is run by hand.
std::optional<std::string> TheGame::DebugSimulateProgressionToLevel(int targetLevel) {
    if (!isFullyInitialized || !loadout || !world->moduleRegistry || !world->chassisConfig || !world->balanceConfig ||
        !world->Config() || !world->killProgression || !inventory)
        return "Game is not ready.";
    DebugProgressionSimulator::SimulateToLevel(*world->moduleRegistry, &*world->chassisConfig, *world->balanceConfig,
                                               *world->Config(), *world->killProgression, *inventory, *loadout,
                                               targetLevel);
    AskForSave();
    if (auto upgraded = setup.onLoadoutUpgraded) upgraded();
    return std::nullopt;
}

void TheGame::DebugAddPopulation(float amount) {
    if (!isFullyInitialized || !world->population) return;
    world->population->DebugAdd(amount);
    AskForSave();
}

void TheGame::DebugResetPopulation() {
    if (!isFullyInitialized || !world->population) return;
    world->population->DebugReset();
    AskForSave();
}

void TheGame::ApplyTemporaryTestStatBonuses(PersistentProgressionService& progression) {
    progression.AddBonus(KillBonusStat::MaxHp, 3000);
    progression.AddBonus(KillBonusStat::HpRegen, 100);
    progression.AddBonus(KillBonusStat::ThresherPower, 300);
    progression.NotifyBonusesChanged();
}

// --- Story world ---

namespace {
// How far from the edge of a site the vehicle may be to use it. StoryDistance has already taken
// off the site's radius, so a character with radius 0.7 is in reach up to 10.7 from its centre.
constexpr float StoryReach = 10;
constexpr float StoryCharacterRadius = 0.7f;
const char* const StoryCharacterTemplatePrefix = "Game/Story/Characters/";
}  // namespace

// Each id does several jobs: it ends the template's address, names the story site, and is the key
// for the marker and the resident. The position in the list is also the index for
// StoryCharacterStart, so changing the order changes where the characters begin.
const std::vector<std::string>& TheGame::StoryCharacterIds() {
    static const std::vector<std::string> ids{"Mechanic", "Chief", "Scientist", "Soldier"};
    return ids;
}

// Lines the characters up 7 apart, centred on the outpost, 22 below it along logical z. For an
// outpost at (100, 100) the indices 0 to 3 give x = 89.5, 96.5, 103.5 and 110.5, with z = 78. The
// centring by 1.5 fits four characters and has to change if their number does. A world size of 0
// means unknown, and the result is then not wrapped.
Vec2 TheGame::StoryCharacterStart(Vec2 outpost, int index, float worldSize) {
    Vec2 start{outpost.x + (static_cast<float>(index) - 1.5f) * 7, outpost.y - 22};
    return worldSize > 0 ? WorldCoordUtils::Wrap(start, worldSize) : start;
}

void TheGame::BuildStoryWorld() { InitializeStoryWorld(world->generated->details); }

// Gathers the story's places from three sources: placed details that have a story kind, the UFO
// and the far outpost among the zones, and the characters at the main outpost. Without a main
// outpost it stops after the first two. The characters need the colonist director, so this has to
// run after CreateColonists.
void TheGame::InitializeStoryWorld(const std::vector<PlacedDetail>& details) {
    storySites.clear();
    storyMarkers.Clear();
    storyResidents.Clear();
    for (const PlacedDetail& detail : details)
        if (!detail.storyKind.empty())
            storySites.emplace_back(detail.stableId, detail.storyKind, detail.position, detail.radius);
    const std::vector<PlacedZone>* zones = world->generated ? &world->generated->zones : nullptr;
    if (zones)
        for (const PlacedZone& zone : *zones)
            if (zone.id == "Ufo" || zone.id == "FarOutpostA")
                storySites.emplace_back(zone.id, zone.id == "Ufo" ? StorySite::UfoKind : StorySite::BaseKind,
                                        zone.position, zone.radius);
    const PlacedZone* outpost = WorldZonePlacer::Find(zones, MainOutpostSiteId);
    if (!outpost) return;
    const WorldConfig* config = world->Config();
    float size = config ? static_cast<float>(config->WorldSize()) : 0;
    const std::vector<std::string>& ids = StoryCharacterIds();
    for (size_t i = 0; i < ids.size(); ++i) {
        const std::string& id = ids[i];
        storySites.emplace_back(id, StorySite::CharacterKind,
                                StoryCharacterStart(outpost->position, static_cast<int>(i), size),
                                StoryCharacterRadius);
        std::shared_ptr<const Template> found = AddressedTemplateLoader::Load(StoryCharacterTemplatePrefix + id);
        // A missing character ends the start-up instead of being left out, because the exception
        // reaches Init before FinishStart has run.
        if (!found) throw std::logic_error("Missing story character " + id);
        SceneObject* instance = found->Instantiate(&Object());
        // The marker is optional. For a character without one SetStoryCharacterMarker finds
        // nothing and returns.
        if (auto* marker = instance->GetComponent<StoryCharacterMarker>()) storyMarkers.Set(id, RefTo(marker));
        // The characters walk among the colonists and must never block the vehicle.
        for (StaticObstacle* obstacle : instance->GetComponents<StaticObstacle>()) {
            // Switched off as well as destroyed, so the obstacle stops counting now even if the
            // destruction takes effect later.
            obstacle->SetEnabled(false);
            SceneObject::Destroy(obstacle);
        }
        if (!world->colonistDirector) throw std::logic_error("No colony graph for story resident");
        // The director takes the character in like a colonist of the outpost. From here on the
        // resident's own position counts, and the start position stored in the site serves until
        // it is first refreshed.
        ColonistView& resident = world->colonistDirector->AddResident(*instance, outpost->position);
        storyResidents.Set(id, RefTo(&resident));
    }
}

namespace {
// The site's position, refreshed from its resident when it is a character's.
Vec2 LiveStoryPosition(StorySite& site, const OrderedMap<std::string, Ref<ColonistView>>& residents,
                       const WorldOriginService* origin, float size) {
    // Only characters move, so the position of any other site is returned as it was placed. For a
    // character the scene position is turned into a logical one and written back into the site,
    // which means that a resident who is gone leaves its last known position behind.
    if (site.kind != StorySite::CharacterKind || !origin) return site.position;
    const Ref<ColonistView>* resident = residents.Find(site.id);
    if (!resident || !*resident) return site.position;
    Vec3 logical = origin->SceneToLogical((*resident)->Object().Position());
    site.position = size > 0 ? WorldCoordUtils::Wrap(Vec2{logical.x, logical.z}, size) : Vec2{logical.x, logical.z};
    return site.position;
}
}  // namespace

// Refreshes the characters' positions and returns the session's own list, not a copy. A caller
// that keeps the reference sees positions as of the last refresh and has to call again for current
// ones.
const std::vector<StorySite>& TheGame::StorySites() {
    float size = world->Config() ? static_cast<float>(world->Config()->WorldSize()) : 0;
    for (StorySite& site : storySites) LiveStoryPosition(site, storyResidents, world->origin.get(), size);
    return storySites;
}

// Distance from the vehicle to the edge of the site, the short way round the world: 12 from the
// centre of a site with radius 5 gives 7, and standing inside gives 0, not a negative number. It
// takes the site by non-const reference because a character's position is refreshed on the way.
float TheGame::StoryDistance(StorySite& site) const {
    float size = world->Config() ? static_cast<float>(world->Config()->WorldSize()) : 0;
    Vec2 b = LiveStoryPosition(site, storyResidents, world->origin.get(), size);
    Vec3 anchor = world->anchor ? world->anchor->LogicalPosition() : Vec3{0};
    Vec2 a{anchor.x, anchor.z};
    Vec2 d = size > 0 ? WorldCoordUtils::WrapDelta(a, b, size) : a - b;
    return std::max(0.0f, glm::length(d) - site.radius);
}

// True when the vehicle is alive and within reach of a site with this id. A mismatch or a site out
// of reach moves on to the next one, so if several sites share an id one in reach is enough. The
// UFO can no longer be inspected once it is repaired.
bool TheGame::CanInspectStorySite(const std::string& siteId) {
    if (!StoryAlive()) return false;
    for (StorySite& site : storySites) {
        if (site.id != siteId) continue;
        if (site.kind == StorySite::UfoKind && ufoRepaired) continue;
        if (StoryDistance(site) <= StoryReach) return true;
    }
    return false;
}

// Tests the kind as well as the id, so a detail that happens to carry a character's name does not
// count. It tells about distance only; whether the character can talk at the moment is
// StoryCharacterAvailable's question.
bool TheGame::NearStoryCharacter(const std::string& characterId) {
    if (!StoryAlive()) return false;
    for (StorySite& site : storySites)
        if (site.kind == StorySite::CharacterKind && site.id == characterId && StoryDistance(site) <= StoryReach)
            return true;
    return false;
}

// False for an unknown id, for a resident who is gone, and while the resident itself says it
// cannot converse.
bool TheGame::StoryCharacterAvailable(const std::string& characterId) const {
    const Ref<ColonistView>* resident = storyResidents.Find(characterId);
    return resident && *resident && (*resident)->CanConverse();
}

SceneObject* TheGame::StoryCharacterObject(const std::string& characterId) const {
    const Ref<ColonistView>* resident = storyResidents.Find(characterId);
    return resident && *resident ? &(*resident)->Object() : nullptr;
}

void TheGame::SetStoryCharacterMarker(const std::string& characterId, StoryCharacterMarkerState state) {
    const Ref<StoryCharacterMarker>* marker = storyMarkers.Find(characterId);
    // Covers an unknown character, one whose template had no marker, and a marker already
    // destroyed.
    if (!marker || !*marker) return;
    (*marker)->SetState(state, !StoryCharacterAvailable(characterId));
}

// Marks the site on the map, or clears the mark when given null. The position is read once, at the
// time of the call, so for a walking character the caller must call again to keep the mark on
// them.
void TheGame::SetStoryMapTarget(StorySite* site) {
    if (!world->worldMapService) return;
    if (!site) {
        world->worldMapService->SetStoryTarget(std::nullopt);
        return;
    }
    float size = world->Config() ? static_cast<float>(world->Config()->WorldSize()) : 0;
    world->worldMapService->SetStoryTarget(LiveStoryPosition(*site, storyResidents, world->origin.get(), size));
}

bool TheGame::StoryAlive() const { return world->heroHealth && !world->heroHealth->IsDead(); }

// True once the UFO is repaired and no departure effect under this object is still active. When
// there is no such effect at all, the repaired flag alone decides.
bool TheGame::StoryShipDeparted() const {
    if (!ufoRepaired) return false;
    for (AlienShipDepartureFx* fx : Object().GetComponentsInChildren<AlienShipDepartureFx>())
        if (fx->Object().ActiveInHierarchy()) return false;
    return true;
}

// Without a configuration it reads the default from a fresh WorldConfig, so the number is written
// down in one place and cannot drift apart from this one.
int TheGame::StoryDrillRequirement() const {
    return world->Config() ? world->Config()->innerWallPassageRequiredDrillTier
                           : WorldConfig{}.innerWallPassageRequiredDrillTier;
}

// Taken from the UFO standing in the world if there is one; 6 is the answer while none is active.
int TheGame::StorySawRequirement() const {
    CrashedUfoInteractable* ufo = world->crashedUfoService ? world->crashedUfoService->Active() : nullptr;
    return ufo ? ufo->requiredSawTier : 6;
}

int TheGame::StoryModuleTier(const std::string& lineId) const { return loadout ? loadout->CurrentTier(lineId) : 0; }

// Goes through the fixed catalog of passages and not the generated walls, so it needs the passage
// service alone. One opened inner passage is enough.
bool TheGame::StoryHasInnerPassage() const {
    if (!world->wallPassageProgression) return false;
    for (const WallPassageDefinition& passage : WallPassageCatalog::All)
        if (passage.ring == WallRing::Inner && world->wallPassageProgression->IsOpened(passage.id)) return true;
    return false;
}

bool TheGame::StoryBossDefeated(const std::string& bossId) const {
    return world->bossProgression && world->bossProgression->IsDefeated(bossId);
}

// The materials the story asks for are the cost of the thresher's second tier, read from the
// registry so that they follow the balance. Without the registry, the line or that tier the list
// is empty.
ResourceCosts TheGame::StoryMaterials() const {
    const ModuleLine* line = world->moduleRegistry ? world->moduleRegistry->Find("thresher") : nullptr;
    const ModuleDefinition* tier = line ? line->TierDefinition(2) : nullptr;
    return tier ? tier->upgradeCost : ResourceCosts{};
}

// Tells whether the player has improved anything since the start. A chassis above tier 1 is
// enough; otherwise a module must be above the tier it starts with.
bool TheGame::StoryHasUpgrade() const {
    if (!loadout) return false;
    if (loadout->ChassisTier() > 1) return true;
    if (!world->moduleRegistry || !world->moduleRegistry->lines) return false;
    for (const ModuleLine& line : *world->moduleRegistry->lines) {
        // Lines the vehicle starts with are at tier 1 already and count from tier 2, while any
        // other line counts from tier 1, when it is first acquired.
        int floor = DravikLoadout::IsDefaultStartingLine(line.lineId) ? 1 : 0;
        if (loadout->CurrentTier(line.lineId) > floor) return true;
    }
    return false;
}
