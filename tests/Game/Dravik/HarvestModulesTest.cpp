/*
 * Runs harvest modules on a vehicle against stub points, enemies and sounds, then against a real
 * wall passage and a real wreck. A test binds a tier record to a module, installs it with a
 * context of services, fills the lists behind the world query and steps frames. The module finds
 * its targets through that query and calls back into the stubs, whose counters and logs the test
 * reads. Expected amounts rest on 30 frames making one second. Modules share a static count of
 * crushing-sound users, so whatever one leaves behind can be seen after it is gone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "../Chunks/WallPassageObstacleViewProbe.h"
#include "Engine/Assets/AssetFixture.h"
#include "Engine/Render/SceneRendering.h"
#include "Engine/Scene/SceneFixture.h"
#include "Engine/Scene/SceneObject.h"
#include "Game/Chunks/ChunkView.h"
#include "Game/Chunks/WallPassageObstacleView.h"
#include "Game/Common/EnemyRegistry.h"
#include "Game/Dravik/DravikController.h"
#include "Game/Dravik/DravikLoadout.h"
#include "Game/Dravik/ZoneHarvestModule.h"
#include "Game/Enemies/CrashedUfo.h"
#include "Game/Enemies/EnemyView.h"
#include "Game/Progression/ProgressionServices.h"
#include "Game/Resources/ResourcePointView.h"
#include "Game/WorldGen/WorldOrigin.h"
#include "Game/WorldGen/ZoneCatalog.h"
#include "GameCore/DialogueMode.h"
#include "GameCore/GameSounds.h"
#include "GameCore/WorldEntityQuery.h"

// The tests' view of a zone harvester: how many share the crushing sound.
struct ZoneHarvestModuleProbe {
    static int CrushingSoundUsers() { return ZoneHarvestModule::crushingSoundUsers; }
};

// The tests' view of a wreck: how far its repair is.
struct CrashedUfoInteractableProbe {
    static float CurrentProgress(const CrashedUfoInteractable& o) { return o.currentProgress; }
};

// The tests' view of a saw: the wreck repair it holds.
struct SawModuleProbe {
    static float UfoProgress(const SawModule& o) { return o.ufoProgress; }
};

namespace {

// A point that keeps its own progress, as a chunk would.
struct Point : Component, IResourcePoint {
    GameResourceType type = GameResourceType::Iron;
    ResourceSize size = ResourceSize::Size1;
    float progress = 0;
    int workers = 0;
    int completions = 0;
    // Must point at the list that holds this point before CompleteHarvest runs, which dereferences
    // it; AddPoint sets it.
    std::vector<IResourcePoint*>* world = nullptr;

    SceneObject& Transform() const override { return Object(); }
    GameResourceType ResourceType() const override { return type; }
    ResourceSize Size() const override { return size; }
    float Radius() const override { return 0.5f; }
    void BeginHarvesting() override { ++workers; }
    // CompleteHarvest already zeroes the count, so a module that lets go afterwards would push it
    // to -1 without the clamp.
    void EndHarvesting() override { workers = std::max(0, workers - 1); }
    void SetProgress(float) override {}
    // Returns the new total, capped at 1, so the caller learns from the result that the point is
    // full: 0.9 plus 0.3 gives 1.
    float AddProgress(float delta) override { return progress = std::min(1.0f, progress + delta); }
    // Leaves the world once, as a completed point does; its highlight goes with it.
    void CompleteHarvest() override {
        // std::erase returns how many entries it removed. A second call finds none, so completions
        // stays at 1 even if two modules finish the point in the same frame.
        if (std::erase(*world, this)) ++completions;
        workers = 0;
    }
};

struct Enemy : Component, IEnemy {
    EnemyDefinition definition;
    float hp = 1000;
    bool peaceful = false;
    int marks = 0;
    std::function<void()> onHit;  // what a hit sets off, as a boss kill and its reward do

    SceneObject& Transform() const override { return Object(); }
    bool IsDead() const override { return hp <= 0; }
    bool IsAttacking() const override { return false; }
    bool IsPeacefulWithPlayer() const override { return peaceful; }
    const EnemyDefinition* Definition() const override { return &definition; }
    void TakeDamage(float amount) override {
        // Health drops before the callback runs, so whatever onHit sets off already sees IsDead
        // return true after a killing hit.
        hp -= amount;
        if (onHit) onHit();
    }
    // Unlike a point's workers, this count is not clamped: an end without a begin shows as a
    // negative number.
    void BeginZoneHarvestHit() override { ++marks; }
    void EndZoneHarvestHit() override { --marks; }
};

struct World : IWorldEntityQuery {
    std::vector<IResourcePoint*> points;
    std::vector<LooseResourceView*> pieces;
    std::vector<IEnemy*> enemies;
    std::vector<WallPassageObstacleView*> passages;
    const std::vector<WallPassageObstacleView*>* passagesOf = nullptr;  // a chunk's own list, when set
    const std::vector<IResourcePoint*>& GetAllResourcePointViews() override { return points; }
    const std::vector<LooseResourceView*>& GetAllLooseResourceViews() override { return pieces; }
    const std::vector<IEnemy*>& GetActiveEnemies() override { return enemies; }
    const std::vector<WallPassageObstacleView*>& GetAllWallPassageViews() override {
        // With passagesOf set, the caller gets the chunk's own vector rather than a copy, so a
        // passage opened in the middle of a module's update changes the very list the module was
        // handed.
        return passagesOf ? *passagesOf : passages;
    }
};

// Logs each call in order as one string, such as "start Crushing", and drops the position or
// object, so a test can compare the whole sequence at once.
struct Sounds : IGameSounds {
    std::vector<std::string> calls;
    void PlayWorldSound(const std::string& id, Vec3) override { calls.push_back("play " + id); }
    void StartLoopingWorldSound(const std::string& id, SceneObject*) override { calls.push_back("start " + id); }
    void StopLoopingWorldSound(const std::string& id) override { calls.push_back("stop " + id); }
};

// The record is returned non-const so that a test can change its zone or multiplier before binding
// it. All kinds of module here share this one record type.
std::shared_ptr<HarvestModuleDefinition> Tier(float power) {
    auto tier = std::make_shared<HarvestModuleDefinition>();
    tier->power = power;
    tier->zoneWidth = 5;
    tier->zoneDepth = 3;
    tier->extraForwardOffset = 1;
    return tier;
}

// A catalog with the line in this many tiers of the power, and the starting lines that a saved loadout needs.
ModuleRegistry RegistryWith(const std::string& lineId, int tiers, float power) {
    ModuleRegistry registry;
    ModuleLine line;
    line.lineId = lineId;
    // tiers is an optional list and has to be given a value before anything is pushed into it.
    line.tiers.emplace();
    for (int tier = 1; tier <= tiers; ++tier) {
        auto record = Tier(power);
        record->tier = tier;
        record->modulePrefab = "unused";
        line.tiers->push_back(record);
    }
    registry.lines = std::vector<ModuleLine>{line};
    for (const std::string& starting : DravikLoadout::DefaultStartingLineIds) {
        ModuleLine other;
        other.lineId = starting;
        other.tiers = std::vector<std::shared_ptr<const ModuleDefinition>>{Tier(1)};
        registry.lines->push_back(other);
    }
    return registry;
}

// Starts a loadout as if it had been saved with the line at this tier. It receives the registry's
// address, so callers declare the registry first and it is destroyed after the loadout.
std::unique_ptr<DravikLoadout> LoadoutWith(const ModuleRegistry& registry, const std::string& lineId, int tier) {
    OrderedMap<std::string, int> saved;
    saved.Set(lineId, tier);
    return DravikLoadout::LoadFrom(saved, 1, &registry, nullptr);
}

// A vehicle at the origin facing +z with a chassis radius of 1.5, and the world it reads.
class Harvest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        vehicle = SceneObject::Create("Dravik");
        controller = &vehicle->AddComponent<DravikController>();
        controller->SetRadius(1.5f);
        kills = &vehicle->AddComponent<PersistentProgressionService>();
        kills->Init(nullptr);
    }
    void TearDown() override {
        // Dialogue mode is shared state, and the dialogue test acquires it without releasing it.
        // Without this reset the next test would start in dialogue, where enemies are not ground.
        DialogueMode::Reset();
        SceneTest::TearDown();
    }

    // The module sits on a child of the vehicle, so it moves and turns with it. Bind comes before
    // OnInstalled, so the module has its record when it receives the services. No loadout is
    // passed; the tests that depend on a line's tier do their own install.
    template <class M>
    M& Install(float power) {
        auto& module = SceneObject::Create("Module", vehicle)->AddComponent<M>();
        module.Bind(Tier(power));
        module.OnInstalled(
            {.chunkStreaming = &world, .dravikController = controller, .killProgression = kills, .sounds = &sounds});
        return module;
    }
    Point& AddPoint(Vec3 position, GameResourceType type, ResourceSize size = ResourceSize::Size1) {
        auto& point = SceneObject::Create("Point")->AddComponent<Point>();
        point.Object().SetPosition(position);
        point.type = type;
        point.size = size;
        point.world = &world.points;
        // The list holds a plain pointer. A test that destroys the point has to take it out of the
        // list first, or the query would hand out a dead object.
        world.points.push_back(&point);
        return point;
    }
    Enemy& AddEnemy(Vec3 position) {
        auto& enemy = SceneObject::Create("Enemy")->AddComponent<Enemy>();
        enemy.Object().SetPosition(position);
        world.enemies.push_back(&enemy);
        return enemy;
    }

    World world;
    Sounds sounds;
    SceneObject* vehicle = nullptr;
    DravikController* controller = nullptr;
    PersistentProgressionService* kills = nullptr;
};

}  // namespace

TEST_F(Harvest, RatesFollowPowerOverSizeHealthAndEachModuleTakesOnlyItsKinds) {
    struct Case {
        const char* name;
        GameResourceType type;
        ResourceSize size;
        float thresher, drill, saw;  // progress per second at power 15
    };
    // A rate is power divided by the health for that module, kind and size. For size-1 iron that
    // is 60 for the thresher and 15 for the drill, giving 0.25 and 1. Size 3 multiplies both by
    // 5.19, so the drill needs 77.85 and makes about 0.193 per second. A zero means the module
    // does not take that kind.
    const Case cases[] = {
        {"size-1 iron", GameResourceType::Iron, ResourceSize::Size1, 15.0f / 60, 1, 0},
        {"size-3 iron", GameResourceType::Iron, ResourceSize::Size3, 15 / (60 * 5.19f), 15 / 77.85f, 0},
        {"size-2 ruby", GameResourceType::Ruby, ResourceSize::Size2, 15.0f / 225, 0, 15.0f / 21},
        {"water", GameResourceType::Water, ResourceSize::Size1, 15.0f / 60, 1, 15.0f / 7},
        {"food", GameResourceType::Food, ResourceSize::Size1, 15.0f / 60, 0, 0},
        {"volcanite", GameResourceType::Volcanite, ResourceSize::Size10, 15 / (60 * 1362.33f), 15 / (15 * 1362.33f), 0},
    };
    auto& thresher = Install<ThresherModule>(15);
    auto& drill = Install<DrillModule>(15);
    auto& saw = Install<SawModule>(15);
    for (const Case& c : cases) {
        // The rate is asked for directly and no frame runs, so the points piling up at the same
        // spot do not affect each other.
        Point& point = AddPoint({0, 0, 0}, c.type, c.size);
        EXPECT_NEAR(thresher.HarvestProgressPerSecond(point), c.thresher, 1e-5f) << c.name;
        EXPECT_NEAR(drill.HarvestProgressPerSecond(point), c.drill, 1e-5f) << c.name;
        EXPECT_NEAR(saw.HarvestProgressPerSecond(point), c.saw, 1e-5f) << c.name;
    }
}

TEST_F(Harvest, APointOfTheFixedLayoutUsesItsOwnHealthAndTheDrillAndSawWorkItTwiceAsFast) {
    auto& thresher = Install<ThresherModule>(20);
    auto& drill = Install<DrillModule>(20);
    auto& point = SceneObject::Create("Deposit")->AddComponent<ResourcePointView>();
    point.resourceType = GameResourceType::Iron;
    point.size = ResourceSize::Size5;
    // This health replaces the one derived from kind and size, so Size5 has no effect on the rate.
    // The thresher makes 20 / 100 = 0.2 per second and the drill twice that, 0.4.
    point.FixedMaxHealth = 100;
    EXPECT_FLOAT_EQ(drill.HarvestProgressPerSecond(point), 0.4f);
    EXPECT_FLOAT_EQ(thresher.HarvestProgressPerSecond(point), 0.2f);
}

TEST_F(Harvest, KillBonusAndTierMultiplierRaiseTheEffectivePower) {
    auto& drill = Install<DrillModule>(20);
    kills->AddBonus(KillBonusStat::DrillPower, 5);
    kills->AddBonus(KillBonusStat::ThresherPower, 100);  // another module's bonus changes nothing
    EXPECT_FLOAT_EQ(drill.EffectivePower(), 25);
    auto tier = Tier(20);
    tier->statMultiplier = 1.2f;
    // Binding a new record to an installed module takes effect at once and keeps the kill bonus.
    drill.Bind(tier);
    // The multiplier applies to the sum of base and bonus: (20 + 5) * 1.2 = 30. Multiplying the
    // base alone would give 29.
    EXPECT_FLOAT_EQ(drill.EffectivePower(), 30);
}

TEST_F(Harvest, TheZoneLiesAheadOfTheVehicleAndTurnsWithIt) {
    auto& thresher = Install<ThresherModule>(15);
    auto& drill = Install<DrillModule>(15);
    // Radius 1.5, depth 3: the thresher's rectangle spans 1.5 behind to 1.5 ahead; the drill's one unit further.
    EXPECT_NEAR(thresher.CurrentZone().center.z, 0, 1e-5f);
    EXPECT_NEAR(drill.CurrentZone().center.z, 1, 1e-5f);
    auto narrow = Tier(15);
    narrow->zoneWidth = 2.5f;
    narrow->zoneDepth = 3.5f;
    drill.Bind(narrow);  // from 1 behind to 2.5 ahead, 1.25 to each side
    // With its radius of 0.5 this point begins at 2.3, inside the drill's front edge at 2.5 but
    // past the thresher's at 1.5. The one behind ends at -1.7, short of both back edges at -1 and
    // -1.5.
    Point& ahead = AddPoint({0, 0, 2.8f}, GameResourceType::Iron);
    Point& behind = AddPoint({0, 0, -2.2f}, GameResourceType::Iron);
    Point& high = AddPoint({0, 2.5f, 1}, GameResourceType::Iron);
    Frames(3);
    EXPECT_EQ(ahead.workers, 1);  // only the drill reaches it
    EXPECT_EQ(behind.workers, 0);
    EXPECT_EQ(high.workers, 0);  // more than 2 units above

    // The thresher has to go before the next point is added: its zone is 5 wide, so it reaches 2.5
    // to the side and would also work a point that begins at x 2.3.
    thresher.OnRemoved();
    drill.Object().SetLocalEulerAngles({0, 90, 0});  // now facing +x
    Point& right = AddPoint({2.8f, 0, 0}, GameResourceType::Iron);
    Frames(1);
    EXPECT_EQ(ahead.workers, 0);
    EXPECT_EQ(right.workers, 1);
}

TEST_F(Harvest, TwoModulesOnOnePointCompleteItOnceAndBothLetGo) {
    Install<ThresherModule>(30);
    Install<DrillModule>(15);
    Point& point = AddPoint({0, 0, 1}, GameResourceType::Iron);
    Frames(1);
    EXPECT_EQ(point.workers, 2);
    // 0.5 + 1 per second: done within the second.
    Frames(25);
    EXPECT_EQ(point.completions, 1);
    EXPECT_EQ(point.workers, 0);
    EXPECT_FLOAT_EQ(point.progress, 1);
}

TEST_F(Harvest, TheZoneGrindsGroundEnemiesButNotFlyingOnesPeacefulOnesOrDuringDialogue) {
    Install<ThresherModule>(30);
    Enemy& walker = AddEnemy({0, 0, 1});
    Enemy& flyer = AddEnemy({0.5f, 0, 0.5f});
    flyer.definition.isFlying = true;
    Enemy& friendly = AddEnemy({-0.5f, 0, 0.5f});
    friendly.peaceful = true;
    Frames(30);
    // Power 30 takes 30 health in one second, spread over the frames. The mark is made once and
    // held, not added again each frame.
    EXPECT_NEAR(walker.hp, 970, 0.1f);
    EXPECT_EQ(walker.marks, 1);
    EXPECT_EQ(flyer.hp, 1000);
    EXPECT_EQ(friendly.hp, 1000);

    Point& point = AddPoint({0, 0, 1}, GameResourceType::Food);
    DialogueMode::Acquire(this);
    Frames(15);
    // Dialogue stops the damage and also ends the mark already held, though the walker has not
    // left the zone.
    EXPECT_NEAR(walker.hp, 970, 0.1f);
    EXPECT_EQ(walker.marks, 0);
    // Food fills at 30 / 60 = 0.5 per second, so half a second brings it to about 0.25.
    EXPECT_GT(point.progress, 0.2f);  // points still fill
}

TEST_F(Harvest, DisablingOrRemovingTheModuleEndsEveryMarkItMade) {
    // Power 1 is low enough that neither the point nor the enemy is finished during the test, so a
    // mark can end only because the module lets go.
    auto& thresher = Install<ThresherModule>(1);
    Point& point = AddPoint({0, 0, 1}, GameResourceType::Gold);
    Enemy& enemy = AddEnemy({0, 0, -1});
    Frames(2);
    ASSERT_EQ(point.workers, 1);
    ASSERT_EQ(enemy.marks, 1);
    thresher.SetEnabled(false);  // the vehicle died
    // Checked with no frame in between: disabling has to release the marks itself, as a disabled
    // module cannot rely on a later update.
    EXPECT_EQ(point.workers, 0);
    EXPECT_EQ(enemy.marks, 0);
    thresher.SetEnabled(true);
    Frames(2);
    EXPECT_EQ(point.workers, 1);
    thresher.OnRemoved();
    EXPECT_EQ(point.workers, 0);
    EXPECT_EQ(enemy.marks, 0);
}

TEST_F(Harvest, AKillThatReplacesTheModuleInItsOwnUpdateLeavesNoMarkAndNoSoundBehind) {
    auto& thresher = Install<ThresherModule>(30);
    Enemy& boss = AddEnemy({0, 0, 1});
    Enemy& guard = AddEnemy({0.5f, 0, 0.5f});
    // Power 30 deals 1 damage per frame, so the boss dies in the first one, while the module is
    // still going through its enemies.
    boss.hp = 0.5f;
    // The boss rewards this module's line: the loadout removes the module and gives its object back to the pool.
    boss.onHit = [&] {
        thresher.OnRemoved();
        thresher.Object().SetActive(false);
    };
    Frames(1);
    EXPECT_TRUE(boss.IsDead());
    // The guard comes after the boss in the list. If the update went on after the removal, it
    // would mark the guard and start the sound, and nothing would be left to undo either.
    EXPECT_EQ(guard.marks, 0);
    EXPECT_EQ(ZoneHarvestModuleProbe::CrushingSoundUsers(), 0);
    EXPECT_TRUE(sounds.calls.empty());
}

TEST_F(Harvest, APointDestroyedWhileWorkedIsDroppedWithoutACall) {
    Install<ThresherModule>(1);
    Point& point = AddPoint({0, 0, 1}, GameResourceType::Iron);
    Frames(2);
    // The list is emptied before the point is destroyed, so the query no longer offers it. What
    // remains is the module's own record from the last frame, which it has to drop without calling
    // EndHarvesting.
    world.points.clear();
    SceneObject::Destroy(&point.Object());
    Frames(3);  // must not touch the freed point
    SUCCEED();
}

TEST_F(Harvest, TheCrushingSoundPlaysOnceForAnyNumberOfModulesAndStopsWithTheLast) {
    auto& thresher = Install<ThresherModule>(1);
    auto& drill = Install<DrillModule>(1);
    Point& point = AddPoint({0, 0, 1}, GameResourceType::Iron);
    Frames(3);
    EXPECT_EQ(sounds.calls, std::vector<std::string>{"start Crushing"});
    EXPECT_EQ(ZoneHarvestModuleProbe::CrushingSoundUsers(), 2);
    thresher.SetEnabled(false);
    // The drill still counts as a user, so no stop is logged yet.
    EXPECT_EQ(sounds.calls.size(), 1u);
    world.points.clear();
    SceneObject::Destroy(&point.Object());
    // With its last point gone the drill has nothing left to crush. It gives up its share though
    // it is still installed, and the count reaching zero stops the sound.
    Frames(1);
    EXPECT_EQ(sounds.calls, (std::vector<std::string>{"start Crushing", "stop Crushing"}));
    EXPECT_EQ(ZoneHarvestModuleProbe::CrushingSoundUsers(), 0);
    drill.OnRemoved();
}

TEST_F(Harvest, ARecordOfAnotherKindCannotBeBound) {
    auto& saw = SceneObject::Create("Saw")->AddComponent<SawModule>();
    // The wrong record has to fail here with std::bad_cast, before the saw can be installed with
    // data it cannot use.
    EXPECT_THROW(saw.Bind(std::make_shared<RepairModuleDefinition>()), std::bad_cast);
}

TEST_F(Harvest, ADrillBelowAPassagesTierLeavesItAloneAndTheRightTierOpensItForGood) {
    WorldConfig config;
    auto& passages = SceneObject::Create("Passages")->AddComponent<WallPassageProgressionService>();
    passages.Init(std::nullopt);
    ChunkView::Inputs inputs;
    inputs.config = &config;
    inputs.wallPassageProgression = &passages;
    ChunkView& chunk = ChunkView::Create(
        nullptr, inputs,
        ChunkData({0, 0}, {}, {WallPassageSpawnData{5, WallRing::Inner, WallFace::North, {60, 60}, 3, 100}}), {});
    ASSERT_EQ(chunk.wallPassageViews().size(), 1u);
    WallPassageObstacleView* passage = chunk.wallPassageViews()[0];
    world.passagesOf = &chunk.wallPassageViews();
    // Just short of the passage's rectangle, facing it: the drill's zone reaches into it.
    Vec3 at = passage->Object().Position();
    // Puts the vehicle's centre 1.5 short of the near edge. The drill's zone ends 1.5 + 1 = 2.5
    // ahead of the centre, so it reaches 1 unit into the passage.
    vehicle->SetPosition({at.x, at.y, at.z - passage->RectHalfExtents().y - 1.5f});

    ModuleRegistry registry = RegistryWith("drill", 3, 50);
    auto loadout = LoadoutWith(registry, "drill", 2);
    auto& drill = SceneObject::Create("Drill", vehicle)->AddComponent<DrillModule>();
    // This record stays bound throughout. The tier compared with the passage's comes from the
    // loadout, which is why the upgrade below is enough without another Bind.
    drill.Bind(Tier(50));
    drill.OnInstalled({.chunkStreaming = &world, .dravikController = controller, .loadout = loadout.get()});
    // The passage glows while a drill works it.
    auto* wall = passage->Object().GetComponentsInChildren<MeshRenderer>(true).front();
    // A copy of the colour before any work, possibly empty, to show later that a drill of too low
    // a tier does not make the passage glow.
    std::optional<Color> plain = wall->baseColor;
    Frames(60);
    EXPECT_EQ(wall->baseColor, plain);
    // Adding zero reads the stored progress of passage 5 without changing it.
    EXPECT_FLOAT_EQ(chunk.AddWallPassageProgress(5, 0), 0);

    loadout->UpgradeFree(*registry.Find("drill"));  // tier 3 now
    Frames(30);                                     // 50 power on 100 health: half way in a second
    // The colour is an optional that the next check dereferences, so the test has to stop here if
    // it is empty.
    ASSERT_TRUE(wall->baseColor);                   // lifted toward white
    // Lifting toward white raises even a black channel to the lift itself, so the smallest of the
    // three is the one to compare.
    EXPECT_GE(std::min({wall->baseColor->r, wall->baseColor->g, wall->baseColor->b}),
              WallPassageObstacleView::HighlightLift);
    // One frame adds 50 / 100 / 30, about 0.017, so the tolerance allows for one frame more or
    // less.
    EXPECT_NEAR(WallPassageObstacleViewProbe::CurrentProgress(*passage), 0.5f, 0.02f);
    // The query lists what the chunk lists, as streaming does each frame: an opened passage leaves it.
    for (int i = 0; i < 40; ++i) {
        world.passages = chunk.wallPassageViews();
        Frames(1);
    }
    EXPECT_TRUE(passages.IsOpened(5));
    EXPECT_TRUE(chunk.wallPassageViews().empty());
    Frames(2);
    // Removed while the loadout still exists: the drill was given a plain pointer to that local,
    // and the scene is torn down only after the test body has ended.
    drill.OnRemoved();
}

namespace {

// The crashed UFO of a small asset folder, placed at (120, 80) around the origin (100, 100), and a vehicle with a saw.
class SawOnUfo : public AssetTest {
protected:
    void SetUp() override {
        AssetTest::SetUp();
        Write("Ufo.json", R"({"name": "CrashedUfo"})");
        // The catalog entry, the prefab file and the placed zone are tied together by the name
        // "Ufo", and all three are in place before the service is initialised.
        catalog.zoneTypes.emplace();
        catalog.zoneTypes->push_back(ZoneDefinition{.id = "Ufo", .spawnPrefab = "Ufo"});
        zones.push_back({.id = "Ufo", .position = {120, 80}});
        vehicle = SceneObject::Create("Dravik");
        controller = &vehicle->AddComponent<DravikController>();
        controller->SetRadius(1.5f);
        service = &SceneObject::Create("CrashedUfoService")->AddComponent<CrashedUfoService>();
        service->Init({.placedZones = &zones,
                       .zoneCatalog = &catalog,
                       .config = &config,
                       .origin = &origin,
                       .dravikTransform = vehicle});
        service->onRepaired.Subscribe(service, [this] { ++repairs; });
        // Gives the service a frame to bring up the wreck, which the test asks for as its first
        // step.
        Frames(1);
    }

    ZoneCatalog catalog;
    std::vector<PlacedZone> zones;
    WorldConfig config;
    // Built from config, so it has to be declared after it: members are initialised in the order
    // of their declaration.
    WorldOriginService origin{config, {100, 100}};
    World world;
    SceneObject* vehicle = nullptr;
    DravikController* controller = nullptr;
    CrashedUfoService* service = nullptr;
    int repairs = 0;
};

}  // namespace

TEST_F(SawOnUfo, BelowTheRequiredTierTheSawLeavesTheUfoAloneAndAtItRepairsItOnce) {
    CrashedUfoInteractable* ufo = service->Active();
    ASSERT_TRUE(ufo);
    // Sets a round health, so that power 25 repairs a quarter of the wreck per second.
    ufo->maxHealth = 100;
    vehicle->SetPosition(ufo->Object().Position() - Vec3{0, 0, 5});
    ModuleRegistry registry = RegistryWith("saw", ufo->requiredSawTier, 25);
    // Starts one tier short, so the single upgrade below lands exactly on the required tier, the
    // lowest that may repair.
    auto loadout = LoadoutWith(registry, "saw", ufo->requiredSawTier - 1);
    auto& saw = SceneObject::Create("Saw", vehicle)->AddComponent<SawModule>();
    saw.Bind(Tier(25));
    saw.OnInstalled({.chunkStreaming = &world,
                     .dravikController = controller,
                     .loadout = loadout.get(),
                     .crashedUfoService = service});
    Frames(30);
    EXPECT_FLOAT_EQ(SawModuleProbe::UfoProgress(saw), 0);

    loadout->UpgradeFree(*registry.Find("saw"));
    Frames(30);  // 25 power on 100 health: a quarter a second
    EXPECT_NEAR(CrashedUfoInteractableProbe::CurrentProgress(*ufo), 0.25f, 0.02f);

    vehicle->SetPosition(vehicle->Position() - Vec3{0, 0, 20});  // away: the repair pauses and keeps its progress
    // These frames let the saw notice that the wreck is out of reach. The value is sampled after
    // them and compared ten frames later, so a repair that crept on or decayed would show.
    Frames(10);
    float kept = SawModuleProbe::UfoProgress(saw);
    EXPECT_NEAR(kept, 0.25f, 0.02f);
    Frames(10);
    EXPECT_FLOAT_EQ(SawModuleProbe::UfoProgress(saw), kept);
    vehicle->SetPosition(vehicle->Position() + Vec3{0, 0, 20});
    // The remaining 0.75 at 0.25 per second takes 90 frames, so 100 finish the repair. Had the
    // progress been lost, 120 would be needed and the repair would not be done.
    Frames(100);
    EXPECT_EQ(repairs, 1);
    EXPECT_FALSE(service->Active());
    // More frames with the saw still in place, to catch a second repair event for the same wreck.
    Frames(10);
    EXPECT_EQ(repairs, 1);
    saw.OnRemoved();
}
