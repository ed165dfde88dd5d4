// The notebook in the real application: a harvest in play completes its first quest, the meta HUD's notebook
// button shows the count, the window lists the quest first with its claim button, the reward is paid when its
// popup closes, and the quest cannot be claimed twice; a press on a claim button outlasts play's progress reports.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "../App/Notebook/NotebookFeatureProbe.h"
#include "App/Common/GameInventoryFeature.h"
#include "App/MetaUi/MetaUiFeature.h"
#include "App/Notebook/NotebookFeature.h"
#include "App/Notebook/NotebookWindow.h"
#include "App/Rewards/RewardsFeature.h"
#include "App/Shell/GameFeature.h"
#include "Engine/Render/Image.h"
#include "Engine/Runtime/Engine.h"
#include "Engine/Scene/SceneObject.h"
#include "Engine/Ui/UiQuery.h"
#include "Game/TheGame.h"
#include "GameCore/WorldEntityQuery.h"
#include "LogGuard.h"
#include "RealApplication.h"

// The tests' view of the notebook list: the quests in display order and the rows attached to slots.
struct NotebookWindowProbe {
    static const std::vector<QuestTemplate>& OrderedQuests(const NotebookWindow& window) {
        return window.orderedQuests;
    }
    static const std::map<int, Ref<QuestItemView>>& ActiveItems(const NotebookWindow& window) {
        return window.activeItems;
    }
};

namespace {

class NotebookInPlay : public RealApplicationTest {
protected:
    void SetUp() override {
        Start();
        Run("ready\nwait 0.5\n");
        notebook = Features().GetAppFeature<NotebookFeature>();
        game = Features().GetAppFeature<GameFeature>()->game();
        ASSERT_TRUE(notebook && game && game->EntityQuery());
    }

    // Presses the named control, holds it while play runs on for the given time, and releases it.
    void Press(const std::string& name, float seconds) {
        std::string why;
        std::optional<Vec2> at = UiQuery::Locate(name, why);
        ASSERT_TRUE(at) << why;
        auto mouse = [&](PointerPhase phase) {
            PointerEvent event;
            event.phase = phase;
            event.source = PointerSource::Mouse;
            event.id = -1;
            event.button = phase == PointerPhase::Move ? 0 : 1;
            event.position = *at;
            return PlatformEvent(event);
        };
        Engine::InjectEvents({mouse(PointerPhase::Move), mouse(PointerPhase::Down)});
        Run(fmt::format("wait {}\n", seconds));
        Engine::InjectEvents({mouse(PointerPhase::Up)});
        Run("wait 0.1\n");
    }

    NotebookFeature* notebook = nullptr;
    TheGame* game = nullptr;
};

}  // namespace

TEST_F(NotebookInPlay, AHarvestCompletesAQuestThatCountsInTheBadgePaysWhenItsPopupClosesAndCannotBeClaimedTwice) {
    ASSERT_NE(NotebookFeatureProbe::World(*notebook), nullptr);  // the session reconciled the notebook
    EXPECT_EQ(notebook->GetUnclaimedCount(), 0);
    MetaUiPanel* hud = Features().GetAppFeature<MetaUiFeature>()->Panel();
    ASSERT_TRUE(hud && hud->notebookRewardsAlert && hud->notebookRewardsCountText);
    EXPECT_FALSE(hud->notebookRewardsAlert->ActiveSelf());

    ASSERT_TRUE(HarvestUntil([&] { return notebook->GetQuestState("first_harvest") == QuestState::Claimable; }));
    EXPECT_TRUE(hud->notebookRewardsAlert->ActiveSelf());
    EXPECT_EQ(hud->notebookRewardsCountText->Text(), std::to_string(notebook->GetUnclaimedCount()));

    // Opened from here: in play the meta HUD's button belongs to the story journal once it connects.
    NotebookWindow* window = NotebookFeatureProbe::Window(*notebook);
    ASSERT_NE(window, nullptr);
    window->Show();
    ASSERT_TRUE(window->Object().ActiveSelf());
    ASSERT_FALSE(NotebookWindowProbe::OrderedQuests(*window).empty());
    EXPECT_EQ(NotebookWindowProbe::OrderedQuests(*window).front().id, "first_harvest");  // claimable quests come first
    EXPECT_FALSE(NotebookWindowProbe::ActiveItems(*window).empty());
    EXPECT_LE(NotebookWindowProbe::ActiveItems(*window).size(), 8u);  // only the rows near the view exist
    std::string shot = (folder.path / "notebook.png").string();
    Run("wait 0.3\nshot " + shot + "\n");
    EXPECT_GT(std::filesystem::file_size(shot), 10'000u);

    IGameInventory* inventory = Features().GetAppFeature<IGameInventoryFeature>()->Inventory();
    int ironBefore = inventory->GetAmount("Iron");
    int unclaimed = notebook->GetUnclaimedCount();
    Run("tap Claim\nwait 0.5\n");
    EXPECT_EQ(notebook->GetQuestState("first_harvest"), QuestState::Claimed);
    EXPECT_EQ(NotebookWindowProbe::OrderedQuests(*window).back().id, "first_harvest");  // claimed quests go to the end
    EXPECT_EQ(notebook->GetUnclaimedCount(), unclaimed - 1);
    EXPECT_EQ(hud->notebookRewardsAlert->ActiveSelf(), unclaimed > 1);
    RewardsFeature* rewards = Features().GetAppFeature<RewardsFeature>();
    EXPECT_TRUE(rewards->HasPendingRewards());
    EXPECT_EQ(inventory->GetAmount("Iron"), ironBefore);  // not yet: the popup is open

    Run("tap Ok\nwait 1.5\n");
    EXPECT_FALSE(rewards->HasPendingRewards());
    EXPECT_GT(inventory->GetAmount("Iron"), ironBefore);
    EXPECT_FALSE(notebook->ClaimQuest("first_harvest"));
    EXPECT_FALSE(rewards->HasPendingRewards());

    // The harvest also completed the quest of its resource. Play reports at least once a second and the open list
    // follows each report; a press held across reports still claims.
    ASSERT_EQ(notebook->GetUnclaimedCount(), 1);
    std::string second = NotebookWindowProbe::OrderedQuests(*window).front().id;
    Press("Claim", 2.5f);
    EXPECT_EQ(notebook->GetQuestState(second), QuestState::Claimed);
    EXPECT_EQ(notebook->GetUnclaimedCount(), 0);
    EXPECT_FALSE(hud->notebookRewardsAlert->ActiveSelf());
}
