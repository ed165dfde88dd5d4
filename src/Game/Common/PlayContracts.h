// What the folders of play know of the vehicle and of each other beyond the inventory and progression services: the
// vehicle's health, body and mounted tiers as the bases, enemies and chunks see them, and world sounds; enemies,
// dialogue and distance from play come from the headers included here. The vehicle folder implements the vehicle's
// side (the pickup collector its pickup reach) and the session plugs the sounds in at start-up.
// Rule: every hook has a safe answer while nothing is plugged in (no dialogue, distant, silent).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/Core/Event.h"
#include "Engine/Core/Math.h"
#include "Game/Common/IEnemy.h"
#include "Game/Common/WorldActivity.h"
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

class LavaField;

// The vehicle as an enemy closes in on it: its collision circle, and whether it stands on lava, where enemies leave it
// alone. The vehicle controller provides it.
class IVehicleTarget : public IVehicleBody {
public:
    virtual bool IsOnLava(const LavaField* lavaField) = 0;
};

// What the loadout changes on the vehicle's hit points.
class IDravikMaxHp {
public:
    virtual ~IDravikMaxHp() = default;
    virtual void SetMaxHp(float maxHp) = 0;
};

// What the loadout changes on the vehicle's pickup: the chassis tier's reach. The pickup collector provides it, and
// the loadout finds it on the vehicle object.
class IDravikPickupRadius {
public:
    virtual ~IDravikPickupRadius() = default;
    virtual void SetPickupRadius(float radius) = 0;
};

// The vehicle's mounted lines and tiers, as a world object that waits for a tool reads them; the loadout provides it.
class IVehicleTiers {
public:
    virtual ~IVehicleTiers() = default;
    // Whether the line's module is mounted.
    virtual bool IsInstalled(const std::string& lineId) const = 0;
    // The owned tier of the line; 0 when it has none.
    virtual int CurrentTier(const std::string& lineId) const = 0;
    // Raised after every change of the mounted modules or tiers.
    virtual Event<>& Changed() = 0;
};

// Sounds played at a place in the world; the audio layer plugs in at start-up, and without it play is silent.
namespace WorldSounds {
void Play(std::string_view soundId, Vec3 scenePosition);
void SetPlayer(std::function<void(std::string_view soundId, Vec3 scenePosition)> player);
}  // namespace WorldSounds
