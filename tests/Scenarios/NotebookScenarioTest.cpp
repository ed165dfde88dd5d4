// The notebook in the real application: a harvest in play completes its first quest, the meta HUD's notebook
// button shows the count, the window lists the quest first with its claim button, the reward is paid when its
// popup closes, and the quest cannot be claimed twice.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "App/Notebook/NotebookFeature.h"
#include "App/Notebook/NotebookWindow.h"
#include "App/Rewards/RewardsFeature.h"
#include "App/Shell/GameFeature.h"
#include "App/Shell/GameInventoryFeature.h"
#include "App/Shell/MetaUiFeature.h"
#include "Engine/Render/Image.h"
#include "Engine/Scene/SceneObject.h"
#include "Game/TheGame.h"
#include "GameCore/WorldEntityQuery.h"
#include "LogGuard.h"
#include "RealApplication.h"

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

    // Steers the vehicle onto the nearest resource point until the quest can be claimed or time runs out.
    bool HarvestUntilClaimable(const std::string& questId) {
        for (int step = 0; step < 200; ++step) {
            if (notebook->GetQuestState(questId) == QuestState::Claimable) {
                Run("stick 0 0\nwait 0.2\n");
                return true;
            }
            Vec3 at = game->Dravik()->Position();
            std::optional<Vec3> target;
            for (IResourcePoint* point : game->EntityQuery()->GetAllResourcePointViews()) {
                Vec3 p = point->Transform().Position();
                if (!target ||
                    glm::length(Vec2(p.x - at.x, p.z - at.z)) < glm::length(Vec2(target->x - at.x, target->z - at.z)))
                    target = p;
            }
            if (!target) return false;
            Vec2 toward(target->x - at.x, target->z - at.z);
            if (glm::length(toward) < 1.5f)
                Run("stick 0 0\nwait 0.5\n");
            else
                Run(fmt::format("stick {} {}\nwait 0.2\n", toward.x / glm::length(toward),
                                toward.y / glm::length(toward)));
        }
        return false;
    }

    NotebookFeature* notebook = nullptr;
    TheGame* game = nullptr;
};

}  // namespace

TEST_F(NotebookInPlay, AHarvestCompletesAQuestThatCountsInTheBadgePaysWhenItsPopupClosesAndCannotBeClaimedTwice) {
    ASSERT_NE(notebook->ActiveEvaluator(), nullptr);
    ASSERT_NE(notebook->World(), nullptr);  // the session reconciled the notebook
    EXPECT_EQ(notebook->GetUnclaimedCount(), 0);
    MetaUiPanel* hud = Features().GetAppFeature<MetaUiFeature>()->Panel();
    ASSERT_TRUE(hud && hud->notebookRewardsAlert && hud->notebookRewardsCountText);
    EXPECT_FALSE(hud->notebookRewardsAlert->ActiveSelf());

    ASSERT_TRUE(HarvestUntilClaimable("first_harvest"));
    EXPECT_TRUE(hud->notebookRewardsAlert->ActiveSelf());
    EXPECT_EQ(hud->notebookRewardsCountText->Text(), std::to_string(notebook->GetUnclaimedCount()));

    // Opened from here: in play the meta HUD's button belongs to the story journal once it connects.
    notebook->Show();
    NotebookWindow* window = notebook->Window();
    ASSERT_TRUE(window && window->Object().ActiveSelf());
    ASSERT_FALSE(window->OrderedQuests().empty());
    EXPECT_EQ(window->OrderedQuests().front().id, "first_harvest");  // claimable quests come first
    EXPECT_FALSE(window->ActiveItems().empty());
    EXPECT_LE(window->ActiveItems().size(), 8u);  // only the rows near the view exist
    std::string shot = (folder.path / "notebook.png").string();
    Run("wait 0.3\nshot " + shot + "\n");
    EXPECT_GT(std::filesystem::file_size(shot), 10'000u);

    IGameInventory* inventory = Features().GetAppFeature<IGameInventoryFeature>()->Inventory();
    int ironBefore = inventory->GetAmount("Iron");
    int unclaimed = notebook->GetUnclaimedCount();
    Run("tap Claim\nwait 0.5\n");
    EXPECT_EQ(notebook->GetQuestState("first_harvest"), QuestState::Claimed);
    EXPECT_EQ(window->OrderedQuests().back().id, "first_harvest");  // claimed quests go to the end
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
}
