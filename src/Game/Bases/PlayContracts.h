// What the bases use of the play session beyond its inventory and progression services: the vehicle's health and
// body and world sounds; enemies, dialogue and distance from play come from the session's own headers. The session owns
// the real ones and plugs them in at start-up. Rule: every hook has a safe answer while nothing is plugged in (no
// dialogue, distant, silent).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/Core/Math.h"
#include "Game/Dravik/WorldActivity.h"
#include "Game/Enemies/EnemyView.h"
#include "Game/Progression/ProgressionServices.h"
#include "Game/Progression/VipBonusService.h"
#include "GameCore/DialogueMode.h"
#include "GameCore/GameInventory.h"
#include "GameCore/WorldEntityQuery.h"

// The vehicle's hit points as a heal zone sees them.
class IVehicleHealth {
public:
    virtual ~IVehicleHealth() = default;
    virtual float MaxHp() const = 0;
    virtual float CurrentHp() const = 0;
    // Raises the hit points of a living vehicle, never above MaxHp.
    virtual void Heal(float amount) = 0;
};

// The vehicle's collision circle, as colonists step out of its way; the vehicle controller provides it.
class IVehicleBody {
public:
    virtual ~IVehicleBody() = default;
    virtual float Radius() const = 0;
};

// Sounds played at a place in the world; the audio layer plugs in at start-up, and without it play is silent.
namespace WorldSounds {
void Play(std::string_view soundId, Vec3 scenePosition);
void SetPlayer(std::function<void(std::string_view soundId, Vec3 scenePosition)> player);
}  // namespace WorldSounds
