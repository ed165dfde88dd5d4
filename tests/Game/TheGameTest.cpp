/*
 * Runs the whole session root over the baked assets and checks how it starts, fails, saves,
 * restores and ends. The fixture owns the services the root gets as raw pointers, and its
 * callbacks count or log, so a test compares counters, the sink's log and the game's own state.
 * Documents to leave out and errors to expect are set before the start, because they matter inside
 * it. Modules are installed over the following frames, so a test that needs them in place runs
 * frames first. A second session follows once the first object is destroyed and a frame has run.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Engine/Assets/AssetPaths.h"
#include "Engine/Assets/AssetStore.h"
#include "Engine/Assets/Settings.h"
#include "Engine/Assets/TemplateFields.h"
#include "Engine/Core/Clock.h"
#include "Engine/Scene/Scene.h"
#include "Engine/Scene/SceneObject.h"
#include "Engine/Storage/Storage.h"
#include "Game/Chunks/WorldSaveService.h"
#include "Game/Common/HeroHealth.h"
#include "Game/Dravik/DravikController.h"
#include "Game/Dravik/ZoneHarvestModule.h"
#include "Game/Progression/KillBonusStatCatalog.h"
#include "Game/Progression/ProgressionServices.h"
#include "Game/TheGame.h"
#include "Game/UI/BaseSetupWindow.h"
#include "Game/UI/DravikSetupWindow.h"
#include "Game/UI/WorldMapWindow.h"
#include "Game/WorldGen/WorldConfig.h"
#include "Game/WorldGen/WorldPositionAnchor.h"
#include "Game/WorldGen/ZoneWallField.h"
#include "GameCore/BalanceResources.h"
#include "GameCore/GameInventory.h"
#include "GameCore/GameplayPause.h"
#include "GameCore/QuestWorldSnapshot.h"
#include "GameCore/ResourceCatalog.h"
#include "GameCore/UiTemplateConfig.h"
#include "LogGuard.h"
#include "TempFolder.h"
#include "UI/BaseSetupWindowProbe.h"
#include "Vantle/Engine/AddressedAssetProvider.h"
#include "Vantle/Engine/ViewsPool.h"

namespace {

// Reads the shipped documents, but answers none for the ones a test removes.
class ShippedDocuments : public IBalanceResources {
public:
    explicit ShippedDocuments(std::filesystem::path folder) : folder(std::move(folder)) {}
    std::optional<std::string> LoadText(const std::string& path) override {
        // ADD_FAILURE marks the test as failed without stopping it, so a late reader still gets an
        // answer, the same one as for a missing document.
        if (freed) {
            ADD_FAILURE() << "read after the session let go of its documents: " << path;
            return std::nullopt;
        }
        // The slash makes the match cover the whole last part of the path: "WorldConfig" removes
        // "Balance/Dravik/WorldConfig" but would leave a "Balance/Dravik/OldWorldConfig" alone.
        // Names are given without an extension, as the paths arrive here.
        for (const std::string& gone : removed)
            if (path.ends_with("/" + gone)) return std::nullopt;
        return folder.LoadText(path);
    }
    void Unload(const std::string& path) override { folder.Unload(path); }

    // The enemy catalog stays out: these tests are about the session, and guards would need their own templates.
    std::vector<std::string> removed{"EnemyRegistry"};
    bool freed = false;  // stands for documents that are gone

private:
    FolderBalanceResources folder;
};

// Keeps the calls the tests look for as text, in order of arrival. The empty overrides leave no
// trace, so calls.back() is the last recorded call, not necessarily the last one made.
struct Sink : IGameProgressSink {
    std::vector<std::string> calls;
    void OnResourceCollected(GameResourceType, int) override {}
    void OnEnemyKilled(const std::string&, const std::string&, const std::string&) override {}
    void OnDravikRespawned() override { calls.push_back("respawned"); }
    // An empty line id leaves two spaces in a row, "upgraded  2", which is how the chassis shows
    // up in the log.
    void OnModuleUpgraded(const std::string& lineId, int tier) override {
        calls.push_back("upgraded " + lineId + " " + std::to_string(tier));
    }
    void OnModulePurchased(const std::string&, int) override {}
    void OnLoadoutChanged() override {}
    void OnWallPassageOpened(int id) override { calls.push_back("passage " + std::to_string(id)); }
    void OnBossDefeated(const std::string&) override {}
    void OnConstructionSiteCompleted(const std::string&) override {}
    // The cast drops any fraction, so 330.4 would be logged as "maxHp 330"; tests that care about
    // the exact value read HeroHealth instead.
    void OnMaxHpChanged(float maxHp) override { calls.push_back("maxHp " + std::to_string(static_cast<int>(maxHp))); }
    void Reconcile(const QuestWorldSnapshot&) override { calls.push_back("reconcile"); }
};

// The session root over the baked assets, started as the shell starts it.
class Session : public testing::Test {
protected:
    void SetUp() override {
        // The asset root is shared by the whole process, so the old one is kept here and put back
        // in TearDown.
        previousRoot = AssetPaths::Root();
        AssetPaths::SetRoot(DRAVIK_BAKED_ASSETS);
        Scene::Reset();
        AssetStore::Install();
        // A fixed start time keeps the results independent of the machine's clock; TearDown
        // returns to the real one.
        Clock::UseVirtual(638'000'000'000'000'000);
        auto registry = Settings::Load<UiTemplateConfig>("Game/UiTemplateConfig");
        // A fatal failure in SetUp makes the test framework skip the test body, yet TearDown still
        // runs and restores the shared state.
        ASSERT_TRUE(registry);
        uiTemplates = *registry;
        saves = std::make_unique<WorldSaveService>(WorldSaveSettings{"player", false, folder.path, "1.0.0", nullptr});
    }
    void TearDown() override {
        // The scene goes before the pool, because the session's objects were handed a raw pointer
        // to it in Start.
        Scene::Reset();
        pool.reset();
        AssetStore::Reset();
        Clock::UseReal();
        AssetPaths::SetRoot(previousRoot);
    }

    // Builds a session as a new scene object and returns it even when its start failed, so callers
    // check IsFullyInitialized first. A second call in one test shares the pool, the inventory,
    // the sink's log and the counters with the first; the counts therefore add up across sessions.
    TheGame& Start(std::optional<PlayerProgressSaveData> progress = std::nullopt) {
        if (!pool) pool = std::make_unique<ViewsPool>(&provider);
        SceneObject* root = SceneObject::Create("TheGame");
        auto& game = root->AddComponent<TheGame>();
        TheGameSetup setup;
        setup.assetProvider = &provider;
        setup.balanceResources = &documents;
        setup.uiTemplateConfig = &uiTemplates;
        setup.viewsPool = pool.get();
        setup.gameConfig = GameConfig{};
        setup.worldSaveService = saves.get();
        setup.loadedProgress = std::move(progress);
        setup.resourcesInventory = &inventory;
        setup.progressSink = &sink;
        // Requests are counted and nothing is written, so tests of the saved content call
        // BuildProgressSnapshot themselves.
        setup.onRequestSave = [this](SaveTrigger) { ++saveRequests; };
        setup.onDravikSpawned = [this] { ++spawns; };
        setup.onDravikDied = [this] { ++deaths; };
        game.Init(std::move(setup));
        return game;
    }
    // Frames with the framework's tick pass, as the application object runs it.
    static void Frames(int count) {
        // One step is a thirtieth of a second, so 30 frames stand for one second of game time. The
        // tick pass is a separate call and has to follow each scene frame, or behaviours that work
        // in their tick would stand still.
        for (int i = 0; i < count; ++i) {
            Scene::RunFrame(1.0f / 30);
            VantleBehaviour::CallTick();
        }
    }

    std::filesystem::path previousRoot;
    // Members are destroyed in reverse order of declaration: the save service goes before the
    // folder it was given, and the pool before the provider it points to.
    TempFolder folder;
    ShippedDocuments documents{std::filesystem::path(DRAVIK_BAKED_ASSETS)};
    AddressedAssetProvider provider;
    std::unique_ptr<ViewsPool> pool;
    std::unique_ptr<WorldSaveService> saves;
    UiTemplateConfig uiTemplates;
    GameInventory inventory;
    Sink sink;
    int saveRequests = 0;
    int spawns = 0;
    int deaths = 0;
};

}  // namespace

TEST_F(Session, ANewGameStartsAtTheCentreAtLevelFiveWithFourModulesOnTheirAnchors) {
    TheGame& game = Start();
    ASSERT_TRUE(game.IsFullyInitialized());
    EXPECT_EQ(TheGame::instance(), &game);
    EXPECT_EQ(spawns, 1);
    TheGameState state = game.State();
    EXPECT_EQ(state.position, game.GetDefaultSpawnPosition());
    ASSERT_TRUE(game.GameUI());  // the HUD is up
    // Five fits the tiers checked below: four lines and the chassis, each counting one.
    EXPECT_EQ(state.level, 5);
    EXPECT_EQ(state.hp, state.maxHp);
    EXPECT_EQ(state.tiers.Size(), 5u);  // four lines and the chassis
    EXPECT_EQ(*state.tiers.Find("chassis"), 1);

    // The loadout already owns its lines after the start, but their module objects are looked up
    // only after these frames.
    Frames(3);  // the modules arrive
    auto threshers = game.Loadout()->ModulesOf<ThresherModule>();
    ASSERT_EQ(threshers.size(), 1u);
    EXPECT_EQ(game.Loadout()->InstalledModuleTransforms().size(), 4u);
    Vec3 local = threshers[0]->Object().LocalPosition();
    EXPECT_GT(local.z, 0);
    EXPECT_LE(local.y, 2);
    // At least one call is asked for, not an exact number, so further reconciling during the
    // frames does not break the test.
    EXPECT_GE(std::count(sink.calls.begin(), sink.calls.end(), "reconcile"), 1);

    auto snapshot = game.BuildProgressSnapshot();
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(snapshot->chassisTier, 1);
    EXPECT_FLOAT_EQ(snapshot->currentPopulation, 10);
    EXPECT_FALSE(snapshot->ufoRepaired);
}

TEST_F(Session, AMissingModuleCatalogIsAFailedStartThatNeverSaves) {
    documents.removed.push_back("ModuleRegistry");
    // Expected errors are declared ahead of Start because they are logged while it runs. A missing
    // catalog shows up several times: once for the document, once for each starting line that
    // finds no tier, and once in the final check.
    ExpectLoggedError("ModuleRegistry.json not found in Resources.");
    for (const char* line : {"engine", "thresher", "generator", "radar"})
        ExpectLoggedError(std::string("no tier 1 for '") + line + "'");
    ExpectLoggedError("sanity check failed - no ModuleRegistry");
    TheGame& game = Start();
    EXPECT_FALSE(game.IsFullyInitialized());
    EXPECT_EQ(spawns, 0);
    // Without a snapshot the caller has nothing to write, so a failed start cannot replace the
    // player's earlier progress with an empty one.
    EXPECT_FALSE(game.BuildProgressSnapshot());
}

TEST_F(Session, AMissingWorldSettingsDocumentStopsTheBuildAtOnce) {
    documents.removed.push_back("WorldConfig");
    ExpectLoggedError("Game: Balance/Dravik/WorldConfig.json not found in Resources.");
    TheGame& game = Start();
    EXPECT_FALSE(game.IsFullyInitialized());
    // The stop comes before the vehicle exists, so code that runs after a failed start has to
    // expect a null Dravik.
    EXPECT_FALSE(game.Dravik());
    EXPECT_FALSE(game.Initialize());  // a second call builds nothing
}

TEST_F(Session, AThrownStartIsReportedInTheEngineLog) {
    documents.removed.push_back("FixedWorldBalance");
    // The exception does not leave Init: Start returns normally and the log carries a fixed first
    // line, with the exception's own text after the line break.
    ExpectLoggedError(
        "TheGame.Init: Initialize() threw before completing - world load failed.\nFixedWorldBalance is required");
    TheGame& game = Start();
    EXPECT_FALSE(game.IsFullyInitialized());
    EXPECT_EQ(spawns, 0);
}

TEST_F(Session, TheKillBonusCatalogNeverReadsTheDocumentsOfAnEndedSession) {
    // A start that fails after the catalog was pointed at the session's documents, before anything read it.
    documents.removed.push_back("FixedWorldBalance");
    // A part of the message is enough here; the test above matches the same failure by its full
    // text.
    ExpectLoggedError("FixedWorldBalance is required");
    TheGame& game = Start();
    ASSERT_FALSE(game.IsFullyInitialized());
    SceneObject::Destroy(&game.Object());
    // Destroy takes effect with the next frame, so the session is really gone before its documents
    // are declared freed.
    Frames(1);
    // From here on LoadText reports a failure, so the two questions below pass only when the
    // catalog answers them without going back to the session's documents.
    documents.freed = true;
    EXPECT_TRUE(KillBonusStatCatalog::IsAttackStat(KillBonusStat::LaserTurret));  // read before the end
    EXPECT_FALSE(KillBonusStatCatalog::IsAttackStat(KillBonusStat::MaxHp));
}

TEST_F(Session, ASavedPositionAndLoadoutComeBack) {
    PlayerProgressSaveData saved;
    // This first session serves to learn the spawn point, so that the saved position can be placed
    // off it and not be mistaken for the default.
    TheGame& first = Start();
    Vec2 centre = first.GetDefaultSpawnPosition();
    SceneObject::Destroy(&first.Object());
    Frames(1);
    EXPECT_FALSE(TheGame::instance());

    saved.logicalX = centre.x + 12;
    // A Vec2 position holds the ground plane, so its y is the world's z.
    saved.logicalZ = centre.y - 7;
    // The tiers are optional in the save and start out absent; the map has to exist before Set can
    // be called through the arrow.
    saved.moduleTiers = OrderedMap<std::string, int32_t>{};
    saved.moduleTiers->Set("engine", 2);
    saved.moduleTiers->Set("thresher", 3);
    saved.moduleTiers->Set("drill", 1);
    saved.chassisTier = 2;
    // Hit points are saved as a share of the maximum, so 0.5 must come back as half of whatever
    // maximum the restored session has.
    saved.currentHpFraction = 0.5f;
    saved.currentPopulation = 14;
    TheGame& game = Start(saved);
    ASSERT_TRUE(game.IsFullyInitialized());
    TheGameState state = game.State();
    EXPECT_NEAR(state.position.x, centre.x + 12, 0.01f);
    EXPECT_NEAR(state.position.y, centre.y - 7, 0.01f);
    EXPECT_EQ(*state.tiers.Find("thresher"), 3);
    EXPECT_EQ(*state.tiers.Find("drill"), 1);
    EXPECT_EQ(*state.tiers.Find("chassis"), 2);
    EXPECT_FLOAT_EQ(state.hp, state.maxHp / 2);
    EXPECT_FLOAT_EQ(game.BuildProgressSnapshot()->currentPopulation, 14);
}

TEST_F(Session, DeathSwitchesTheModulesOffAndRespawnsWithATenthOfTheHitPointsAtABase) {
    TheGame& game = Start();
    ASSERT_TRUE(game.IsFullyInitialized());
    Frames(3);
    auto* anchor = game.Dravik()->GetComponent<WorldPositionAnchor>();
    // The offset of 40 and 30 puts the vehicle 50 units from where it stood, far enough to tell a
    // respawn at a base from one on the spot.
    Vec3 away = anchor->LogicalPosition() + Vec3{40, 0, 30};
    anchor->SetLogicalPosition(away);
    Frames(2);
    ThresherModule* thresher = game.Loadout()->ModulesOf<ThresherModule>().at(0);

    HeroHealth* health = game.Dravik()->GetComponent<HeroHealth>();
    health->TakeDamage(1e6f);
    // Death is reported and the modules are switched off inside TakeDamage; no frame runs before
    // these two checks.
    EXPECT_EQ(deaths, 1);
    EXPECT_FALSE(thresher->Enabled());
    // 80 frames at a thirtieth of a second are about 2.67 seconds, just short of the respawn.
    Frames(80);  // still lying dead within the three seconds
    EXPECT_TRUE(health->IsDead());
    EXPECT_EQ(anchor->LogicalPosition(), away);

    // That makes 110 frames or about 3.67 seconds since death, so up to 0.67 seconds of healing.
    // At 12% a second this is about 8% of the maximum, which stays under the upper bound of 12%
    // checked below.
    Frames(30);
    EXPECT_FALSE(health->IsDead());
    // Back with a tenth, and the base's heal zone has been at work for the frames since (12% a second).
    float tenth = health->MaxHp() * 0.1f;
    EXPECT_GE(health->CurrentHp(), tenth);
    EXPECT_LE(health->CurrentHp(), tenth + health->MaxHp() * 0.12f);
    EXPECT_TRUE(thresher->Enabled());
    Vec3 back = anchor->LogicalPosition();
    // The expected point is asked for with the place of death, as the choice of spawn point can
    // depend on it.
    Vec2 expected = game.GetDefaultSpawnPosition({away.x, away.z});
    EXPECT_NEAR(back.x, expected.x, 0.01f);
    EXPECT_NEAR(back.z, expected.y, 0.01f);
    // Another second passes to show that the respawn is reported once and not again on later
    // frames. The two spawns are the start and this respawn.
    Frames(30);
    EXPECT_EQ(std::count(sink.calls.begin(), sink.calls.end(), "respawned"), 1);
    EXPECT_EQ(spawns, 2);
}

TEST_F(Session, UpgradeKitsReportTheChassisWithoutALineAndRefuseUnknownLines) {
    TheGame& game = Start();
    ASSERT_TRUE(game.IsFullyInitialized());
    // The question changes nothing: the kit applied below still brings the saw to tier 1, not 2.
    EXPECT_EQ(game.CanApplyModuleUpgradeKit("saw"), UpgradeResult::Ok);  // not owned: tier 1 is there
    EXPECT_EQ(game.CanApplyModuleUpgradeKit("no_such_line"), UpgradeResult::NotFound);
    EXPECT_EQ(game.TryApplyModuleUpgradeKit("saw"), UpgradeResult::Ok);
    EXPECT_EQ(game.TryApplyChassisUpgradeKit(), ChassisUpgradeResult::Ok);
    EXPECT_NE(std::find(sink.calls.begin(), sink.calls.end(), "upgraded saw 1"), sink.calls.end());
    EXPECT_NE(std::find(sink.calls.begin(), sink.calls.end(), "upgraded  2"), sink.calls.end());
    // The level adds up the tiers: four starting lines at 1, the new saw at 1 and the chassis at 2
    // make 7.
    EXPECT_EQ(game.DravikLevel(), 7);
}

TEST_F(Session, AGrantedKillBonusStatNeedsItsModuleInstalledNotMerelyOwned) {
    TheGame& game = Start();
    ASSERT_TRUE(game.IsFullyInitialized());
    ASSERT_TRUE(game.Loadout()->Lines().Contains("thresher"));
    // This state, owned but not installed, exists only until the frames run, so they must not be
    // moved up into the start.
    ASSERT_FALSE(game.Loadout()->IsInstalled("thresher"));  // the modules arrive over the next frames
    auto picks = [&game] {
        std::set<KillBonusStat> seen;
        // The pick is random, hence many draws. With four equally likely stats, for instance,
        // missing one of them in 60 draws has a chance of about 3 in 100 million.
        for (int i = 0; i < 60; ++i) seen.insert(game.PickEligibleKillBonusStat());
        return seen;
    };
    EXPECT_EQ(picks(), std::set<KillBonusStat>{KillBonusStat::MaxHp});  // the only stat without a module
    Frames(3);
    ASSERT_TRUE(game.Loadout()->IsInstalled("thresher"));
    EXPECT_TRUE(picks().contains(KillBonusStat::ThresherPower));
}

TEST_F(Session, KillBonusPercentsAreRoundedByStatAndNeedTheStatsModule) {
    TheGame& game = Start();
    ASSERT_TRUE(game.IsFullyInitialized());
    struct Case {
        KillBonusStat stat;
        float percent;
        bool granted;
        float amount;
    };
    // No frame has run, so the thresher is owned but not yet installed. Its percentage is granted
    // all the same, whereas PickEligibleKillBonusStat in the test above waits for the installed
    // module.
    const Case cases[] = {
        {KillBonusStat::MaxHp, 0.1f, true, 30},             // 300 x 0.1, in steps of 5
        {KillBonusStat::MaxHp, 0.012f, true, 4},            // 3.6 in steps of 1
        {KillBonusStat::ThresherPower, 0.01f, true, 0.2f},  // 0.15 up to the next tenth
        {KillBonusStat::DroneDamage, 0.1f, false, 0},       // no drone pad
        {KillBonusStat::MaxHp, 0, false, 0},
    };
    for (const Case& c : cases) {
        // Starting from -1 shows that a refused case sets the amount to 0 and does not leave the
        // caller's old value in place.
        float amount = -1;
        EXPECT_EQ(game.TryComputeKillBonusAmount(c.stat, c.percent, amount), c.granted) << static_cast<int>(c.stat);
        EXPECT_FLOAT_EQ(amount, c.amount) << static_cast<int>(c.stat);
    }

    int saves = saveRequests;
    game.ApplyKillBonusPercent(KillBonusStat::MaxHp, 0.1f);
    HeroHealth* health = game.Dravik()->GetComponent<HeroHealth>();
    // 300 plus 30: the cases above only computed amounts, or the maximum would already be higher.
    EXPECT_FLOAT_EQ(health->MaxHp(), 330);
    EXPECT_EQ(sink.calls.back(), "maxHp 330");
    game.ApplyKillBonusAmount(KillBonusStat::MaxHp, -10);  // lowers it, and still tells
    EXPECT_FLOAT_EQ(health->MaxHp(), 320);
    EXPECT_EQ(sink.calls.back(), "maxHp 320");
    EXPECT_EQ(saveRequests, saves + 2);
}

TEST_F(Session, ThePremiumBoostRaisesEveryStatWithABaseByItsOwnRoundingWithoutTheKillBonusCallback) {
    TheGame& game = Start();
    ASSERT_TRUE(game.IsFullyInitialized());
    // Earlier calls from the start are already in the log, so its length is the baseline for
    // showing that the boost adds none.
    size_t reports = sink.calls.size();
    game.ApplyPremiumParametersBoost(0.1f);
    EXPECT_FLOAT_EQ(game.Dravik()->GetComponent<HeroHealth>()->MaxHp(), 330);  // 30 on 300
    float thresher = 0;
    ASSERT_TRUE(game.TryGetPremiumBoostBase(KillBonusStat::ThresherPower, thresher));
    // Read after the boost and still 15, so the base does not include the boost itself and a later
    // one would not build on the earlier.
    EXPECT_FLOAT_EQ(thresher, 15);
    float drill = 0;
    EXPECT_FALSE(game.TryGetPremiumBoostBase(KillBonusStat::DrillPower, drill));  // not owned
    EXPECT_EQ(sink.calls.size(), reports);
    // One request covers the boost of every stat together; a boost of 0 below asks for none.
    EXPECT_EQ(saveRequests, 1);
    game.ApplyPremiumParametersBoost(0);
    EXPECT_EQ(saveRequests, 1);
}

TEST_F(Session, TheDeveloperLevelSetsOneTierForEveryLineAndTheWorldTierFollows) {
    TheGame& game = Start();
    ASSERT_TRUE(game.IsFullyInitialized());
    EXPECT_EQ(game.WorldTier(), 1);
    game.DebugSetDravikLevel(250);
    EXPECT_EQ(game.MaxModuleTier(), 10);
    EXPECT_EQ(game.WorldTier(), 10);  // the world tier follows the level within the session
    // The setting also goes down again, from tier 10 to 1, and is not limited to raising what is
    // there.
    game.DebugSetDravikLevel(7);
    EXPECT_EQ(game.MaxModuleTier(), 1);
}

TEST_F(Session, OnlyAnInnerPassageOpensTheSecondRegionAndEveryOpeningIsReportedAndSaved) {
    TheGame& game = Start();
    ASSERT_TRUE(game.IsFullyInitialized());
    ASSERT_TRUE(game.Config()->fixedLayout);
    // Built from the session's own configuration, so the passage ids found here are the ones the
    // session knows.
    ZoneWallField walls(*game.Config());
    std::optional<int> inner, outer;
    for (const WallPassageInfo& passage : walls.Passages()) {
        if (passage.ring == WallRing::Inner && !inner) inner = passage.id;
        if (passage.ring == WallRing::Outer && !outer) outer = passage.id;
    }
    ASSERT_TRUE(inner && outer);
    auto* passages = game.Dravik()->GetComponent<WallPassageProgressionService>();
    // The outer passage has to come first: once an inner one has set the flag, nothing would show
    // that an outer one leaves it alone.
    passages->RegisterOpened(*outer);
    EXPECT_FALSE(game.Config()->secondRegionOpened);
    EXPECT_EQ(sink.calls.back(), "passage " + std::to_string(*outer));
    EXPECT_EQ(saveRequests, 1);
    passages->RegisterOpened(*inner);
    EXPECT_TRUE(game.Config()->secondRegionOpened);
    EXPECT_EQ(saveRequests, 2);
    EXPECT_GE(game.EconomicStage(), 3);  // an outer passage reaches stage 3 or 4
}

TEST_F(Session, TheSetupWindowsOpenOnTheSessionsServicesAndTheirPurchasesAskForASave) {
    TheGame& game = Start();
    ASSERT_TRUE(game.IsFullyInitialized());
    Frames(3);
    game.OpenBaseSetupWindow();
    SceneObject* bases = Scene::Find("BaseSetupWindow");
    ASSERT_TRUE(bases);
    auto* baseWindow = bases->GetComponent<BaseSetupWindow>();
    EXPECT_EQ(BaseSetupWindowProbe::SelectedSiteId(*baseWindow),
              "MainOutpost");  // the active base nearest to the vehicle
    // The base window leaves the game running, while the vehicle window below pauses it until it
    // is disposed.
    EXPECT_FALSE(GameplayPause::IsPaused());
    baseWindow->Dispose();

    game.OpenDravikSetupWindow();
    SceneObject* vehicle = Scene::Find("DravikSetupWindow");
    ASSERT_TRUE(vehicle);
    auto* vehicleWindow = vehicle->GetComponent<DravikSetupWindow>();
    EXPECT_TRUE(GameplayPause::IsPaused());
    // The iron goes in before the click, because the purchase is paid from the inventory the
    // session shares with the fixture.
    inventory.Add("Iron", 160);
    int before = saveRequests;
    // The click on the card only selects the thresher; the purchase is the separate call after it.
    vehicle->Find("Panel/Content/ModuleScroll/Modules/thresher")->GetComponent<ModuleButton>()->RaiseClicked();
    vehicleWindow->OnInstallOrUpgradeClicked();
    EXPECT_EQ(game.Loadout()->CurrentTier("thresher"), 2);
    EXPECT_EQ(saveRequests, before + 1);
    vehicleWindow->Dispose();
    // Disposing lifts the pause at once, before the next frame removes the window.
    EXPECT_FALSE(GameplayPause::IsPaused());
    Frames(1);

    game.OpenWorldMapWindow();
    SceneObject* map = Scene::Find("WorldMapWindow");
    ASSERT_TRUE(map);
    map->GetComponent<WorldMapWindow>()->Dispose();
    Frames(1);
}

TEST_F(Session, AThemeSettingsAssetRenamesAndReplacesWhatItNamesAndItsAbsenceRestoresTheBuiltInPaths) {
    // A copy of the shipped assets (the session plays no sound) with a theme added to the built-in resources.
    TempFolder themed;
    namespace fs = std::filesystem;
    for (const fs::directory_entry& entry : fs::directory_iterator(DRAVIK_BAKED_ASSETS))
        if (entry.path().filename() != "Audio")
            fs::copy(entry.path(), themed.path / entry.path().filename(), fs::copy_options::recursive);
    // The theme names entries by number; the checks below expect type 2 to be Gold and stat 0 to
    // be MaxHp.
    nlohmann::ordered_json theme = {
        {"resources", {{{"type", 2}, {"pointTemplatePathOverride", "Game/Prefabs/Themed/Gold.prefab"}}}},
        {"killBonusStats", {{{"stat", 0}, {"iconTemplatePathOverride", "Game/Themed/Heart.prefab"}}}}};
    ASSERT_TRUE(Storage::WriteText(themed.path / "Resources" / "ThemeCatalog.json", theme.dump()).Ok());
    AssetPaths::SetRoot(themed.path);
    // Taken before the themed session starts, so it is the path to which a resource without an
    // entry must still lead.
    std::string builtIn = ResourceCatalog::PointTemplatePath(GameResourceType::Iron, 0);

    ASSERT_TRUE(Start().IsFullyInitialized());
    EXPECT_EQ(ResourceCatalog::PointTemplatePath(GameResourceType::Gold, 0), "Game/Prefabs/Themed/Gold.prefab");
    EXPECT_EQ(ResourceCatalog::PointTemplatePath(GameResourceType::Iron, 0), builtIn);  // no entry: built in
    EXPECT_EQ(KillBonusStatCatalog::IconTemplatePath(KillBonusStat::MaxHp), "Game/Themed/Heart.prefab");

    // The next session without the asset does not keep the last one's theme.
    SceneObject::Destroy(&TheGame::instance()->Object());
    Frames(1);
    // The root must be back before the next start, which looks for the theme there. It also keeps
    // the root from pointing into the temporary folder after that folder is gone.
    AssetPaths::SetRoot(DRAVIK_BAKED_ASSETS);
    ASSERT_TRUE(Start().IsFullyInitialized());
    EXPECT_EQ(ResourceCatalog::PointTemplatePath(GameResourceType::Gold, 0),
              "Game/Prefabs/ResourceEntities/DepositGold.prefab");
    EXPECT_NE(KillBonusStatCatalog::IconTemplatePath(KillBonusStat::MaxHp), "Game/Themed/Heart.prefab");
}
