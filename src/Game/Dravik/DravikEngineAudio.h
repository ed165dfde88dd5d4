// The vehicle's engine sound: a start-up sound after every (re)spawn, then an idle loop while it stands and a moving
// loop while it drives or turns. A dead vehicle is silent.
// Rule: at most one engine loop plays at a time; disabling the component stops it.
#pragma once

#include <optional>
#include <string>

#include "Engine/Core/Ref.h"
#include "Engine/Scene/Component.h"

class DravikController;
class HeroHealth;
class IGameSounds;

class DravikEngineAudio : public Component {
public:
    static constexpr const char* StartSoundId = "Vehicle_Start";
    static constexpr const char* IdleLoopId = "Vehicle_Idle_Loop";
    static constexpr const char* MovingLoopId = "Vehicle_Moving_Loop";

    // Without sounds or a controller the component stays silent; without health the vehicle counts as alive.
    void Init(DravikController* controller, HeroHealth* health, IGameSounds* sounds);

protected:
    void OnFrame() override;
    void OnDisable() override { StopActiveLoop(); }

private:
    // The tests' view of the engine sound: the loop that plays.
    friend struct DravikEngineAudioProbe;

    void StopActiveLoop();

    Ref<DravikController> controller;
    Ref<HeroHealth> health;
    std::optional<std::string> activeLoopId;
    bool wasDead = true;
    IGameSounds* sounds = nullptr;
};
