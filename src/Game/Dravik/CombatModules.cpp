/*
 * Drives the vehicle's automatic weapons: a beam turret, a turret that lobs missiles, and a pad
 * with orbiting drones. Bind supplies the definition and must come before OnInstalled, which
 * brings the services; OnRemoved clears those again, and the turrets' frames then do nothing. In
 * its frame a weapon counts down its cooldown, picks the nearest living enemy in range and either
 * damages it directly with a beam or launches a missile that deals its damage on arrival. What
 * keeps scene positions between frames subscribes to the world origin and moves them with each
 * shift.
 */
#include "Game/Dravik/CombatModules.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Engine/Assets/AssetStore.h"
#include "Engine/Render/SceneRendering.h"
#include "Engine/Scene/SceneObject.h"
#include "Engine/Scene/Time.h"
#include "Game/Bases/BaseTurrets.h"
#include "Game/Common/BeamFade.h"
#include "Game/Common/EnemyRegistry.h"
#include "Game/Common/PlayContracts.h"
#include "Game/Common/PooledParticleEffect.h"
#include "Game/Dravik/DravikController.h"
#include "Game/Dravik/SupportModules.h"
#include "Game/Enemies/EnemyView.h"
#include "Game/Enemies/OriginShiftSubscription.h"
#include "Game/WorldGen/WorldOrigin.h"
#include "Vantle/Core/DebugUtils.h"
#include "Vantle/Engine/ViewsPool.h"

REGISTER_COMPONENT(LaserTurretModule);
REGISTER_COMPONENT(MissileTurretModule);
REGISTER_COMPONENT(MissileProjectile);
REGISTER_COMPONENT(DronePadModule);
REGISTER_COMPONENT(Drone);

namespace {

// Turns the object about the vertical axis only. The limit of 0.001 is a squared distance, so a
// target within about 0.03 units sideways leaves the rotation as it is.
void FaceHorizontally(SceneObject& object, Vec3 target) {
    Vec3 offset = target - object.Position();
    offset.y = 0;
    if (offset.x * offset.x + offset.z * offset.z <= 0.001f) return;
    object.SetRotation(Math::LookRotation(glm::normalize(offset)));
}

Ref<LineRenderer> AddBeam(SceneObject& object, float width, Color color) {
    auto& line = object.AddComponent<LineRenderer>();
    line.width = width;  // the engine's lines keep one width along their length
    line.worldSpace = true;
    line.startColor = line.endColor = color;
    // Stays hidden until a shot has set both ends.
    line.SetEnabled(false);
    return RefTo(&line);
}

// The enemies that the modules may shoot this frame: the controller's list, or the query's minus those at peace.
const std::vector<IEnemy*>& Targets(DravikController* controller, IWorldEntityQuery* query) {
    if (controller) return controller->GetActiveEnemiesCached(query);
    // One buffer shared by all callers and refilled on each call: the returned list holds only
    // until the next call. The query must not be null here, which the callers check beforehand.
    static std::vector<IEnemy*> hostile;
    hostile.clear();
    for (IEnemy* enemy : query->GetActiveEnemies())
        if (enemy && !enemy->IsPeacefulWithPlayer()) hostile.push_back(enemy);
    return hostile;
}

float Vip(const VipBonusService* vip) { return vip ? vip->DamageMultiplier() : 1; }

}  // namespace

// The search starts with the range as the best distance and compares strictly, so an enemy exactly
// at the range is not chosen and the first of equals wins: with range 10 and enemies at 10, 7 and
// 7, the result is the first one at 7. Distances run to the enemy's position, not to its aim
// point, and height counts. Null when nobody qualifies.
IEnemy* CombatTargeting::FindNearest(const std::vector<IEnemy*>& enemies, Vec3 position, float range) {
    IEnemy* best = nullptr;
    float bestDistance = range;
    for (IEnemy* enemy : enemies) {
        if (!enemy || enemy->IsDead()) continue;
        float distance = glm::length(enemy->Transform().Position() - position);
        if (distance < bestDistance) bestDistance = distance, best = enemy;
    }
    return best;
}

Vec3 CombatTargeting::AimPoint(const IEnemy& enemy) {
    const EnemyDefinition* definition = enemy.Definition();
    return enemy.Transform().Position() + Vec3(0, definition ? definition->aimHeight : 0, 0);
}

void CombatTargeting::ShiftBeam(LineRenderer* beam, Vec3 delta) {
    // A hidden beam needs no shift, since the next shot sets both ends anew.
    if (beam && beam->Enabled()) beam->SetPositions(beam->start + delta, beam->end + delta);
}

// --- Laser turret ---

void LaserTurretModule::Bind(std::shared_ptr<const ModuleDefinition> definition) {
    boundDefinition = ModuleDefinitionAs<LaserTurretModuleDefinition>(definition);
    // Cooldown and range are copied once, while the damage is read from the definition at every
    // shot.
    turretCooldown = boundDefinition->cooldown;
    turretRange = boundDefinition->range;
}

void LaserTurretModule::OnInstalled(const DravikModuleContext& context) {
    chunkStreaming = context.chunkStreaming;
    dravikController = dynamic_cast<DravikController*>(context.dravikController);
    killProgression = context.killProgression;
    vipBonus = context.vipBonus;
    // The line stays on the object after a removal, so a second installation reuses it instead of
    // adding another.
    if (!flashLine) flashLine = AddBeam(Object(), beamWidthScale * flashStartWidth, flashColor);
    shiftSubscription.Reset();
    origin = context.origin;
    if (origin) {
        // The callback holds a plain this; the reference next to it becomes empty when the module
        // is destroyed and keeps the callback from touching it.
        Ref<Component> self = this;
        shiftSubscription.Subscribe(origin, [this, self](Vec3 delta) {
            if (self) CombatTargeting::ShiftBeam(flashLine.Get(), delta);
        });
    }
}

void LaserTurretModule::OnRemoved() {
    // Without the services OnFrame returns before it counts the flash down, so a beam still lit
    // would stay on.
    HideBeam();
    shiftSubscription.Reset();
    origin = nullptr;
    chunkStreaming = nullptr;
    dravikController = nullptr;
    killProgression = nullptr;
    vipBonus = nullptr;
}

// Computed anew for every shot, so a kill bonus or VIP change counts from the next shot on.
float LaserTurretModule::EffectiveDamage() const {
    if (!boundDefinition) return 0;
    float bonus = killProgression ? killProgression->LaserTurretKillBonus() : 0;
    return StatProgressionFormula::Effective(boundDefinition->damage, bonus, boundDefinition->statMultiplier,
                                             Vip(vipBonus));
}

void LaserTurretModule::HideBeam() {
    flashTimer = 0;
    if (flashLine) flashLine->SetEnabled(false);
}

Vec3 LaserTurretModule::MuzzlePosition() const {
    return muzzle ? muzzle->Position() : Object().Position() + Vec3(0, muzzleHeight, 0);
}

void LaserTurretModule::OnFrame() {
    if (Time::Scale() <= 0) return;
    if (DialogueMode::Active()) {
        // Dialogue cuts the beam off at once instead of letting it fade; the cooldown stands still
        // meanwhile.
        HideBeam();
        return;
    }
    if (!chunkStreaming || !boundDefinition) return;
    float dt = Time::Delta();
    if (flashTimer > 0) {
        flashTimer -= dt;
        if (flashTimer <= 0)
            HideBeam();
        else if (flashLine)
            BeamFade::Apply(*flashLine, flashColor, flashTimer, flashDuration);
    }
    // Runs on without a target and may go below zero, so a rested turret fires in the very frame
    // an enemy comes into range. No shots are saved up: after 3 idle seconds a timer of 0.5 stands
    // at -2.5, one shot is fired, and the full cooldown starts again.
    cooldownTimer -= dt;
    IEnemy* target =
        CombatTargeting::FindNearest(Targets(dravikController, chunkStreaming), Object().Position(), turretRange);
    if (!target) return;
    // Taken before the damage, so the beam below can be drawn without asking an enemy that the
    // shot may have killed.
    Vec3 aim = CombatTargeting::AimPoint(*target);
    // Tracks the target during the cooldown too, so the turret already points at it when the shot
    // comes.
    FaceHorizontally(Object(), aim);
    if (cooldownTimer > 0) return;
    target->TakeDamage(EffectiveDamage());
    cooldownTimer = turretCooldown;
    WorldSounds::Play("LaserShot", Object().Position());
    if (flashLine) {
        flashLine->SetPositions(MuzzlePosition(), aim);
        flashTimer = flashDuration;
        BeamFade::Apply(*flashLine, flashColor, flashTimer, flashDuration);
        flashLine->SetEnabled(true);
    }
}

// --- Missile turret ---

void MissileTurretModule::Bind(std::shared_ptr<const ModuleDefinition> definition) {
    boundDefinition = ModuleDefinitionAs<MissileTurretModuleDefinition>(definition);
}

void MissileTurretModule::OnInstalled(const DravikModuleContext& context) {
    chunkStreaming = context.chunkStreaming;
    dravikController = dynamic_cast<DravikController*>(context.dravikController);
    killProgression = context.killProgression;
    vipBonus = context.vipBonus;
    viewsPool = context.viewsPool;
    // The turret keeps no scene positions itself; it only passes the origin on to its missiles,
    // which follow the shifts.
    origin = context.origin;
}

void MissileTurretModule::OnRemoved() {
    chunkStreaming = nullptr;
    dravikController = nullptr;
    killProgression = nullptr;
    vipBonus = nullptr;
    viewsPool = nullptr;
    origin = nullptr;
}

float MissileTurretModule::EffectiveDamage() const {
    if (!boundDefinition) return 0;
    float bonus = killProgression ? killProgression->MissileTurretKillBonus() : 0;
    return StatProgressionFormula::Effective(boundDefinition->damage, bonus, boundDefinition->statMultiplier,
                                             Vip(vipBonus));
}

void MissileTurretModule::OnFrame() {
    if (Time::Scale() <= 0 || DialogueMode::Active() || !chunkStreaming || !boundDefinition) return;
    cooldownTimer -= Time::Delta();
    IEnemy* target = CombatTargeting::FindNearest(Targets(dravikController, chunkStreaming), Object().Position(),
                                                  boundDefinition->range);
    if (!target) return;
    Vec3 aim = CombatTargeting::AimPoint(*target);
    FaceHorizontally(Object(), aim);
    if (cooldownTimer > 0) return;
    // Set before the launch, so a missing prefab is reported once per cooldown and not on every
    // frame.
    cooldownTimer = boundDefinition->cooldown;
    WorldSounds::Play("MissileShot", Object().Position());
    const EnemyDefinition* definition = target->Definition();
    // Only flying enemies are followed; a missile at any other enemy heads for the point where it
    // stood at launch.
    Launch(aim, definition && definition->isFlying ? target : nullptr);
}

void MissileTurretModule::Launch(Vec3 aimPoint, IEnemy* homingTarget) {
    if (boundDefinition->missilePrefab.empty()) {
        DebugUtils::LogError("MissileTurretModule: no missilePrefab assigned on the bound definition.");
        return;
    }
    // The prefab may arrive frames later, when the turret is already removed or rebound.
    // Everything the missile needs is therefore copied into locals now, the damage included, and
    // the callback uses no member of the turret.
    Vec3 start = Object().Position();
    float arc = boundDefinition->arcHeight, seconds = boundDefinition->flightSeconds;
    float splash = boundDefinition->splashRadius, damage = EffectiveDamage();
    IWorldEntityQuery* query = chunkStreaming;
    IViewsPool* pool = viewsPool;
    IWorldOrigin* shift = origin;
    // The interface pointer cannot tell whether the enemy still exists, but this reference can. If
    // the enemy goes while the prefab loads, the missile flies to the fixed aim point.
    Ref<Component> homingAlive = dynamic_cast<Component*>(homingTarget);
    AssetStore::InstantiateAsync(boundDefinition->missilePrefab, nullptr, [=](SceneObject* missile) {
        if (!missile) {
            DebugUtils::LogError("MissileTurretModule: failed to load missilePrefab.");
            return;
        }
        IEnemy* homing = homingAlive ? homingTarget : nullptr;
        missile->GetOrAddComponent<MissileProjectile>().Init(start, aimPoint, arc, seconds, splash, damage, query, pool,
                                                             shift, homing);
    });
}

// --- Missile ---

void MissileProjectile::Init(Vec3 start, Vec3 target, float arc, float seconds, float splash, float amount,
                             IWorldEntityQuery* entityQuery, IViewsPool* pool, IWorldOrigin* worldOrigin,
                             IEnemy* homing) {
    startPos = start;
    targetPos = target;
    arcHeight = arc;
    // OnFrame divides by this time; a duration of 0 becomes 0.01 seconds.
    flightSeconds = std::max(seconds, 0.01f);
    splashRadius = splash;
    damage = amount;
    chunkStreaming = entityQuery;
    viewsPool = pool;
    homingTarget = homing;
    homingAlive = dynamic_cast<Component*>(homing);
    elapsed = 0;
    exploded = false;
    shiftSubscription.Reset();
    origin = worldOrigin;
    if (origin) {
        Ref<Component> self = this;
        shiftSubscription.Subscribe(origin, [this, self](Vec3 delta) {
            if (!self) return;
            startPos += delta;
            targetPos += delta;
            // Has to move as well, or the next step would contain the shift and turn the missile
            // along it. The object needs no move here, as OnFrame places it from the start and
            // target points.
            previousPosition += delta;
        });
    }
    Object().SetPosition(start);
    previousPosition = start;
    // The direction of the flight curve at its start, where the arc term 4 * h * t * (1 - t) rises
    // with slope 4 * h. With an arc of 5 and a level target 10 away, the missile points 10 forward
    // and 20 up.
    Vec3 tangent = target - start + Vec3(0, 4 * arcHeight, 0);
    if (glm::length(tangent) > 0.01f) Object().SetRotation(Math::LookRotation(glm::normalize(tangent)));
}

bool MissileProjectile::HomingAlive() const {
    // The order matters: homingTarget keeps its value after the enemy is destroyed, so homingAlive
    // must be tested before IsDead is called through it.
    return homingTarget && homingAlive && homingAlive->IsActiveAndEnabled() && !homingTarget->IsDead();
}

void MissileProjectile::OnFrame() {
    if (Time::Scale() <= 0 || exploded) return;
    elapsed += Time::Delta();
    float t = std::clamp(elapsed / flightSeconds, 0.0f, 1.0f);
    // When the enemy dies or is disabled, the target keeps its last aim point and the missile
    // finishes its flight there.
    if (HomingAlive()) targetPos = CombatTargeting::AimPoint(*homingTarget);
    // A straight line plus a parabola that is 0 at both ends and reaches arcHeight halfway: an arc
    // of 6 adds 4.5 at t = 0.25 and 6 at t = 0.5. As t is clamped to 1, the last position is the
    // target itself.
    Vec3 position = startPos + (targetPos - startPos) * t + Vec3(0, 4 * arcHeight * t * (1 - t), 0);
    Vec3 step = position - previousPosition;
    if (glm::length(step) > 0.01f) Object().SetRotation(Math::LookRotation(glm::normalize(step)));
    Object().SetPosition(position);
    previousPosition = position;
    if (t >= 1) Explode();
}

void MissileProjectile::Explode() {
    // Set first, so a further frame before the object is gone cannot explode it twice.
    exploded = true;
    Vec3 here = Object().Position();
    if (chunkStreaming) {
        // Loops over a copy, because damage may change the query's list of active enemies. The
        // list is not filtered as in Targets, so peaceful enemies in the blast are hit too.
        // Everyone whose aim point lies within the radius, its edge included, takes the full
        // damage.
        splashBuffer.assign(chunkStreaming->GetActiveEnemies().begin(), chunkStreaming->GetActiveEnemies().end());
        for (IEnemy* enemy : splashBuffer)
            if (enemy && glm::length(CombatTargeting::AimPoint(*enemy) - here) <= splashRadius)
                enemy->TakeDamage(damage);
        splashBuffer.clear();
    }
    WorldSounds::Play("MissileExplosion", here);
    PooledParticleEffect::SpawnAndPlay(viewsPool, ExplosionFx, here, nullptr, explosionScale);
    SceneObject::Destroy(&Object());
}

void MissileProjectile::OnDestroy() { shiftSubscription.Reset(); }

void MissileProjectile::ServeBaseTurrets() {
    // Lets the base turrets launch this same missile through their own hook. They pass no homing
    // target, so their missiles keep to the point given at launch.
    BaseMissileTurretBuilding::ProjectileStarter() = [](SceneObject& missile, const MissileLaunch& launch) {
        missile.GetOrAddComponent<MissileProjectile>().Init(launch.start, launch.target, launch.arcHeight,
                                                            launch.flightSeconds, launch.splashRadius, launch.damage,
                                                            launch.query, launch.viewsPool, launch.origin, nullptr);
    };
}

// --- Drone pad ---

void DronePadModule::Bind(std::shared_ptr<const ModuleDefinition> definition) {
    boundDefinition = ModuleDefinitionAs<DronePadModuleDefinition>(definition);
}

void DronePadModule::OnInstalled(const DravikModuleContext& context) {
    chunkStreaming = context.chunkStreaming;
    dravikController = dynamic_cast<DravikController*>(context.dravikController);
    killProgression = context.killProgression;
    vipBonus = context.vipBonus;
    origin = context.origin;
    removed = false;
    // A new token for every installation. Pending loads hold it weakly, and it expires when the
    // pad is removed or installed again. The removed flag alone would not do: a quick
    // reinstallation sets it back to false, and drones ordered by the previous one would join the
    // new ones.
    installation = std::make_shared<int>(0);
    if (!boundDefinition) return;
    if (boundDefinition->dronePrefab.empty()) {
        DebugUtils::LogError("DronePadModule: no dronePrefab assigned on the bound definition.");
        return;
    }
    int count = std::max(boundDefinition->droneCount, 1);
    // Without a controller the drones circle the pad itself.
    SceneObject* vehicle = dravikController ? &dravikController->Object() : &Object();
    Vec3 at = vehicle->Position();
    Ref<Component> self = this;
    std::weak_ptr<int> ticket = installation;
    for (int i = 0; i < count; ++i) {
        // Spreads the drones evenly over the circle: three of them start at 0, 120 and 240
        // degrees.
        float offset = 360.0f / static_cast<float>(count) * static_cast<float>(i);
        std::shared_ptr<const DronePadModuleDefinition> definition = boundDefinition;
        AssetStore::InstantiateAsync(boundDefinition->dronePrefab, nullptr, [=, this](SceneObject* drone) {
            if (!drone) {
                DebugUtils::LogError("DronePadModule: failed to load dronePrefab.");
                return;
            }
            // self comes first, since removed is a member and may be read only while the pad
            // exists.
            if (!self || removed || ticket.expired()) {  // the pad went away meanwhile
                SceneObject::Destroy(drone);
                return;
            }
            drone->SetPosition(at);
            drone->GetOrAddComponent<Drone>().Init(vehicle, chunkStreaming, dravikController, killProgression, vipBonus,
                                                   definition, offset, origin);
            spawnedDrones.push_back(drone);
            // Drones have no parent and do not follow the pad's visibility by themselves; one that
            // arrives late takes over the pad's present state here, and ShowDrones changes it
            // afterwards.
            drone->SetActive(IsActiveAndEnabled());
        });
    }
}

void DronePadModule::OnRemoved() {
    removed = true;
    ReleaseDrones();
    installation.reset();
    chunkStreaming = nullptr;
    dravikController = nullptr;
    killProgression = nullptr;
    vipBonus = nullptr;
    origin = nullptr;
}

// The drones are separate objects without a parent and would outlive the pad.
void DronePadModule::OnDestroy() { ReleaseDrones(); }

void DronePadModule::ReleaseDrones() {
    for (Ref<SceneObject>& drone : spawnedDrones)
        if (drone) SceneObject::Destroy(drone.Get());
    spawnedDrones.clear();
}

void DronePadModule::ShowDrones(bool visible) {
    for (Ref<SceneObject>& drone : spawnedDrones)
        if (drone) drone->SetActive(visible);
}

// --- Drone ---

Drone::~Drone() { Unsubscribe(); }

void Drone::Unsubscribe() { shiftSubscription.Reset(); }

void Drone::Init(SceneObject* vehicle, IWorldEntityQuery* entityQuery, DravikController* controller,
                 PersistentProgressionService* kills, VipBonusService* vip,
                 std::shared_ptr<const DronePadModuleDefinition> padDefinition, float orbitAngleOffsetDegrees,
                 IWorldOrigin* worldOrigin) {
    dravikTransform = vehicle;
    chunkStreaming = entityQuery;
    dravikController = controller;
    killProgression = kills;
    vipBonus = vip;
    definition = std::move(padDefinition);
    orbitAngleDegrees = orbitAngleOffsetDegrees;
    Unsubscribe();
    origin = worldOrigin;
    if (origin) {
        Ref<Component> self = this;
        shiftSubscription.Subscribe(origin, [this, self](Vec3 delta) {
            if (!self) return;
            // The drone moves itself, having no parent to carry it. Its orbit centre is kept as an
            // offset from the vehicle and needs no shift.
            Object().SetPosition(Object().Position() + delta);
            previousPosition += delta;
            CombatTargeting::ShiftBeam(flashLine.Get(), delta);
        });
    }
    if (!flashLine) flashLine = AddBeam(Object(), beamWidthScale * flashStartWidth, flashColor);
}

float Drone::EffectiveDamage() const {
    if (!definition) return 0;
    float bonus = killProgression ? killProgression->DroneDamageKillBonus() : 0;
    return StatProgressionFormula::Effective(definition->damage, bonus, definition->statMultiplier, Vip(vipBonus));
}

void Drone::OnFrame() {
    // Dialogue is not checked here: the drones go on circling and cooling down through it, and
    // only the shot further below is held back.
    if (Time::Scale() <= 0 || !dravikTransform || !chunkStreaming || !definition) return;
    float dt = Time::Delta();
    if (flashTimer > 0) {
        flashTimer -= dt;
        if (flashTimer <= 0 && flashLine)
            flashLine->SetEnabled(false);
        else if (flashLine)
            BeamFade::Apply(*flashLine, flashColor, flashTimer, flashDuration);
    }
    cooldownTimer -= dt;
    // The range is measured from where the drone was left by the previous frame, not from the
    // vehicle, so its place on the orbit decides whom it reaches.
    IEnemy* target =
        CombatTargeting::FindNearest(Targets(dravikController, chunkStreaming), Object().Position(), definition->range);
    orbitAngleDegrees += definition->orbitSpeed * dt;

    Vec3 vehicle = dravikTransform->Position();
    // Without a target the orbit is centred on the vehicle. With one, the centre moves orbitRadius
    // towards the enemy and the circle takes the engagement radius: with 4 and 2, a drone circles
    // at 2 around a point 4 units from the vehicle on the enemy's side. An enemy right above or
    // below gives no direction and changes nothing.
    Vec3 wantedOffset{0};
    float wantedRadius = definition->orbitRadius;
    if (target) {
        Vec3 d = target->Transform().Position() - vehicle;
        d.y = 0;
        if (glm::dot(d, d) > 0.001f) {
            wantedOffset = glm::normalize(d) * definition->orbitRadius;
            wantedRadius = definition->engagementRadius;
        }
    }
    // The first frame takes the wanted orbit at once; later changes glide.
    if (!hasCurrentCenter) {
        currentCenterOffset = wantedOffset;
        currentRadius = wantedRadius;
        hasCurrentCenter = true;
    } else {
        Vec3 toward = wantedOffset - currentCenterOffset;
        float distance = glm::length(toward);
        float maxStep = OffsetTransitionSpeed() * dt;
        // Moves at a steady speed and lands exactly on the goal once it is within one step. That
        // branch also catches a distance of 0, which the division could not take.
        currentCenterOffset = distance <= maxStep ? wantedOffset : currentCenterOffset + toward / distance * maxStep;
        float radiusStep = RadiusTransitionSpeed * dt;
        // Limits the change in both directions: with a step of 0.5, going from 4 to 2 gives 3.5
        // first.
        currentRadius += std::clamp(wantedRadius - currentRadius, -radiusStep, radiusStep);
    }
    float theta = orbitAngleDegrees * Math::Deg2Rad;
    Vec3 position =
        vehicle + currentCenterOffset + Vec3(std::cos(theta), 0, std::sin(theta)) * currentRadius + Vec3(0, 2, 0);
    if (hasPreviousPosition) {
        Vec3 step = position - previousPosition;
        // Height is left out, so the drone stays level when the vehicle climbs or drops.
        step.y = 0;
        if (glm::dot(step, step) > 0.0001f) Object().SetRotation(Math::LookRotation(glm::normalize(step)));
    }
    Object().SetPosition(position);
    previousPosition = position;
    hasPreviousPosition = true;

    // The cooldown has kept running, so the first shot can follow in the frame the dialogue ends.
    if (!target || DialogueMode::Active() || cooldownTimer > 0) return;
    target->TakeDamage(EffectiveDamage());
    cooldownTimer = definition->cooldown;
    WorldSounds::Play("LaserShot", position);
    if (flashLine) {
        flashLine->SetPositions(position, CombatTargeting::AimPoint(*target));
        BeamFade::Apply(*flashLine, flashColor, flashDuration, flashDuration);
        flashLine->SetEnabled(true);
        flashTimer = flashDuration;
    }
}
