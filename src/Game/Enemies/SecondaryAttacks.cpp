/*
 * Runs two enemy attacks from Tick and flies the projectile that one of them launches. Both
 * attacks wait until the owner is engaged, the vehicle is in range on the ground plane and the
 * cooldown has run out. The laser also needs the vehicle in its cone and deals its damage in the
 * same tick. The plasma attack holds a cast, then hands the values of the shot to a
 * PlasmaProjectile, which moves in its own OnFrame and deals damage on arrival. The flash and the
 * projectile keep world positions, so each follows origin shifts through its own subscription.
 */
#include "Game/Enemies/SecondaryAttacks.h"

#include <algorithm>
#include <cmath>

#include "Engine/Assets/AssetStore.h"
#include "Engine/Render/SceneRendering.h"
#include "Engine/Scene/SceneObject.h"
#include "Engine/Scene/Time.h"
#include "Game/Common/BeamFade.h"
#include "Game/Common/HeroHealth.h"
#include "Game/Common/PlayContracts.h"
#include "Game/Enemies/EnemyAnimation.h"
#include "Game/WorldGen/WorldOrigin.h"
#include "Vantle/Core/DebugUtils.h"

REGISTER_COMPONENT(EyeLaserAttack);
REGISTER_COMPONENT(PlasmaCastAttack);
REGISTER_COMPONENT(PlasmaProjectile);

namespace {

Vec2 Flat(Vec3 v) { return {v.x, v.z}; }

// The owner is alive, chasing or attacking, and knows the vehicle.
bool OwnerEngaged(const Ref<EnemyView>& owner) {
    // Both Tick methods dereference HeroTransform() after this check without testing it again.
    return owner && !owner->IsDead() && owner->IsAware() && owner->HeroTransform();
}

}  // namespace

// --- Eye laser ---

EyeLaserAttack::~EyeLaserAttack() { Unsubscribe(); }

void EyeLaserAttack::Unsubscribe() {
    shiftSubscription.Reset();
    origin = nullptr;
}

// The multiplier is ignored: the damage is read from the owner at each shot.
void EyeLaserAttack::Init(EnemyView& body, float) {
    owner = &body;
    cooldownTimer = 0;
    flashTimer = 0;
    // Subscribe is not called for a null origin, so without this line the handler of an earlier
    // Init would stay.
    Unsubscribe();
    origin = body.WorldOrigin();
    if (origin) {  // the flash is drawn in world space, so it moves with the world
        Ref<Component> self = this;
        shiftSubscription.Subscribe(origin, [this, self](Vec3 delta) {
            if (self && flashLine && flashLine->Enabled())
                flashLine->SetPositions(flashLine->start + delta, flashLine->end + delta);
        });
    }
    // The line is created once and reused by later Inits, so width and colour are set only here.
    if (!flashLine) {
        auto& line = Object().AddComponent<LineRenderer>();
        line.width = flashStartWidth;  // the engine's lines keep one width along their length
        line.worldSpace = true;
        line.startColor = line.endColor = flashColor;
        flashLine = RefTo(&line);
    }
    flashLine->SetEnabled(false);
}

void EyeLaserAttack::Tick(float dt) {
    // The flash runs down before the owner is checked, so it still ends when the owner is no
    // longer engaged.
    if (flashTimer > 0) {
        flashTimer -= dt;
        if (flashTimer <= 0 && flashLine)
            flashLine->SetEnabled(false);
        else if (flashLine)
            BeamFade::Apply(*flashLine, flashColor, flashTimer, flashDuration);
    }
    cooldownTimer -= dt;
    if (!OwnerEngaged(owner)) return;
    SceneObject* vehicle = owner->HeroTransform();
    Vec3 eye = Object().Position() + Vec3(0, eyeHeight, 0);
    Vec2 offset = Flat(vehicle->Position()) - Flat(eye);
    if (glm::length(offset) > range) return;
    Vec2 forward = Flat(Object().Forward());
    // Vectors shorter than 0.01 have no usable direction, and normalising a zero vector would
    // divide by zero.
    if (glm::dot(forward, forward) < 0.0001f || glm::dot(offset, offset) < 0.0001f) return;
    // Rounding can lift the dot product of two unit vectors above 1, where acos returns NaN.
    float cosine = std::clamp(glm::dot(glm::normalize(forward), glm::normalize(offset)), -1.0f, 1.0f);
    // With forward (0, 1), an offset of (3, 4) gives cosine 0.8 and about 37 degrees, inside a
    // 45-degree half angle; (4, 3) gives about 53 degrees and no shot.
    float angle = std::acos(cosine) / Math::Deg2Rad;
    if (angle > coneHalfAngleDegrees || cooldownTimer > 0 || !owner->GetHeroHealth()) return;
    owner->GetHeroHealth()->TakeDamage(owner->EffectiveDamage(), &Object());
    cooldownTimer = cooldown;
    WorldSounds::Play("LaserShot", Object().Position());
    if (flashLine) {
        flashLine->SetPositions(eye, vehicle->Position());
        flashTimer = flashDuration;
        BeamFade::Apply(*flashLine, flashColor, flashTimer, flashDuration);
        flashLine->SetEnabled(true);
    }
}

// --- Plasma cast ---

void PlasmaCastAttack::Init(EnemyView& body, float multiplier) {
    owner = &body;
    damageMultiplier = multiplier;
    cooldownTimer = 0;
    isCasting = false;
    castTimer = 0;
    animator = EnemyAnimation::Find(Object());
    // The animator is a raw pointer, so Tick uses it only while this reference is still set.
    animatorAlive = EnemyAnimation::AsComponent(animator);
}

void PlasmaCastAttack::Tick(float dt) {
    // A started cast runs to its end without checking range or engagement again. The cooldown
    // starts only afterwards, so a cycle with 0.5 s of cast and 3 s of cooldown lasts about 3.5 s.
    if (isCasting) {
        castTimer -= dt;
        if (castTimer <= 0) {
            isCasting = false;
            cooldownTimer = cooldown;
            Launch();
        }
        return;
    }
    cooldownTimer -= dt;
    if (!OwnerEngaged(owner)) return;
    if (glm::length(Flat(owner->HeroTransform()->Position()) - Flat(Object().Position())) > range) return;
    if (cooldownTimer > 0) return;
    isCasting = true;
    castTimer = castTime;
    if (animatorAlive) EnemyAnimation::SetTrigger(animator, EnemyAnimation::Hash("Attack"));
}

void PlasmaCastAttack::Launch() {
    if (!owner || !owner->HeroTransform() || !owner->GetHeroHealth()) return;
    if (projectilePrefab.empty()) {
        DebugUtils::LogError("PlasmaCastAttack: no projectilePrefab assigned.");
        return;
    }
    Vec3 start = Object().Position() + Vec3(0, muzzleHeight, 0);
    Vec3 target = owner->HeroTransform()->Position();
    float shot = damage * damageMultiplier;
    IWorldOrigin* origin = owner->WorldOrigin();
    Ref<HeroHealth> health = owner->GetHeroHealth();
    float arc = arcHeight, seconds = flightSeconds, radius = hitRadius;
    WorldSounds::Play("MissileShot", Object().Position());
    // The callback uses only locals copied by value, never this attack's members, because the load
    // may finish after the attack is gone.
    AssetStore::InstantiateAsync(projectilePrefab, nullptr, [=](SceneObject* projectile) {
        if (!projectile) {
            DebugUtils::LogError("PlasmaCastAttack: failed to load projectilePrefab.");
            return;
        }
        projectile->GetOrAddComponent<PlasmaProjectile>().Init(health.Get(), origin, start, target, arc, seconds,
                                                               radius, shot);
    });
}

// --- Plasma projectile ---

PlasmaProjectile::~PlasmaProjectile() { Unsubscribe(); }

void PlasmaProjectile::Unsubscribe() { shiftSubscription.Reset(); }

void PlasmaProjectile::Init(HeroHealth* health, IWorldOrigin* worldOrigin, Vec3 start, Vec3 target, float arc,
                            float seconds, float radius, float amount) {
    dravikHealth = health;
    startPos = start;
    targetPos = target;
    arcHeight = arc;
    // OnFrame divides by this, so it must stay above zero.
    flightSeconds = std::max(seconds, 0.01f);
    hitRadius = radius;
    damage = amount;
    elapsed = 0;
    exploded = false;
    Unsubscribe();
    origin = worldOrigin;
    if (origin) {
        Ref<Component> self = this;
        // All three positions move by the same delta. If previousPosition stayed behind, the next
        // step would contain the shift and turn the projectile the wrong way.
        shiftSubscription.Subscribe(origin, [this, self](Vec3 delta) {
            if (!self) return;
            startPos += delta;
            targetPos += delta;
            previousPosition += delta;
        });
    }
    Object().SetPosition(start);
    previousPosition = start;
    // The path's direction at t = 0: the height term 4 * arcHeight * t * (1 - t) has slope 4 *
    // arcHeight there.
    Vec3 tangent = target - start + Vec3(0, 4 * arcHeight, 0);
    if (glm::dot(tangent, tangent) > 0.0001f) Object().SetRotation(Math::LookRotation(glm::normalize(tangent)));
}

void PlasmaProjectile::OnFrame() {
    if (Time::Scale() <= 0 || exploded) return;
    elapsed += Time::Delta();
    float t = std::clamp(elapsed / flightSeconds, 0.0f, 1.0f);
    // The height term is zero at both ends and peaks halfway: with arcHeight 1.2 and t = 0.5 it is
    // 4 * 1.2 * 0.25 = 1.2.
    Vec3 position = startPos + (targetPos - startPos) * t + Vec3(0, 4 * arcHeight * t * (1 - t), 0);
    Vec3 step = position - previousPosition;
    if (glm::dot(step, step) > 0.0001f) Object().SetRotation(Math::LookRotation(glm::normalize(step)));
    Object().SetPosition(position);
    previousPosition = position;
    // Explode measures from the object's position, so this must follow SetPosition.
    if (t >= 1) Explode();
}

void PlasmaProjectile::Explode() {
    exploded = true;
    // The distance is taken in 3D, height included, and one equal to hitRadius still hits. The
    // projectile is destroyed whether or not it hits.
    if (dravikHealth && !dravikHealth->IsDead() &&
        glm::length(dravikHealth->Object().Position() - Object().Position()) <= hitRadius)
        dravikHealth->TakeDamage(damage, &Object());
    Unsubscribe();
    SceneObject::Destroy(&Object());
}
