// What the bases use of the play session beyond its inventory and progression services: the vehicle's health and
// body, enemies, dialogue, distance from play and world sounds. The session owns the real
// ones and plugs them in at start-up.
// Rule: every hook has a safe answer while nothing is plugged in (no dialogue, distant, silent).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/Core/Math.h"
#include "Game/Progression/ProgressionServices.h"
#include "Game/Progression/VipBonusService.h"
#include "GameCore/GameInventory.h"

// The vehicle's hit points as a heal zone sees them.
class IVehicleHealth {
public:
    virtual ~IVehicleHealth() = default;
    virtual float MaxHp() const = 0;
    virtual float CurrentHp() const = 0;
    // Raises the hit points of a living vehicle, never above MaxHp.
    virtual void Heal(float amount) = 0;
};

// Whether a story dialogue runs. The story layer plugs its answer in at start-up; without it there is none.
namespace DialogueMode {
bool Active();
void SetActiveQuery(std::function<bool()> query);
}  // namespace DialogueMode

// The vehicle's collision circle, as colonists step out of its way; the vehicle controller provides it.
class IVehicleBody {
public:
    virtual ~IVehicleBody() = default;
    virtual float Radius() const = 0;
};

class SceneObject;

// An enemy of the live world as bases and colonists see it.
class IEnemy {
public:
    virtual ~IEnemy() = default;
    virtual SceneObject* Transform() const = 0;
    virtual bool IsDead() const = 0;
    virtual bool IsPeacefulWithPlayer() const = 0;
    virtual void TakeDamage(float amount) = 0;
    // Height of the point that shots aim at, above the enemy's position.
    virtual float AimHeight() const = 0;
};

// The live world's entities near the vehicle: the enemies active in the loaded chunks, in list order.
class IWorldEntityQuery {
public:
    virtual ~IWorldEntityQuery() = default;
    virtual std::vector<IEnemy*> ActiveEnemies() const = 0;
};

// Whether a scene position lies more than 100 units from the vehicle, or there is no vehicle: the session plugs in
// its answer; without it everything counts as distant, so nothing far from play does work.
namespace WorldActivity {
bool IsDistant(Vec3 scenePosition);
void SetDistanceQuery(std::function<bool(Vec3 scenePosition)> query);
}  // namespace WorldActivity

// Sounds played at a place in the world; the audio layer plugs in at start-up, and without it play is silent.
namespace WorldSounds {
void Play(std::string_view soundId, Vec3 scenePosition);
void SetPlayer(std::function<void(std::string_view soundId, Vec3 scenePosition)> player);
}  // namespace WorldSounds
