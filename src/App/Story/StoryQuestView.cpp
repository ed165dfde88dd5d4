/*
 * Turns the state of the story feature into interface, by polling: Refresh reads the story and the
 * world and pushes markers, portrait, map target and interact button anew, while story and
 * notebook events only set a flag that the open journal reads at the next poll. A conversation
 * runs from Interact through Conversation and OnShown to OpenDialogue, then through Continue to an
 * action that accepts or submits the quest. Journal and chat share CloseImmediate, which resets
 * their common state, so every opening path calls it before it takes the pause or the dialogue
 * mode.
 */
#include "App/Story/StoryQuestView.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <stdexcept>

#include "App/Features/AppFeatureProvider.h"
#include "App/MetaUi/MetaUiFeature.h"
#include "App/Notebook/NotebookFeature.h"
#include "App/Notebook/NotebookWindow.h"
#include "App/Rewards/EconomyContext.h"
#include "App/Story/NotebookPopup.h"
#include "App/Story/QuestDialoguePopup.h"
#include "App/Story/StoryQuestFeature.h"
#include "Engine/Assets/Template.h"
#include "Engine/Scene/Time.h"
#include "Engine/Ui/Canvas.h"
#include "Engine/Ui/Layout.h"
#include "Game/UI/GameUIView.h"
#include "Game/UI/ViewUtils.h"
#include "Game/UI/WorldHudArea.h"
#include "GameCore/DialogueMode.h"
#include "GameCore/GameplayPause.h"
#include "GameCore/Loc.h"
#include "Vantle/Engine/Ui/VantleUi.h"
#include "Vantle/Engine/ViewsPool.h"

REGISTER_COMPONENT(StoryQuestView);

namespace {

// This character id has two uses: its portrait stands in when no quest is listed, and its lines
// take the player's message template instead of the NPC one.
constexpr const char* DriverId = "Driver";
constexpr const char* HudPanelTemplate = StoryHudPanel::TemplateAddress;
// The character marker's states.
constexpr int MarkerNone = 0, MarkerAvailable = 1, MarkerReady = 2;

// An empty reference is skipped, so optional parts of a template can be passed unchecked. The
// branch is needed because a SceneObject is switched itself, while a component is switched through
// the object it sits on.
template <class T>
void Show(const Ref<T>& view, bool visible) {
    if constexpr (std::is_same_v<T, SceneObject>) {
        if (view) view->SetActive(visible);
    } else {
        if (view) view->Object().SetActive(visible);
    }
}

// Asks for activity in the hierarchy, so a view whose own flag is on but whose parent is off
// counts as closed.
template <class T>
bool ActiveView(const Ref<T>& view) {
    return view && view->Object().ActiveInHierarchy();
}

void DestroyChildren(SceneObject& parent) {
    // Walking from the last child to the first keeps the remaining indices valid whether Destroy
    // detaches a child at once or later; switching the child off first takes it out of the layout
    // and out of sight in either case.
    for (int i = parent.ChildCount() - 1; i >= 0; --i) {
        SceneObject* child = parent.Child(i);
        child->SetActive(false);
        SceneObject::Destroy(child);
    }
}

// The first component of the type on the object or below it, inactive ones included.
template <class T>
T* FindBelow(SceneObject& object) {
    if (T* found = object.GetComponent<T>()) return found;
    for (int i = 0; i < object.ChildCount(); ++i)
        if (T* found = FindBelow<T>(*object.Child(i))) return found;
    return nullptr;
}

// Every canvas below the object, the object's own included, inactive ones too.
void CollectCanvases(SceneObject& object, std::vector<Canvas*>& found) {
    for (Canvas* canvas : object.GetComponents<Canvas>()) found.push_back(canvas);
    for (int i = 0; i < object.ChildCount(); ++i) CollectCanvases(*object.Child(i), found);
}

// The sprite of the first Image the template's root or children state; empty without one.
std::string SpriteOf(const Template& source) {
    // Reads the template's description without instantiating it. The walk is depth first with a
    // node's own components before its children; an Image whose sprite is missing or not a string
    // is passed over. It is a std::function captured by reference because a lambda cannot call
    // itself by name.
    std::function<std::string(const nlohmann::ordered_json&)> walk = [&walk](const nlohmann::ordered_json& node) {
        if (auto components = node.find("components"); components != node.end() && components->is_array())
            for (const auto& component : *components)
                if (component.value("type", std::string()) == "Image" && component.contains("sprite") &&
                    component["sprite"].is_string())
                    return component["sprite"].get<std::string>();
        if (auto children = node.find("children"); children != node.end() && children->is_array())
            for (const auto& child : *children)
                if (std::string sprite = walk(child); !sprite.empty()) return sprite;
        return std::string();
    };
    return walk(source.Tree());
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------------
// Set-up

void StoryQuestView::Initialize(StoryQuestFeature& feature) {
    // When the base class refuses, the method leaves before anything is created or subscribed, so
    // handlers are not registered a second time.
    if (!VantleBehaviour::Initialize()) return;
    story = &feature;
    const IAppFeatureProvider* features = story->Features;

    GameUIView* gameUi = story->Game() ? story->Game()->GameUI() : nullptr;
    // A panel already in the HUD is reused; the template is only instantiated when this search
    // finds none.
    if (gameUi) hud = FindBelow<StoryHudPanel>(gameUi->Object());
    if (!hud && gameUi && features) {
        // The HUD template leaves a slot for the panel; the panel covers the whole HUD beside it.
        if (auto source = EconomyContext::TemplateAt(*features, HudPanelTemplate)) {
            // The panel becomes the slot's next sibling: with the slot at index 3 it goes to index
            // 4. Without a slot, or with a slot that has no parent, it is placed under the game
            // UI's own object.
            RectTransform* slot = gameUi->StoryHudPanelSlot();
            SceneObject* parent = slot && slot->Object().Parent() ? slot->Object().Parent() : &gameUi->Object();
            SceneObject* instance = source->Instantiate(parent);
            if (slot) instance->SetSiblingIndex(slot->Object().SiblingIndex() + 1);
            hud = instance->GetComponent<StoryHudPanel>();
        }
    }
    // A world without a game HUD (a stand-in) has no HUD panel; a HUD that cannot hold one is an error.
    if (gameUi && !hud) throw std::logic_error("GameUI must contain a StoryHudPanel.");
    // The talk button and the notice stand over the stick's zone, which rises with the meta buttons' row.
    if (hud && gameUi->Joystick())
        for (Component* part :
             {static_cast<Component*>(hud->interact.Get()), static_cast<Component*>(hud->notification.Get())})
            if (auto* stand = part ? part->Object().GetComponent<StandAbove>() : nullptr)
                stand->below = gameUi->Joystick()->Object().GetComponent<RectTransform>();
    // The world's labels keep clear of the panel's parts, each on its own: the panel itself spans the HUD.
    if (hud && gameUi->HudContainer())
        if (auto* area = gameUi->HudContainer()->Object().GetComponent<WorldHudArea>())
            for (Component* part :
                 {static_cast<Component*>(hud->tracked.Get()), static_cast<Component*>(hud->interact.Get()),
                  static_cast<Component*>(hud->notification.Get())})
                if (part) area->KeepClearOf(part->Object().GetComponent<RectTransform>());

    RectTransform* windows = VantleUi::Instance() ? VantleUi::Instance()->GetLayer(UiLayerId::Windows) : nullptr;
    if (features) {
        if (auto source = EconomyContext::TemplateAt(*features, NotebookPopup::TemplateAddress))
            journal = source->Instantiate(windows ? &windows->Object() : nullptr)->GetComponent<NotebookPopup>();
        if (auto source = EconomyContext::TemplateAt(*features, QuestDialoguePopup::TemplateAddress))
            chat = source->Instantiate(windows ? &windows->Object() : nullptr)->GetComponent<QuestDialoguePopup>();
    }
    // Validation comes before the subscriptions because the chat's close and continue buttons are
    // used there without a null test, whereas each part of the journal is tested.
    if (chat && features) chat->ValidateBindings(*features);

    if (journal) {
        if (journal->close) journal->close->onClick.Subscribe(this, [this] { Tap(), Close(); });
        if (journal->questsTab) journal->questsTab->onClick.Subscribe(this, [this] { Tap(), ShowStoryTab(); });
        if (journal->achievementsTab)
            journal->achievementsTab->onClick.Subscribe(this, [this] { Tap(), ShowNotebookTab(); });
    }
    if (chat) {
        chat->close->onClick.Subscribe(this, [this] { Tap(), Close(); });
        // Continue needs no tap: the line it brings is heard in its speaker's voice.
        chat->continueButton->onClick.Subscribe(this, &StoryQuestView::Continue);
    }
    if (hud && hud->interact) hud->interact->onClick.Subscribe(this, [this] { Tap(), Interact(); });

    // The flag records that the listener was really added, so Dispose removes it only in that
    // case.
    if (EventMessenger* events = story->Events()) {
        events->AddListener(StoryQuestFeature::Changed, this, &StoryQuestView::Changed);
        listeningToStory = true;
    }
    ListenToNotebook(true);
    Loc::OnLanguageChanged().Subscribe(this, &StoryQuestView::LanguageChanged);

    // Both windows are hidden before the first Refresh because IsOpen looks at their active state:
    // a freshly instantiated, still visible window would suppress the banner and the interact
    // button. The panel is shown last, once its parts hold current values.
    Show(journal, false);
    Show(chat, false);
    Refresh();
    Show(hud, true);
}

void StoryQuestView::ListenToNotebook(bool listen) {
    const IAppFeatureProvider* features = story ? story->Features : nullptr;
    NotebookFeature* notebook = features ? features->GetAppFeature<NotebookFeature>() : nullptr;
    EventMessenger* events = notebook ? notebook->Events() : nullptr;
    // The flag makes repeated calls harmless: asking for the state already held does nothing, so
    // no event type gets the handler twice. Without a notebook the flag stays as it was.
    if (!events || listen == listeningToNotebook) return;
    for (auto type :
         {NotebookEventType::ProgressChanged, NotebookEventType::QuestCompleted, NotebookEventType::QuestClaimed}) {
        if (listen)
            events->AddListener(static_cast<int32_t>(type), this, &StoryQuestView::Changed);
        else
            events->RemoveListener(static_cast<int32_t>(type), this, &StoryQuestView::Changed);
    }
    listeningToNotebook = listen;
}

IViewsPool* StoryQuestView::Pool() const {
    const IAppFeatureProvider* features = story ? story->Features : nullptr;
    return features ? EconomyContext::ViewsPool(*features) : nullptr;
}

std::string StoryQuestView::PortraitOf(const std::string& characterId) const {
    return story->Character(characterId).portrait;
}

// The stage counts by itself because Close hides the chat before the stage has finished its exit;
// until then the banner and the interact button have to stay hidden.
bool StoryQuestView::IsOpen() const { return ActiveView(journal) || ActiveView(chat) || StageActive(); }

// Only marks the journal as stale. Several events between two polls thus cost one rebuild, and
// rows are not destroyed while the code that raised the event is still running.
void StoryQuestView::Changed(const IEvent&) { dirty = true; }

void StoryQuestView::LanguageChanged() {
    dirty = true;
    // The chat is rebuilt here because the poll redraws only the journal when the flag is set.
    // Neither the animation nor the voice of the line is started again.
    if (ActiveView(chat)) RenderDialogueHistory();
}

void StoryQuestView::Notify(const StoryQuestDefinition& quest) {
    if (!hud) return;
    if (hud->notification) hud->notification->SetText(story->Format("new_quest", Loc::Get(quest.title)));
    // Unscaled time lets the banner run out even while game time is slowed or stopped. A notice at
    // 100.0 lasts until 105.0, and a second one at 103.0 replaces the text and moves the end to
    // 108.0. Showing and hiding the panel part is left to Refresh.
    notificationUntil = Time::UnscaledNow() + PollNotificationSeconds;
}

// ---------------------------------------------------------------------------------------------------------------
// The poll

void StoryQuestView::Refresh() {
    if (!hud || !story) return;
    IStoryGame* world = story->Game();
    bool alive = world && world->StoryAlive();
    // Closing comes before the refresh steps, so that they see the new open state. Only a
    // conversation ends when the player is no longer alive; an open journal is left alone here.
    if (!alive && (ActiveView(chat) || StageActive())) Close();
    if (ActiveView(chat) && dialogueInPerson && dialogueQuest && world &&
        !world->StoryCharacterAvailable(dialogueQuest->giver))
        Close();

    RefreshMarkers();
    // The time keeps running while a window is open, so a banner can expire without having been
    // seen.
    bool banner = Time::UnscaledNow() < notificationUntil && !IsOpen();
    Show(hud->notification, banner);
    Show(hud->tracked, false);
    RefreshPortrait();
    RefreshMapTarget();
    RefreshInteraction();

    if (ActiveView(journal)) {
        // A full rebuild destroys and recreates every row, so it happens only after a change;
        // otherwise just the open detail panel updates its own values. While the journal is closed
        // the flag simply stays set.
        if (dirty)
            RenderJournal();
        else if (selected && journal->detailPanel)
            journal->detailPanel->Refresh();
    }
}

void StoryQuestView::RefreshMarkers() {
    IStoryGame* world = story->Game();
    if (!world) return;
    for (const StoryCharacter& character : story->Characters.characters) {
        int state = MarkerNone;
        // Ready outranks Available, whatever the order of the quests: with an available quest
        // first and a ready one second, the state goes from 1 to 2 and the search stops. Available
        // does not stop it, since a ready quest may still follow.
        for (const StoryQuestDefinition& quest : story->Quests()) {
            if (quest.giver != character.id) continue;
            StoryQuestState questState = story->State(&quest);
            if (questState == StoryQuestState::Ready) {
                state = MarkerReady;
                break;
            }
            if (questState == StoryQuestState::Available) state = MarkerAvailable;
        }
        // Sent for every character, also with MarkerNone, so that a marker from an earlier poll is
        // replaced. The cast requires the Marker constants to keep the same numbers as
        // StoryCharacterMarkerState.
        world->SetStoryCharacterMarker(character.id, static_cast<StoryCharacterMarkerState>(state));
    }
}

void StoryQuestView::RefreshPortrait() {
    const StoryQuestDefinition* shown = nullptr;
    // The tracked quest is preferred, but only while it is listed; then comes the first listed
    // quest, and with none at all the driver's portrait with a progress of 0.
    if (const StoryQuestDefinition* tracked = story->Tracked(); tracked && story->IsListed(tracked)) shown = tracked;
    if (!shown)
        for (const StoryQuestDefinition& quest : story->Quests())
            if (story->IsListed(&quest)) {
                shown = &quest;
                break;
            }
    std::string address = PortraitOf(shown ? shown->giver : DriverId);
    const IAppFeatureProvider* features = story->Features;
    // The template is looked up and searched only when the address changes, not at each poll. The
    // address is remembered even if no template is found, and the sprite is then empty.
    if (address != questPortraitAddress) {
        questPortraitAddress = address;
        auto source = features ? EconomyContext::TemplateAt(*features, address) : nullptr;
        questPortrait = source ? SpriteOf(*source) : std::string();
    }
    // Looks at all quests, not just the one shown, so a ready quest is signalled even while
    // another one is tracked.
    bool anyReady = false;
    for (const StoryQuestDefinition& quest : story->Quests())
        anyReady = anyReady || story->State(&quest) == StoryQuestState::Ready;
    if (MetaUiFeature* metaUi = features ? features->GetAppFeature<MetaUiFeature>() : nullptr)
        metaUi->SetQuestProgress(questPortrait, shown ? story->ProgressFraction(shown) : 0.f, shown != nullptr,
                                 anyReady);
}

void StoryQuestView::RefreshMapTarget() {
    IStoryGame* world = story->Game();
    if (!world) return;
    const StoryQuestDefinition* tracked = story->Tracked();
    // Without a tracked quest the state falls back to Locked, which matches neither branch below;
    // the target stays null, and this null is still handed to the world at the end.
    StoryQuestState state = tracked ? story->State(tracked) : StoryQuestState::Locked;
    // Held in a local because target points into this vector; it has to live until the target has
    // been passed on.
    const std::vector<StorySite> sites = world->StorySites();
    const StorySite* target = nullptr;
    if (tracked && (state == StoryQuestState::Ready || state == StoryQuestState::Available)) {
        for (const StorySite& site : sites)
            if (site.id == tracked->giver) {
                target = &site;
                break;
            }
    } else if (tracked && state == StoryQuestState::Active) {
        float best = 0;
        for (const StorySite& site : sites) {
            if (story->QuestForSite(&site) != tracked) continue;
            float distance = world->StoryDistance(site);
            // The first matching site is taken whatever its distance, since best means nothing
            // until a target exists; after that only a strictly nearer site replaces it.
            if (!target || distance < best) target = &site, best = distance;
        }
        const char* fallbackKind = tracked->condition == "base" ? "base" : tracked->condition == "repair" ? "ufo" : "";
        // If no site belongs to the active quest, the first site of the matching kind is used, in
        // list order and not by distance. A condition of "repair" looks for a site of kind "ufo";
        // conditions other than these two have no fallback.
        if (!target && *fallbackKind)
            for (const StorySite& site : sites)
                if (site.kind == fallbackKind) {
                    target = &site;
                    break;
                }
    }
    world->SetStoryMapTarget(target);
}

void StoryQuestView::RefreshInteraction() {
    IStoryGame* world = story->Game();
    bool alive = world && world->StoryAlive();
    // Both results are worked out afresh at each poll. Interact acts on them later, so it uses
    // what the button was showing.
    nearby.reset();
    npcQuest = nullptr;
    if (world) {
        float best = 0;
        for (const StorySite& site : world->StorySites()) {
            // A site counts only if it can be inspected and a quest claims it; otherwise the
            // button would offer an inspection that leads nowhere.
            if (!world->CanInspectStorySite(site.id) || !story->QuestForSite(&site)) continue;
            float distance = world->StoryDistance(site);
            if (!nearby || distance < best) nearby = site.id, best = distance;
        }
        // Stably by: can be submitted now first, then the tracked quest first.
        const StoryQuestDefinition* tracked = story->Tracked();
        int bestRank = -1;
        for (const StoryQuestDefinition& quest : story->Quests()) {
            if (!story->HasConversation(&quest) || !world->NearStoryCharacter(quest.giver)) continue;
            // Submitting weighs 2 and tracking 1, so an untracked quest that can be submitted (2)
            // beats a tracked one that cannot (1), and a quest with both gets 3. The strict
            // comparison leaves the earlier quest in place on a tie.
            int rank = (story->CanSubmit(&quest) ? 2 : 0) + (&quest == tracked ? 1 : 0);
            if (rank > bestRank) npcQuest = &quest, bestRank = rank;
        }
    }
    bool visible = !IsOpen() && alive && (nearby || npcQuest);
    Show(hud->interact, visible);
    // A nearby site takes precedence over a giver, in the same order as in Interact; the two must
    // agree, or the label would promise something the tap does not do.
    if (hud->interactLabel) {
        std::string text = nearby     ? story->Text("inspect")
                           : npcQuest ? story->GiverPhrase("npc_talk", *npcQuest)
                                      : std::string();
        hud->interactLabel->SetText(text);
    }
    // Being near a giver is enough to show the button, but it can be pressed only while that giver
    // is available. A non-null npcQuest implies that world exists, because it is set only inside
    // the world branch.
    if (hud->interact)
        hud->interact->SetInteractable(nearby || (npcQuest && world->StoryCharacterAvailable(npcQuest->giver)));
}

// ---------------------------------------------------------------------------------------------------------------
// Interaction and conversations

void StoryQuestView::Interact() {
    IStoryGame* world = story ? story->Game() : nullptr;
    if (!world) return;
    // Only the id was kept from the poll, so the site is looked up again in the current list. Once
    // a site was nearby, every path returns: a vanished site or a refused inspection does not turn
    // into a conversation.
    if (nearby) {
        for (const StorySite& site : world->StorySites())
            if (site.id == *nearby) {
                if (story->QuestForSite(&site) && story->Inspect(site)) Refresh();
                return;
            }
        return;
    }
    if (npcQuest) Conversation(*npcQuest);
}

void StoryQuestView::Conversation(const StoryQuestDefinition& quest) {
    if (StageActive() || !story->HasConversation(&quest) || !story->CanConverse(&quest)) return;
    bool finish = story->CanSubmit(&quest);
    // Clears a journal or an earlier chat first. It also releases the dialogue mode, so the mode
    // has to be acquired after it.
    CloseImmediate();
    DialogueMode::Acquire(this);
    // Without a stage the plain chat opens at once, as after a staging that found no room.
    if (!BeginStage(quest, finish)) OnShown(&quest, finish);
    Refresh();
}

void StoryQuestView::OnShown(const StoryQuestDefinition* quest, bool finish) {
    // The prefix gives the offer and the finish of one quest separate stored positions: quest "a"
    // uses "offer:a" and "finish:a". The actions below keep the quest pointer, so the definition
    // has to outlive the open chat.
    const std::string id = quest->id;
    OpenDialogue((finish ? "finish:" : "offer:") + id, finish ? &quest->finish : &quest->offer,
                 finish ? "complete" : "accept",
                 finish ? std::function<void()>([this, quest] { Complete(quest); })
                        : std::function<void()>([this, quest] { Accept(quest); }),
                 finish ? quest : nullptr, quest, true);
    // Has to follow OpenDialogue, whose call to CloseImmediate switches hidden canvases back on.
    if (StageActive()) HideCinematicHud();
}

void StoryQuestView::Accept(const StoryQuestDefinition* quest) {
    // If the story refuses, the chat stays open with its action row.
    if (!story->Accept(quest)) return;
    std::string id = quest->id;
    Ref<StoryQuestView> self(this);
    // The details open only after closing is complete. On a stage the exit ends with
    // CloseImmediate, which would hide a journal opened earlier. The callback may run later, so it
    // holds a copy of the id and a reference that shows whether the view still exists.
    Close([self, id] {
        if (self) self->ShowQuestDetails(id);
    });
}

void StoryQuestView::Complete(const StoryQuestDefinition* quest) {
    if (!story->Submit(quest)) return;
    Close();
    Refresh();
}

void StoryQuestView::OpenDialogue(const std::string& key, const std::vector<StoryLine>* lines,
                                  const std::string& labelKey, std::function<void()> done,
                                  const StoryQuestDefinition* reward, const StoryQuestDefinition* context,
                                  bool inPerson) {
    // Comes before any field is set: it clears the action and the messages of the previous
    // conversation and would otherwise wipe the new action.
    CloseImmediate();
    DialogueMode::Acquire(this);
    dialogueKey = key;
    // The lines are copied, so the caller's vector is not needed after this call. A null pointer
    // gives an empty conversation, which goes straight to its action or to the continue button.
    dialogue = lines ? *lines : std::vector<StoryLine>();
    action = std::move(done);
    actionLabelKey = labelKey;
    dialogueReward = reward;
    dialogueQuest = context;
    dialogueInPerson = inPerson;
    const int32_t* stored = story->Progress ? story->Progress->dialogueStages.Find(key) : nullptr;
    int count = static_cast<int>(dialogue.size());
    // lineIndex is the number of lines shown, from 0 to count. The clamp covers a stored position
    // that no longer fits: a stored 6 with 4 lines left resumes at 4, with everything shown.
    lineIndex = stored ? std::clamp(static_cast<int>(*stored), 0, count) : 0;
    Show(chat, true);
    // A conversation without progress starts with its first line visible, so the player does not
    // face an empty chat.
    if (lineIndex == 0 && count > 0) {
        lineIndex = 1;
        SaveDialoguePosition();
    }
    RenderDialogueHistory();
    Refresh();
    AnimateLine();
    VoiceLine();
}

void StoryQuestView::Continue() {
    if (StageTransitioning()) return;
    IStoryGame* world = story ? story->Game() : nullptr;
    // Tested at the tap as well, because the giver may have become unavailable since the last
    // poll.
    if (dialogueInPerson && dialogueQuest && (!world || !world->StoryCharacterAvailable(dialogueQuest->giver))) {
        Close();
        Refresh();
        return;
    }
    if (lineIndex < static_cast<int>(dialogue.size())) {
        ++lineIndex;
        SaveDialoguePosition();
        RenderDialogueHistory();
        AnimateLine();
        VoiceLine();
        return;
    }
    // Reached when all lines are shown. With an action pending nothing happens, since only the
    // action row may finish such a conversation; without one, this tap closes the chat.
    if (!action) Close();
}

void StoryQuestView::SaveDialoguePosition() {
    int count = static_cast<int>(dialogue.size());
    // An offer never stores its full length: only the accept action marks a quest accepted.
    int stored = !dialogueQuest || dialogueReward ? lineIndex : std::min(lineIndex, std::max(0, count - 1));
    // With 3 lines, a fully read offer stores 2, so reopening shows two lines and Continue brings
    // the third and the action again. A finish conversation has a reward quest set and stores 3,
    // so it reopens with the action at once.
    story->SetDialogueStage(dialogueKey, stored);
}

void StoryQuestView::RenderDialogueHistory() {
    if (!chat) return;
    // The history is rebuilt from scratch for each new line, which lets the same code serve
    // resuming and a language change.
    ClearMessages();
    IViewsPool* pool = Pool();
    const IAppFeatureProvider* features = story->Features;
    for (int i = 0; i < lineIndex && i < static_cast<int>(dialogue.size()); ++i) {
        const StoryLine& line = dialogue[i];
        const StoryCharacter& speaker = story->Character(line.speaker);
        const std::string& address = line.speaker == DriverId ? chat->playerMessagePrefab : chat->npcMessagePrefab;
        auto source = features ? EconomyContext::TemplateAt(*features, address) : nullptr;
        if (!source) continue;
        SceneObject* view = source->Instantiate(&chat->messages->Object());
        // Recorded before the component test, so ClearMessages also removes an instance that lacks
        // the message component.
        messages.emplace_back(view);
        auto* message = view->GetComponent<StoryDialogueMessage>();
        if (!message) continue;
        if (message->text) message->text->SetText("<b>" + Loc::Get(speaker.name) + "</b>\n" + Loc::Get(line.text));
        if (pool && message->iconContainer && !speaker.portrait.empty()) {
            SceneObject* icon = pool->Take(speaker.portrait);
            icon->SetParent(message->iconContainer.Get(), false);
            // The address is kept beside the icon because the pool needs it when the icon is given
            // back.
            icons.emplace_back(speaker.portrait, Ref<SceneObject>(icon));
        }
    }
    bool linesRemain = lineIndex < static_cast<int>(dialogue.size());
    // Exactly one way forward is offered: Continue while lines remain or when there is no action,
    // and the action row after the last line otherwise.
    Show(chat->continueButton, linesRemain || !action);
    if (!linesRemain && action) {
        auto source = features ? EconomyContext::TemplateAt(*features, chat->actionPrefab) : nullptr;
        if (source) {
            SceneObject* view = source->Instantiate(&chat->actions->Object());
            if (auto* row = view->GetComponent<StoryUiRow>()) {
                if (row->label) row->label->SetText(story->Text(actionLabelKey));
                if (row->button)
                    row->button->onClick.Subscribe(this, [this] {
                        Tap();
                        // The action may close the chat and destroy this very row: run a copy.
                        if (std::function<void()> run = action) run();
                    });
            }
        }
    }
    // The layout is rebuilt before the panel is fitted and scrolled, since both depend on the size
    // of the messages just added.
    UiLayout::ForceRebuild(*chat->messages);
    chat->FitPanel();
    chat->messagesScroll->SetNormalizedPosition({0, 0});
}

void StoryQuestView::AnimateLine() {
    if (!StageActive()) return;
    // The last line shown is at lineIndex - 1: after three lines it is dialogue[2]. The lower
    // bound excludes an empty conversation, where the index would be -1.
    if (lineIndex < 1 || lineIndex > static_cast<int>(dialogue.size())) return;
    SpeakOnStage(dialogue[lineIndex - 1].speaker);
}

void StoryQuestView::Tap() {
    if (story && story->Features) EconomyContext::PlaySound(*story->Features, "ButtonTap");
}

void StoryQuestView::VoiceLine() {
    if (lineIndex < 1 || lineIndex > static_cast<int>(dialogue.size()) || !story->Features) return;
    const std::string& voice = story->Character(dialogue[lineIndex - 1].speaker).voice;
    // A character without a voice stays silent. Since OpenDialogue also comes here, a resumed
    // conversation plays the voice for its last visible line again.
    if (!voice.empty()) EconomyContext::PlaySound(*story->Features, voice);
}

void StoryQuestView::ClearMessages() {
    IViewsPool* pool = Pool();
    // Icons go back to the pool before the messages are destroyed, because they hang below the
    // messages and would be destroyed with them.
    for (auto& [address, icon] : icons)
        if (icon.Alive()) ViewUtils::ReleaseToPool(pool, address, icon.Get());
    icons.clear();
    for (Ref<SceneObject>& message : messages)
        if (message.Alive()) {
            message->SetActive(false);
            SceneObject::Destroy(message.Get());
        }
    messages.clear();
    if (chat && chat->actions) DestroyChildren(chat->actions->Object());
}

// ---------------------------------------------------------------------------------------------------------------
// Closing

void StoryQuestView::Close(std::function<void()> afterClose) {
    // With a stage, closing takes two steps: the chat disappears and the action is dropped now,
    // while CloseImmediate waits for the end of the exit. Until then the dialogue mode stays held
    // and the HUD canvases stay off.
    if (StageActive()) {
        Show(chat, false);
        action = nullptr;
        Ref<StoryQuestView> self(this);
        EndStage([self, afterClose = std::move(afterClose)] {
            if (!self) return;
            self->CloseImmediate();
            self->Refresh();
            if (afterClose) afterClose();
        });
        return;
    }
    // This path does not refresh; callers that need the HUD brought up to date at once call
    // Refresh themselves.
    CloseImmediate();
    if (afterClose) afterClose();
}

void StoryQuestView::CloseImmediate() {
    // Each canvas returns to its recorded state instead of simply being enabled, so one that was
    // off before the conversation stays off.
    for (auto& [component, wasEnabled] : cinematicHud)
        if (component.Alive()) component->SetEnabled(wasEnabled);
    cinematicHud.clear();
    if (journal) {
        Show(journal, false);
        if (journal->detailPanel) journal->detailPanel->Release();
    }
    if (chat) {
        Show(chat, false);
        ClearMessages();
    }
    action = nullptr;
    // Both are released whatever was open, even when this view holds neither, as when a
    // conversation starts with no window open. The stage is not touched here; Close and Dispose
    // deal with it.
    GameplayPause::Release(this);
    DialogueMode::Release(this);
}

void StoryQuestView::HideCinematicHud() {
    VantleUi* ui = VantleUi::Instance();
    if (!ui) return;
    for (UiLayerId id : {UiLayerId::SceneUI, UiLayerId::Default}) {
        RectTransform* layer = ui->GetLayer(id);
        if (!layer) continue;
        std::vector<Canvas*> canvases;
        CollectCanvases(layer->Object(), canvases);
        for (Canvas* canvas : canvases) {
            // The state is recorded before the canvas is switched off. The list must be empty on
            // entry, because a second pass would record canvases as already off and they would be
            // left off on closing.
            cinematicHud.emplace_back(Ref<Component>(canvas), canvas->Enabled());
            canvas->SetEnabled(false);
        }
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Disposal

void StoryQuestView::Dispose() {
    if (IsDisposed()) return;
    // The stage is torn down directly instead of through Close, which would wait for an exit and
    // finish in a callback.
    DestroyStage();
    CloseImmediate();
    Loc::OnLanguageChanged().UnsubscribeAll(this);
    if (listeningToStory && story)
        if (EventMessenger* events = story->Events())
            events->RemoveListener(StoryQuestFeature::Changed, this, &StoryQuestView::Changed);
    listeningToStory = false;
    ListenToNotebook(false);
    // Runs while the rows still exist, so that their icons are released before the journal is
    // destroyed with everything below it.
    ClearJournalRows();
    // The panel lives in the game's HUD, so it is only disconnected and hidden, while the journal
    // and the chat were created by this view and are destroyed.
    if (hud) {
        if (hud->interact) hud->interact->onClick.UnsubscribeAll(this);
        Show(hud, false);
    }
    if (journal) SceneObject::Destroy(&journal->Object());
    if (chat) SceneObject::Destroy(&chat->Object());
    journal = {};
    chat = {};
    VantleBehaviour::Dispose();
}

// ---------------------------------------------------------------------------------------------------------------
// The journal

void StoryQuestView::ShowJournal() {
    if (StageActive()) return;
    Close();
    GameplayPause::Acquire(this, true);
    Show(journal, true);
    NotebookFeature* notebook = story->Features ? story->Features->GetAppFeature<NotebookFeature>() : nullptr;
    int unclaimed = notebook ? notebook->GetUnclaimedCount() : 0;
    // Unclaimed rewards win: the journal then opens on the achievements with nothing selected.
    // Otherwise it opens on the tracked quest's details if that quest is listed, or else on the
    // quest list.
    achievementTab = unclaimed > 0;
    selected.reset();
    if (const StoryQuestDefinition* tracked = story->Tracked(); unclaimed == 0 && tracked && story->IsListed(tracked))
        selected = tracked->id;
    // Clears the flag, so the Refresh that follows does not build the rows a second time.
    RenderJournal();
    Refresh();
}

void StoryQuestView::ShowQuestDetails(const std::string& id) {
    // May run as a delayed callback after a staged exit, so the view, the world and the quest are
    // all tested again.
    if (IsDisposed() || !story) return;
    IStoryGame* world = story->Game();
    if (!world || !world->StoryAlive()) return;
    const StoryQuestDefinition* quest = story->Find(id);
    if (!quest || !story->IsListed(quest)) return;
    CloseImmediate();
    GameplayPause::Acquire(this, true);
    selected = id;
    achievementTab = false;
    Show(journal, true);
    RenderJournal();
    Refresh();
}

void StoryQuestView::ShowStoryTab() {
    achievementTab = false;
    selected.reset();
    RenderJournal();
}

void StoryQuestView::ShowNotebookTab() {
    achievementTab = true;
    selected.reset();
    RenderJournal();
}

void StoryQuestView::ClearJournalRows() {
    for (Ref<StoryUiRow>& row : questRows)
        if (row) {
            row->Object().SetActive(false);
            row->ReleaseIcon();
            SceneObject::Destroy(&row->Object());
        }
    questRows.clear();
    // An achievement row is tested again after its Dispose, since that call may already have
    // removed the object.
    for (Ref<QuestItemView>& row : achievements)
        if (row) {
            row->Object().SetActive(false);
            row->Dispose();
            if (row) SceneObject::Destroy(&row->Object());
        }
    achievements.clear();
}

void StoryQuestView::RenderJournal() {
    if (!journal || !story) return;
    dirty = false;
    // A selected quest can leave the list while its details are open, for example once it is
    // submitted. The selection then moves to the tracked quest if that is listed, otherwise to
    // none, which shows the list.
    if (selected) {
        const StoryQuestDefinition* quest = story->Find(*selected);
        if (!quest || !story->IsListed(quest)) {
            const StoryQuestDefinition* tracked = story->Tracked();
            selected = tracked && story->IsListed(tracked) ? std::optional<std::string>(tracked->id) : std::nullopt;
        }
    }
    ClearJournalRows();
    if (journal->detailPanel) journal->detailPanel->Release();

    bool storyTab = !achievementTab;
    Show(journal->questsPanel, storyTab);
    Show(journal->achievementsPanel, !storyTab);
    Show(journal->questListPanel, storyTab && !selected);
    Show(journal->detailPanel, storyTab && selected.has_value());
    // While a quest is selected, its own tab stays pressable, because ShowStoryTab clears the
    // selection and so serves as the way back to the list.
    if (journal->questsTab) journal->questsTab->SetInteractable(!storyTab || selected.has_value());
    if (journal->achievementsTab) journal->achievementsTab->SetInteractable(storyTab);
    Show(journal->questsTabSelected, storyTab);
    Show(journal->achievementsTabSelected, !storyTab);
    Show(journal->emptyText, false);

    const IAppFeatureProvider* features = story->Features;
    if (!storyTab) {
        NotebookFeature* notebook = features ? features->GetAppFeature<NotebookFeature>() : nullptr;
        auto source = notebook && journal->achievementRows
                          ? EconomyContext::TemplateAt(*features, journal->achievementRowPrefab)
                          : nullptr;
        if (!source) return;
        // One pass per state sorts the rows: claimable first, then in progress, then claimed, with
        // the notebook's own order kept inside each group.
        std::vector<const QuestTemplate*> ordered;
        for (QuestState state : {QuestState::Claimable, QuestState::InProgress, QuestState::Claimed})
            for (const QuestTemplate& quest : notebook->Quests())
                if (notebook->GetQuestState(quest.id) == state) ordered.push_back(&quest);
        for (const QuestTemplate* quest : ordered) {
            SceneObject* object = source->Instantiate(&journal->achievementRows->Object());
            auto* row = object->GetComponent<QuestItemView>();
            if (!row) continue;
            achievements.emplace_back(row);
            row->Initialize(*const_cast<IAppFeatureProvider*>(features));
            // These start values show 0 of 1 if the notebook does not fill them in, which avoids a
            // target of zero.
            int current = 0, target = 1;
            notebook->GetQuestProgress(quest->id, current, target);
            Ref<StoryQuestView> self(this);
            row->Setup(*quest, notebook->GetQuestState(quest->id), current, target,
                       [self, notebook](const std::string& id) {
                           // The rows are rebuilt at the next refresh, not inside their own click.
                           if (self) self->Tap();
                           notebook->ClaimQuest(id);
                           if (self) self->dirty = true;
                       });
        }
        return;
    }
    if (selected) {
        if (const StoryQuestDefinition* quest = story->Find(*selected); quest && journal->detailPanel)
            journal->detailPanel->Setup(*story, *quest);
        return;
    }
    auto source =
        features && journal->questRows ? EconomyContext::TemplateAt(*features, journal->questRowPrefab) : nullptr;
    if (!source) return;
    IViewsPool* pool = Pool();
    for (const StoryQuestDefinition& quest : story->Quests()) {
        if (!story->IsListed(&quest)) continue;
        SceneObject* object = source->Instantiate(&journal->questRows->Object());
        auto* row = object->GetComponent<StoryUiRow>();
        if (!row) continue;
        questRows.emplace_back(row);
        if (row->label) row->label->SetText(Loc::Get(quest.title) + "\n" + story->Status(&quest));
        row->SetupIcon(pool, PortraitOf(quest.giver));
        // The handler keeps a copy of the id, so it does not depend on the quest reference of this
        // loop.
        std::string id = quest.id;
        if (row->button)
            row->button->onClick.Subscribe(this, [this, id] {
                Tap();
                selected = id;
                RenderJournal();  // destroys the row whose click this is; nothing reads it afterwards
            });
    }
    // Decided after the loop, when questRows holds exactly the rows that were built. The other
    // views have left the method by now, with the text hidden.
    Show(journal->emptyText, questRows.empty());
    // Once the whole story is told the list stays empty for good: it says so instead of sending the player to talk.
    bool told = story->IsTold();
    // The binding gets a function instead of finished text, so the wording can be looked up anew;
    // told is captured by value and changes only with the next rebuild of the list.
    if (LocBinding* binding =
            journal->emptyText ? journal->emptyText->GetComponentInChildren<LocBinding>(true) : nullptr)
        binding->Bind(
            [told] { return Loc::Get(told ? "ui/dravik_story/story_complete" : "ui/dravik_story/no_quests"); });
}
