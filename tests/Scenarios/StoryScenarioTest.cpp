// The story quests in the real application, played by taps: the first offer read half-way resumes at its line
// after a restart, accepting and submitting go through the chat's action, the submission spends and grants once
// and opens the next quests, and a wreck is found from 25 metres and inspected from 10.
#include <gtest/gtest.h>

#include <cmath>

#include "App/Common/GameInventoryFeature.h"
#include "App/Rewards/RewardsFeature.h"
#include "App/Shell/GameFeature.h"
#include "App/Story/StoryQuestFeature.h"
#include "App/Story/StoryQuestView.h"
#include "Engine/Scene/SceneObject.h"
#include "Game/TheGame.h"
#include "Game/WorldGen/WorldPositionAnchor.h"
#include "GameCore/GameInventory.h"
#include "GameCore/Loc.h"
#include "LogGuard.h"
#include "RealApplication.h"

namespace {

class StoryInPlay : public RealApplicationTest {
protected:
    void SetUp() override { Begin(); }

    void Begin() {
        Start();
        Run("ready\nwait 0.5\n");
        story = Features().GetAppFeature<StoryQuestFeature>();
        game = Features().GetAppFeature<GameFeature>()->game();
        ASSERT_TRUE(story && game && story->Ready && story->Game());
    }
    void Restart() {
        Stop();
        Begin();
    }

    const StorySite* Site(const std::string& id) {
        sites = story->Game()->StorySites();
        for (const StorySite& site : sites)
            if (site.id == id) return &site;
        return nullptr;
    }
    WorldPositionAnchor* Anchor() { return game->Dravik()->GetComponent<WorldPositionAnchor>(); }

    // Steers the vehicle up to the character until it can talk, or fails when time runs out.
    bool DriveTo(const std::string& characterId) {
        for (int step = 0; step < 150; ++step) {
            if (story->Game()->NearStoryCharacter(characterId) && story->Game()->StoryCharacterAvailable(characterId)) {
                Run("stick 0 0\nwait 0.5\n");
                if (story->Game()->NearStoryCharacter(characterId)) return true;
                continue;
            }
            const StorySite* site = Site(characterId);
            if (!site) return false;
            Vec3 at = Anchor()->LogicalPosition();
            Vec2 toward(site->position.x - at.x, site->position.y - at.z);
            float length = glm::length(toward);
            if (length < 1.0f) {
                Run("stick 0 0\nwait 0.3\n");
                continue;
            }
            Run(fmt::format("stick {} {}\nwait 0.2\n", toward.x / length, toward.y / length));
        }
        return false;
    }
    // Puts the vehicle at the distance from the site's edge, on the side it comes from, and lets the poll run.
    void PlaceFrom(const StorySite& site, float distance) {
        Vec3 at = Anchor()->LogicalPosition();
        Vec2 away(at.x - site.position.x, at.z - site.position.y);
        if (glm::length(away) < 0.01f) away = Vec2(1, 0);
        Vec2 spot = site.position + glm::normalize(away) * (site.radius + distance);
        Anchor()->SetLogicalPosition(Vec3(spot.x, at.y, spot.y));
        Run("wait 0.6\n");
    }
    bool Shows(const std::string& text) {
        auto ui = Run("ui\n");
        for (const auto& shown : ui.at(0)["texts"])
            if (shown.get<std::string>().find(text) != std::string::npos) return true;
        return false;
    }
    bool CanTap(const std::string& name) {
        auto ui = Run("ui\n");
        for (const auto& button : ui.at(0)["buttons"]) {
            std::string path = button.get<std::string>();
            if (path == name || path.ends_with("/" + name)) return true;
        }
        return false;
    }
    std::string Line(const std::string& questId, bool finish, int index) {
        const StoryQuestDefinition* quest = story->Find(questId);
        const auto& lines = finish ? quest->finish : quest->offer;
        return Loc::Get(lines.at(index).text);
    }
    int Stage(const std::string& key) {
        const int32_t* stage = story->Progress->dialogueStages.Find(key);
        return stage ? *stage : -1;
    }
    StoryQuestState StateOf(const std::string& id) { return story->State(story->Find(id)); }
    IGameInventory* Inventory() { return Features().GetAppFeature<IGameInventoryFeature>()->Inventory(); }

    StoryQuestFeature* story = nullptr;
    TheGame* game = nullptr;
    std::vector<StorySite> sites;
};

}  // namespace

TEST_F(StoryInPlay, AHalfReadOfferResumesAfterARestartAndASubmissionSpendsOnceGrantsOnceAndOpensTheNext) {
    ASSERT_EQ(StateOf("first_harvest"), StoryQuestState::Available);
    ASSERT_TRUE(DriveTo("Mechanic"));
    Run("wait 0.3\ntap Interact\nwait 1.5\n");
    ASSERT_NE(story->View->Chat(), nullptr);
    EXPECT_TRUE(Shows(Line("first_harvest", false, 0)));
    Run("tap Continue\nwait 0.3\n");
    EXPECT_TRUE(Shows(Line("first_harvest", false, 1)));
    EXPECT_EQ(Stage("offer:first_harvest"), 2);

    Restart();
    EXPECT_EQ(Stage("offer:first_harvest"), 2);
    EXPECT_EQ(StateOf("first_harvest"), StoryQuestState::Available);
    ASSERT_TRUE(DriveTo("Mechanic"));
    Run("wait 0.3\ntap Interact\nwait 1.5\n");
    EXPECT_EQ(story->View->LineIndex(), 2);  // the chat opens where it was left
    EXPECT_TRUE(Shows(Line("first_harvest", false, 1)));
    EXPECT_FALSE(Shows(Line("first_harvest", false, 2)));
    Run("tap Continue\nwait 0.3\ntap Continue\nwait 0.3\n");
    EXPECT_TRUE(Shows(Line("first_harvest", false, 3)));
    EXPECT_FALSE(story->IsAccepted(story->Find("first_harvest")));  // the last line alone does not accept
    Run("tap DialogueAction\nwait 0.8\n");
    EXPECT_EQ(StateOf("first_harvest"), StoryQuestState::Active);
    EXPECT_EQ(story->Tracked(), story->Find("first_harvest"));
    // Accepting opens the journal on the quest; closing it brings the HUD back.
    ASSERT_TRUE(story->View->IsOpen());
    Run("tap Close\nwait 0.5\n");
    EXPECT_FALSE(story->View->IsOpen());

    IGameInventory* items = Inventory();
    items->Add("Iron", std::max(0, 40 - items->GetAmount("Iron")));
    // The quest takes 30 iron and pays 60 iron and 20 copper.
    int iron = items->GetAmount("Iron") - 30 + 60;
    int copper = items->GetAmount("Copper");
    Run("wait 0.5\n");
    ASSERT_EQ(StateOf("first_harvest"), StoryQuestState::Ready);
    ASSERT_TRUE(DriveTo("Mechanic"));
    Run("wait 0.3\ntap Interact\nwait 1.5\n");
    EXPECT_EQ(story->View->DialogueKey(), "finish:first_harvest");
    Run("tap Continue\nwait 0.3\ntap DialogueAction\nwait 0.8\n");
    EXPECT_EQ(StateOf("first_harvest"), StoryQuestState::Completed);
    EXPECT_EQ(items->GetAmount("Iron"), iron);
    EXPECT_EQ(items->GetAmount("Copper"), copper + 20);
    EXPECT_EQ(StateOf("sharper_blades"), StoryQuestState::Available);
    EXPECT_EQ(StateOf("clear_the_road"), StoryQuestState::Available);
    EXPECT_EQ(StateOf("survey_wreck"), StoryQuestState::Locked);  // no wreck found yet

    // The popup only shows what was granted; closing it grants nothing more, and a second submission is refused.
    RewardsFeature* rewards = Features().GetAppFeature<RewardsFeature>();
    EXPECT_TRUE(rewards->HasPendingRewards());
    Run("tap Ok\nwait 1.5\n");
    EXPECT_FALSE(rewards->HasPendingRewards());
    EXPECT_EQ(items->GetAmount("Copper"), copper + 20);
    EXPECT_FALSE(story->Submit(story->Find("first_harvest")));
    EXPECT_EQ(items->GetAmount("Iron"), iron);

    Restart();
    EXPECT_EQ(StateOf("first_harvest"), StoryQuestState::Completed);
    EXPECT_EQ(Inventory()->GetAmount("Iron"), iron);
    EXPECT_EQ(Inventory()->GetAmount("Copper"), copper + 20);
    EXPECT_FALSE(Features().GetAppFeature<RewardsFeature>()->HasPendingRewards());
}

TEST_F(StoryInPlay, AWreckIsDiscoveredFrom25MetresAndInspectedFrom10) {
    const StorySite* found = nullptr;
    for (const StorySite& site : story->Game()->StorySites())
        if (site.kind == "wreck") {
            found = Site(site.id);
            break;
        }
    ASSERT_NE(found, nullptr);
    StorySite wreck = *found;
    // The survey opens once the first harvest is done and a wreck was found.
    StoryIds::Insert(story->Progress->completed, "first_harvest");

    PlaceFrom(wreck, 26);
    EXPECT_FALSE(StoryIds::Contains(story->Progress->discovered, wreck.id));
    PlaceFrom(wreck, 24);
    EXPECT_TRUE(StoryIds::Contains(story->Progress->discovered, wreck.id));
    EXPECT_EQ(StateOf("survey_wreck"), StoryQuestState::Available);
    EXPECT_FALSE(CanTap("Interact"));  // nothing to inspect while the survey is only offered

    // Back at the main base, the Scientist gives the survey; tracked, it goes before the others' offers.
    story->Track("survey_wreck");
    PlaceFrom(*Site("Scientist"), 4);
    ASSERT_TRUE(DriveTo("Scientist"));
    Run("wait 0.3\ntap Interact\nwait 1.5\n");
    ASSERT_EQ(story->View->DialogueKey(), "offer:survey_wreck");
    const StoryQuestDefinition* survey = story->Find("survey_wreck");
    for (size_t line = 1; line < survey->offer.size(); ++line) Run("tap Continue\nwait 0.3\n");
    Run("tap DialogueAction\nwait 0.8\ntap Close\nwait 0.5\n");
    ASSERT_EQ(StateOf("survey_wreck"), StoryQuestState::Active);
    ASSERT_FALSE(story->View->IsOpen());

    PlaceFrom(wreck, 11);
    EXPECT_FALSE(story->Game()->CanInspectStorySite(wreck.id));
    EXPECT_FALSE(CanTap("Interact"));
    PlaceFrom(wreck, 9);
    EXPECT_TRUE(story->Game()->CanInspectStorySite(wreck.id));
    EXPECT_TRUE(Shows(StoryQuestFeature::Text("inspect")));
    Run("tap Interact\nwait 1.5\n");
    EXPECT_EQ(story->InspectedCount("wreck"), 1);
    EXPECT_EQ(StateOf("survey_wreck"), StoryQuestState::Ready);
    EXPECT_FALSE(story->Inspect(wreck));  // once per site
}
