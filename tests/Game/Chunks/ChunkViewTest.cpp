#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <numeric>

#include "../Enemies/AlienShipBehaviorProbe.h"
#include "../Resources/ResourcePointViewProbe.h"
#include "Engine/Core/Clock.h"
#include "Engine/Render/SceneRendering.h"
#include "Engine/Scene/SceneFixture.h"
#include "Engine/Scene/SceneObject.h"
#include "Engine/Ui/Graphic.h"
#include "FakeWorldQuery.h"
#include "Game/Bases/ConstructionSite.h"
#include "Game/Chunks/ChunkView.h"
#include "Game/Chunks/ResourceSpotHud.h"
#include "Game/Chunks/WallPassageObstacleView.h"
#include "Game/Common/EnemyRegistry.h"
#include "Game/Common/PlayContracts.h"
#include "Game/Enemies/AlienShip.h"
#include "Game/Enemies/EnemyView.h"
#include "Game/Movement/StaticObstacle.h"
#include "Game/Progression/GameBalanceConfig.h"
#include "Game/Progression/ProgressionServices.h"
#include "Game/Resources/HarvestProgressBarView.h"
#include "Game/Resources/LooseResourceView.h"
#include "Game/Resources/ResourcePointView.h"
#include "Game/WorldGen/FixedWorldBalance.h"
#include "Game/WorldGen/WorldConfig.h"
#include "Game/WorldGen/ZoneCatalog.h"
#include "GameCore/PlayContracts.h"
#include "LogGuard.h"
#include "ResourceSpotHudProbe.h"
#include "Vantle/Engine/ViewsPool.h"
#include "WallPassageObstacleViewProbe.h"

namespace {

// Hands out a fresh object per take (a progress bar template carries its view and its fill) and records every
// hand-back.
struct RecordingPool : IViewsPool {
    SceneObject* Take(const std::string& address) override {
        taken.push_back(address);
        SceneObject* object = SceneObject::Create(address);
        if (address == "Game/Prefabs/HarvestProgressBar.prefab")
            object->AddComponent<HarvestProgressBarView>().fillImage =
                &SceneObject::Create("Fill", object)->AddComponent<UiImage>();
        return object;
    }
    // Deactivates the view without destroying it or handing it out again, so a test can still read
    // a released view through the pointer it kept. Repeated hand-backs are recorded each time,
    // which lets the counts reveal a double release.
    void Release(const std::string& address, SceneObject* view) override {
        released.push_back(address);
        view->SetActive(false);
    }
    void Dispose() override {}
    int Released(const std::string& address) const {
        return static_cast<int>(std::count(released.begin(), released.end(), address));
    }
    std::vector<std::string> taken;
    std::vector<std::string> released;
};

// Keeps one entry per call instead of a sum, so a kill that is paid twice shows as two entries.
struct SeasonPoints : ISeasonPointsSink {
    void AddPoints(int amount, SeasonPointReason reason) override { added.emplace_back(amount, reason); }
    std::vector<std::pair<int, SeasonPointReason>> added;
};

// Remembers the last state of the card. Hiding clears just the shown flag, so the title and
// description of the last showing stay readable; the callback is dropped.
struct InfoCard : IObjectInfoCard {
    void ShowObjectInfo(const std::string& title, const std::string& description, std::function<void()>) override {
        shown = true;
        this->title = title;
        this->description = description;
    }
    void HideObjectInfo() override { shown = false; }
    void SetObjectInfoProgress(bool visible, float progress01) override {
        progressShown = visible;
        progress = progress01;
    }
    bool shown = false, progressShown = false;
    std::string title, description;
    float progress = 0;
};

// Makes a big enemy whose own 100 hit points differ from the 300 of the fixture's encounter, so a
// test can tell which of the two a spawned guard uses.
EnemyDefinition Guard(GameResourceType type) {
    EnemyDefinition d;
    d.enemyId = "golem_guard";
    d.resourceType = type;
    d.isBig = true;
    d.maxHp = 100;
    d.damage = 5;
    d.attackRate = 1;
    d.prefabId = "Game/Prefabs/Units/Golem.prefab";
    d.dropCount = 0;
    return d;
}

class Chunks : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        // Sets the time to Unix second 1,000,000; the cooldown tests compute their start and end
        // times from this number.
        Clock::UseVirtual(Clock::UnixEpochTicks + 1'000'000 * Clock::TicksPerSecond);
        WorldSounds::SetPlayer([this](std::string_view id, Vec3) { sounds.emplace_back(id); });
        deposit.id = "D1";
        deposit.objectCount = 2;
        deposit.unitsPerObject = 100;
        deposit.hpPerObject = 50;
        encounter.id = "L3";
        encounter.hp = 300;
        encounter.totalDamagePerSecond = 20;
        registry.enemies.push_back(Guard(GameResourceType::Iron));
        registry.enemies.push_back(Guard(GameResourceType::Gold));
        // The boss is tied to its place by zoneId, which must match the id of the placed zone at
        // the end of this method.
        EnemyDefinition boss = Guard(GameResourceType::Iron);
        boss.enemyId = "boss_one";
        boss.bossId = "BossOne";
        boss.zoneId = "Lair1";
        boss.bossLevel = 7;
        boss.prefabId = "Game/Prefabs/Units/Boss.prefab";
        registry.bosses.push_back(boss);
        hud = SceneObject::Create("Hud");
        bosses = &SceneObject::Create("Progress")->AddComponent<BossProgressionService>();
        passages = &SceneObject::Create("Passages")->AddComponent<WallPassageProgressionService>();
        // Chunk (1, 2): origin (128, 256).
        zones.push_back(PlacedZone{"Lair1", ZoneType::Outpost, {128 + 40, 256 + 50}, 16, false});
    }
    void TearDown() override {
        // The sound player captures this fixture, so it is removed before the fixture goes away.
        WorldSounds::SetPlayer(nullptr);
        Clock::UseReal();
        SceneTest::TearDown();
    }

    // A fixed deposit of the type with the points at the offsets and one guard per guard offset.
    std::shared_ptr<SpotData> Deposit(int id, GameResourceType type, std::vector<Vec2> points, std::vector<Vec2> guards,
                                      bool secondRegion = false) {
        // The spot is returned mutable so that a test can still change its category or its ids
        // before handing it to a chunk.
        auto spot = std::make_shared<SpotData>();
        spot->id = id;
        spot->fixedClassId = "D1";
        spot->type = type;
        spot->localCenter = {20, 20};
        spot->requiresSecondRegionOpened = secondRegion;
        for (size_t i = 0; i < points.size(); ++i) {
            ResourcePointData p;
            p.fixedDeposit = &deposit;
            p.requiresSecondRegionOpened = secondRegion;
            // Spot 1 gets the points 100, 101 and so on and the guards 150, 151 and so on. The two
            // ranges stay apart as long as a spot has at most 50 points.
            p.id = id * 100 + static_cast<int>(i);
            p.spotId = id;
            p.type = type;
            p.placementTier = 3;
            p.localPosition = points[i];
            spot->points.push_back(p);
        }
        for (size_t i = 0; i < guards.size(); ++i) {
            EnemySpawnData s;
            s.id = id * 100 + 50 + static_cast<int>(i);
            s.spotId = id;
            s.localPosition = guards[i];
            // Points at the fixture's encounter, which gives the guard its hit points in place of
            // those in its definition.
            s.fixedEncounter = &encounter;
            s.fixedLevel = 3;
            spot->enemySpawns.push_back(s);
        }
        return spot;
    }

    ChunkView& Build(std::vector<std::shared_ptr<const SpotData>> spots, ChunkMutableState state = {},
                     std::vector<WallPassageSpawnData> walls = {}) {
        ChunkView::Inputs inputs;
        // The inputs take addresses of fixture members, so a later change, such as opening the
        // second region in the config, reaches a chunk that is already built.
        inputs.config = &config;
        inputs.viewsPool = &pool;
        inputs.hudContainer = hud;
        inputs.enemyRegistry = &registry;
        inputs.balanceConfig = &balance;
        inputs.seasonPointsSink = &season;
        inputs.bossProgression = bosses;
        inputs.wallPassageProgression = passages;
        inputs.zones = &zones;
        inputs.objectInfoCard = &card;
        // This pointer is copied as it stands now: it is null unless the test created the vehicle
        // before calling Build.
        inputs.dravikTransform = vehicle;
        return ChunkView::Create(nullptr, inputs, ChunkData({1, 2}, std::move(spots), std::move(walls)),
                                 std::move(state));
    }

    static std::vector<int> PointIds(const ChunkView& chunk) {
        std::vector<int> ids;
        for (auto* point : chunk.resourcePointViews()) ids.push_back(point->resourceId);
        return ids;
    }
    // The chunk's living enemies, as the world's queries list them.
    static std::vector<EnemyView*> Bodies(const ChunkView& chunk) {
        // The result is a snapshot. A kill takes the body out of the chunk's list but not out of
        // this vector, so a test can go on using the old indices while it kills one body after
        // another.
        std::vector<EnemyView*> bodies;
        for (IEnemy* enemy : chunk.enemyViews()) bodies.push_back(dynamic_cast<EnemyView*>(enemy));
        return bodies;
    }
    static std::vector<int> GuardSpawnIds(const ChunkView& chunk) {
        // Ids come in the order of the chunk's list; the boss appears as -1, since it comes from
        // no spawn record of a spot.
        std::vector<int> ids;
        for (auto* enemy : Bodies(chunk)) ids.push_back(enemy->EnemySpawnId);
        return ids;
    }
    // The spot HUDs on show in the HUD.
    std::vector<ResourceSpotHud*> ShownSpotHuds() const { return hud->GetComponentsInChildren<ResourceSpotHud>(); }

    WorldConfig config;
    DravikFixedDeposit deposit;
    DravikFixedEncounter encounter;
    EnemyRegistry registry;
    GameBalanceConfig balance;
    RecordingPool pool;
    SeasonPoints season;
    InfoCard card;
    std::vector<PlacedZone> zones;
    std::vector<std::string> sounds;
    SceneObject* hud = nullptr;
    SceneObject* vehicle = nullptr;
    BossProgressionService* bosses = nullptr;
    WallPassageProgressionService* passages = nullptr;
};

}  // namespace

TEST_F(Chunks, BuildingSpawnsTheVisibleUnharvestedPointsTheirGuardsAndTheBossOfAZoneInTheChunk) {
    ChunkMutableState state;
    // Of spot 1, this leaves point 101 and guard 150: point 100 is harvested and guard 151 is
    // dead.
    state.harvestedResourceIds = {100};
    state.killedGuardianEnemyIds = {151};
    auto& chunk = Build({Deposit(1, GameResourceType::Iron, {{10, 10}, {12, 10}}, {{5, 5}, {6, 6}}),
                         Deposit(2, GameResourceType::Gold, {{30, 30}}, {{31, 31}}, true)},
                        state);
    EXPECT_EQ(chunk.Object().Name(), "Chunk_1_2");
    EXPECT_EQ(PointIds(chunk), std::vector<int>{101});
    // The surviving guard and the boss at its zone's centre; the second region's guard waits.
    ASSERT_EQ(GuardSpawnIds(chunk), (std::vector<int>{150, -1}));
    EnemyView& guard = *Bodies(chunk)[0];
    EXPECT_FLOAT_EQ(guard.Combat()->MaxHp, 300);  // the encounter's hit points, whatever the definition says
    EXPECT_EQ(guard.Level, 3);
    EXPECT_EQ(guard.SpotId, 1);
    EnemyView& boss = *Bodies(chunk)[1];
    EXPECT_EQ(boss.SpotId, ChunkView::BossSpotId);
    EXPECT_EQ(boss.Level, 7);
    EXPECT_EQ(boss.Object().LocalPosition().x, 40);
    EXPECT_EQ(boss.Object().LocalPosition().z, 50);
    EXPECT_EQ(chunk.enemyViews().size(), 2u);

    // The second region opens: its point and guard appear without a reload, and nothing is spawned twice.
    config.secondRegionOpened = true;
    // The second pair of refreshes runs with nothing new to add, which is what would expose a
    // double spawn.
    chunk.RefreshResourcePoints();
    chunk.RefreshEnemies();
    chunk.RefreshResourcePoints();
    chunk.RefreshEnemies();
    EXPECT_EQ(PointIds(chunk), (std::vector<int>{101, 200}));
    // Guard 250 stands after the boss because the refresh appends it; the list follows the order
    // of spawning, not the ids.
    EXPECT_EQ(GuardSpawnIds(chunk), (std::vector<int>{150, -1, 250}));
}

TEST_F(Chunks, ADefeatedBossOrAZoneInAnotherChunkSpawnsNoBoss) {
    bosses->RegisterBossKill("BossOne");
    EXPECT_TRUE(Bodies(Build({})).empty());
    // Forgets the kill again. Otherwise the second half would pass because of the defeated boss
    // and would say nothing about the zone's place.
    bosses->Init(std::nullopt);
    // The position (10, 10) lies in chunk (0, 0), outside the chunk that Build makes.
    zones[0].position = {10, 10};
    EXPECT_TRUE(Bodies(Build({})).empty());
}

TEST_F(Chunks, CompletingAFixedPointDropsItsUnitsSplitAmongItsPiecesOnceAndStartsTheSpotCooldownWhenEmpty) {
    // Without guards, the two points alone decide when the spot counts as empty.
    auto& chunk = Build({Deposit(1, GameResourceType::Iron, {{10, 10}, {12, 10}}, {})});
    ResourcePointView& first = *chunk.resourcePointViews()[0];
    ResourcePointView& second = *chunk.resourcePointViews()[1];
    EXPECT_FLOAT_EQ(first.FixedMaxHealth, 50);
    // Starting to harvest brings out the progress bar, whose hand-back to the pool is counted
    // after the point is completed.
    first.BeginHarvesting();
    EXPECT_TRUE(ResourcePointViewProbe::ProgressBar(first)->IsVisible());
    EXPECT_FLOAT_EQ(first.AddProgress(0.6f), 0.6f);

    auto pieces = chunk.CompleteHarvestPoint(first);
    // 100 is 7 times 14 with 2 left over, so two pieces carry 15 and five carry 14; no unit is
    // lost to rounding.
    ASSERT_EQ(pieces.size(), 7u);  // 100 units: 7 pieces carrying 15 or 14
    int total = 0;
    for (auto* piece : pieces) total += piece->amount;
    EXPECT_EQ(total, 100);
    EXPECT_EQ(pieces[0]->amount, 15);
    EXPECT_EQ(pieces[6]->amount, 14);
    EXPECT_EQ(sounds, std::vector<std::string>{"CrackOre"});
    EXPECT_EQ(PointIds(chunk), std::vector<int>{101});
    EXPECT_FALSE(chunk.mutableState.progress.contains(100));
    EXPECT_EQ(pool.Released("Game/Prefabs/HarvestProgressBar.prefab"), 1);
    // A second module finishing it in the same frame: no pieces, and its work leaves no progress behind.
    EXPECT_TRUE(chunk.CompleteHarvestPoint(first).empty());
    // For a point that is already harvested, the chunk reports full progress and stores nothing. A
    // stored value would be saved with the chunk for a point that no longer exists.
    EXPECT_FLOAT_EQ(chunk.AddProgress(100, 0.3f), 1);
    EXPECT_FALSE(chunk.mutableState.progress.contains(100));
    // Point 101 still stands, so the spot is not empty yet.
    EXPECT_FALSE(chunk.mutableState.spotCooldownStart.contains(1));

    chunk.CompleteHarvestPoint(second);
    ASSERT_TRUE(chunk.mutableState.spotCooldownStart.contains(1));
    ASSERT_EQ(ShownSpotHuds().size(), 1u);
    const ResourceSpotHud& spotHud = *ShownSpotHuds()[0];
    EXPECT_EQ(ResourceSpotHudProbe::CooldownEndUnixSeconds(spotHud),
              1'000'000 + chunk.mutableState.spotCooldownDurationSeconds.at(1));
    // Seven pieces from each of the two points.
    EXPECT_EQ(chunk.looseResourceViews().size(), 14u);

    // A piece that reached the vehicle goes back to the pool and leaves the chunk's list.
    LooseResourceView& piece = *pieces[0];
    // From here on the view belongs to the pool; the reference stays readable because this pool
    // merely deactivates it.
    chunk.CollectLooseResource(piece);
    EXPECT_EQ(chunk.looseResourceViews().size(), 13u);
    EXPECT_EQ(pool.Released(piece.TemplateId()), 1);
}

TEST_F(Chunks, AChunkBuiltDuringACooldownShowsItsHudWithTheRemainingTime) {
    ChunkMutableState state;
    state.harvestedResourceIds = {100};
    // The cooldown began 100 seconds before the present time. Of its 3,699 seconds 3,599 remain,
    // so the HUD must count to 1,003,599 and not start the whole duration anew.
    state.spotCooldownStart[1] = 1'000'000 - 100;
    state.spotCooldownDurationSeconds[1] = 3'699;
    auto& chunk = Build({Deposit(1, GameResourceType::Iron, {{10, 10}}, {})}, state);
    ASSERT_EQ(ShownSpotHuds().size(), 1u);
    EXPECT_EQ(ResourceSpotHudProbe::CooldownEndUnixSeconds(*ShownSpotHuds()[0]), 1'000'000 + 3'599);
    EXPECT_TRUE(chunk.resourcePointViews().empty());
}

// Minutes are not turned into hours, so 14,400 seconds read 240:00. Seconds are padded to two
// digits, as in 1:05 for 65, and a time that has already passed reads 0:00.
TEST(SpotHudText, TheCountdownReadsWholeMinutesAndTwoDigitSeconds) {
    struct Case {
        int64_t seconds;
        const char* text;
    };
    for (Case c : {Case{3'599, "59:59"}, Case{14'400, "240:00"}, Case{65, "1:05"}, Case{0, "0:00"}, Case{-7, "0:00"}})
        EXPECT_EQ(ResourceSpotHud::FormatRemaining(c.seconds), c.text) << c.seconds;
}

TEST_F(Chunks, KillingGuardsPaysOutOnceMarksThemKilledAndAClearedLairStartsItsCooldown) {
    auto lair = Deposit(3, GameResourceType::Iron, {}, {{5, 5}, {6, 6}});
    // A lair without points is cleared by the death of its guards alone.
    lair->category = SpotCategory::Lair;
    auto& chunk = Build({Deposit(1, GameResourceType::Iron, {{10, 10}}, {{5, 5}}), lair});
    // Taken once before any kill: the indices 0 to 3 used below refer to this snapshot and not to
    // the shrinking list of the chunk.
    auto bodies = Bodies(chunk);
    ASSERT_EQ(bodies.size(), 4u);  // one deposit guard, two lair guards, the boss
    EnemyView& depositGuard = *bodies[0];

    chunk.ResolveKillRewards(depositGuard);
    // A second report of the same death must neither pay again nor change the state.
    chunk.ResolveKillRewards(depositGuard);
    EXPECT_EQ(season.added.size(), 1u);
    EXPECT_EQ(season.added[0], std::pair(ChunkView::KillBigPoints, SeasonPointReason::KillBigEnemy));
    EXPECT_TRUE(chunk.mutableState.IsGuardianKilled(150));
    // The deposit still has its point: no cooldown yet.
    EXPECT_FALSE(chunk.mutableState.spotCooldownStart.contains(1));
    EXPECT_EQ(chunk.enemyViews().size(), 3u);

    // The damage far exceeds the 300 hit points. Unlike the direct calls above, this goes through
    // the enemy itself, which must report its death to the chunk.
    bodies[1]->TakeDamage(1e6f);
    EXPECT_FALSE(chunk.mutableState.spotCooldownStart.contains(3));
    bodies[2]->TakeDamage(1e6f);
    ASSERT_TRUE(chunk.mutableState.spotCooldownStart.contains(3));
    EXPECT_EQ(chunk.mutableState.spotCooldownDurationSeconds.at(3), 60);
    EXPECT_TRUE(ShownSpotHuds().empty());  // lairs show no HUD

    // The boss: its kill is remembered, and a rebuilt chunk has no boss any more.
    chunk.KillEnemy(*bodies[3]);
    EXPECT_EQ(season.added.back(), std::pair(ChunkView::KillBossPoints, SeasonPointReason::KillBoss));
    EXPECT_TRUE(bosses->IsDefeated("BossOne"));
    EXPECT_TRUE(Bodies(chunk).empty());
    // The new chunk starts from an empty state, so it is the shared progression service that keeps
    // the boss away.
    EXPECT_TRUE(Bodies(Build({})).empty());
}

TEST_F(Chunks, ARegeneratedDepositKeepsItsLivingGuardAndItsKilledOneStaysDead) {
    auto& chunk = Build({Deposit(1, GameResourceType::Iron, {{10, 10}}, {{5, 5}, {6, 6}})});
    EnemyView& survivor = *Bodies(chunk)[0];
    // The wound marks this body: 290 hit points later prove that it was kept, as a fresh guard
    // would have 300.
    survivor.TakeDamage(10);
    chunk.ResolveKillRewards(*Bodies(chunk)[1]);
    chunk.CompleteHarvestPoint(*chunk.resourcePointViews()[0]);
    ASSERT_EQ(ShownSpotHuds().size(), 1u);

    // The next generation: the same guards with ids 10,000 higher.
    auto next = Deposit(1, GameResourceType::Iron, {{10, 10}}, {{5, 5}, {6, 6}});
    // Point 100 becomes 10,100, and the guards 150 and 151 become 10,150 and 10,151.
    next->points[0].id += 10'000;
    for (auto& spawn : next->enemySpawns) spawn.id += 10'000;
    // The test ends the cooldown by hand, since it calls RegenerateSpot directly and no streaming
    // component runs here.
    chunk.mutableState.spotCooldownStart.erase(1);
    chunk.RegenerateSpot(chunk.data->FindSpot(1), next);
    EXPECT_TRUE(ShownSpotHuds().empty());
    EXPECT_EQ(PointIds(chunk), std::vector<int>{10'100});
    // The survivor takes over the new id and keeps its place before the boss, so it was renumbered
    // and not spawned again.
    ASSERT_EQ(GuardSpawnIds(chunk), (std::vector<int>{10'150, -1}));
    EXPECT_EQ(Bodies(chunk)[0], &survivor);
    EXPECT_FLOAT_EQ(survivor.Combat()->CurrentHp, 290);
    // The death of guard 151 is carried over to its new id; without that the next refresh would
    // bring it back.
    EXPECT_TRUE(chunk.mutableState.IsGuardianKilled(10'151));
}

TEST_F(Chunks, ARegenerationWithoutLivingGuardsBringsThemAllBackAndAFailedOneRemovesTheSpot) {
    auto& chunk = Build({Deposit(1, GameResourceType::Iron, {{10, 10}}, {{5, 5}})});
    chunk.ResolveKillRewards(*Bodies(chunk)[0]);
    auto next = Deposit(1, GameResourceType::Iron, {{10, 10}}, {{5, 5}});
    next->points[0].id += 10'000;
    next->enemySpawns[0].id += 10'000;
    chunk.RegenerateSpot(chunk.data->FindSpot(1), next);
    // The guard now follows the boss, unlike a survivor that keeps its place: with no living guard
    // left, a new body was spawned and appended.
    EXPECT_EQ(GuardSpawnIds(chunk), (std::vector<int>{-1, 10'150}));

    // A null next generation stands for a failed one: the old spot and its living guard go, and
    // nothing takes their place.
    chunk.RegenerateSpot(chunk.data->FindSpot(1), nullptr);
    EXPECT_EQ(chunk.data->FindSpot(1), nullptr);
    EXPECT_EQ(GuardSpawnIds(chunk), std::vector<int>{-1});
}

TEST_F(Chunks, ADyingRoamerWithoutAnEncounterForItsLevelSpawnsNoUnitsButStillPaysOut) {
    EnemyDefinition unit = Guard(GameResourceType::Iron);
    unit.enemyId = "alien_unit";
    unit.isBig = false;
    unit.prefabId = "Game/Prefabs/Units/AlienUnit.prefab";
    registry.otherEnemies.push_back(unit);
    // Copied from the finished unit, so the ship is not big either and its kill pays the ordinary
    // KillPoints.
    EnemyDefinition ship = unit;
    ship.enemyId = "alien_ship";
    ship.roamerDeathSpawnEnemyId = "alien_unit";
    ship.roamerDeathSpawnMinCount = 2;
    ship.roamerDeathSpawnMaxCount = 3;
    registry.otherEnemies.push_back(ship);
    auto fixedBalance = std::make_shared<DravikFixedWorldBalance>();
    // The single record is for level 4 with 80 hit points; a death at another level finds no
    // encounter.
    fixedBalance->encounters = std::vector<DravikFixedEncounter>{{"L4", 80, 8}};
    config.fixedBalance = fixedBalance;
    auto& chunk = Build({});
    // Counts the boss, which stands in this chunk as well.
    size_t before = Bodies(chunk).size();

    // Level 4 has its record: two or three units within 3 of the roamer, with the record's hit points.
    EnemyView* roamer = chunk.SpawnRoamer(registry.FindOther("alien_ship"), {10, 0, 10}, 4);
    ASSERT_NE(roamer, nullptr);
    roamer->TakeDamage(1e6f);
    // The dead roamer has left the list, so the difference counts just the units spawned by its
    // death.
    size_t units = Bodies(chunk).size() - before;
    EXPECT_TRUE(units == 2 || units == 3) << units;
    for (size_t i = before; i < Bodies(chunk).size(); ++i) {
        EnemyView& body = *Bodies(chunk)[i];
        Vec3 at = body.Object().LocalPosition();
        EXPECT_LE(std::hypot(at.x - 10, at.z - 10), 3.0f);
        EXPECT_FLOAT_EQ(body.Combat()->MaxHp, 80);
        EXPECT_EQ(body.SpotId, -1);
    }
    EXPECT_EQ(season.added.back(), std::pair(ChunkView::KillPoints, SeasonPointReason::KillEnemy));

    // Level 5 has none: no units, and the kill is still paid.
    season.added.clear();
    before = Bodies(chunk).size();
    chunk.SpawnRoamer(registry.FindOther("alien_ship"), {10, 0, 10}, 5)->TakeDamage(1e6f);
    EXPECT_EQ(Bodies(chunk).size(), before);
    EXPECT_EQ(season.added.size(), 1u);
}

TEST_F(Chunks, WallPassagesSpawnClosedWithTheirSavedProgressAndOpenForGood) {
    // Passage 7 is open before the chunk is built, so it must not be spawned at all; passage 8
    // starts from its saved 0.4.
    passages->RegisterOpened(7);
    ChunkMutableState state;
    state.wallPassageProgress[8] = 0.4f;
    auto& chunk = Build({}, state,
                        {WallPassageSpawnData{7, WallRing::Inner, WallFace::North, {10, 10}, 2, 100},
                         WallPassageSpawnData{8, WallRing::Outer, WallFace::East, {60, 10}, 3, 100}});
    ASSERT_EQ(chunk.wallPassageViews().size(), 1u);
    WallPassageObstacleView& obstacle = *chunk.wallPassageViews()[0];
    EXPECT_EQ(obstacle.Object().Name(), "WallPassage_Outer_East_8");
    EXPECT_FLOAT_EQ(WallPassageObstacleViewProbe::CurrentProgress(obstacle), 0.4f);
    EXPECT_FLOAT_EQ(WallPassageObstacleViewProbe::ProgressBar(obstacle)->fillImage->fillAmount, 0.4f);
    // Without a visual the fallback box blocks: an east face is thin along x.
    EXPECT_EQ(obstacle.RectHalfExtents(), Vec2(4, 16));
    // The radius is the larger of the two half extents, so a circle of that size reaches the ends
    // of the long side.
    EXPECT_FLOAT_EQ(obstacle.Radius(), 16);
    auto* block = obstacle.Object().GetComponent<StaticObstacle>();
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->shape, StaticObstacle::Shape::Rect);
    EXPECT_NE(obstacle.Object().Find("FallbackBox"), nullptr);

    // Two drills: the glow stays until both have stopped.
    auto* box = block->Object().Find("FallbackBox")->GetComponent<MeshRenderer>();
    obstacle.BeginHarvesting();
    // Copies the lit colour, as the box's own value changes again when the drilling stops.
    std::optional<Color> lit = box->baseColor;
    ASSERT_TRUE(lit);
    obstacle.BeginHarvesting();
    obstacle.EndHarvesting();
    EXPECT_EQ(box->baseColor, lit);
    obstacle.EndHarvesting();
    // One more end than there were begins: the box must still be dimmer than when lit.
    obstacle.EndHarvesting();
    ASSERT_TRUE(box->baseColor);
    EXPECT_LT(box->baseColor->r, lit->r);

    // 0.4 saved plus 0.7 added would be 1.1; the progress is capped at 1.
    EXPECT_FLOAT_EQ(chunk.AddWallPassageProgress(8, 0.7f), 1);
    chunk.CompleteWallPassage(obstacle);
    // The opening is recorded in the shared progression service, which outlives the chunk, so the
    // chunk's own progress entry can go.
    EXPECT_TRUE(passages->IsOpened(8));
    EXPECT_TRUE(chunk.wallPassageViews().empty());
    EXPECT_FALSE(chunk.mutableState.wallPassageProgress.contains(8));
    EXPECT_EQ(sounds, std::vector<std::string>{"CrackOre"});
    // The passage leaves the chunk's list at once, but its object is looked for only after a frame
    // has run.
    Frames();
    EXPECT_EQ(chunk.Object().Find("WallPassage_Outer_East_8"), nullptr);
}

TEST_F(Chunks, ANearPassageTellsWhichDrillItNeedsAndHidesItsCardWhenLeftOrGone) {
    // Created before Build, which copies the pointer; the passage needs it to measure the
    // distance.
    vehicle = SceneObject::Create("Vehicle");
    auto& chunk = Build({}, {}, {WallPassageSpawnData{8, WallRing::Inner, WallFace::North, {60, 10}, 3, 100}});
    vehicle->SetPosition(chunk.Object().TransformPoint({60, 0, 30}));  // 20 from the 4-thick rectangle: too far
    Frames();
    EXPECT_FALSE(card.shown);
    // The passage's centre is at z 10. This position is 10 away from it, while the one before was
    // 20 away and the one that hides the card again is 30 away.
    vehicle->SetPosition(chunk.Object().TransformPoint({60, 0, 20}));
    Frames();
    EXPECT_TRUE(card.shown);
    EXPECT_EQ(card.title, "ui/passage/blocked");
    EXPECT_FALSE(card.description.empty());
    // Nobody has drilled yet, so there is no progress to show.
    EXPECT_FALSE(card.progressShown);
    vehicle->SetPosition(chunk.Object().TransformPoint({60, 0, 40}));
    Frames();
    EXPECT_FALSE(card.shown);
    vehicle->SetPosition(chunk.Object().TransformPoint({60, 0, 20}));
    Frames();
    ASSERT_TRUE(card.shown);
    // No frame runs between this and the check: the passage must take its card down as it is
    // destroyed, because no later update of its own could do it.
    SceneObject::Destroy(&chunk.wallPassageViews()[0]->Object());
    EXPECT_FALSE(card.shown);
}

TEST_F(Chunks, UnloadingReturnsEverythingToThePoolButAPieceInFlightFinishesItsFlight) {
    auto& chunk = Build({Deposit(1, GameResourceType::Iron, {{10, 10}, {12, 10}}, {{5, 5}})});
    // Leaves point 101 standing and seven pieces on the ground, so the unload meets points, guards
    // and pieces together.
    auto pieces = chunk.CompleteHarvestPoint(*chunk.resourcePointViews()[0]);
    pieces[0]->TickDrop(1);
    // Only this piece is in flight; the other six still lie where they dropped.
    pieces[0]->StartCollect();
    Vec3 world = pieces[0]->Object().Position();

    chunk.ReleaseAllEnemies();
    chunk.ReleaseAllResourcePoints();
    chunk.ReleaseAllWallPassages();
    chunk.ReleaseAllSpotHuds();
    EXPECT_TRUE(chunk.enemyViews().empty() && chunk.resourcePointViews().empty() && chunk.looseResourceViews().empty());
    EXPECT_EQ(pool.Released(registry.enemies[0].prefabId), 1);
    // One release came from completing point 100, the other from unloading point 101. The points'
    // placement tier 3 goes with the argument 2 here.
    EXPECT_EQ(pool.Released(ResourceCatalog::PointTemplatePath(GameResourceType::Iron, 2)), 2);
    // Seven pieces less the one in flight.
    EXPECT_EQ(pool.Released(pieces[1]->TemplateId()), 6);
    EXPECT_EQ(pieces[0]->Object().Parent(), nullptr);
    // The piece must not call back into a chunk that is about to go. It keeps the pool instead, so
    // that it can hand itself back when its flight ends.
    EXPECT_EQ(pieces[0]->host, nullptr);
    EXPECT_EQ(pieces[0]->viewsPool, &pool);
    // Leaving the chunk's object must not move the piece: its local position is converted to the
    // same place in the world.
    EXPECT_EQ(pieces[0]->Object().Position(), world);
    // Would take the piece along if it were still a child of the chunk.
    SceneObject::Destroy(&chunk.Object());
    Frames();
    EXPECT_TRUE(pieces[0]->Object().ActiveInHierarchy());
}

TEST_F(Chunks, AGuardStillPlayingItsDeathWhenTheChunkUnloadsGoesBackToThePoolOnce) {
    registry.enemies[0].sinkOnDeath = true;
    auto& chunk = Build({Deposit(1, GameResourceType::Iron, {{10, 10}}, {{5, 5}})});
    auto bodies = Bodies(chunk);
    // The list also holds the boss, which has another prefab, so the guard is found by its prefab
    // and not by an index.
    auto found = std::find_if(bodies.begin(), bodies.end(),
                              [&](EnemyView* body) { return body->prefabId == registry.enemies[0].prefabId; });
    ASSERT_NE(found, bodies.end());
    EnemyView& guard = **found;
    guard.TakeDamage(1e6f);  // paid out and out of play, but it sinks before it goes back
    Frames(2);
    // Dying bodies are no longer among the chunk's living enemies, yet the pool has not received
    // them. The release below must therefore reach more than the list that enemyViews shows.
    EXPECT_EQ(std::ranges::count(Bodies(chunk), &guard), 0);
    EXPECT_EQ(pool.Released(registry.enemies[0].prefabId), 0);

    chunk.ReleaseAllEnemies();
    EXPECT_EQ(pool.Released(registry.enemies[0].prefabId), 1) << "not destroyed with the chunk";
    Frames(120);  // its sinking ended with its release and never hands it back a second time
    EXPECT_EQ(pool.Released(registry.enemies[0].prefabId), 1);
}

TEST_F(Chunks, PiecesPulledByTheAlienShipWhenTheirChunkUnloadsStillReachItAndGoBackToThePool) {
    auto& chunk = Build({Deposit(1, GameResourceType::Sapphire, {{10, 10}}, {})});
    ResourcePointView& point = *chunk.resourcePointViews()[0];
    vehicle = SceneObject::Create("Vehicle");
    vehicle->SetPosition(point.Object().Position() + Vec3(150, 0, 0));
    // The loaded world as the ship sees it: this chunk's crystal.
    FakeWorldQuery world;
    world.points = {&point};
    // The tiny speed holds the ship above the crystal at (10, 10), and the harvest power is far
    // above the deposit's 50 hit points, so one go empties it.
    EnemyDefinition shipDefinition{
        .enemyId = "alien_ship", .maxHp = 50, .moveSpeed = 0.01f, .isFlying = true, .roamerHarvestPower = 6000};
    SceneObject* shipObject = SceneObject::Create("Ship", &chunk.Object());
    auto& behavior = shipObject->AddComponent<AlienShipBehavior>();
    auto& ship = shipObject->AddComponent<EnemyView>();
    ship.Init(&shipDefinition, nullptr, vehicle, &chunk, {10, 10}, {10, 10}, 1, 1, KillBonusStat::MaxHp, 0, -1, nullptr,
              0, 1.5f, -1, 1);
    // Gives the ship the world it searches for a target; in this test that world holds a single
    // crystal.
    behavior.Configure(&world, &pool);
    Frames(30 * 4 +
           3);  // above the crystal, it takes it as its target after 4 s, drains it at once and waits for the pieces
    ASSERT_EQ(AlienShipBehaviorProbe::DropCount(behavior), 7u);
    // A copy, because the release below empties the chunk's own list.
    std::vector<LooseResourceView*> pieces = chunk.looseResourceViews();
    for (LooseResourceView* piece : pieces) piece->TickDrop(1);
    Frames(2);  // the ship pulls them in
    for (LooseResourceView* piece : pieces) ASSERT_TRUE(piece->isBeingCollected);

    // Unloads while the pieces are on their way to the ship. They lose their host, but the ship
    // goes on pulling them.
    chunk.ReleaseAllResourcePoints();  // the vehicle drove away
    for (LooseResourceView* piece : pieces) ASSERT_EQ(piece->host, nullptr);
    Frames(30);
    EXPECT_EQ(AlienShipBehaviorProbe::DropCount(behavior), 0u);
    // Exactly seven: a piece released by both the chunk and the ship would raise the count, and a
    // forgotten one would lower it.
    EXPECT_EQ(pool.Released(pieces[0]->TemplateId()), 7);
    for (LooseResourceView* piece : pieces) EXPECT_FALSE(piece->Object().ActiveInHierarchy());
}
