// The sign over a story character's head: "!" while the character has something to offer, "?" while a quest of
// theirs waits to be handed in, nothing otherwise. It is drawn in the frightened colour while the character cannot
// talk (hiding, fleeing, or standing where no conversation fits).
// Rule: the label's text and colour change only through SetState; each frame the label turns to face the camera.
#pragma once

#include "Engine/Core/Math.h"
#include "Engine/Core/Ref.h"
#include "Engine/Scene/Component.h"

class WorldLabel;

enum class StoryCharacterMarkerState { None = 0, Available = 1, Ready = 2 };

class StoryCharacterMarker : public Component {
public:
    void Describe(Fields& fields) override;

    // Stores the state and shows it: hidden for None, "?" for Ready, "!" otherwise, in the frightened colour when
    // asked.
    void SetState(StoryCharacterMarkerState state, bool frightened);
    StoryCharacterMarkerState State() const { return state; }

    Ref<WorldLabel> label;
    Color availableColor{1, 0.82f, 0.15f, 1};
    Color frightenedColor{1, 0.15f, 0.12f, 1};

protected:
    void OnLateFrame() override;

private:
    StoryCharacterMarkerState state = StoryCharacterMarkerState::None;
    bool frightened = false;
};
