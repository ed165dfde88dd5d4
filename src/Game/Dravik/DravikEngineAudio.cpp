/*
 * Each frame derives the wanted loop from health, velocity and steering, and touches the sound
 * service only when it differs from the recorded active loop.
 */
#include "Game/Dravik/DravikEngineAudio.h"

#include "Engine/Scene/SceneObject.h"
#include "Game/Common/HeroHealth.h"
#include "Game/Dravik/DravikController.h"
#include "GameCore/GameSounds.h"

REGISTER_COMPONENT(DravikEngineAudio);

void DravikEngineAudio::Init(DravikController* controllerValue, HeroHealth* healthValue, IGameSounds* soundsValue) {
    controller = controllerValue;
    health = healthValue;
    sounds = soundsValue;
}

void DravikEngineAudio::OnFrame() {
    if (!sounds || !controller) return;
    if (health && health->IsDead()) {
        wasDead = true;
        StopActiveLoop();
        return;
    }
    // The flag starts out true, so the first living frame counts as a spawn too.
    if (wasDead) {
        wasDead = false;
        sounds->PlayWorldSound(StartSoundId, Object().Position());
    }
    Vec2 velocity = controller->CurrentVelocity();
    // Steering counts because turning on the spot leaves the velocity near zero; 0.25 is 0.5 m/s
    // squared.
    bool moving = glm::dot(velocity, velocity) >= 0.25f || controller->IsSteering();
    std::string wanted = moving ? MovingLoopId : IdleLoopId;
    if (activeLoopId == wanted) return;
    StopActiveLoop();
    sounds->StartLoopingWorldSound(wanted, &Object());
    activeLoopId = wanted;
}

void DravikEngineAudio::StopActiveLoop() {
    if (!activeLoopId) return;
    if (sounds) sounds->StopLoopingWorldSound(*activeLoopId);
    activeLoopId.reset();
}
