// What an enemy body needs of the chunk that owns it: the frame its local positions are in, the pool it returns to,
// the HUD rectangle for its hit-point bar, the world fields and origin it moves through, whether aliens are at
// peace, and the hand-back of its death. A roaming body (the alien ship) also changes owner as it flies.
// Rule: the host pays out a kill and returns the body to the pool; a body never releases itself.
#pragma once

#include <optional>
#include <string>

#include "Engine/Core/Math.h"
#include "Game/Progression/KillBonusStat.h"

class SceneObject;
class IViewsPool;
class EnemyView;
class MountainField;
class IWorldOrigin;
struct WorldConfig;
struct EnemyDefinition;

class IEnemyHost {
public:
    virtual ~IEnemyHost() = default;
    // The chunk's object; an enemy's local positions are in its frame.
    virtual SceneObject& HostTransform() const = 0;
    virtual IViewsPool* ViewsPool() const = 0;
    // The HUD rectangle where the enemy's unit HUD goes; null without a HUD.
    virtual SceneObject* HudContainer() const = 0;
    // Whether alien-family enemies are peaceful with the player.
    virtual bool AliensAtPeace() const = 0;
    // Spawns the units that a dying roamer leaves behind.
    virtual void SpawnRoamerDeathUnits(EnemyView& enemy) = 0;
    // Pays out the kill, once per enemy life.
    virtual void ResolveKillRewards(EnemyView& enemy) = 0;
    // Returns the body to the views pool under its template id, once its death animation is over.
    virtual void ReleaseEnemyView(EnemyView& enemy) = 0;

    // The world's mountains, the floating origin and the world settings; none where the host has none.
    virtual const MountainField* GetMountainField() const { return nullptr; }
    virtual IWorldOrigin* Origin() const { return nullptr; }
    virtual const WorldConfig& Config() const;

    // A roaming body of this definition at a position local to the chunk (height ignored), at the level; null when
    // the host cannot spawn it.
    virtual EnemyView* SpawnRoamer(const EnemyDefinition*, Vec3 /*localPosition*/, int /*level*/) { return nullptr; }
    // Takes a roaming body from another chunk, keeping its world position.
    virtual void AdoptRoamingEnemy(EnemyView&) {}
    // Forgets a roaming body that another chunk adopts.
    virtual void ReleaseRoamingEnemyOwnership(EnemyView&) {}
};

// The hit-point bar over a unit, as the enemy body drives it; the interface's bar component implements it.
class IUnitHud {
public:
    virtual ~IUnitHud() = default;
    // Follows the target at the offset and starts full at the maximum.
    virtual void Set(SceneObject* target, Vec3 offset, float maxHp) = 0;
    virtual void SetHp(float currentHp) = 0;
    // The kill bonus panel; an amount of 0 shows none.
    virtual void SetBonus(IViewsPool* viewsPool, KillBonusStat stat, float amount) = 0;
    // The module line whose upgrade the kill grants; none shows no panel.
    virtual void SetModuleUpgradeBonus(IViewsPool* viewsPool, const std::optional<std::string>& lineId) = 0;
    // Gives the bonus icons back to the pool before the bar goes back itself.
    virtual void ReleaseBonusIcon() = 0;
};
