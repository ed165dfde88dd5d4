/*
 * Checks how a progress record is built from a position, a set of optional sources and a repaired
 * flag. With no sources the record takes the values of a new game; with sources it copies what
 * they hold at that moment. The services are handed over as plain pointers, so they have to be
 * alive when the record is created.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Engine/Core/Clock.h"
#include "Engine/Scene/Scene.h"
#include "Engine/Scene/SceneObject.h"
#include "Game/Common/PlayerProgressSaveData.h"

namespace {

// Holds the clock at a fixed tick count for one scope. The destructor brings the real clock back
// even when a failed assertion leaves the test early.
struct VirtualClock {
    explicit VirtualClock(int64_t ticks) { Clock::UseVirtual(ticks); }
    ~VirtualClock() { Clock::UseReal(); }
};

}  // namespace

TEST(ProgressSnapshot, AbsentSourcesGiveTheNewRecordsValues) {
    VirtualClock clock(638'000'000'000'000'000);
    auto record = DravikProgressSnapshot::Create({4.5f, -2}, {}, false);
    EXPECT_EQ(record.logicalX, 4.5f);
    EXPECT_EQ(record.logicalZ, -2);
    EXPECT_EQ(record.chassisTier, 1);
    // Parts without a source stay unset instead of becoming empty lists, whereas plain numbers
    // take a starting value.
    EXPECT_FALSE(record.moduleTiers);
    EXPECT_EQ(record.currentHpFraction, 1);
    EXPECT_EQ(record.totalEnemiesKilled, 0);
    EXPECT_FALSE(record.bonuses);
    EXPECT_EQ(record.currentPopulation, 10);
    EXPECT_FALSE(record.defeatedBossIds);
    EXPECT_FALSE(record.constructionSites);
    EXPECT_EQ(record.lastProductionTickUtcTicks, 638'000'000'000'000'000);

    // A health whose maximum is 0 counts as full.
    ProgressSnapshotSources zeroMax;
    // Current 5, maximum 0: the fraction cannot be found by dividing, so this case is handled
    // apart.
    zeroMax.health = ProgressSnapshotSources::Health{5, 0};
    EXPECT_EQ(DravikProgressSnapshot::Create({}, zeroMax, false).currentHpFraction, 1);
}

TEST(ProgressSnapshot, TheRecordCopiesTheSourcesAsTheyStandWhenItIsMade) {
    ProgressSnapshotSources sources;
    sources.loadout = ProgressSnapshotSources::Loadout{};
    sources.loadout->moduleTiers.Set("drill", 3);
    sources.loadout->moduleTiers.Set("blade", 1);
    sources.loadout->chassisTier = 2;
    sources.health = ProgressSnapshotSources::Health{30, 120};
    SceneObject* holder = SceneObject::Create("Progression");
    auto& kills = holder->AddComponent<PersistentProgressionService>();
    KillProgressSaveData killsSaved{17, KillBonusesSaveData{}};
    killsSaved.bonuses->drillPower = 0.5f;
    kills.Init(&killsSaved);
    auto& bosses = holder->AddComponent<BossProgressionService>();
    bosses.Init(std::vector<std::string>{"WorldBossLair1"});
    auto& passages = holder->AddComponent<WallPassageProgressionService>();
    passages.Init(std::vector<int>{3, 8});
    sources.killProgression = &kills;
    sources.bossProgression = &bosses;
    sources.wallPassageProgression = &passages;
    sources.population = 14.5f;
    sources.constructionSites.emplace();
    sources.constructionSites->Set("MainOutpost", ConstructionSiteSaveData{2, std::nullopt});

    auto record = DravikProgressSnapshot::Create({1, 2}, sources, true);
    // Registered after the record was made. The record must still list one boss, which shows that
    // it holds a copy and not a view of the service.
    bosses.RegisterBossKill("WorldBossLair2");
    EXPECT_EQ(record.defeatedBossIds->size(), 1u);
    // 30 of 120 hit points.
    EXPECT_EQ(record.currentHpFraction, 0.25f);
    EXPECT_EQ(record.chassisTier, 2);
    EXPECT_EQ(record.bonuses->drillPower, 0.5f);
    EXPECT_TRUE(record.ufoRepaired);

    // The drill was set before the blade. Sorting by name would put the blade first.
    EXPECT_EQ(record.moduleTiers->begin()->first, "drill");  // the loadout's order
    EXPECT_EQ(record.totalEnemiesKilled, 17);
    EXPECT_EQ(record.currentPopulation, 14.5f);
    EXPECT_EQ((*record.constructionSites->Find("MainOutpost"))->stageIndex, 2);
    EXPECT_EQ(record.openedWallPassageIds, (std::vector<int32_t>{3, 8}));
    SceneObject::Destroy(holder);
    Scene::RunFrame(0);
}
