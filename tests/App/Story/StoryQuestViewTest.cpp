#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>

#include "../../LogGuard.h"
#include "App/Common/AudioFeature.h"
#include "App/Notebook/NotebookFeature.h"
#include "App/Notebook/NotebookWindow.h"
#include "App/Story/NotebookPopup.h"
#include "App/Story/QuestDialoguePopup.h"
#include "App/Story/StoryQuestView.h"
#include "Engine/Ui/Canvas.h"
#include "Engine/Ui/Layout.h"
#include "Engine/Ui/WorldLabel.h"  // the marker's header describes its label inline
#include "Game/Story/StoryCharacterMarker.h"
#include "Game/UI/GameUIView.h"
#include "GameCore/DialogueMode.h"
#include "StoryFixture.h"
#include "StoryQuestViewProbe.h"
#include "Vantle/Engine/IAssetProvider.h"
#include "Vantle/Engine/ViewsPool.h"

// The tests' view of a notebook row: the quest it shows.
struct QuestItemViewProbe {
    static const std::string& QuestId(const QuestItemView& row) { return row.questId; }
};

namespace {

// Characters with portraits; the fixture's own list has none.
constexpr const char* PortraitCharacters = R"({"characters": [
    {"id": "Mechanic", "name": "names/mechanic", "portrait": "Portraits/Mechanic", "voice": "Voice_Mechanic"},
    {"id": "Chief", "name": "names/chief", "portrait": "Portraits/Chief"},
    {"id": "Scientist", "name": "names/scientist", "portrait": "Portraits/Scientist"},
    {"id": "Soldier", "name": "names/soldier", "portrait": "Portraits/Soldier"},
    {"id": "Driver", "name": "names/driver", "portrait": "Portraits/Driver", "voice": "Voice_Driver"}]})";

// Each quest has a giver of its own and no prerequisite, so all four are offered at once and
// "first" is the tracked one. "first" has three offer lines and one finish line; the others have
// none.
constexpr const char* Quests = R"({"quests": [
  {"id": "first", "title": "titles/first", "giver": "Mechanic", "condition": "upgrade",
   "offer": [{"speaker": "Mechanic", "text": "o1"}, {"speaker": "Driver", "text": "o2"},
             {"speaker": "Mechanic", "text": "o3"}],
   "finish": [{"speaker": "Mechanic", "text": "f1"}], "rewards": [{"bits": 5}]},
  {"id": "silent", "title": "titles/silent", "giver": "Chief", "condition": "upgrade"},
  {"id": "survey_wreck", "title": "titles/wreck", "giver": "Scientist", "condition": "wreck1"},
  {"id": "equip_outpost", "title": "titles/outpost", "giver": "Soldier", "condition": "base"}
]})";

// The stand-in world with a game HUD, and what the views set on it.
class ViewWorld : public FakeStoryGame {
public:
    GameUIView* GameUI() const override { return gameUi; }
    void SetStoryCharacterMarker(const std::string& id, StoryCharacterMarkerState state) override {
        markers[id] = state;
    }
    void SetStoryMapTarget(const StorySite* site) override {
        // Keeps the id and not the pointer, so the recorded target stays valid when a test adds
        // sites to the list. A null site means there is no target.
        target = site ? std::optional<std::string>(site->id) : std::nullopt;
    }

    GameUIView* gameUi = nullptr;
    std::map<std::string, StoryCharacterMarkerState> markers;
    std::optional<std::string> target;
};

// The sounds asked for, in order, instead of playing them.
class HeardAudio : public AudioFeature {
public:
    // The two flags are ignored: the tests compare only which sounds were asked for and in what
    // order.
    void PlaySound(const std::string& soundName, bool, bool) override { heard.push_back(soundName); }
    std::vector<std::string> heard;
};

}  // namespace

class StoryViews : public StoryTest {
protected:
    AppFeature::Services SharedServices() override {
        // The services are kept as members because they are shared with the feature and must last
        // until the fixture has been torn down.
        templates = std::make_shared<AssetProviderTemplateAdapter>(assets.get());
        pool = std::make_shared<ViewsPool>(assets.get());
        return {assets, templates, pool, nullptr};
    }

    void SetUp() override {
        StoryTest::SetUp();
        BootWithWindows();
        for (const char* path : {"App/Story", "App/Rewards", "App/Market/RewardItem.json", "Game/ResourceIcons",
                                 "Game/Prefabs/UI/ConstructionCostItemPanel.prefab"})
            CopySource(path);
        WriteSprite("Icons/Meta/QuestFrame.png", 96, 96);
        // One small prefab per character, at the address that PortraitCharacters gives as its
        // portrait.
        for (const char* id : {"Mechanic", "Chief", "Scientist", "Soldier", "Driver"})
            Write(std::string("Portraits/") + id + ".json",
                  std::string(R"({"name": "Portrait", "layer": "UI", "components": [{"type": "RectTransform"},)") +
                      R"({"type": "Image", "sprite": "Portraits/)" + id + R"(.png"}]})");
        // The HUD hangs under the SceneUI layer, whose canvas is the one the cinematic test
        // expects to go dark.
        SceneObject* hudObject = SceneObject::Create("GameUI", &Root().GetLayer(UiLayerId::SceneUI)->Object());
        hudObject->AddComponent<RectTransform>();
        SceneObject* slot = SceneObject::Create("StoryHudPanel", hudObject);
        auto& slotRect = slot->AddComponent<RectTransform>();
        gameUi = &hudObject->AddComponent<GameUIView>();
        // The story's HUD panel needs a place in the game's HUD; this empty object is that slot.
        gameUi->storyHudPanelSlot = &slotRect;
    }
    void TearDown() override {
        // The dialogue mode is global, and some tests end with the chat still open. Without the
        // reset the next test would start in dialogue mode.
        DialogueMode::Reset();
        StoryTest::TearDown();
        // Released only after the base class has torn down, since the features were given these
        // same objects.
        pool.reset();
        templates.reset();
    }

    StoryQuestView& Open(const char* quests = Quests) {
        // Both documents must be written before the feature is added, because it reads them as it
        // starts and throws on a malformed one.
        Write("Content/StoryQuests.json", quests);
        Write("Content/StoryCharacters.json", PortraitCharacters);
        audio = &registry->AddFeature<HeardAudio>(false);
        story = &registry->AddFeature<StoryQuestFeature>(true);
        story->LoadData(UserProgressData{});
        auto game = std::make_unique<ViewWorld>();
        game->inventory = inventory->Inventory();
        game->gameUi = gameUi;
        game->sites = {StorySite("Mechanic", "npc", Vec2(0, 0), 0.7f), StorySite("Chief", "npc", Vec2(0, 0), 0.7f),
                       StorySite("Scientist", "npc", Vec2(0, 0), 0.7f), StorySite("Soldier", "npc", Vec2(0, 0), 0.7f)};
        // Both pointers name the same object, once by its own type for the recorded markers and
        // target and once as the fixture's world. Connect takes ownership just below, so they are
        // valid only while the feature keeps the game.
        views = game.get();
        world = game.get();
        story->Connect(std::move(game));
        return *story->View;
    }
    StoryQuestView& View() { return *story->View; }
    QuestDialoguePopup& Chat() { return *StoryQuestViewProbe::Chat(View()); }
    int Stored(const std::string& key) {
        // Find leaves the map unchanged, and -1 tells a stage that was never stored from a stored
        // 0.
        const int32_t* stage = story->Progress->dialogueStages.Find(key);
        return stage ? *stage : -1;
    }
    std::vector<std::string> MessageNames() {
        std::vector<std::string> names;
        for (const Ref<SceneObject>& message : StoryQuestViewProbe::Messages(View())) names.push_back(message->Name());
        return names;
    }
    // Returns the first live row. A destroyed row may still be among the children, so it is
    // skipped; with no live row the result is null, and the tests check for that before they use
    // it.
    StoryUiRow* ActionRow() {
        SceneObject& actions = Chat().actions->Object();
        for (int i = 0; i < actions.ChildCount(); ++i)
            if (!actions.Child(i)->IsDestroyed()) return actions.Child(i)->GetComponent<StoryUiRow>();
        return nullptr;
    }
    bool ContinueShown() { return Chat().continueButton->Object().ActiveSelf(); }

    std::shared_ptr<AssetProviderTemplateAdapter> templates;
    std::shared_ptr<ViewsPool> pool;
    GameUIView* gameUi = nullptr;
    ViewWorld* views = nullptr;
    HeardAudio* audio = nullptr;
};

TEST_F(StoryViews, AnOfferShowsOneLineMoreEachContinueAndResumesWithoutEverStoringItsLastLine) {
    StoryQuestView& view = Open();
    view.Conversation(*Quest("first"));
    ASSERT_TRUE(Chat().Object().ActiveSelf());
    EXPECT_EQ(StoryQuestViewProbe::Messages(view).size(), 1u);
    EXPECT_EQ(Stored("offer:first"), 1);
    EXPECT_TRUE(DialogueMode::Active());

    // One line is shown on opening, so two calls bring up all three. The Driver's line uses the
    // player's message and the Mechanic's lines use the one for characters.
    view.Continue();
    view.Continue();
    EXPECT_EQ(MessageNames(), (std::vector<std::string>{"NpcMessage", "PlayerMessage", "NpcMessage"}));
    // Each line is heard in its speaker's voice as it appears.
    EXPECT_EQ(audio->heard, (std::vector<std::string>{"Voice_Mechanic", "Voice_Driver", "Voice_Mechanic"}));
    // All three lines are visible but only 2 is stored, because storing 3 would accept the quest.
    // That choice belongs to the button, so the quest is still Available.
    EXPECT_EQ(Stored("offer:first"), 2);
    EXPECT_FALSE(ContinueShown());
    ASSERT_NE(ActionRow(), nullptr);
    EXPECT_EQ(ActionRow()->label->Text(), "Accept");
    EXPECT_EQ(StateOf("first"), StoryQuestState::Available);

    view.Close();
    EXPECT_FALSE(DialogueMode::Active());
    // Reopening shows as many lines as were stored, which is two, so the player reads the last
    // line again before the action row returns.
    view.Conversation(*Quest("first"));
    EXPECT_EQ(StoryQuestViewProbe::Messages(view).size(), 2u);
    EXPECT_TRUE(ContinueShown());
    view.Continue();
    EXPECT_EQ(StoryQuestViewProbe::Messages(view).size(), 3u);
    ASSERT_NE(ActionRow(), nullptr);
}

TEST_F(StoryViews, AcceptingClosesTheChatAndOpensTheJournalOnTheQuestsDetails) {
    StoryQuestView& view = Open();
    view.Conversation(*Quest("first"));
    view.Continue();
    view.Continue();
    // Drops the voices heard during the offer, so that only the tap of the button is left to
    // compare.
    audio->heard.clear();
    ActionRow()->button->onClick.Raise();  // the handler destroys the row it sits on

    EXPECT_EQ(audio->heard, (std::vector<std::string>{"ButtonTap"}));
    EXPECT_EQ(StateOf("first"), StoryQuestState::Active);
    EXPECT_FALSE(Chat().Object().ActiveSelf());
    EXPECT_FALSE(DialogueMode::Active());
    ASSERT_TRUE(StoryQuestViewProbe::Journal(view)->Object().ActiveSelf());
    EXPECT_EQ(StoryQuestViewProbe::Selected(view), std::optional<std::string>("first"));
    EXPECT_EQ(StoryQuestViewProbe::DetailQuest(view), Quest("first"));
    // The details take the place of the list: while a quest is selected, the list panel is hidden.
    EXPECT_FALSE(StoryQuestViewProbe::Journal(view)->questListPanel->ActiveSelf());
    EXPECT_TRUE(GameplayPause::IsPaused());

    StoryQuestViewProbe::Journal(view)->close->onClick.Raise();
    EXPECT_EQ(audio->heard, (std::vector<std::string>{"ButtonTap", "ButtonTap"}));
    EXPECT_FALSE(StoryQuestViewProbe::Journal(view)->Object().ActiveSelf());
    EXPECT_FALSE(GameplayPause::IsPaused());
    // Closing the journal also makes the detail panel drop its pointer to the quest, not just hide
    // it.
    EXPECT_EQ(StoryQuestViewProbe::DetailQuest(view), nullptr);
}

TEST_F(StoryViews, AFinishStoresItsFullLengthAndCompletingClosesTheChat) {
    StoryQuestView& view = Open();
    // Accepts through the feature, so the chat opened below finds a finished quest and shows the
    // finish instead of the offer.
    story->Accept(Quest("first"));
    story->OnModulePurchased("drill", 1);  // the goal of "upgrade" holds
    ASSERT_EQ(StateOf("first"), StoryQuestState::Ready);

    view.Conversation(*Quest("first"));
    EXPECT_EQ(StoryQuestViewProbe::DialogueKey(view), "finish:first");
    // The finish has one line and its full length is stored at once, unlike an offer, which stops
    // one short. Completing waits for the action row.
    EXPECT_EQ(Stored("finish:first"), 1);
    ASSERT_NE(ActionRow(), nullptr);
    EXPECT_EQ(ActionRow()->label->Text(), "Complete");

    ActionRow()->button->onClick.Raise();
    EXPECT_EQ(StateOf("first"), StoryQuestState::Completed);
    EXPECT_FALSE(Chat().Object().ActiveSelf());
    EXPECT_FALSE(DialogueMode::Active());
}

TEST_F(StoryViews, AConversationWithoutLinesShowsItsActionAtOnce) {
    StoryQuestView& view = Open();
    view.Conversation(*Quest("silent"));
    EXPECT_TRUE(StoryQuestViewProbe::Messages(view).empty());
    EXPECT_FALSE(ContinueShown());
    ASSERT_NE(ActionRow(), nullptr);
    // With no lines to read there is no stage to remember, so nothing is stored for this offer.
    EXPECT_EQ(Stored("offer:silent"), -1);
}

TEST_F(StoryViews, TheChatPanelFitsItsLinesUpToItsTemplateHeightAndThenLeavesOutTheOldestLinesWhole) {
    std::string lines;
    // Builds twelve offer lines, "l0" to "l11", spoken in turn by the Mechanic on even numbers and
    // the Driver on odd ones.
    for (int i = 0; i < 12; ++i)
        lines += std::string(i ? "," : "") + R"({"speaker": ")" + (i % 2 ? "Driver" : "Mechanic") + R"(", "text": "l)" +
                 std::to_string(i) + R"("})";
    std::string quests = R"({"quests": [{"id": "long", "title": "titles/long", "giver": "Mechanic",
        "condition": "upgrade", "offer": [)" +
                         lines + R"(]},
        {"id": "short", "title": "titles/short", "giver": "Chief", "condition": "upgrade",
         "offer": [{"speaker": "Chief", "text": "s1"}]}]})";
    StoryQuestView& view = Open(quests.c_str());
    view.Conversation(*Quest("long"));
    RectTransform& panel = *Chat().panel;
    RectTransform& scroll = *Chat().messagesScroll->Object().GetComponent<RectTransform>();
    const float full = 900;  // the template's height
    std::vector<float> heights;
    for (int shown = 1; shown <= 12; ++shown) {
        // The first line is already up after Conversation, so only the later rounds continue.
        if (shown > 1) view.Continue();
        heights.push_back(panel.Size().y);
        // The scroll view is exactly as tall as the messages it shows: no empty band, and no line cut at its top.
        EXPECT_NEAR(scroll.Size().y, Chat().messages->Size().y, 0.5f) << shown;
        EXPECT_LE(panel.Size().y, full + 0.5f) << shown;
    }
    EXPECT_LT(heights.front(), full / 2);
    // Only the first three heights must not shrink. Once the limit is near, a new line can push
    // out a taller old one, and the panel then becomes lower.
    EXPECT_TRUE(std::is_sorted(heights.begin(), heights.begin() + 3));
    EXPECT_GT(heights.back(), full / 2);
    // Twelve lines do not fit: the newest shows, the first has left.
    const auto& shownLines = Chat().messages->Object().Children();
    // Lines that no longer fit are switched off whole and stay children of the list, so the first
    // one is still there but inactive.
    EXPECT_TRUE(shownLines.back()->ActiveSelf());
    EXPECT_FALSE(shownLines.front()->ActiveSelf());

    // The next conversation starts at the height of what it shows, not at the last one's.
    view.Close();
    view.Conversation(*Quest("short"));
    // Both conversations show a single short line at this point, so the panel must come back to
    // the very first height.
    EXPECT_FLOAT_EQ(panel.Size().y, heights.front());
}

TEST_F(StoryViews, ARefusedActionLeavesTheChatOnItsActionRow) {
    StoryQuestView& view = Open();
    view.Conversation(*Quest("silent"));
    // The row still exists when it is clicked, but the feature refuses the quest. The chat must
    // keep the row so that the player can try again.
    world->near.clear();  // the giver walked off: Accept refuses
    ActionRow()->button->onClick.Raise();
    EXPECT_TRUE(Chat().Object().ActiveSelf());
    EXPECT_NE(ActionRow(), nullptr);
    EXPECT_EQ(StateOf("silent"), StoryQuestState::Available);
}

TEST_F(StoryViews, AGiverWhoBecomesUnavailableEndsTheConversationAtTheNextRefreshOrContinue) {
    StoryQuestView& view = Open();
    view.Conversation(*Quest("first"));
    world->available.erase("Mechanic");
    // Continue looks at the giver before it shows another line, so the chat closes instead of
    // growing.
    view.Continue();
    EXPECT_FALSE(Chat().Object().ActiveSelf());

    // The giver has to be back before a new conversation can open; the second half then takes the
    // same loss through Refresh.
    world->available.insert("Mechanic");
    view.Conversation(*Quest("first"));
    world->available.erase("Mechanic");
    view.Refresh();
    EXPECT_FALSE(Chat().Object().ActiveSelf());
    EXPECT_FALSE(DialogueMode::Active());
}

TEST_F(StoryViews, MarkersShowWhatEachGiverHasAndThePortraitFallsBackToTheDriver) {
    StoryQuestView& view = Open();
    view.Refresh();
    EXPECT_EQ(views->markers["Mechanic"], StoryCharacterMarkerState::Available);
    EXPECT_EQ(views->markers["Chief"], StoryCharacterMarkerState::Available);
    EXPECT_EQ(StoryQuestViewProbe::QuestPortraitAddress(view), "Portraits/Driver");  // nothing accepted yet
    EXPECT_EQ(views->target, std::optional<std::string>("Mechanic"));                // the tracked offer's giver

    story->Accept(Quest("first"));
    // Meets the goal of "first", so its giver has something to take back and the marker changes
    // from Available to Ready.
    story->OnModulePurchased("drill", 1);
    view.Refresh();
    EXPECT_EQ(views->markers["Mechanic"], StoryCharacterMarkerState::Ready);
    EXPECT_EQ(StoryQuestViewProbe::QuestPortraitAddress(view), "Portraits/Mechanic");
}

TEST_F(StoryViews, AnActiveQuestTargetsItsNearestSiteAndABaseQuestWithoutOneTheBase) {
    StoryQuestView& view = Open();
    world->sites.push_back(StorySite("w1", "wreck", Vec2(0, 0), 1));
    world->sites.push_back(StorySite("w2", "wreck", Vec2(0, 0), 1));
    world->sites.push_back(StorySite("FarOutpostA", "base", Vec2(0, 0), 1));
    world->distances = {{"w1", 30}, {"w2", 20}, {"FarOutpostA", 50}};
    // Accepting is enough to move the target away from the giver of "first". Of the two wrecks the
    // nearer is chosen, w2 at 20 against w1 at 30.
    story->Accept(Quest("survey_wreck"));
    view.Refresh();
    EXPECT_EQ(views->target, std::optional<std::string>("w2"));

    story->Accept(Quest("equip_outpost"));
    // An inspected site no longer answers the quest, but a "base" quest still needs the base
    // itself, so the target stays on it and not on nothing.
    StoryIds::Insert(story->Progress->inspected, "FarOutpostA");  // its site no longer answers the quest
    story->Track("equip_outpost");
    view.Refresh();
    EXPECT_EQ(views->target, std::optional<std::string>("FarOutpostA"));
}

TEST_F(StoryViews, InteractInspectsANearbySiteBeforeTalkingToAGiverNearby) {
    StoryQuestView& view = Open();
    world->sites.push_back(StorySite("w1", "wreck", Vec2(0, 0), 1));
    world->distances = {{"w1", 5}};
    story->Accept(Quest("survey_wreck"));
    view.Refresh();
    // A giver is in reach as well as the wreck, so the label below shows which of the two comes
    // first.
    EXPECT_NE(StoryQuestViewProbe::NpcQuest(view), nullptr);
    EXPECT_TRUE(StoryQuestViewProbe::Hud(view)->interact->Object().ActiveSelf());
    EXPECT_EQ(StoryQuestViewProbe::Hud(view)->interactLabel->Text(), "Inspect");

    // The click inspects the wreck at distance 5, within the inspection range, and must not open
    // the chat as well.
    StoryQuestViewProbe::Hud(view)->interact->onClick.Raise();
    EXPECT_TRUE(StoryIds::Contains(story->Progress->inspected, "w1"));
    EXPECT_FALSE(Chat().Object().ActiveSelf());
    view.Refresh();
    // The finished survey can be handed in, so its giver comes before the one with an offer.
    EXPECT_EQ(StoryQuestViewProbe::Hud(view)->interactLabel->Text(), "Talk to names/scientist");
}

TEST_F(StoryViews, TheJournalListsOnlyAcceptedQuestsAndOpensOnTheTrackedOnesDetails) {
    StoryQuestView& view = Open();
    view.ShowJournal();
    EXPECT_FALSE(StoryQuestViewProbe::Selected(view).has_value());  // the tracked quest is only offered
    EXPECT_TRUE(StoryQuestViewProbe::QuestRows(view).empty());
    EXPECT_TRUE(StoryQuestViewProbe::Journal(view)->emptyText->ActiveSelf());

    view.Close();
    // "silent" is accepted first, yet the journal opens on "first", and "first" also leads the
    // list further down.
    story->Accept(Quest("silent"));
    story->Accept(Quest("first"));
    view.ShowJournal();
    EXPECT_EQ(StoryQuestViewProbe::Selected(view), std::optional<std::string>("first"));
    // The journal has opened on the details; going to the story tab clears that view and builds
    // the list of rows.
    view.ShowStoryTab();
    ASSERT_EQ(StoryQuestViewProbe::QuestRows(view).size(), 2u);
    EXPECT_EQ(StoryQuestViewProbe::QuestRows(view)[0]->label->Text(), "titles/first\n" + story->Status(Quest("first")));
    EXPECT_TRUE(StoryQuestViewProbe::QuestRows(view)[0]->icon.Alive());

    StoryQuestViewProbe::QuestRows(view)[1]->button->onClick.Raise();  // the rebuild destroys the row that was clicked
    EXPECT_EQ(StoryQuestViewProbe::Selected(view), std::optional<std::string>("silent"));
    // Selecting a quest swaps the list for its details, so no rows are left, including the one
    // just clicked.
    EXPECT_TRUE(StoryQuestViewProbe::QuestRows(view).empty());
    EXPECT_EQ(StoryQuestViewProbe::DetailQuest(view), Quest("silent"));
    // The track button shows for a quest that is not the tracked one and makes it tracked.
    EXPECT_TRUE(StoryQuestViewProbe::Journal(view)->detailPanel->trackButton->Object().ActiveSelf());
    audio->heard.clear();
    StoryQuestViewProbe::Journal(view)->detailPanel->trackButton->onClick.Raise();
    EXPECT_EQ(story->Tracked(), Quest("silent"));
    EXPECT_EQ(audio->heard, std::vector<std::string>{"ButtonTap"}) << "the track button answers with the tap";
    // The button's visibility follows the tracked quest when the panel refreshes, and a tracked
    // quest needs no track button.
    StoryQuestViewProbe::Journal(view)->detailPanel->Refresh();
    EXPECT_FALSE(StoryQuestViewProbe::Journal(view)->detailPanel->trackButton->Object().ActiveSelf());
}

TEST_F(StoryViews, AnEmptyJournalSendsThePlayerToTalkUntilTheWholeStoryIsTold) {
    StoryQuestView& view = Open();
    // Looks the label up at each call, so the test reads the text as it is after the journal was
    // last opened.
    auto emptyText = [&view] {
        return StoryQuestViewProbe::Journal(view)->emptyText->GetComponentInChildren<Label>(true)->Text();
    };
    view.ShowJournal();
    EXPECT_EQ(emptyText(), Loc::Get("ui/dravik_story/no_quests"));
    view.Close();
    // Every quest but one done: still someone to talk to.
    std::vector<std::string> ids;
    for (const StoryQuestDefinition& quest : story->Quests()) ids.push_back(quest.id);
    ASSERT_GT(ids.size(), 1u);
    // Starts at 1 to leave the first quest open. The progress data is edited directly, and each id
    // leaves the active list before it joins the completed one, so that it is never in both.
    for (size_t i = 1; i < ids.size(); ++i)
        StoryIds::Erase(story->Progress->active, ids[i]), StoryIds::Insert(story->Progress->completed, ids[i]);
    view.ShowJournal();
    EXPECT_EQ(emptyText(), Loc::Get("ui/dravik_story/no_quests"));
    view.Close();
    // With the last quest completed, the list is as empty as before; only the text differs.
    StoryIds::Erase(story->Progress->active, ids[0]), StoryIds::Insert(story->Progress->completed, ids[0]);
    view.ShowJournal();
    EXPECT_TRUE(StoryQuestViewProbe::QuestRows(view).empty());
    EXPECT_TRUE(StoryQuestViewProbe::Journal(view)->emptyText->ActiveSelf());
    EXPECT_EQ(emptyText(), Loc::Get("ui/dravik_story/story_complete"));
}

TEST_F(StoryViews, TheCinematicHudGoesDarkAndComesBackExactlyAsItWas) {
    StoryQuestView& view = Open();
    Canvas& hud = *Root().GetLayer(UiLayerId::SceneUI)->Object().GetComponent<Canvas>();
    SceneObject* offCanvas = SceneObject::Create("Off", &Root().GetLayer(UiLayerId::Default)->Object());
    offCanvas->AddComponent<RectTransform>();
    // This canvas is off before the HUD is hidden. Turning every canvas on again afterwards would
    // wrongly light it, which the last check of the test catches.
    offCanvas->AddComponent<Canvas>().SetEnabled(false);
    Canvas& windows = *Root().GetLayer(UiLayerId::Windows)->Object().GetComponent<Canvas>();

    view.HideCinematicHud();
    EXPECT_FALSE(hud.Enabled());
    // The Windows layer stays on while the HUD is dark, so hiding is limited to what does not
    // belong to the windows.
    EXPECT_TRUE(windows.Enabled());
    view.CloseImmediate();
    EXPECT_TRUE(hud.Enabled());
    EXPECT_FALSE(offCanvas->GetComponent<Canvas>()->Enabled());
}

TEST_F(StoryViews, ThePopupNamesWhatIsMissingFromItsBindingsAndItsMessageTemplates) {
    Open();
    QuestDialoguePopup& chat = Chat();
    EXPECT_NO_THROW(chat.ValidateBindings(*registry));
    // A message template that has the component but none of its bindings. The error must carry the
    // template's own name, so that the faulty asset can be found.
    Write("Broken/Message.json", R"({"name": "BrokenMessage", "layer": "UI", "components": [
        {"type": "RectTransform"}, {"type": "StoryDialogueMessage"}]})");
    std::string npc = chat.npcMessagePrefab;
    chat.npcMessagePrefab = "Broken/Message";
    try {
        chat.ValidateBindings(*registry);
        // Reached only when nothing was thrown, so an incomplete template that passes the check
        // fails the test.
        FAIL();
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "BrokenMessage: Text, IconContainer and iconPrefabPath are required.");
    }
    // Puts the good template back, so the second error can come only from the missing scroll view.
    chat.npcMessagePrefab = npc;
    chat.messagesScroll = {};
    try {
        chat.ValidateBindings(*registry);
        FAIL();
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "QuestDialoguePopup: All dialogue popup bindings are required.");
    }
}

TEST_F(StoryViews, TheNotebookTabStacksItsRowsClaimableFirstAndRebuildsAfterAClaim) {
    CopySource("App/Notebook");
    // Replaces the notebook's own quests with three small ones. This is done before the feature is
    // added and its saved section loaded.
    auto& quests = const_cast<StaticAppData*>(staticData->staticAppData())->notebookConfig.quests;
    quests.clear();
    for (const char* id : {"a", "b", "c"}) {
        QuestTemplate quest;
        quest.id = id;
        quest.condition = "Unimplemented";
        auto bits = std::make_shared<ResourceRewardData>();
        bits->itemId = "Bits";
        bits->value = 5;
        quest.reward = bits;
        quests.push_back(quest);
    }
    auto& notebook = registry->AddFeature<NotebookFeature>(true);
    UserProgressData data;
    auto section = std::make_shared<NotebookProgressData>();
    section->type = NotebookFeature::SectionType;
    // "a" is claimed, "c" is completed but unclaimed and "b" is neither. The rows therefore run c,
    // b, a: claimable first, then open, then claimed.
    section->completedQuestIds = {"a", "c"};
    section->claimedQuestIds = {"a"};
    data.SetFeatureProgressData(NotebookFeature::SectionType, section);
    notebook.LoadData(data);

    StoryQuestView& view = Open();
    view.ShowJournal();  // an unclaimed quest opens the notebook's tab
    ASSERT_TRUE(StoryQuestViewProbe::Journal(view)->achievementsPanel->ActiveSelf());
    auto order = [&view] {
        std::vector<std::string> ids;
        for (const Ref<QuestItemView>& row : StoryQuestViewProbe::Achievements(view))
            ids.push_back(QuestItemViewProbe::QuestId(*row));
        return ids;
    };
    EXPECT_EQ(order(), (std::vector<std::string>{"c", "b", "a"}));

    // The rows keep their own height and follow one another down the list.
    UiLayout::ForceRebuild(*StoryQuestViewProbe::Journal(view)->achievementRows);
    std::optional<float> above;
    for (const Ref<QuestItemView>& row : StoryQuestViewProbe::Achievements(view)) {
        RectTransform& rect = *row->Object().GetComponent<RectTransform>();
        EXPECT_GT(rect.Size().y, 100) << QuestItemViewProbe::QuestId(*row);
        if (above) {
            // Positions fall as the list goes down, so the step from one row's top to the next
            // must be at least a full row height, or the two overlap.
            EXPECT_GE(*above - rect.AnchoredPosition().y, rect.Size().y) << QuestItemViewProbe::QuestId(*row);
        }
        above = rect.AnchoredPosition().y;
    }

    // Claiming from the row answers with the tap, as the other buttons of the journal do.
    audio->heard.clear();
    StoryQuestViewProbe::Achievements(view).front()->claimButton->onClick.Raise();
    ASSERT_FALSE(audio->heard.empty());
    EXPECT_EQ(audio->heard.front(), "ButtonTap");
    EXPECT_EQ(notebook.GetQuestState("c"), QuestState::Claimed);
    // The claim changes the quest at once, but the rows are put in their new order on Refresh. "c"
    // is now claimed too and goes behind "a", which comes before it in the configuration.
    view.Refresh();
    EXPECT_EQ(order(), (std::vector<std::string>{"b", "a", "c"}));
}

TEST_F(StoryViews, TheQuestDetailsStackTheirPartsByWhatTheyHoldWithNeitherHolesNorOverlaps) {
    constexpr const char* ShortAndLong = R"({"quests": [
      {"id": "short", "title": "titles/short", "description": "Bring iron.", "giver": "Mechanic",
       "condition": "materials", "costs": [{"resource": "Iron", "amount": 30}], "rewards": [{"bits": 5}]},
      {"id": "long", "title": "titles/long", "giver": "Chief", "condition": "upgrade", "rewards": [{"bits": 5}],
       "description": "Drive past the old wall, find the three broken masts on the ridge, bring back what is left of their parts and tell the Chief what you saw there before the storm comes in from the east."}
    ]})";
    StoryQuestView& view = Open(ShortAndLong);
    story->Accept(Quest("short"));
    story->Accept(Quest("long"));
    // The panel belongs to the journal and is filled anew for each quest, so this one reference
    // serves all three cases.
    StoryQuestDetailPanel& panel = *StoryQuestViewProbe::Journal(view)->detailPanel;
    auto bounds = [](const SceneObject& object) { return object.GetComponent<RectTransform>()->WorldBounds(); };
    // Screen y grows upwards: every shown part starts just under the one above it and the last ends inside.
    auto stacked = [&](const std::string& what) {
        // The new contents must be laid out before the bounds are read, or the rectangles of the
        // previous quest would be measured.
        UiLayout::ForceRebuild(*panel.Object().GetComponent<RectTransform>());
        // The goal area's own parts stand in for it.
        std::vector<std::pair<std::string, UiRect>> parts;
        // Hidden parts take no room and are left out. The goal area is replaced by its own
        // children, since as their container it would overlap each of them.
        for (SceneObject* child : panel.Object().Children())
            if (child->ActiveSelf() && child != panel.goalsPanel.Get())
                parts.emplace_back(child->Name(), bounds(*child));
        for (SceneObject* goal : panel.goalsPanel->Children())
            if (goal->ActiveSelf()) parts.emplace_back("Goals/" + goal->Name(), bounds(*goal));
        // Orders the parts by their top edge, y plus height, from the highest down, so that each
        // one can be compared with its neighbour above.
        std::stable_sort(parts.begin(), parts.end(), [](const auto& a, const auto& b) {
            return a.second.y + a.second.height > b.second.y + b.second.height;
        });
        for (size_t i = 1; i < parts.size(); ++i) {
            // The bottom of the upper part minus the top of the lower one: a bottom at 400 and a
            // top at 390 give a gap of 10. A negative gap is an overlap, and half a unit is
            // allowed for rounding.
            float gap = parts[i - 1].second.y - (parts[i].second.y + parts[i].second.height);
            EXPECT_GE(gap, -0.5f) << what << ": " << parts[i - 1].first << " overlaps " << parts[i].first;
            EXPECT_LT(gap, 60.0f) << what << ": a hole between " << parts[i - 1].first << " and " << parts[i].first;
        }
        EXPECT_GE(parts.back().second.y, bounds(panel.Object()).y) << what << ": " << parts.back().first;
        return std::map<std::string, UiRect>(parts.begin(), parts.end());
    };

    view.ShowQuestDetails("short");
    auto shortParts = stacked("a short quest with its cost row");
    // While Iron is still missing, the cost row states the goal and the separate objective line is
    // hidden.
    EXPECT_FALSE(panel.objective->Object().ActiveSelf());
    // Checked before use, because reading an absent name from the map would quietly add an empty
    // rectangle.
    ASSERT_TRUE(shortParts.count("Goals/Costs"));
    EXPECT_GE(shortParts["Goals/Costs"].height, 60.0f) << "as tall as its row";

    // 30 of 30 Iron makes the quest Ready, so the objective appears next to the cost row and the
    // parts have to be stacked again.
    inventory->Inventory()->Add("Iron", 30);
    view.Refresh();
    auto ready = stacked("a quest ready to hand in");
    ASSERT_TRUE(ready.count("Goals/Objective"));
    EXPECT_LT(ready["Goals/Objective"].y + ready["Goals/Objective"].height, ready["Goals/Costs"].y + 0.5f)
        << "the objective under the filled cost row";

    view.ShowQuestDetails("long");
    auto longParts = stacked("a long quest");
    float grown = longParts["Description"].height - shortParts["Description"].height;
    EXPECT_GT(grown, 100.0f) << "the long text takes lines of its own";
    // The header keeps its own height, so it must move down by exactly what the description
    // gained. Screen y grows upwards, hence the short quest's value comes first.
    EXPECT_NEAR(shortParts["GoalHeader"].y - longParts["GoalHeader"].y, grown, 1.0f)
        << "and pushes the goal down by just that";
}
