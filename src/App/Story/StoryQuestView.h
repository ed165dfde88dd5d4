// The story's views on the meta HUD: the tracked quest's panel, the new-quest banner, the givers' markers and the
// conversations, the journal and the chat. The story quest feature adds it to its own object when it connects.
// Rule: it reads the feature and calls its actions; it never changes the progress record itself.
#pragma once

#include "Vantle/Engine/VantleBehaviour.h"

class StoryQuestFeature;
struct StoryQuestDefinition;

class StoryQuestView : public VantleBehaviour {
public:
    using VantleBehaviour::Initialize;

    // Binds the view to the feature; once.
    void Initialize(StoryQuestFeature& feature);
    // Shows the new-quest banner for a quest that has just become available.
    void Notify(const StoryQuestDefinition& quest);
    // Brings markers, panel and windows up to date; the feature's poll calls it four times a second.
    void Refresh();

protected:
    StoryQuestFeature* feature = nullptr;
};
