// The body of one enemy in the world (EnemyView), which modules, turrets and the vehicle see as an IEnemy: its combat
// numbers, a four-state behaviour around the spot that it guards (idle, chase, attack, return), its steps through the
// world and the crowd, its hit-point bar and sparks, and the hand-back of its death to the chunk that owns it. Every
// enabled body is in one shared list, in order of enabling, which the contact rules, the crowd pass and the vehicle's
// step walk. Rule: a body joins the list when it is enabled and leaves when it is disabled, so the list holds no pooled
// body; the owning chunk calls Init after every take from the pool, and the host, never the body, releases it.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Engine/Core/Event.h"
#include "Engine/Core/Math.h"
#include "Engine/Core/Ref.h"
#include "Engine/Scene/Component.h"
#include "Engine/Scene/Routine.h"
#include "Game/Common/IEnemy.h"
#include "Game/Progression/KillBonusStat.h"

struct EnemyDefinition;
class SceneObject;
class IEnemyHost;
class HeroHealth;
class LavaField;
class MountainField;
class IWorldOrigin;
struct WorldConfig;
class IVehicleTarget;
class Animator;
class IEnemyMovementStrategy;
class IEnemySecondaryAttack;
class IEnemyRoamingBehavior;
class IUnitHud;
class PooledParticleEffect;

// The hit points and timers of one enemy life; a new one is made on every Init.
class EnemyCombatCore {
public:
    EnemyCombatCore(float maxHp, float aggroRadius, float deaggroMultiplier)
        : CurrentHp(maxHp), MaxHp(maxHp), AggroRadius(aggroRadius), DeaggroDistance(aggroRadius * deaggroMultiplier) {}

    // True exactly when this call killed; a dead core ignores damage. Every hit pauses regeneration.
    bool ApplyDamage(float amount, float regenPauseSeconds);
    // Counts the pause down, or regenerates the fraction of the maximum per second up to the maximum.
    void TickRegen(float fractionPerSecond, float deltaTime);
    // True once the cooldown has run out.
    bool TickAttackCooldown(float deltaTime) {
        attackTimer -= deltaTime;
        return attackTimer <= 0;
    }
    void ResetAttackCooldown(float attacksPerSecond) { attackTimer = 1 / attacksPerSecond; }
    void ResetAttackCooldownSeconds(float period) { attackTimer = period; }
    bool IsWithinAggroRange(float distance) const { return distance <= AggroRadius; }
    bool IsBeyondDeaggroRange(float distance) const { return distance > DeaggroDistance; }

    float CurrentHp;
    const float MaxHp;
    bool IsDead = false;
    const float AggroRadius;
    const float DeaggroDistance;
    float attackTimer = 0;
    float regenPauseTimer = 0;
};

class EnemyView : public Component, public IEnemy {
public:
    enum class AiState { Idle = 0, Chase = 1, Attack = 2, Returning = 3 };

    static constexpr float spotWanderRadius = 30;
    static constexpr float idleRetargetMin = 3;
    static constexpr float idleRetargetMax = 5;
    static constexpr float groundHeight = 0.6f;
    static constexpr float chaseLeashDistance = 200;
    static constexpr float loseSightSeconds = 8;
    static constexpr float returnArriveThreshold = 1;
    static constexpr float turnSpeedDegreesPerSecond = 720;
    static constexpr float regenPercentPerSecond = 0.05f;
    static constexpr float regenPauseSeconds = 10;
    static constexpr float speedDampTime = 0.15f;
    static constexpr float aiSuspendDistance = 100;
    static constexpr float hudCullDistance = 70;
    static constexpr float hudRevealDistance = 55;
    static constexpr float sinkDepth = 6;
    static constexpr int idleWanderRerollAttempts = 8;
    static constexpr const char* UnitHudTemplate = "Game/Prefabs/UI/UnitHud.prefab";

    EnemyView();
    ~EnemyView() override;

    void Describe(Fields& fields) override { fields("dieAnimationSeconds", dieAnimationSeconds); }

    // The enabled bodies in order of enabling.
    static const std::vector<EnemyView*>& ActiveBodies() { return activeBodies; }

    // Called by the owning chunk right after it takes the body from the pool and puts it under the chunk. An aggro
    // radius of 0 or less means the definition's. The definition must outlive the body's life.
    void Init(const EnemyDefinition* def, HeroHealth* heroHealth, SceneObject* heroTransform, IEnemyHost* owner,
              Vec2 spawnLocal, Vec2 spotCenterLocal, float hpMultiplier, float damageMultiplier,
              KillBonusStat bonusStat, float bonusAmount, int spotId, const LavaField* lava, float aggroRadius,
              float deaggroMultiplier, int enemySpawnId, int level);
    // Hands a roaming body to another chunk, keeping its world position; the lava field stays.
    void Reparent(IEnemyHost& newHost);
    // The spot kept this living guard across a regeneration under a new spawn id.
    void RetargetSpawn(int enemySpawnId) { EnemySpawnId = enemySpawnId; }
    // Raises Died; the host calls it while paying out the kill.
    void NotifyKilled() { Died.Raise(this); }

    SceneObject& Transform() const override { return Object(); }
    bool IsDead() const override { return combat && combat->IsDead; }
    bool IsAttacking() const override { return !IsDead() && state == AiState::Attack; }
    bool IsAware() const { return !IsDead() && (state == AiState::Chase || state == AiState::Attack); }
    // An alien kind while the host says aliens are at peace.
    bool IsPeacefulWithPlayer() const override;
    const EnemyDefinition* Definition() const override { return definition; }
    // Ignored when dead or peaceful; a killing blow hands the death to the host.
    void TakeDamage(float amount) override;
    void BeginZoneHarvestHit() override;
    void EndZoneHarvestHit() override;

    SceneObject* HeroTransform() const { return dravikTransform.Get(); }
    HeroHealth* GetHeroHealth() const { return dravikHealth.Get(); }
    IWorldOrigin* WorldOrigin() const { return origin; }
    float EffectiveDamage() const { return effectiveDamage; }
    const EnemyCombatCore* Combat() const { return combat.get(); }
    // The body's logical (x, z) on the torus; the scene (x, z) without a chunk.
    Vec2 LogicalPosition() const;
    // The vehicle controller's radius; 0 without a controller.
    float DravikRadius() const;
    // How many lives this body has begun: whoever keeps it across frames compares this.
    int Life() const { return life; }

    // --- Movement and crowd (public for the contact rules and tests) ---
    // The point to head for now toward a scene target.
    Vec3 SteerTarget(Vec3 worldTarget);
    // One step toward a scene point; sets movedThisFrame, which drives the walk animation.
    void MoveToward(Vec3 worldTarget);
    // Turns toward a horizontal direction at the limited rate.
    void RotateToward(Vec3 direction);
    // The scene position pushed out of mountains and static obstacles.
    Vec3 ApplyWorldSolids(Vec3 scenePosition) const;
    // The position pushed out of the vehicle's circle on the ground plane.
    Vec3 ResolveAgainstDravik(Vec3 scenePosition) const;
    // The crowd pass of one frame for every body; the first late hook of a frame runs it.
    static void ResolveCrowd();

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
    Event<EnemyView*> Died;
    float dieAnimationSeconds = 1.2f;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnFrame() override;
    void OnLateFrame() override;

private:
    // The tests' view of an enemy's body: its behaviour's state, its movement strategy and whether its HUD shows.
    friend struct EnemyViewProbe;

    // The logical (x, z) of the host chunk's corner: its scene position through the origin; none without a host
    // or an origin.
    std::optional<Vec2> HostCornerLogical() const;
    void UpdateState(float dist, float deltaTime);
    void ExecuteState(float deltaTime);
    void SetState(AiState next);
    void IdleStep(float deltaTime);
    void AttackStep(float deltaTime);
    Vec3 PickWanderPoint();
    Vec3 SpotCenterScene() const;
    Vec3 LocalToScene(Vec3 local) const;
    bool LavaBlocks(Vec3 scenePosition) const;
    void CreateHud();
    void UpdateHudVisibility(float dist);
    void ShowHp();
    void ReleaseHud();
    void StopSparks(bool immediately);
    Routine DieAfterAnimation();
    Routine SinkAndDie();

    bool TryPlaceCrowd(Vec2 point);
    void ResolveDravikOverlap();
    bool OverlapsImmovableBoss(Vec2 point) const;
    Vec2 NearestRimClearOfBosses(Vec2 dravikPoint, Vec2 preferredPoint) const;
    static void SeparateActiveBodies();
    static void PushActiveBodiesOutOfDravik();

    Ref<HeroHealth> dravikHealth;
    Ref<SceneObject> dravikTransform;
    Ref<IVehicleTarget> dravikController;
    IEnemyHost* host = nullptr;
    const LavaField* lavaField = nullptr;
    const MountainField* mountainField = nullptr;
    IWorldOrigin* origin = nullptr;
    const WorldConfig* config = nullptr;
    std::unique_ptr<IEnemyMovementStrategy> movementStrategy;
    Animator* animator = nullptr;
    Ref<Component> animatorAlive;  // tells whether the animator above still exists
    bool hasSpeedParam = false, hasAttackParam = false, hasDieParam = false;
    bool movedThisFrame = false;
    int avoidLockId = 0;
    float avoidLockSign = 0;
    bool isAlienFamily = false;
    AiState state = AiState::Idle;
    Vec3 spotCenterLocal{0, groundHeight, 0};
    Vec3 idleTargetLocal{0, groundHeight, 0};
    float idleRetargetTimer = 0;
    float chaseTimer = 0;
    float effectiveDamage = 0;
    std::unique_ptr<EnemyCombatCore> combat;
    Ref<SceneObject> hud;
    IUnitHud* hudBar = nullptr;
    int zoneHarvestHitRefCount = 0;
    Ref<PooledParticleEffect> sparksFx;
    bool hudVisible = false;
    std::vector<IEnemySecondaryAttack*> secondaryAttacks;
    bool secondaryAttacksFound = false;
    IEnemyRoamingBehavior* roamingBehavior = nullptr;
    bool roamingBehaviorFound = false;
    int life = 0;

    static inline std::vector<EnemyView*> activeBodies;
    static inline int64_t crowdResolvedFrame = -1;
};

// The two kinds of enemy extras that a body drives: secondary attacks (ticked with its behaviour) and a roaming
// behaviour that replaces the four states.
class IEnemySecondaryAttack {
public:
    virtual ~IEnemySecondaryAttack() = default;
    // Damage per second before the enemy's damage multiplier, given its melee damage.
    virtual float BaseDamagePerSecond(float meleeDamage) const = 0;
    virtual void Init(EnemyView& owner, float damageMultiplier) = 0;
    virtual void Tick(float deltaTime) = 0;
};

class IEnemyRoamingBehavior {
public:
    virtual ~IEnemyRoamingBehavior() = default;
    virtual void Init(EnemyView& owner) = 0;
    virtual void Tick(float deltaTime) = 0;
    // The body survived a hit.
    virtual void OnDamaged() = 0;
};
