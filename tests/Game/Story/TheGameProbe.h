// The tests' view of the game: the story's markers and residents, and whether the wreck is repaired.
// Rule: read-only; the tests drive the object through what the game calls.
#pragma once

#include "Game/TheGame.h"

// The tests' view of the game: the story's markers and residents, and whether the wreck is repaired.
struct TheGameProbe {
    static const OrderedMap<std::string, Ref<StoryCharacterMarker>>& StoryMarkers(const TheGame& o) {
        return o.storyMarkers;
    }
    static const OrderedMap<std::string, Ref<ColonistView>>& StoryResidents(const TheGame& o) {
        return o.storyResidents;
    }
    static bool UfoRepaired(const TheGame& o) { return o.ufoRepaired; }
};
