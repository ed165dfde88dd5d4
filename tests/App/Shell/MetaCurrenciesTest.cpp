/*
 * Checks the currency wallet and the counter of play time and sessions, each added to a fresh
 * registry and driven through its own calls, its loading and its saving. The stats tests put a
 * hand-made record in through LoadData, which lets them start half a second before a minute mark
 * or two hundred hours into a career. Time then advances only through Play, as frames of a chosen
 * length each followed by a tick. The counter ignores time until a record has been loaded, so the
 * order is always load, play, compare.
 */
#include <gtest/gtest.h>

#include "App/Common/ResourcesFeature.h"
#include "App/Common/UserStatsFeature.h"
#include "App/Data/FeatureSections.h"
#include "App/User/UserProgressFeature.h"
#include "ShellFixture.h"

namespace {

class MetaCurrencies : public ShellTest {
protected:
    static UserProgressData WithStats(float playTime, int sessions) {
        UserProgressData data;
        auto section = std::make_shared<UserStatsProgressData>();
        // The section carries its own feature id besides the key it is stored under, and both are
        // set to the same value.
        section->type = FeatureId::UserStats;
        section->playTime = playTime;
        section->sessionCount = sessions;
        data.SetFeatureProgressData(FeatureId::UserStats, section);
        return data;
    }
    // Frames of real time, as the application's loop gives them.
    static void Play(int frames, float seconds) {
        for (int i = 0; i < frames; ++i) {
            Frames(1, seconds);
            VantleBehaviour::CallTick();
        }
    }
};

}  // namespace

TEST_F(MetaCurrencies, TheWalletRefusesNonPositiveAmountsAndSpendsAllOrNothing) {
    auto& wallet = registry->AddFeature<ResourcesFeature>(true);
    int changes = 0;
    wallet.onChanged.Subscribe(static_cast<const Tracked*>(&wallet), std::function<void()>([&] { ++changes; }));
    EXPECT_EQ(wallet.GetAmount(""), 0);
    wallet.Add("Bits", 0);
    wallet.Add("Bits", -5);
    wallet.Add("", 5);
    EXPECT_EQ(changes, 0);

    wallet.Add("Bits", 20);
    EXPECT_FALSE(wallet.TrySpend({{"Bits", 30}}));
    EXPECT_EQ(wallet.GetAmount("Bits"), 20);
    // Still the one change of the successful Add: a refused purchase notifies nobody.
    EXPECT_EQ(changes, 1);
    wallet.Add("Bits", 30);
    wallet.Add("NoAds", 1);
    EXPECT_FALSE(wallet.TrySpend({{"NoAds", 1}, {"Bits", 60}}));  // the first pair alone could be paid
    EXPECT_EQ(wallet.GetAmount("NoAds"), 1);
    EXPECT_TRUE(wallet.TrySpend({{"Bits", 30}}));
    EXPECT_EQ(wallet.GetAmount("Bits"), 20);
    // Three additions and one paid purchase make four; neither refusal counted.
    EXPECT_EQ(changes, 4);
    EXPECT_TRUE(wallet.CanAfford({}));
    EXPECT_FALSE(wallet.TrySpend({{"Bits", 15}, {"Bits", 15}}));  // 30 in all: more than the 20 held
    EXPECT_FALSE(wallet.TrySpend({{"Bits", -100}}));              // a negative price would pay the player
    EXPECT_EQ(wallet.GetAmount("Bits"), 20);

    wallet.Add("Bits", std::numeric_limits<int32_t>::max());  // saturates
    EXPECT_EQ(wallet.GetAmount("Bits"), std::numeric_limits<int32_t>::max());

    UserProgressData saved;
    wallet.SaveData(saved);
    // Clears the balance first, so that the amount found after loading can only have come from the
    // record.
    wallet.Reset("Bits");
    wallet.LoadData(saved);
    EXPECT_EQ(wallet.GetAmount("Bits"), std::numeric_limits<int32_t>::max());
    // A load replaces the balance rather than merging into it, so a record without a wallet
    // section leaves zero.
    wallet.LoadData(UserProgressData{});
    EXPECT_EQ(wallet.GetAmount("Bits"), 0);
}

TEST_F(MetaCurrencies, EachLoadCountsARunAndEveryWholeMinuteIsReportedOnceInOrder) {
    auto& stats = registry->AddFeature<UserStatsFeature>(true);
    std::vector<std::pair<int, int>> sent;
    stats.sendPlayTime = [&](int minutes, int sessions) { sent.emplace_back(minutes, sessions); };
    Play(3, 1);
    EXPECT_EQ(stats.playTime, 0);  // nothing counts before the progress loads

    stats.LoadData(UserProgressData{});
    EXPECT_EQ(stats.sessionCount, 1);
    EXPECT_EQ(stats.playTime, 0);

    // The saved count of 1 becomes 2, since loading itself counts the run. Minute 1 lies before
    // the loaded 119.5 s and is not reported again; half a second more reaches 120 s and reports
    // minute 2.
    stats.LoadData(WithStats(119.5f, 1));
    EXPECT_EQ(stats.sessionCount, 2);
    Play(1, 0.5f);
    EXPECT_EQ(sent, (std::vector<std::pair<int, int>>{{2, 2}}));
    Play(1, 130);  // a long stall (120 s to 250 s) crosses two minutes in one frame
    EXPECT_EQ(sent, (std::vector<std::pair<int, int>>{{2, 2}, {3, 2}, {4, 2}}));
    // Only time played since the load, 0.5 + 130; the saved 119.5 s belong to playTime alone.
    EXPECT_DOUBLE_EQ(stats.sessionTime, 130.5);
}

TEST_F(MetaCurrencies, PlayTimeStopsWhilePausedOrInAnAdvertAndDoesNotDriftOverLongCareers) {
    auto& stats = registry->AddFeature<UserStatsFeature>(true);
    stats.LoadData(WithStats(0, 1));
    // Only the address matters, as the key under which the pause is taken and given back.
    int owner = 0;
    GameplayPause::Acquire(&owner, true);
    Play(2, 1);
    GameplayPause::Release(&owner);
    stats.SetAdPaused(true);
    Play(2, 1);
    stats.SetAdPaused(false);
    EXPECT_EQ(stats.playTime, 0);

    // Two hundred hours at 30 frames a second: a float sum would have stopped growing long before.
    stats.LoadData(WithStats(200 * 3600.0f, 1));
    Play(300, 1.0f / 30);
    // At 720,000 s neighbouring floats lie 0.0625 s apart, wider than one frame of 1/30 s, so this
    // tolerance passes only if the running sum is kept more finely. The saved value is compared
    // within 0.1 s, which leaves room for a float.
    EXPECT_NEAR(stats.playTime, 200 * 3600.0 + 10, 1e-3);
    UserProgressData saved;
    stats.SaveData(saved);
    EXPECT_NEAR(saved.GetFeatureProgressData<UserStatsProgressData>(FeatureId::UserStats)->playTime, 200 * 3600.0f + 10,
                0.1f);
}
