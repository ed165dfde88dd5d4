// The three modules that fight the enemies around the vehicle on their own: the laser turret hits the nearest enemy
// in range at once on a cooldown and shows a short beam; the missile turret lobs a missile on an arc to the target's
// aim point (following a flying target) that deals splash damage where it lands; the drone pad launches drones that
// circle the vehicle, swing out toward the nearest enemy and shoot it with short beams. Damage is the stat formula:
// (tier damage + the module's kill bonus) x tier multiplier x VIP multiplier.
// Rule: targets come from the controller's per-frame list of enemies not at peace; missiles and drones live at the
// scene root, a missile outlives its turret, and drones are released with their pad.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/Math.h"
#include "Engine/Core/Ref.h"
#include "Engine/Scene/Component.h"
#include "Game/Dravik/DravikModule.h"
#include "Game/Dravik/ModuleRegistry.h"
#include "Game/Enemies/OriginShiftSubscription.h"

class IEnemy;
class DravikController;
class LineRenderer;

namespace CombatTargeting {
// The living enemy nearest to the position and strictly within the range; the earlier one on equal distance.
IEnemy* FindNearest(const std::vector<IEnemy*>& enemies, Vec3 position, float range);
// The enemy's position raised by its definition's aim height.
Vec3 AimPoint(const IEnemy& enemy);
// Moves a shown world-space beam by an origin shift.
void ShiftBeam(LineRenderer* beam, Vec3 delta);
}  // namespace CombatTargeting

class LaserTurretModule : public Component, public IDravikModule {
public:
    static constexpr float flashDuration = 0.15f;
    static constexpr float flashStartWidth = 0.3f;
    static constexpr float flashEndWidth = 0.2f;
    static constexpr float muzzleHeight = 1;
    static constexpr Color flashColor{0.2f, 0.5f, 1, 1};

    void Describe(Fields& fields) override { fields("beamWidthScale", beamWidthScale)("muzzle", muzzle); }
    const ModuleDefinition* Definition() const override { return boundDefinition.get(); }
    void Bind(std::shared_ptr<const ModuleDefinition> definition) override;
    void OnInstalled(const DravikModuleContext& context) override;
    void OnRemoved() override;

    // (tier damage + laser kill bonus) x tier multiplier x VIP multiplier.
    float EffectiveDamage() const;

    float beamWidthScale = 1;
    Ref<SceneObject> muzzle;

protected:
    void OnFrame() override;
    void OnDisable() override { HideBeam(); }
    void OnDestroy() override { OnRemoved(); }

private:
    void HideBeam();
    Vec3 MuzzlePosition() const;

    std::shared_ptr<const LaserTurretModuleDefinition> boundDefinition;
    IWorldEntityQuery* chunkStreaming = nullptr;
    DravikController* dravikController = nullptr;
    PersistentProgressionService* killProgression = nullptr;
    VipBonusService* vipBonus = nullptr;
    Ref<LineRenderer> flashLine;
    float cooldownTimer = 0;
    float flashTimer = 0;
    float turretCooldown = 0;
    float turretRange = 0;
    IWorldOrigin* origin = nullptr;
    OriginShiftSubscription shiftSubscription;
};

class MissileTurretModule : public Component, public IDravikModule {
public:
    const ModuleDefinition* Definition() const override { return boundDefinition.get(); }
    void Bind(std::shared_ptr<const ModuleDefinition> definition) override;
    void OnInstalled(const DravikModuleContext& context) override;
    void OnRemoved() override;

    // (tier damage + missile kill bonus) x tier multiplier x VIP multiplier.
    float EffectiveDamage() const;

protected:
    void OnFrame() override;

private:
    void Launch(Vec3 aimPoint, IEnemy* homingTarget);

    std::shared_ptr<const MissileTurretModuleDefinition> boundDefinition;
    IWorldEntityQuery* chunkStreaming = nullptr;
    DravikController* dravikController = nullptr;
    PersistentProgressionService* killProgression = nullptr;
    VipBonusService* vipBonus = nullptr;
    IViewsPool* viewsPool = nullptr;
    IWorldOrigin* origin = nullptr;
    float cooldownTimer = 0;
};

// A missile in flight: a parabola from the start to the target that peaks at the arc height at half time, then a
// splash. The scene positions follow origin shifts.
class MissileProjectile : public Component {
public:
    static constexpr const char* ExplosionFx = "Game/Prefabs/FX/MissileExplosionFx.prefab";

    void Describe(Fields& fields) override { fields("explosionScale", explosionScale); }

    void Init(Vec3 start, Vec3 target, float arcHeight, float flightSeconds, float splashRadius, float damage,
              IWorldEntityQuery* entityQuery, IViewsPool* viewsPool, IWorldOrigin* origin, IEnemy* homingTarget);
    // Lets the bases' missile turrets fly this missile too.
    static void ServeBaseTurrets();

    float explosionScale = 1;

protected:
    void OnFrame() override;
    void OnDestroy() override;

private:
    void Explode();
    bool HomingAlive() const;

    std::vector<IEnemy*> splashBuffer;
    Vec3 startPos{0}, targetPos{0};
    float arcHeight = 0, flightSeconds = 0.01f, splashRadius = 0, damage = 0;
    IWorldEntityQuery* chunkStreaming = nullptr;
    IViewsPool* viewsPool = nullptr;
    IWorldOrigin* origin = nullptr;
    OriginShiftSubscription shiftSubscription;
    IEnemy* homingTarget = nullptr;
    Ref<Component> homingAlive;
    float elapsed = 0;
    bool exploded = false;
    Vec3 previousPosition{0};
};

class DronePadModule : public Component, public IDravikModule {
public:
    const ModuleDefinition* Definition() const override { return boundDefinition.get(); }
    void Bind(std::shared_ptr<const ModuleDefinition> definition) override;
    void OnInstalled(const DravikModuleContext& context) override;
    void OnRemoved() override;

protected:
    void OnEnable() override { ShowDrones(true); }
    void OnDisable() override { ShowDrones(false); }
    void OnDestroy() override;

private:
    // The tests' view of a drone pad: the drones it has out.
    friend struct DronePadModuleProbe;

    void ShowDrones(bool visible);
    void ReleaseDrones();

    std::shared_ptr<const DronePadModuleDefinition> boundDefinition;
    IWorldEntityQuery* chunkStreaming = nullptr;
    DravikController* dravikController = nullptr;
    PersistentProgressionService* killProgression = nullptr;
    VipBonusService* vipBonus = nullptr;
    IWorldOrigin* origin = nullptr;
    std::vector<Ref<SceneObject>> spawnedDrones;
    bool removed = false;
    // Tells the drones' completions which installation they belong to.
    std::shared_ptr<int> installation;
};

class Drone : public Component {
public:
    static constexpr float flashDuration = 0.15f;
    static constexpr float flashStartWidth = 0.15f;
    static constexpr float flashEndWidth = 0.1f;
    static constexpr float RadiusTransitionSpeed = 3;
    static constexpr Color flashColor{0.3f, 1, 0.6f, 1};

    ~Drone() override;
    void Describe(Fields& fields) override { fields("beamWidthScale", beamWidthScale); }

    void Init(SceneObject* dravikTransform, IWorldEntityQuery* entityQuery, DravikController* controller,
              PersistentProgressionService* killProgression, VipBonusService* vipBonus,
              std::shared_ptr<const DronePadModuleDefinition> definition, float orbitAngleOffsetDegrees,
              IWorldOrigin* origin);
    // (tier damage + drone kill bonus) x tier multiplier x VIP multiplier.
    float EffectiveDamage() const;
    float OffsetTransitionSpeed() const { return definition ? 2 * definition->orbitRadius : 0; }

    float beamWidthScale = 1;

protected:
    void OnFrame() override;

private:
    void Unsubscribe();

    Ref<SceneObject> dravikTransform;
    IWorldEntityQuery* chunkStreaming = nullptr;
    DravikController* dravikController = nullptr;
    PersistentProgressionService* killProgression = nullptr;
    VipBonusService* vipBonus = nullptr;
    std::shared_ptr<const DronePadModuleDefinition> definition;
    IWorldOrigin* origin = nullptr;
    OriginShiftSubscription shiftSubscription;
    float orbitAngleDegrees = 0;
    Vec3 currentCenterOffset{0};
    float currentRadius = 0;
    bool hasCurrentCenter = false;
    Vec3 previousPosition{0};
    bool hasPreviousPosition = false;
    float cooldownTimer = 0;
    float flashTimer = 0;
    Ref<LineRenderer> flashLine;
};
