// Kept apart from the stage, whose animation headers and the vehicle's world settings cannot share one file.
#include "Engine/Scene/Scene.h"
#include "Game/Dravik/DravikController.h"
#include "Game/Story/StoryDialogueStage.h"

Component* StageVehicle::Find() { return Scene::FindObjectOfType<DravikController>(); }

float StageVehicle::Radius(const Component& controller) {
    auto* body = dynamic_cast<const DravikController*>(&controller);
    return body ? body->Radius() : 0;
}
