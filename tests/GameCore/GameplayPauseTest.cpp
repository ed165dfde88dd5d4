/*
 * Checks a pause shared by several owners, which holds the time scale at 0 until the last owner
 * lets go. The pause and the scale are static state, so the fixture puts both back around each
 * test.
 */
#include <gtest/gtest.h>

#include "Engine/Scene/Time.h"
#include "GameCore/GameplayPause.h"

namespace {

struct Pause : testing::Test {
    void SetUp() override { Time::SetScale(1); }
    void TearDown() override {
        // Comes before the scale is set, because ending a pause writes the scale too.
        GameplayPause::Reset();
        Time::SetScale(1);
    }
    // Only the addresses count: they stand for two different owners.
    int window = 0, advert = 0;
};

}  // namespace

TEST_F(Pause, TheLastOwnerRestoresTheScaleSeenAtTheFirstAcquire) {
    Time::SetScale(0.5f);
    GameplayPause::Acquire(&window, true);
    GameplayPause::Acquire(&advert, false);
    EXPECT_EQ(Time::Scale(), 0);
    // One owner that forbids rewards outweighs another that allows them.
    EXPECT_FALSE(GameplayPause::AllowsRewards());
    GameplayPause::Release(&advert);
    EXPECT_TRUE(GameplayPause::IsPaused());
    EXPECT_TRUE(GameplayPause::AllowsRewards());
    GameplayPause::Release(&advert);  // holds nothing any more: no change
    EXPECT_EQ(Time::Scale(), 0);
    GameplayPause::Release(&window);
    EXPECT_FALSE(GameplayPause::IsPaused());
    // Rewards need a running pause that allows them; no pause means no.
    EXPECT_FALSE(GameplayPause::AllowsRewards());
    EXPECT_EQ(Time::Scale(), 0.5f);
}

TEST_F(Pause, ASecondAcquireBySameOwnerOnlyReplacesItsFlagAndOneReleaseEndsIt) {
    GameplayPause::Acquire(&window, true);
    GameplayPause::Acquire(&window, false);
    EXPECT_FALSE(GameplayPause::AllowsRewards());
    GameplayPause::Release(&window);
    EXPECT_FALSE(GameplayPause::IsPaused());
    EXPECT_EQ(Time::Scale(), 1);
    GameplayPause::Acquire(&window, true);
    GameplayPause::Reset();
    EXPECT_EQ(Time::Scale(), 1);
    EXPECT_FALSE(GameplayPause::IsPaused());
}
