// The story quests in the real application, played by taps: the first offer read half-way resumes at its line
// after a restart, accepting and submitting go through the chat's action, the submission grants once and opens the
// next quests, the upgrades that the vehicle badge invites never undo the first quest, a save from before the first
// quest asked for the thresher's tier goes on and gets the drill once, and a wreck is found from 25 metres and
// inspected from 10.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "../App/Story/StoryQuestViewProbe.h"
#include "App/Common/GameInventoryFeature.h"
#include "App/Common/ResourcesFeature.h"
#include "App/Rewards/RewardsFeature.h"
#include "App/Shell/GameFeature.h"
#include "App/Story/StoryQuestFeature.h"
#include "App/Story/StoryQuestView.h"
#include "App/User/SimplerAES.h"
#include "App/User/UserProgressFeature.h"
#include "Engine/Scene/SceneObject.h"
#include "Engine/Storage/Storage.h"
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
    // Drives to the giver and reads the offer of the first quest through to its accept action.
    void AcceptFirstQuest() {
        ASSERT_TRUE(DriveTo("Mechanic"));
        Run("wait 0.3\ntap Interact\nwait 1.5\n");
        ASSERT_EQ(StoryQuestViewProbe::DialogueKey(*story->View), "offer:first_harvest");
        for (size_t line = 1; line < story->Find("first_harvest")->offer.size(); ++line)
            Run("tap Continue\nwait 0.3\n");
        Run("tap DialogueAction\nwait 0.8\ntap Close\nwait 0.5\n");
        ASSERT_TRUE(story->IsAccepted(story->Find("first_harvest")));
    }
    // Whether the meta HUD's vehicle badge shows that an upgrade can be paid.
    bool VehicleBadgeShown() {
        auto ui = Run("ui\n");
        for (const auto& element : ui.at(0)["elements"])
            if (element["path"] == "App/UI/Default/MetaUiPanel/Buttons/Modules/Alert") return true;
        return false;
    }
    // Does what the badge invites: opens the Vehicle window and buys each tier whose tile shows the upgrade sign,
    // one at a time, until no tile shows it; the lines bought, in order.
    std::vector<std::string> FollowTheVehicleBadge() {
        std::vector<std::string> bought;
        Run("tap Modules\nwait 0.5\n");
        for (int round = 0; round < 20; ++round) {
            constexpr std::string_view tiles = "/Panel/Content/ModuleScroll/Modules/", sign = "/UpgradeSign";
            std::string line;
            auto ui = Run("ui\n");
            for (const auto& element : ui.at(0)["elements"]) {
                std::string path = element["path"];
                size_t at = path.find(tiles);
                if (at != std::string::npos && path.ends_with(sign)) {
                    at += tiles.size();
                    line = path.substr(at, path.size() - at - sign.size());
                    break;
                }
            }
            if (line.empty()) break;
            Run(fmt::format("tap {}\nwait 0.3\ntap Upgrade\nwait 0.5\n", line));
            bought.push_back(line);
        }
        Run("tap Close\nwait 0.5\n");
        return bought;
    }
    IGameInventory* Inventory() { return Features().GetAppFeature<IGameInventoryFeature>()->Inventory(); }
    int Tier(const std::string& line) { return Run("state\n").at(0)["tiers"].value(line, 0); }

    // Quits, puts the story's section and the vehicle's tiers (0 for a line not owned) into the profile the quit
    // wrote, and starts on it.
    void StartOn(const nlohmann::json& section, const nlohmann::json& tiers) {
        std::string user = Features().userProgress()->userId;
        Stop();
        std::filesystem::path path = folder.path / "Users" / (user + ".bin");
        auto text = SimplerAES::Instance()->Decrypt(*Storage::ReadText(path));
        ASSERT_TRUE(text);
        nlohmann::json profile = nlohmann::json::parse(*text);
        profile["features"]["StoryQuests"] = section;
        for (const auto& [line, tier] : tiers.items()) {
            if (tier == 0)
                profile["features"]["Game"]["moduleTiers"].erase(line);
            else
                profile["features"]["Game"]["moduleTiers"][line] = tier;
        }
        ASSERT_TRUE(Storage::WriteText(path, SimplerAES::Instance()->Encrypt(profile.dump(2))).Ok());
        Begin();
    }
    // Drives to the Mechanic and plays the conversation that opens, which must be the one named, through its
    // action, closing the journal and the reward popups that follow.
    void TalkThrough(const std::string& key) {
        ASSERT_TRUE(DriveTo("Mechanic"));
        Run("wait 0.3\ntap Interact\nwait 1.5\n");
        ASSERT_EQ(StoryQuestViewProbe::DialogueKey(*story->View), key);
        const StoryQuestDefinition* quest = story->Find(key.substr(key.find(':') + 1));
        size_t lines = key.starts_with("offer:") ? quest->offer.size() : quest->finish.size();
        for (size_t shown = StoryQuestViewProbe::LineIndex(*story->View); shown < lines; ++shown)
            Run("tap Continue\nwait 0.3\n");
        Run("tap DialogueAction\nwait 0.8\n");
        for (int window = 0; window < 4 && (CanTap("Ok") || story->View->IsOpen()); ++window)
            Run(CanTap("Ok") ? "tap Ok\nwait 1\n" : "tap Close\nwait 0.5\n");
    }
    // Buys the thresher's next tier in the Vehicle window with iron given for it.
    void UpgradeTheThresher() {
        Inventory()->Add("Iron", 100);
        Run("tap Modules\nwait 0.5\ntap thresher\nwait 0.3\ntap Upgrade\nwait 0.5\ntap Close\nwait 0.5\n");
        ASSERT_EQ(Tier("thresher"), 2);
    }

    // The drawn element of the ui line whose path ends so, if any.
    static std::optional<nlohmann::json> Drawn(const nlohmann::json& ui, const std::string& end) {
        for (const auto& element : ui["elements"])
            if (element["path"].get<std::string>().ends_with(end) && element["alpha"].get<float>() > 0.05f)
                return element;
        return std::nullopt;
    }

    StoryQuestFeature* story = nullptr;
    TheGame* game = nullptr;
    std::vector<StorySite> sites;
};

// On a 400 x 900 screen, where the journal's detail is narrower than it was laid out for.
class StoryOnANarrowScreen : public StoryInPlay {
protected:
    StoryOnANarrowScreen() { windowSize = {400, 900}; }
};

}  // namespace

TEST_F(StoryOnANarrowScreen, TheQuestPortraitShowsItsTrackOnlyWithAQuestAndTheJournalLinesUpTheRewardsWithItsText) {
    const std::string track = "MetaUiPanel/Quest/ProgressTrack", bar = "MetaUiPanel/Quest/Progress";
    auto ui = Run("ui\n");
    EXPECT_FALSE(Drawn(ui.at(0), track)) << "no quest, no bar and no empty track";
    EXPECT_FALSE(Drawn(ui.at(0), bar));
    AcceptFirstQuest();
    ui = Run("ui\n");
    EXPECT_TRUE(Drawn(ui.at(0), track));
    EXPECT_TRUE(Drawn(ui.at(0), bar));

    // The reward's heading and tiles stand in the column of the description and goal above them.
    ui = Run("tap Notebook\nwait 1\nui\n");
    auto text = Drawn(ui.at(0), "/Detail/Description"), heading = Drawn(ui.at(0), "/Detail/Rewards/Header");
    ASSERT_TRUE(text && heading);
    float left = (*text)["rect"][0], right = left + (*text)["rect"][2].get<float>();
    EXPECT_NEAR((*heading)["rect"][0].get<float>(), left, 1.0f);
    int tiles = 0;
    for (const auto& element : ui.at(0)["elements"]) {
        std::string path = element["path"];
        if (!path.ends_with("/Detail/Rewards/Items/QuestRewardItem") &&
            !path.ends_with("/Detail/Rewards/Items/RewardItem"))
            continue;
        ++tiles;
        float x = element["rect"][0], width = element["rect"][2];
        EXPECT_GE(x, left - 1) << path;
        EXPECT_LE(x + width, right + 1) << path;
    }
    EXPECT_EQ(tiles, 4) << "the drill, Bits, copper and iron";
}

TEST_F(StoryInPlay, AHalfReadOfferResumesAfterARestartAndASubmissionGrantsOnceAndOpensTheNext) {
    ASSERT_EQ(StateOf("first_harvest"), StoryQuestState::Available);
    ASSERT_TRUE(DriveTo("Mechanic"));
    Run("wait 0.3\ntap Interact\nwait 1.5\n");
    ASSERT_NE(StoryQuestViewProbe::Chat(*story->View), nullptr);
    EXPECT_TRUE(Shows(Line("first_harvest", false, 0)));
    Run("tap Continue\nwait 0.3\n");
    EXPECT_TRUE(Shows(Line("first_harvest", false, 1)));
    EXPECT_EQ(Stage("offer:first_harvest"), 2);

    Restart();
    EXPECT_EQ(Stage("offer:first_harvest"), 2);
    EXPECT_EQ(StateOf("first_harvest"), StoryQuestState::Available);
    ASSERT_TRUE(DriveTo("Mechanic"));
    Run("wait 0.3\ntap Interact\nwait 1.5\n");
    EXPECT_EQ(StoryQuestViewProbe::LineIndex(*story->View), 2);  // the chat opens where it was left
    EXPECT_TRUE(Shows(Line("first_harvest", false, 1)));
    EXPECT_FALSE(Shows(Line("first_harvest", false, 2)));
    size_t last = story->Find("first_harvest")->offer.size() - 1;
    for (size_t line = 2; line <= last; ++line) Run("tap Continue\nwait 0.3\n");
    EXPECT_TRUE(Shows(Line("first_harvest", false, static_cast<int>(last))));
    EXPECT_FALSE(story->IsAccepted(story->Find("first_harvest")));  // the last line alone does not accept
    Run("tap DialogueAction\nwait 0.8\n");
    EXPECT_EQ(StateOf("first_harvest"), StoryQuestState::Active);
    EXPECT_EQ(story->Tracked(), story->Find("first_harvest"));
    // Accepting opens the journal on the quest; closing it brings the HUD back.
    ASSERT_TRUE(story->View->IsOpen());
    Run("tap Close\nwait 0.5\n");
    EXPECT_FALSE(story->View->IsOpen());

    IGameInventory* items = Inventory();
    // The quest asks for the thresher's next tier, bought in the Vehicle window, and pays 110 iron and 20 copper.
    items->Add("Iron", std::max(0, 70 - items->GetAmount("Iron")));
    Run("wait 0.5\ntap Modules\nwait 0.5\ntap thresher\nwait 0.3\ntap Upgrade\nwait 0.5\ntap Close\nwait 0.5\n");
    ASSERT_EQ(StateOf("first_harvest"), StoryQuestState::Ready);
    int iron = items->GetAmount("Iron") + 110;
    int copper = items->GetAmount("Copper");
    ASSERT_TRUE(DriveTo("Mechanic"));
    Run("wait 0.3\ntap Interact\nwait 1.5\n");
    EXPECT_EQ(StoryQuestViewProbe::DialogueKey(*story->View), "finish:first_harvest");
    for (size_t line = 1; line < story->Find("first_harvest")->finish.size(); ++line) Run("tap Continue\nwait 0.3\n");
    Run("tap DialogueAction\nwait 0.8\n");
    EXPECT_EQ(StateOf("first_harvest"), StoryQuestState::Completed);
    EXPECT_EQ(items->GetAmount("Iron"), iron);
    EXPECT_EQ(items->GetAmount("Copper"), copper + 20);
    EXPECT_EQ(StateOf("fit_the_drill"), StoryQuestState::Available);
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
    ASSERT_EQ(StoryQuestViewProbe::DialogueKey(*story->View), "offer:survey_wreck");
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

TEST_F(StoryInPlay, TheFirstQuestIsNotUndoneByTheUpgradesTheVehicleBadgeInvites) {
    AcceptFirstQuest();
    const StoryQuestDefinition* first = story->Find("first_harvest");
    IGameInventory* items = Inventory();
    // A new player harvests, and goes on harvesting (ten iron at a time here) until the badge lights.
    ASSERT_TRUE(HarvestUntil([&] { return items->GetAmount("Iron") > 0; }));
    auto harvestOnUntilTheBadgeLights = [&] {
        for (int load = 0; load < 50 && !VehicleBadgeShown(); ++load) {
            items->Add("Iron", 10);
            Run("wait 0.3\n");
        }
        return VehicleBadgeShown();
    };
    // Then buys what the Vehicle window marks: the quest is done after it, and stays done through the next
    // upgrades the badge invites (at 160 iron, where a player saw thirty of thirty fall to eight).
    for (int visit = 0; visit < 2; ++visit) {
        ASSERT_TRUE(harvestOnUntilTheBadgeLights()) << "visit " << visit;
        bool doneBefore = StateOf("first_harvest") == StoryQuestState::Ready;
        std::vector<std::string> bought = FollowTheVehicleBadge();
        ASSERT_FALSE(bought.empty()) << "visit " << visit;
        ASSERT_EQ(StateOf("first_harvest"), StoryQuestState::Ready)
            << (doneBefore ? "undone" : "not done") << " by the upgrade of " << bought.front() << " at visit " << visit
            << ": " << story->Objective(first);
    }
    ASSERT_TRUE(DriveTo("Mechanic"));
    Run("wait 0.3\ntap Interact\nwait 1.5\n");
    ASSERT_EQ(StoryQuestViewProbe::DialogueKey(*story->View), "finish:first_harvest");
    for (size_t line = 1; line < first->finish.size(); ++line) Run("tap Continue\nwait 0.3\n");
    Run("tap DialogueAction\nwait 0.8\n");
    EXPECT_EQ(StateOf("first_harvest"), StoryQuestState::Completed);
}

// Saves written while the first quest asked for 30 iron and "Sharper Blades" asked for the thresher's tier after
// it: each goes on with what it held, and the drill that "Sharper Blades" owed comes once, by one quest or the other.
TEST_F(StoryInPlay, ASaveFromBeforeTheFirstQuestAskedForTheThreshersTierGoesOnAndGetsTheDrillOnce) {
    using nlohmann::json;
    drawEvery = 30;  // what is checked is read from the state and the interface, not from pixels
    json oldFirstAwarded = json::array({{{"resource", "Bits"}, {"amount", 10}},
                                        {{"resource", "Copper"}, {"amount", 20}},
                                        {{"resource", "Iron"}, {"amount", 60}}});
    json bothAwarded = {{"first_harvest", oldFirstAwarded},
                        {"sharper_blades",
                         json::array({{{"module", "drill"}, {"amount", 1}}, {{"resource", "Iron"}, {"amount", 71}}})}};
    auto section = [](json fields) {
        json record = {
            {"active", json::array()},          {"completed", json::array()},     {"discovered", json::array()},
            {"inspected", json::array()},       {"siteKinds", json::object()},    {"dialogueStages", json::object()},
            {"awarded", json::object()},        {"purchasedOtherUpgrade", false}, {"securityKills", 0},
            {"objectiveKills", json::object()}, {"type", "StoryQuests"}};
        record.update(fields);
        return record;
    };

    // The old first quest accepted, its thirty iron in the hold: it goes on accepted, now asking for the tier.
    StartOn(section({{"trackedQuest", "first_harvest"},
                     {"active", {"first_harvest"}},
                     {"dialogueStages", {{"offer:first_harvest", 4}}}}),
            {{"thresher", 1}});
    Inventory()->Add("Iron", 30);
    EXPECT_EQ(StateOf("first_harvest"), StoryQuestState::Active);
    EXPECT_EQ(StateOf("sharper_blades"), StoryQuestState::Locked);
    UpgradeTheThresher();
    ASSERT_EQ(StateOf("first_harvest"), StoryQuestState::Ready);
    int bits = Features().GetAppFeature<ResourcesFeature>()->GetAmount("Bits");
    TalkThrough("finish:first_harvest");
    EXPECT_EQ(StateOf("first_harvest"), StoryQuestState::Completed);
    EXPECT_EQ(Tier("drill"), 1);
    EXPECT_EQ(Features().GetAppFeature<ResourcesFeature>()->GetAmount("Bits"), bits + 10);
    EXPECT_EQ(StateOf("sharper_blades"), StoryQuestState::Locked) << "the drill is not owed again";
    EXPECT_EQ(StateOf("fit_the_drill"), StoryQuestState::Available);

    // The old first quest done, "Sharper Blades" accepted: the Mechanic's next quest waits for it, which still
    // gives the drill, and the first quest's reward is not paid again.
    StartOn(section({{"trackedQuest", "sharper_blades"},
                     {"active", {"sharper_blades", "clear_the_road"}},
                     {"completed", {"first_harvest"}},
                     {"dialogueStages",
                      {{"offer:first_harvest", 4}, {"finish:first_harvest", 2}, {"offer:sharper_blades", 4}}},
                     {"awarded", {{"first_harvest", oldFirstAwarded}}}}),
            {{"thresher", 1}, {"drill", 0}});
    EXPECT_EQ(StateOf("first_harvest"), StoryQuestState::Completed);
    EXPECT_EQ(StateOf("sharper_blades"), StoryQuestState::Active);
    EXPECT_EQ(StateOf("fit_the_drill"), StoryQuestState::Locked);
    EXPECT_EQ(story->Tracked(), story->Find("sharper_blades"));
    EXPECT_EQ(story->ResolveRewards(story->Find("first_harvest")).size(), 3u) << "what it gave stays shown";
    UpgradeTheThresher();
    ASSERT_EQ(StateOf("sharper_blades"), StoryQuestState::Ready);
    bits = Features().GetAppFeature<ResourcesFeature>()->GetAmount("Bits");
    TalkThrough("finish:sharper_blades");
    EXPECT_EQ(StateOf("sharper_blades"), StoryQuestState::Completed);
    EXPECT_EQ(Tier("drill"), 1);
    EXPECT_EQ(Features().GetAppFeature<ResourcesFeature>()->GetAmount("Bits"), bits);
    EXPECT_EQ(StateOf("fit_the_drill"), StoryQuestState::Available);
    TalkThrough("offer:fit_the_drill");
    EXPECT_TRUE(story->IsAccepted(story->Find("fit_the_drill")));

    // Both done and the drill owned: nothing is offered or paid again, and the story goes on at the drill.
    StartOn(section({{"trackedQuest", "fit_the_drill"},
                     {"active", {"fit_the_drill", "clear_the_road"}},
                     {"completed", {"first_harvest", "sharper_blades"}},
                     {"dialogueStages",
                      {{"offer:first_harvest", 4},
                       {"finish:first_harvest", 2},
                       {"offer:sharper_blades", 4},
                       {"finish:sharper_blades", 2}}},
                     {"awarded", bothAwarded}}),
            {{"thresher", 2}, {"drill", 1}});
    EXPECT_EQ(StateOf("first_harvest"), StoryQuestState::Completed);
    EXPECT_EQ(StateOf("sharper_blades"), StoryQuestState::Completed);
    EXPECT_EQ(StateOf("fit_the_drill"), StoryQuestState::Available);
    EXPECT_EQ(Tier("drill"), 1);
    TalkThrough("offer:fit_the_drill");
    EXPECT_TRUE(story->IsAccepted(story->Find("fit_the_drill")));
    EXPECT_EQ(Tier("drill"), 1);
    EXPECT_FALSE(story->Submit(story->Find("sharper_blades")));
    EXPECT_FALSE(story->Submit(story->Find("first_harvest")));

    // What the last start held is what the next start reads.
    Restart();
    EXPECT_TRUE(story->IsAccepted(story->Find("fit_the_drill")));
    EXPECT_EQ(story->Progress->awarded.Find("sharper_blades")->size(), 2u);
    EXPECT_EQ(Tier("drill"), 1);
}
