#include "App/Story/StoryQuestView.h"

#include "App/Story/StoryQuestFeature.h"

REGISTER_COMPONENT(StoryQuestView);

void StoryQuestView::Initialize(StoryQuestFeature& owner) {
    if (!VantleBehaviour::Initialize()) return;
    feature = &owner;
}

void StoryQuestView::Notify(const StoryQuestDefinition&) {}

void StoryQuestView::Refresh() {}
