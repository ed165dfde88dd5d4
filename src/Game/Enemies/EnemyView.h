// What modules, turrets and the vehicle see of an enemy (IEnemy), and the registry of enemy bodies in the scene:
// every enabled EnemyView is in one shared list, in order of enabling, which the contact rules and the vehicle's
// step walk.
// Rule: a body joins the list when it is enabled and leaves when it is disabled, so the list holds no pooled body.
#pragma once

#include <string>
#include <vector>

#include "Engine/Core/Event.h"
#include "Engine/Core/Math.h"
#include "Engine/Scene/Component.h"
#include "Game/Progression/KillBonusStat.h"

struct EnemyDefinition;
class SceneObject;
class IEnemyHost;
class HeroHealth;
class LavaField;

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
};

// The body of an enemy in the scene: its definition, its hit points and whether it is dead, and its link to the
// chunk that spawned it (the spot it guards and its spawn record), as the contact rules and its chunk read them.
class EnemyView : public Component, public IEnemy {
public:
    // The enabled bodies in order of enabling.
    static const std::vector<EnemyView*>& ActiveBodies() { return activeBodies; }

    // Called by the owning chunk right after it takes the body from the pool and puts it under the chunk. An aggro
    // radius of 0 or less means the definition's.
    void Init(const EnemyDefinition* def, HeroHealth* heroHealth, SceneObject* heroTransform, IEnemyHost* owner,
              Vec2 spawnLocal, Vec2 spotCenterLocal, float hpMultiplier, float damageMultiplier,
              KillBonusStat bonusStat, float bonusAmount, int spotId, const LavaField* lava, float aggroRadius,
              float deaggroMultiplier, int enemySpawnId, int level);
    // Hands a roaming body to another chunk, keeping its world position.
    void Reparent(IEnemyHost& newHost);
    // The spot kept this living guard across a regeneration under a new spawn id.
    void RetargetSpawn(int enemySpawnId) { EnemySpawnId = enemySpawnId; }
    // Raises Died; the host calls it while paying out the kill.
    void NotifyKilled() { Died.Raise(this); }

    SceneObject& Transform() const override { return Object(); }
    bool IsDead() const override { return isDead; }
    bool IsAttacking() const override { return false; }
    bool IsPeacefulWithPlayer() const override;
    const EnemyDefinition* Definition() const override { return definition; }
    // A killing blow hands the death to the host: the roamer's units, the rewards, the release.
    void TakeDamage(float amount) override;
    void BeginZoneHarvestHit() override {}

    IEnemyHost* Host() const { return host; }
    float CurrentHp() const { return currentHp; }
    float MaxHp() const { return maxHp; }
    float EffectiveDamage() const { return effectiveDamage; }
    float AggroRadius() const { return aggroRadius; }

    // The template key the pool takes the body back under.
    std::string prefabId;
    const EnemyDefinition* definition = nullptr;
    KillBonusStat BonusStat = KillBonusStat::MaxHp;
    float BonusAmount = 0;
    bool RewardsResolved = false;
    // The spot it guards: -2 for a boss, -1 for a roamer or the unit of one.
    int SpotId = -1;
    // Its spawn record's id; -1 for roamers and their units.
    int EnemySpawnId = -1;
    int Level = 1;
    bool isDead = false;
    Event<EnemyView*> Died;

protected:
    void OnEnable() override { activeBodies.push_back(this); }
    void OnDisable() override;

private:
    IEnemyHost* host = nullptr;
    HeroHealth* dravikHealth = nullptr;
    SceneObject* dravikTransform = nullptr;
    const LavaField* lavaField = nullptr;
    Vec2 spotCenter{0, 0};
    float maxHp = 0;
    float currentHp = 0;
    float effectiveDamage = 0;
    float aggroRadius = 0;
    float deaggroDistance = 0;

    static inline std::vector<EnemyView*> activeBodies;
};
