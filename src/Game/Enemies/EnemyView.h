// What modules, turrets and the vehicle see of an enemy (IEnemy), and the registry of enemy bodies in the scene:
// every enabled EnemyView is in one shared list, in order of enabling, which the contact rules and the vehicle's
// step walk.
// Rule: a body joins the list when it is enabled and leaves when it is disabled, so the list holds no pooled body.
#pragma once

#include <vector>

#include "Engine/Scene/Component.h"

struct EnemyDefinition;
class SceneObject;

class IEnemy {
public:
    virtual ~IEnemy() = default;
    virtual SceneObject& Transform() const = 0;
    virtual bool IsDead() const = 0;
    // Not dead and in its attack state.
    virtual bool IsAttacking() const = 0;
    virtual bool IsPeacefulWithPlayer() const = 0;
    virtual const EnemyDefinition* Definition() const = 0;
    virtual void TakeDamage(float amount) = 0;
    // A harvesting zone starts touching it.
    virtual void BeginZoneHarvestHit() = 0;
    // The harvesting zone no longer touches it (it left the zone, or the module stopped or went away).
    virtual void EndZoneHarvestHit() {}
};

// The body of an enemy in the scene: its definition and whether it is dead, as the contact rules read them.
class EnemyView : public Component {
public:
    // The enabled bodies in order of enabling.
    static const std::vector<EnemyView*>& ActiveBodies() { return activeBodies; }

    const EnemyDefinition* definition = nullptr;
    bool isDead = false;

protected:
    void OnEnable() override { activeBodies.push_back(this); }
    void OnDisable() override;

private:
    static inline std::vector<EnemyView*> activeBodies;
};
