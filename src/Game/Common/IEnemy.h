// What modules, turrets and the vehicle see of an enemy; the enemy's body in the world implements it.
// Rule: a harvesting zone that began touching an enemy ends touching it, so the two calls come in pairs.
#pragma once

class SceneObject;
struct EnemyDefinition;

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
    // A harvesting zone stops touching it.
    virtual void EndZoneHarvestHit() = 0;
};
