// The extra attacks that an enemy's template may carry besides its melee hit: the eye laser, an instant hit along a
// short cone ahead with a red flash, and the plasma cast, which lobs a projectile on an arc at the point where the
// vehicle stood when the cast ended. The enemy body ticks them in every frame in which its behaviour runs.
// Rule: Init resets the timers on every pooled life; the projectile flies on its own once launched and misses a
// vehicle that has moved away from the aimed point.
#pragma once

#include <string>

#include "Engine/Core/Math.h"
#include "Engine/Core/Ref.h"
#include "Engine/Scene/Component.h"
#include "Game/Enemies/EnemyView.h"
#include "Game/Enemies/OriginShiftSubscription.h"

class LineRenderer;
class HeroHealth;
class IWorldOrigin;
class Animator;

class EyeLaserAttack : public Component, public IEnemySecondaryAttack {
public:
    void Describe(Fields& fields) override {
        fields("range", range)("cooldown", cooldown)("coneHalfAngleDegrees", coneHalfAngleDegrees)(
            "eyeHeight", eyeHeight)("flashDuration", flashDuration)("flashColor", flashColor)(
            "flashStartWidth", flashStartWidth)("flashEndWidth", flashEndWidth);
    }

    // The melee damage per shot over the cooldown.
    float BaseDamagePerSecond(float meleeDamage) const override { return meleeDamage / std::max(cooldown, 0.01f); }
    void Init(EnemyView& owner, float damageMultiplier) override;
    void Tick(float deltaTime) override;

    float range = 15;
    float cooldown = 2.5f;
    float coneHalfAngleDegrees = 45;
    float eyeHeight = 2.4f;
    float flashDuration = 0.4f;
    Color flashColor{1, 0, 0, 1};
    float flashStartWidth = 0.5f;
    float flashEndWidth = 0.3f;

    ~EyeLaserAttack() override;

private:
    void Unsubscribe();

    Ref<EnemyView> owner;
    float cooldownTimer = 0;
    float flashTimer = 0;
    Ref<LineRenderer> flashLine;
    IWorldOrigin* origin = nullptr;
    OriginShiftSubscription shiftSubscription;
};

class PlasmaCastAttack : public Component, public IEnemySecondaryAttack {
public:
    void Describe(Fields& fields) override {
        fields("range", range)("cooldown", cooldown)("castTime", castTime)("damage", damage)("arcHeight", arcHeight)(
            "flightSeconds", flightSeconds)("hitRadius", hitRadius)("muzzleHeight", muzzleHeight)("projectilePrefab",
                                                                                                  projectilePrefab);
    }

    // Its own damage per cast cycle; the melee damage does not enter.
    float BaseDamagePerSecond(float) const override { return damage / std::max(cooldown + castTime, 0.01f); }
    void Init(EnemyView& owner, float damageMultiplier) override;
    void Tick(float deltaTime) override;

    float range = 10;
    float cooldown = 3;
    float castTime = 0.5f;
    float damage = 8;
    float arcHeight = 1.2f;
    float flightSeconds = 0.3f;
    float hitRadius = 0.5f;
    float muzzleHeight = 1.5f;
    std::string projectilePrefab;

private:
    // The tests' view of a plasma cast: whether it is casting.
    friend struct PlasmaCastAttackProbe;

    void Launch();

    Ref<EnemyView> owner;
    float damageMultiplier = 1;
    float cooldownTimer = 0;
    bool isCasting = false;
    float castTimer = 0;
    Animator* animator = nullptr;
    Ref<Component> animatorAlive;
};

// The plasma shot in flight: a parabola from the muzzle to the aimed point; it hurts the vehicle only when the
// vehicle is within the hit radius of it on arrival. Its scene positions follow origin shifts.
class PlasmaProjectile : public Component {
public:
    ~PlasmaProjectile() override;

    void Init(HeroHealth* dravikHealth, IWorldOrigin* origin, Vec3 start, Vec3 target, float arcHeight,
              float flightSeconds, float hitRadius, float damage);

protected:
    void OnFrame() override;

private:
    void Explode();
    void Unsubscribe();

    Vec3 startPos{0}, targetPos{0};
    float arcHeight = 0, flightSeconds = 0.01f, hitRadius = 0, damage = 0;
    Ref<HeroHealth> dravikHealth;
    IWorldOrigin* origin = nullptr;
    OriginShiftSubscription shiftSubscription;
    float elapsed = 0;
    bool exploded = false;
    Vec3 previousPosition{0};
};
