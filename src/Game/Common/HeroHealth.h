// The vehicle's hit points and the events that the HUD, the controller and the session root follow. Enemy attacks,
// projectiles and lava damage it; the repair module and the bases' heal zone heal it; respawn resets it.
// Rule: a dead vehicle takes no damage and no healing until ResetHp; only SetMaxHp changes the maximum.
#pragma once

#include "Engine/Core/Event.h"
#include "Engine/Scene/Component.h"
#include "Game/Common/PlayContracts.h"

class SceneObject;

class HeroHealth : public Component, public IDravikMaxHp, public IVehicleHealth {
public:
    float MaxHp() const override { return maxHp; }
    float CurrentHp() const override { return currentHp; }
    bool IsDead() const { return isDead; }

    // Subtracts the damage; names the attacker to the listeners when there is one. Dies once at 0.
    void TakeDamage(float amount, SceneObject* attacker = nullptr);
    // Adds hit points to a living vehicle, up to the maximum.
    void Heal(float amount) override;
    // Brings the vehicle back to life at this fraction (clamped to 0..1) of its maximum.
    void ResetHp(float fraction);
    // A raised maximum raises the current hit points of a living vehicle by as much; a lowered one caps them.
    void SetMaxHp(float newMax) override;

    Event<float> onHpChanged;  // current / maximum
    Event<> onDied;
    Event<SceneObject*> onAttacked;

protected:
    void OnCreate() override { currentHp = maxHp; }

private:
    float maxHp = 100;
    float currentHp = 100;
    bool isDead = false;
};
