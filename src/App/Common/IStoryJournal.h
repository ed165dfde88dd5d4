// What the notebook asks of the story: to open the story's journal, which carries the notebook as a tab. The story
// feature implements it, and the notebook finds it in the registry.
#pragma once

class IStoryJournal {
public:
    virtual ~IStoryJournal() = default;

    // Opens the journal when the story is ready and has its view; false otherwise.
    virtual bool TryShowJournal() = 0;
};
