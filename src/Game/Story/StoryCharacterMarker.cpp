/*
 * SetState writes a new state to the label at once, and OnLateFrame turns the label only while it
 * is shown.
 */
#include "Game/Story/StoryCharacterMarker.h"

#include "Engine/Render/SceneRendering.h"
#include "Engine/Scene/SceneObject.h"
#include "Engine/Ui/WorldLabel.h"

REGISTER_COMPONENT(StoryCharacterMarker);

void StoryCharacterMarker::Describe(Fields& fields) {
    fields("label", label)("availableColor", availableColor)("frightenedColor", frightenedColor);
}

void StoryCharacterMarker::SetState(StoryCharacterMarkerState value, bool isFrightened) {
    state = value;
    frightened = isFrightened;
    WorldLabel* text = label.Get();
    // The state is already stored, so State() answers even without a label.
    if (!text) return;
    text->Object().SetActive(state != StoryCharacterMarkerState::None);
    text->SetText(state == StoryCharacterMarkerState::Ready ? "?" : "!");
    text->color = frightened ? frightenedColor : availableColor;
}

void StoryCharacterMarker::OnLateFrame() {
    WorldLabel* text = label.Get();
    if (!text || !text->Object().ActiveInHierarchy()) return;
    // Copying the camera's rotation, not aiming at its position, keeps the sign parallel to the
    // screen.
    if (CameraView* camera = CameraView::Main()) text->Object().SetRotation(camera->Object().Rotation());
}
