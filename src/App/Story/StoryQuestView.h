// The story's interface while a game runs: the markers over the story characters, the tracked quest's portrait and
// progress on the meta HUD, the map target, the interact button and the new-quest banner (all refreshed by the
// feature's poll, four times a second), the inspection of story sites, the conversations (a staged scene with a
// chat whose lines appear one by one, each in its speaker's voice, and end in "accept" or "complete") and the
// journal with its two tabs.
// Rules: the journal and the chat are no modal windows; the view holds the gameplay pause while the journal is open
// and the dialogue mode while a conversation is open, and CloseImmediate gives both back. Button handlers may
// destroy their own button (a row, the action), so nothing is read from a view after its handler ran.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Engine/Core/Ref.h"
#include "Engine/Scene/Component.h"
#include "Engine/Scene/SceneObject.h"
#include "Vantle/Engine/VantleBehaviour.h"

class StoryQuestFeature;
struct StoryQuestDefinition;
struct StoryLine;
struct StorySite;
class StoryDialogueStage;
class StoryHudPanel;
class QuestDialoguePopup;
class NotebookPopup;
class StoryUiRow;
class QuestItemView;
class IEvent;
class IViewsPool;
class Texture;

class StoryQuestView : public VantleBehaviour {
public:
    using VantleBehaviour::Initialize;
    static constexpr const char* StageTemplate = "Game/Story/DialogueStage";
    static constexpr float PollNotificationSeconds = 5;

    // Finds the HUD panel (placing the template "App/Story/UI/StoryHudPanel" into the game HUD when it has none),
    // creates the journal and the chat on the window layer, wires them and listens to the story, the notebook and
    // language changes. Throws "GameUI must contain a StoryHudPanel." without a HUD panel.
    void Initialize(StoryQuestFeature& feature);
    // The HUD work of one poll: markers, banner, portrait and progress, map target, interaction, journal.
    void Refresh();
    // The journal, the chat or the stage is open.
    bool IsOpen() const;
    // Shows the new-quest banner for five seconds.
    void Notify(const StoryQuestDefinition& quest);
    void Changed(const IEvent&);
    void LanguageChanged();
    // The HUD's interact button: inspects the nearby site, else talks to the giver nearby.
    void Interact();
    // Starts the offer or finish conversation of a quest with its giver on the stage.
    void Conversation(const StoryQuestDefinition& quest);
    // Opens the chat on a conversation, resuming at its stored line.
    void OpenDialogue(const std::string& key, const std::vector<StoryLine>* lines, const std::string& labelKey,
                      std::function<void()> done, const StoryQuestDefinition* reward,
                      const StoryQuestDefinition* context, bool inPerson);
    // The chat's continue button: the next line, or the end.
    void Continue();
    void SaveDialoguePosition();
    void RenderDialogueHistory();
    void AnimateLine();
    // Plays the voice of the speaker of the last line shown.
    void VoiceLine();
    // The tap of one of the view's buttons.
    void Tap();
    void ClearMessages();
    void Close() { Close(nullptr); }
    // Ends the conversation (through the stage's exit when it is staged) and closes the journal, then runs
    // afterClose.
    void Close(std::function<void()> afterClose);
    // Closes everything at once and gives back the pause, the dialogue mode and the hidden HUD.
    void CloseImmediate();
    // Turns off the canvases of the HUD layers for a staged conversation; the window layer stays.
    void HideCinematicHud();

    // --- The journal ---
    void ShowJournal();
    void ShowQuestDetails(const std::string& id);
    void RenderJournal();
    void ShowStoryTab();
    void ShowNotebookTab();

    void Dispose() override;

private:
    // The tests' view of the story's window: its HUD panel, journal, chat state and rows.
    friend struct StoryQuestViewProbe;

    IViewsPool* Pool() const;
    std::string PortraitOf(const std::string& characterId) const;
    void RefreshMarkers();
    void RefreshPortrait();
    void RefreshMapTarget();
    void RefreshInteraction();
    void OnShown(const StoryQuestDefinition* quest, bool finish);
    void Accept(const StoryQuestDefinition* quest);
    void Complete(const StoryQuestDefinition* quest);
    void ClearJournalRows();
    // The stage's side of a conversation. BeginStage answers false when no stage can start, and the plain chat
    // opens instead; EndStage runs `closed` once the stage has put everything back.
    bool StageActive() const;
    bool StageTransitioning() const;
    bool BeginStage(const StoryQuestDefinition& quest, bool finish);
    void SpeakOnStage(const std::string& speaker);
    void EndStage(std::function<void()> closed);
    void DestroyStage();
    void ListenToNotebook(bool listen);

    StoryQuestFeature* story = nullptr;
    Ref<NotebookPopup> journal;
    Ref<QuestDialoguePopup> chat;
    Ref<StoryHudPanel> hud;
    Ref<Component> stage;  // the stage's component, made at the first conversation
    std::string questPortraitAddress;
    std::string questPortrait;  // the sprite of the portrait's image, as the meta HUD takes it
    std::vector<std::pair<Ref<Component>, bool>> cinematicHud;
    std::vector<Ref<StoryUiRow>> questRows;
    std::vector<Ref<QuestItemView>> achievements;
    std::vector<std::pair<std::string, Ref<SceneObject>>> icons;
    std::vector<Ref<SceneObject>> messages;
    std::vector<StoryLine> dialogue;
    std::string dialogueKey;
    std::optional<std::string> selected;
    std::string actionLabelKey;
    int lineIndex = 0;
    std::function<void()> action;
    std::optional<std::string> nearby;  // the id of the nearest site that can be inspected now
    const StoryQuestDefinition* npcQuest = nullptr;
    const StoryQuestDefinition* dialogueReward = nullptr;
    bool dialogueInPerson = false;
    const StoryQuestDefinition* dialogueQuest = nullptr;
    double notificationUntil = 0;
    bool achievementTab = false;
    bool dirty = true;
    bool listeningToNotebook = false;
    bool listeningToStory = false;
};
