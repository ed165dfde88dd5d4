/*
 * Covers the services that hold a player's progress: kills and their bonuses, world tier, opened
 * passages, defeated bosses and the VIP bonus. Most tests restore a saved state with Init,
 * subscribe to the events, then make calls and compare the totals with the events raised.
 * Subscribing after Init keeps restored entries out of the counts. The VIP tests check the pity
 * formula directly and run the warm-up on a virtual clock.
 */
#include <gtest/gtest.h>

#include "Engine/Core/Clock.h"
#include "Engine/Scene/SceneFixture.h"
#include "Engine/Scene/SceneObject.h"
#include "Game/Progression/ProgressionServices.h"
#include "Game/Progression/VipBonusService.h"

class Progression : public SceneTest {};

TEST_F(Progression, AKillWithoutBonusCountsButGrantsNothing) {
    auto& p = SceneObject::Create("Dravik")->AddComponent<PersistentProgressionService>();
    KillProgressSaveData saved{4, KillBonusesSaveData{.drillPower = 1.5f}};
    p.Init(&saved);
    int counts = 0, grants = 0;
    p.onKillCountChanged.Subscribe(nullptr, [&] { ++counts; });
    p.onBonusGranted.Subscribe(nullptr, [&](KillBonusStat, float) { ++grants; });
    // A zero bonus still raises the kill count from the saved 4 to 5, but no grant is reported.
    p.RegisterKill(KillBonusStat::DrillPower, 0);
    p.RegisterKill(KillBonusStat::DrillPower, 2);
    // A direct correction changes the total, 1.5 + 2 - 0.5 = 3, without reporting a grant or
    // counting a kill.
    p.AddBonus(KillBonusStat::DrillPower, -0.5f);
    EXPECT_EQ(p.TotalEnemiesKilled(), 6);
    EXPECT_FLOAT_EQ(p.DrillPowerKillBonus(), 3.0f);
    EXPECT_EQ(counts, 2);
    EXPECT_EQ(grants, 1);
}

TEST_F(Progression, WorldTierStepsEveryTenLevelsAndRaisesOncePerChange) {
    int level = 9;
    WorldProgressionService w([&] { return level; });
    std::vector<int> tiers;
    w.onWorldTierChanged.Subscribe(nullptr, [&](int t) { tiers.push_back(t); });
    EXPECT_EQ(w.WorldTier(), 1);
    // Level 10 gives tier 10 / 10 + 1 = 2; the second call finds the same tier and raises nothing.
    level = 10, w.Recalculate(), w.Recalculate();
    // A jump over several tiers is reported once, with the final tier 10.
    level = 95, w.Recalculate();
    EXPECT_EQ(tiers, (std::vector<int>{2, 10}));
}

TEST_F(Progression, PassagesAndBossesAreReportedOnlyWhenNew) {
    auto* o = SceneObject::Create("Dravik");
    auto& passages = o->AddComponent<WallPassageProgressionService>();
    auto& bosses = o->AddComponent<BossProgressionService>();
    // The repeated id is stored once, and opening passage 5 again below is therefore no news.
    passages.Init(std::vector<int>{5, 5});
    bosses.Init(std::vector<std::string>{"", "BigMutantGhoul"});
    std::vector<std::string> reported;
    int opened = 0;
    passages.onPassageOpened.Subscribe(nullptr, [&](int) { ++opened; });
    bosses.onBossDefeated.Subscribe(nullptr, [&](std::string id) { reported.push_back(id); });
    passages.RegisterOpened(5);
    EXPECT_EQ(passages.OpenedPassageIds().size(), 1u);
    EXPECT_EQ(opened, 0);
    // Of these three kills only world_boss_01 is reported: MutantBoss raises nothing with
    // BigMutantGhoul restored, and an empty id is ignored.
    bosses.RegisterBossKill("MutantBoss");
    bosses.RegisterBossKill("world_boss_01");
    bosses.RegisterBossKill("");
    EXPECT_TRUE(bosses.IsDefeated("BigMutantGhoul"));
    EXPECT_EQ(reported, (std::vector<std::string>{"world_boss_01"}));
}

TEST(VipBonus, PityRaisesTheChanceWithTheSquareOfTheMissRun) {
    EXPECT_FLOAT_EQ(VipBonusService::GetEffectiveChancePercent(50, 4), 50);
    // With a = 100 / chance, the bonus starts after 2a misses and is full at 5a. For 50 percent a
    // is 2, so 7 misses are halfway from 4 to 10, and 50 + 50 * 0.5² = 62.5. For 10 percent, 35 is
    // halfway from 20 to 50: 10 + 90 * 0.25 = 32.5.
    EXPECT_FLOAT_EQ(VipBonusService::GetEffectiveChancePercent(50, 7), 62.5f);
    EXPECT_FLOAT_EQ(VipBonusService::GetEffectiveChancePercent(50, 10), 100);
    EXPECT_FLOAT_EQ(VipBonusService::GetEffectiveChancePercent(10, 35), 32.5f);
    int streak = 3;
    // A chance of zero never succeeds, and it also clears the miss run, so no pity builds up.
    EXPECT_FALSE(VipBonusService::RollWithPity(0, streak));
    EXPECT_EQ(streak, 0);
    for (int i = 0; i < 20; ++i) EXPECT_TRUE(VipBonusService::RollWithPity(100, streak));
    streak = 50;
    EXPECT_TRUE(VipBonusService::RollWithPity(10, streak));  // beyond 5a misses the roll cannot fail
}

TEST_F(Progression, WarmUpRestartsRatherThanExtendsAndEndsOnTheUtcClock) {
    Clock::UseVirtual(Clock::UnixEpochTicks);
    auto& vip = SceneObject::Create("Dravik")->AddComponent<VipBonusService>();
    vip.ActivateWarmUp(0);
    EXPECT_EQ(vip.DamageMultiplier(), 1.0f);
    vip.ActivateWarmUp(10);
    EXPECT_EQ(vip.DamageMultiplier(), 1.5f);
    vip.ActivateWarmUp(30);
    // Exactly 30 minutes, not 40: virtual time stands still until it is advanced, so the
    // comparison can be exact.
    EXPECT_EQ(vip.WarmUpRemaining().count(), 30 * 60 * Clock::TicksPerSecond);
    Clock::AdvanceUtc(31 * 60 * Clock::TicksPerSecond);
    EXPECT_FALSE(vip.IsWarmUpActive());
    // The clock is shared by the whole process, so tests that run later need the real one back.
    Clock::UseReal();
}
