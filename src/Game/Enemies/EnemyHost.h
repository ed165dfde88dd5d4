// What an enemy body needs of the chunk that owns it: the frame its local positions are in, the pool it returns to,
// the HUD rectangle for its hit-point bar, whether aliens are at peace, and the hand-back of its death.
// Rule: the host pays out a kill and returns the body to the pool; a body never releases itself.
#pragma once

class SceneObject;
class IViewsPool;
class EnemyView;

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
};
