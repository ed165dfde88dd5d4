// The game feature without a running session: neutral answers, and the timing of its saves as the progress record
// sees them.
#include <gtest/gtest.h>

#include "App/Common/GameInventoryFeature.h"
#include "App/Common/UnlocksFeature.h"
#include "App/Shell/GameFeature.h"
#include "App/User/UserProgressFeature.h"
#include "Engine/Core/Random.h"
#include "Engine/Scene/Time.h"
#include "ShellFixture.h"
#include "Vantle/Core/Events/SimpleEvent.h"

namespace {

// The game feature on its real neighbours but with no session ever started. Saves are seen only
// through the progress record: isChanged tells that one was performed, hasImportantChange that it
// came from a trigger other than Autosave. The raw pointers belong to the registry and hold until
// its disposal in TearDown.
class GameFeatureSaves : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        inventory = &registry->AddFeature<GameInventoryFeature>(false);
        unlocks = &registry->AddFeature<UnlocksFeature>(false);
        game = &registry->AddFeature<GameFeature>(false);
        registry->InitializeFeatures();
        // Added after the pass, so that it neither signs in nor writes: each save the game performs marks it.
        progress = &registry->AddFeature<UserProgressFeature>(false);
    }

    // Runs frames of 1/30 s, each followed by the framework's late tick.
    void Run(float seconds) {
        // Adding a half rounds to the nearest frame: 1.0f / 30 gives one frame and 5.1f gives 153.
        // Plain truncation could lose a frame when the float product falls just short of a whole
        // number.
        for (int i = 0; i < int(seconds * 30 + 0.5f); ++i) {
            Frames(1);
            VantleBehaviour::CallLateTick();
        }
    }

    GameInventoryFeature* inventory = nullptr;
    UnlocksFeature* unlocks = nullptr;
    GameFeature* game = nullptr;
    UserProgressFeature* progress = nullptr;
};

}  // namespace

TEST_F(GameFeatureSaves, WithoutASessionEveryQuestionGetsTheAnswerOfAGameNotYetStarted) {
    EXPECT_FALSE(game->HasGame());
    EXPECT_FALSE(game->IsGameReady());
    EXPECT_EQ(game->GetWorldTier(), 1);
    EXPECT_EQ(game->GetDravikLevel(), 1);
    EXPECT_EQ(game->GetMaxModuleTier(), 1);
    EXPECT_EQ(game->GetEconomicStage(), 1);
    EXPECT_FALSE(game->CanApplyModuleUpgradeKit("Drill"));
    EXPECT_EQ(game->TryApplyModuleUpgradeKit("Drill"), UpgradeResult::NotFound);
    EXPECT_EQ(game->TryApplyChassisUpgradeKit(), ChassisUpgradeResult::AlreadyMaxTier);
    // Starts at 5, so that the zero below proves the refused call writes its out parameter instead
    // of leaving it alone.
    float amount = 5;
    EXPECT_FALSE(game->TryComputeKillBonusAmount(KillBonusStat::MaxHp, 0.1f, amount));
    EXPECT_EQ(amount, 0);
    Random random(3);
    EXPECT_FALSE(game->GetRandomModuleLineId(random));
    EXPECT_NE(game->Events(), nullptr) << "the messenger exists from creation, for the features of the same pass";
}

TEST_F(GameFeatureSaves, AutosaveRequestsWaitForTheTwentySecondClockAndOtherTriggersSaveAtTheNextLateTick) {
    // The clock stands at 5 s when the requests arrive, at 15 s after the next run and at 20.1 s
    // after the third; the extra 0.1 s is three frames of margin for rounding in the sum.
    Run(5);
    for (int i = 0; i < 10; ++i) game->OnGameRequestSave(SaveTrigger::Autosave);
    Run(10);
    EXPECT_FALSE(progress->isChanged) << "an autosave request waits";
    Run(5.1f);
    EXPECT_TRUE(progress->isChanged) << "saved at the 20-second mark";
    EXPECT_FALSE(progress->hasImportantChange) << "as an unimportant change";

    // Moves to about 23.1 s, well inside the second period, so the important save falls between
    // two periodic ones.
    Run(3);
    progress->ResetChangedFlag();
    game->OnGameRequestSave(SaveTrigger::ProgressionChanged);
    Run(1.0f / 30);
    EXPECT_TRUE(progress->hasImportantChange);
    progress->ResetChangedFlag();
    // Ends at about 42.6 s. Had the clock not restarted at 23.1 s, a periodic save would have come
    // at 40 s; restarted, it is due at about 43.1 s, which the next run crosses.
    Run(19.5f);
    EXPECT_FALSE(progress->isChanged) << "an important save restarts the clock";
    Run(1);
    EXPECT_TRUE(progress->isChanged);
}

TEST_F(GameFeatureSaves, APausedClockMakesNoPeriodicSaveAndDisabledSavingKeepsTheRequest) {
    Time::SetScale(0);
    // Half as long again as the save period, so a clock that ignored the time scale would have
    // saved by now.
    Run(30);
    EXPECT_FALSE(progress->isChanged);
    Time::SetScale(1);

    game->DisableSaving();
    game->OnGameRequestSave(SaveTrigger::ProgressionChanged);
    Run(1);
    EXPECT_FALSE(progress->isChanged) << "nothing is performed while saving is disabled";
    game->EnableSaving();
    // One frame is enough to tell the kept request from the periodic save: only about a second has
    // been played since the pause.
    Run(1.0f / 30);
    EXPECT_TRUE(progress->hasImportantChange) << "the request made meanwhile is saved at the next late tick";
}

TEST_F(GameFeatureSaves, DeletingTheWorldWithoutASessionWritesNothingAndLeavesSavingDisabled) {
    game->DeleteWorldChunks();
    EXPECT_TRUE(game->IsSavingDisabled());
    game->OnGameRequestSave(SaveTrigger::ProgressionChanged);
    // Outlasts both ways to a save, the next late tick for the important request and the 20-second
    // mark for the periodic one.
    Run(21);
    EXPECT_FALSE(progress->isChanged);
}

TEST_F(GameFeatureSaves, OpeningTheBasesTopsFoodAndWaterUpToSevenHundredAndLeavesLargerAmounts) {
    inventory->Inventory()->Add("Food", 900);
    inventory->Inventory()->Add("Water", 100);
    // Raised first, while Water is still below the limit, so that a grant made for any unlock
    // would show.
    unlocks->Events()->Raise(SimpleEvent<std::string>(UnlocksEventType::FeatureUnlocked, std::string("Market")));
    EXPECT_EQ(inventory->Inventory()->GetAmount("Water"), 100) << "another feature grants nothing";
    unlocks->Events()->Raise(SimpleEvent<std::string>(UnlocksEventType::FeatureUnlocked, std::string("Bases")));
    // Food, already above 700, is neither cut nor raised, while Water receives just the missing
    // 600.
    EXPECT_EQ(inventory->Inventory()->GetAmount("Food"), 900);
    EXPECT_EQ(inventory->Inventory()->GetAmount("Water"), 700);
}
