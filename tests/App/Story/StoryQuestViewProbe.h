// The tests' view of the story's window: what it holds that the screen shows only as objects.
// Rule: read-only; the tests drive the window through its buttons and the story's calls.
#pragma once

#include "App/Story/NotebookPopup.h"
#include "App/Story/StoryQuestView.h"

// The tests' view of the story's window: its HUD panel, journal, chat state and rows.
struct StoryQuestViewProbe {
    static StoryHudPanel* Hud(const StoryQuestView& o) { return o.hud.Get(); }
    static NotebookPopup* Journal(const StoryQuestView& o) { return o.journal.Get(); }
    static QuestDialoguePopup* Chat(const StoryQuestView& o) { return o.chat.Get(); }
    // The quest the journal's detail panel shows, none once it let it go.
    static const StoryQuestDefinition* DetailQuest(const StoryQuestView& o) { return o.journal->detailPanel->quest; }
    // The quest the journal has selected, none while the tracked one is only offered.
    static const std::optional<std::string>& Selected(const StoryQuestView& o) { return o.selected; }
    static int LineIndex(const StoryQuestView& o) { return o.lineIndex; }
    static const std::string& DialogueKey(const StoryQuestView& o) { return o.dialogueKey; }
    static const std::vector<Ref<SceneObject>>& Messages(const StoryQuestView& o) { return o.messages; }
    static const std::vector<Ref<StoryUiRow>>& QuestRows(const StoryQuestView& o) { return o.questRows; }
    static const std::vector<Ref<QuestItemView>>& Achievements(const StoryQuestView& o) { return o.achievements; }
    static const StoryQuestDefinition* NpcQuest(const StoryQuestView& o) { return o.npcQuest; }
    static const std::string& QuestPortraitAddress(const StoryQuestView& o) { return o.questPortraitAddress; }
};
