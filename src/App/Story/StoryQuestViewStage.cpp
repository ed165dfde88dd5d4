#include "App/Story/StoryQuestView.h"

// Conversations open in the plain chat: the staged scene joins here once the stage can be started.

bool StoryQuestView::StageActive() const { return false; }

bool StoryQuestView::StageTransitioning() const { return false; }

bool StoryQuestView::BeginStage(const StoryQuestDefinition&, bool) { return false; }

void StoryQuestView::SpeakOnStage(const std::string&) {}

void StoryQuestView::EndStage(std::function<void()> closed) {
    if (closed) closed();
}

void StoryQuestView::DestroyStage() {}
