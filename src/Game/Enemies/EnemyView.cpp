/*
 * Runs a pooled enemy body from Init, which begins a new life, to the hand-back to its host after
 * death. Each frame it regenerates and updates its bar, then either leaves control to a roaming
 * behaviour or advances a state machine whose steps move the body through MoveToward. Late in the
 * frame one body separates the whole crowd in activeBodies, the list that enabling and disabling
 * maintain. Wander targets are kept in the parent's frame so that they travel with the chunk,
 * movement works in scene space, and lava and mountains are queried in logical space.
 */
#include "Game/Enemies/EnemyView.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

#include "Engine/Core/Log.h"
#include "Engine/Core/Random.h"
#include "Engine/Render/SceneRendering.h"
#include "Engine/Scene/SceneObject.h"
#include "Engine/Scene/Time.h"
#include "Game/Common/EnemyRegistry.h"
#include "Game/Common/GameAssetPaths.h"
#include "Game/Common/HeroHealth.h"
#include "Game/Common/PlayContracts.h"
#include "Game/Common/PooledParticleEffect.h"
#include "Game/Enemies/EnemyAnimation.h"
#include "Game/Enemies/EnemyHost.h"
#include "Game/Enemies/UnitContact.h"
#include "Game/Movement/CollisionShapes.h"
#include "Game/Movement/MovementStrategies.h"
#include "Game/Movement/StaticObstacle.h"
#include "Game/Movement/TileCollision.h"
#include "Game/WorldGen/BiomeField.h"
#include "Game/WorldGen/WorldConfig.h"
#include "Game/WorldGen/WorldCoordUtils.h"
#include "Game/WorldGen/WorldOrigin.h"
#include "GameCore/DialogueMode.h"
#include "GameCore/ResourceCatalog.h"
#include "Vantle/Engine/ViewsPool.h"

REGISTER_COMPONENT(EnemyView);

namespace {

const int AnimSpeed = EnemyAnimation::Hash("Speed");
const int AnimAttack = EnemyAnimation::Hash("Attack");
const int AnimDie = EnemyAnimation::Hash("Die");

Vec2 Flat(Vec3 v) { return {v.x, v.z}; }

}  // namespace

// Returns true only for the blow that kills, so the caller runs the death once. A hit of 50 on 30
// points leaves 0, not -20, and any further hit returns false at the first check. A hit also
// restarts the regeneration pause.
bool EnemyCombatCore::ApplyDamage(float amount, float regenPauseSeconds) {
    if (IsDead) return false;
    regenPauseTimer = regenPauseSeconds;
    CurrentHp = std::max(0.0f, CurrentHp - amount);
    if (CurrentHp > 0) return false;
    IsDead = true;
    return true;
}

// The fraction is of the maximum, not of the current points: 0.02 per second on a maximum of 200
// gives 2 points in half a second. The frame in which the pause runs out still heals nothing.
void EnemyCombatCore::TickRegen(float fractionPerSecond, float deltaTime) {
    if (IsDead) return;
    if (regenPauseTimer > 0) {
        regenPauseTimer -= deltaTime;
        return;
    }
    if (CurrentHp < MaxHp) CurrentHp = std::min(MaxHp, CurrentHp + MaxHp * fractionPerSecond * deltaTime);
}

EnemyView::EnemyView() = default;

EnemyView::~EnemyView() {
    // The list holds raw pointers, so a destroyed body must leave it even if it was not disabled
    // first.
    auto it = std::find(activeBodies.begin(), activeBodies.end(), this);
    if (it != activeBodies.end()) activeBodies.erase(it);
}

void EnemyView::OnEnable() {
    // The search keeps a body from being listed twice, which would make the crowd pass test it
    // against itself.
    if (std::find(activeBodies.begin(), activeBodies.end(), this) == activeBodies.end()) activeBodies.push_back(this);
}

void EnemyView::OnDisable() {
    auto it = std::find(activeBodies.begin(), activeBodies.end(), this);
    if (it != activeBodies.end()) activeBodies.erase(it);
    // Whoever was hitting the body may not send its end any more, and a leftover count would
    // suppress the sparks of the next life.
    zoneHarvestHitRefCount = 0;
    StopSparks(true);
    ReleaseHud();
}

void EnemyView::Init(const EnemyDefinition* def, HeroHealth* heroHealth, SceneObject* heroTransform, IEnemyHost* owner,
                     Vec2 spawnLocal, Vec2 spotCenter, float hpMultiplier, float damageMultiplier,
                     KillBonusStat bonusStat, float bonusAmount, int spotId, const LavaField* lava, float aggro,
                     float deaggroMultiplier, int enemySpawnId, int level) {
    // Holders of a pooled body compare this number to notice that the body they kept has begun
    // another life.
    ++life;
    // A death routine left from the previous life would otherwise hand the new one back to the
    // pool.
    StopAllRoutines();
    // Stands in for a null definition, so the pointer is never null after Init.
    static const EnemyDefinition fallback;
    definition = def ? def : &fallback;
    BonusStat = bonusStat;
    BonusAmount = bonusAmount;
    RewardsResolved = false;
    EnemySpawnId = enemySpawnId;
    Level = level;
    dravikHealth = heroHealth;
    dravikTransform = heroTransform;
    IVehicleTarget* target = heroTransform ? heroTransform->GetComponent<IVehicleTarget>() : nullptr;
    // The interface pointer is paired with the Tracked side of the same object, which lets the
    // handle notice when the vehicle is gone.
    dravikController = Ref<IVehicleTarget>::Bind(target, dynamic_cast<const Tracked*>(target));

    host = owner;
    lavaField = lava;
    mountainField = owner ? owner->GetMountainField() : nullptr;
    origin = owner ? owner->Origin() : nullptr;
    config = owner ? &owner->Config() : nullptr;

    if (!movementStrategy) {
        static const WorldConfig defaultConfig;
        movementStrategy =
            EnemyMovementStrategyFactory::Create(config ? config->enemyMovementMode : EnemyMovementMode::AStar,
                                                 mountainField, lavaField, origin, config ? *config : defaultConfig);
    }
    movementStrategy->Reset();

    SpotId = spotId;
    prefabId = definition->prefabId;
    isAlienFamily = EnemyFamilyId::IsAlienKind(EnemyFamilyId::Resolve(definition->enemyId, prefabId));

    Animator* found = EnemyAnimation::Find(Object());
    animator = found;
    animatorAlive = EnemyAnimation::AsComponent(found);
    hasSpeedParam = EnemyAnimation::HasParameter(found, AnimSpeed);
    hasAttackParam = EnemyAnimation::HasParameter(found, AnimAttack);
    hasDieParam = EnemyAnimation::HasParameter(found, AnimDie);

    movedThisFrame = false;
    avoidLockId = 0;
    avoidLockSign = 0;

    effectiveDamage = definition->damage * damageMultiplier;
    // A positive aggro from the caller overrides the definition's radius; 0 or less keeps it.
    float aggroRadius = aggro > 0 ? aggro : definition->aggroRadius;
    // A new core for each life resets the points, the dead flag and the timers together. A
    // definition with 100 points and a multiplier of 1.5 starts at 150.
    combat = std::make_unique<EnemyCombatCore>(definition->maxHp * hpMultiplier, aggroRadius, deaggroMultiplier);

    zoneHarvestHitRefCount = 0;
    state = AiState::Idle;
    spotCenterLocal = {spotCenter.x, groundHeight, spotCenter.y};
    // The body starts on its own idle target, but the timer of 0 makes the first IdleStep pick a
    // wander point at once.
    idleTargetLocal = {spawnLocal.x, groundHeight, spawnLocal.y};
    idleRetargetTimer = 0;
    chaseTimer = 0;
    Object().SetLocalPosition({spawnLocal.x, groundHeight, spawnLocal.y});

    // The components are looked up once per body, not once per life. The flag is needed because an
    // empty list is also a valid result.
    if (!secondaryAttacksFound) {
        secondaryAttacks = Object().GetComponents<IEnemySecondaryAttack>();
        secondaryAttacksFound = true;
    }
    for (IEnemySecondaryAttack* attack : secondaryAttacks) attack->Init(*this, damageMultiplier);
    if (!roamingBehaviorFound) {
        roamingBehavior = Object().GetComponent<IEnemyRoamingBehavior>();
        roamingBehaviorFound = true;
    }
    if (roamingBehavior) roamingBehavior->Init(*this);

    // Comes last because the bar reads the host, the definition, the bonus and the combat core set
    // above.
    CreateHud();
}

// Host and parent must change together: LogicalPosition adds the local position under the parent
// to the corner of the host. The body keeps its world position, so its local position changes.
void EnemyView::Reparent(IEnemyHost& newHost) {
    host = &newHost;
    mountainField = newHost.GetMountainField();
    origin = newHost.Origin();
    config = &newHost.Config();
    Object().SetParent(&newHost.HostTransform(), true);
}

// Gives the logical position of the host's object, wrapped to the world size, or nothing when
// there is no host or no origin.
std::optional<Vec2> EnemyView::HostCornerLogical() const {
    IWorldOrigin* origin = host ? host->Origin() : nullptr;
    if (!origin) return std::nullopt;
    Vec3 logical = origin->SceneToLogical(host->HostTransform().Position());
    return WorldCoordUtils::Wrap(Vec2(logical.x, logical.z), static_cast<float>(host->Config().WorldSize()));
}

bool EnemyView::IsPeacefulWithPlayer() const { return isAlienFamily && host && host->AliensAtPeace(); }

Vec2 EnemyView::LogicalPosition() const {
    Vec3 local = Object().LocalPosition();
    std::optional<Vec2> corner = HostCornerLogical();
    if (!corner || !Object().Parent()) return Flat(Object().Position());
    // The sum can pass the edge of the world: 1015 in a world of size 1000 comes back as 15.
    Vec2 logical = *corner + Vec2(local.x, local.z);
    return config ? WorldCoordUtils::Wrap(logical, static_cast<float>(config->WorldSize())) : logical;
}

float EnemyView::DravikRadius() const { return dravikController ? dravikController->Radius() : 0; }

Vec3 EnemyView::LocalToScene(Vec3 local) const {
    SceneObject* parent = Object().Parent();
    // Without a parent the body's own position is returned, so a move towards the result covers no
    // distance and the body stands still.
    return parent ? parent->TransformPoint(local) : Object().Position();
}

Vec3 EnemyView::SpotCenterScene() const { return LocalToScene(spotCenterLocal); }

bool EnemyView::LavaBlocks(Vec3 scenePosition) const {
    if (!lavaField || definition->immuneToLava) return false;
    // The lava field is asked in logical coordinates; without an origin the scene position is used
    // as it is.
    Vec3 logical = origin ? origin->SceneToLogical(scenePosition) : scenePosition;
    return lavaField->BlocksMovement(Flat(logical));
}

// --- Per frame ---

void EnemyView::OnFrame() {
    // A dead body stops here, and its death routine alone moves it from then on.
    if (Time::Scale() <= 0 || DialogueMode::Active() || !combat || IsDead()) return;
    float dt = Time::Delta();
    combat->TickRegen(regenPercentPerSecond, dt);
    ShowHp();
    // The sparks hang under the host's object and not under the body, so they have to be moved
    // along; both local positions are in the chunk's frame.
    if (sparksFx) sparksFx->Object().SetLocalPosition(Object().LocalPosition());
    if (!dravikTransform) {
        if (roamingBehavior) roamingBehavior->Tick(dt);
        return;
    }
    float dist = glm::length(Object().Position() - dravikTransform->Position());
    UpdateHudVisibility(dist);
    // A roamer replaces the state machine and the secondary attacks altogether, and is not held
    // back by the suspend distance below.
    if (roamingBehavior) {
        roamingBehavior->Tick(dt);
        return;
    }
    // Placed after regeneration and the bar, so a distant body still heals and hides its bar while
    // its thinking and movement rest.
    if (dist > aiSuspendDistance) return;
    UpdateState(dist, dt);
    ExecuteState(dt);
    for (IEnemySecondaryAttack* attack : secondaryAttacks) attack->Tick(dt);
}

void EnemyView::UpdateState(float dist, float dt) {
    // A body that lava stops cannot follow a vehicle standing on it, so it treats that vehicle as
    // if there were peace.
    bool onLava = !definition->immuneToLava && lavaField && dravikController && dravikController->IsOnLava(lavaField);
    bool peaceful = onLava || (dravikHealth && dravikHealth->IsDead()) || IsPeacefulWithPlayer();
    float spotDist = glm::length(Object().Position() - SpotCenterScene());
    // The gap between the two rims, not the centres: at distance 12 with radii 2 and 3 it is 7, so
    // an attack range of 7 is just enough.
    float surface = dist - definition->collisionRadius - DravikRadius();
    switch (state) {
        case AiState::Idle:
            if (!peaceful && combat->IsWithinAggroRange(dist)) {
                SetState(AiState::Chase);
                chaseTimer = 0;
            }
            break;
        case AiState::Chase:
            // The order sets the priority: peace or distance ends the chase first, then the leash
            // sends the body home, and only then does attack range count. At most one change
            // happens per frame.
            if (peaceful || combat->IsBeyondDeaggroRange(dist))
                SetState(AiState::Idle);
            else if (spotDist > chaseLeashDistance)
                SetState(AiState::Returning);
            else if (surface <= definition->attackRange)
                SetState(AiState::Attack);
            else {
                // Counts the time spent chasing without reaching attack range. Attack sets it back
                // to 0, so a vehicle that slips out of range is chased for the full time again.
                chaseTimer += dt;
                if (chaseTimer > loseSightSeconds) SetState(AiState::Returning);
            }
            break;
        case AiState::Attack:
            chaseTimer = 0;
            if (peaceful || combat->IsBeyondDeaggroRange(dist))
                SetState(AiState::Idle);
            else if (spotDist > chaseLeashDistance)
                SetState(AiState::Returning);
            else if (surface > definition->attackRange)
                SetState(AiState::Chase);
            break;
        case AiState::Returning:
            // On the way home the aggro range is ignored; only a vehicle within attack range stops
            // the body before it arrives.
            if (!peaceful && surface <= definition->attackRange) {
                SetState(AiState::Attack);
                chaseTimer = 0;
            } else if (spotDist <= returnArriveThreshold)
                SetState(AiState::Idle);
            break;
    }
}

void EnemyView::SetState(AiState next) {
    // Staying in the same state keeps the current path. A real change usually means another
    // target, so the path is then computed anew.
    if (next == state) return;
    if (movementStrategy) movementStrategy->ForceRepathNextTick();
    state = next;
}

void EnemyView::ExecuteState(float dt) {
    // Cleared first because MoveToward can return before setting it, and a stale true would keep
    // the walking animation running.
    movedThisFrame = false;
    switch (state) {
        case AiState::Idle: IdleStep(dt); break;
        case AiState::Chase: MoveToward(SteerTarget(dravikTransform->Position())); break;
        case AiState::Attack: AttackStep(dt); break;
        case AiState::Returning: MoveToward(SteerTarget(SpotCenterScene())); break;
    }
    // The animator is a raw pointer, so the checked handle beside it is tested before each use.
    if (hasSpeedParam && animatorAlive)
        EnemyAnimation::SetFloatDamped(animator, AnimSpeed, movedThisFrame ? 1.0f : 0.0f, speedDampTime, dt);
}

void EnemyView::IdleStep(float dt) {
    idleRetargetTimer -= dt;
    if (idleRetargetTimer <= 0) {
        idleTargetLocal = PickWanderPoint();
        idleRetargetTimer = Random::Shared().Range(idleRetargetMin, idleRetargetMax);
    }
    // The local target is converted every frame, so an origin shift or a moved chunk does not
    // leave it behind. Idle walking goes straight there, without SteerTarget.
    MoveToward(LocalToScene(idleTargetLocal));
}

Vec3 EnemyView::PickWanderPoint() {
    SceneObject* parent = Object().Parent();
    for (int attempt = 0; attempt < idleWanderRerollAttempts; ++attempt) {
        float angle = Random::Shared().Range(0.0f, 2 * Math::Pi);
        // A uniform radius favours the centre: half of the points fall within half the radius,
        // which is only a quarter of the area.
        float radius = Random::Shared().Range(0.0f, spotWanderRadius);
        Vec3 candidate = spotCenterLocal + Vec3(std::cos(angle) * radius, 0, std::sin(angle) * radius);
        // Without a strategy, an origin or a parent the point cannot be tested, and the first
        // candidate is taken.
        if (movementStrategy && origin && parent) {
            Vec3 logical = origin->SceneToLogical(parent->TransformPoint(candidate));
            if (movementStrategy->IsPositionBlocked(Flat(logical), !definition->immuneToLava,
                                                    definition->collisionRadius))
                continue;
        }
        return candidate;
    }
    // Reached when every attempt was blocked; the centre itself is not tested.
    return spotCenterLocal;
}

void EnemyView::AttackStep(float dt) {
    Vec3 offset = dravikTransform->Position() - Object().Position();
    offset.y = 0;
    // The limit is 0.05 squared. Closer than that there is no usable direction, and normalising a
    // zero vector would give invalid numbers.
    if (glm::dot(offset, offset) > 0.0025f) RotateToward(glm::normalize(offset));
    // The cooldown advances only while the body is in the attack state, and the damage lands at
    // once rather than with the animation.
    if (!combat->TickAttackCooldown(dt)) return;
    if (dravikHealth) dravikHealth->TakeDamage(effectiveDamage, &Object());
    combat->ResetAttackCooldown(definition->attackRate);
    WorldSounds::Play("EnemyAttack", Object().Position());
    if (hasAttackParam && animatorAlive) EnemyAnimation::SetTrigger(animator, AnimAttack);
}

// --- Damage and death ---

void EnemyView::TakeDamage(float amount) {
    // A body back in its pool (its chunk unloaded) may still stand in a list gathered earlier in the frame: it is
    // out of play, and a kill would hand it back a second time.
    if (!combat || IsDead() || IsPeacefulWithPlayer() || !Object().ActiveInHierarchy()) return;
    bool killed = combat->ApplyDamage(amount, regenPauseSeconds);
    ShowHp();
    if (!killed) {
        // Told only of hits that the body survives.
        if (roamingBehavior) roamingBehavior->OnDamaged();
        return;
    }
    int thisLife = life;
    WorldSounds::Play(ResourceCrackSounds::For(definition->resourceType), Object().Position());
    StopSparks(true);
    if (hud) {
        // The bar is only hidden here; it returns to its pool when the body is disabled or
        // initialised again.
        hudVisible = false;
        hud->SetActive(false);
    }
    // Happens before the rewards, while the body is certain to be still in this life.
    if (host && !definition->roamerDeathSpawnEnemyId.empty()) host->SpawnRoamerDeathUnits(*this);
    if (host) host->ResolveKillRewards(*this);
    if (life != thisLife) return;  // a listener of the kill already gave the body a new life
    // Each of the three endings leads to the host's ReleaseEnemyView: after the animation, after
    // sinking, or at once.
    if (hasDieParam && animatorAlive) {
        EnemyAnimation::SetTrigger(animator, AnimDie);
        Start(DieAfterAnimation());
    } else if (definition->sinkOnDeath) {
        Start(SinkAndDie());
    } else if (host) {
        host->ReleaseEnemyView(*this);
    }
}

Routine EnemyView::DieAfterAnimation() {
    // No life check is needed after the wait, because Init stops the routines of the previous
    // life.
    co_await WaitSeconds{dieAnimationSeconds};
    if (host) host->ReleaseEnemyView(*this);
}

// Sinks in the parent's frame, so that an origin shift, which moves the chunk, carries the sinking body along.
Routine EnemyView::SinkAndDie() {
    Vec3 start = Object().LocalPosition();
    Vec3 end = start - Vec3(0, sinkDepth, 0);
    float t = 0;
    for (;;) {
        // Tested before the time advances, so the body is shown at full depth for one frame before
        // it is handed back. A duration of 0 hands it back without sinking.
        if (t >= dieAnimationSeconds) {
            if (host) host->ReleaseEnemyView(*this);
            co_return;
        }
        t += Time::Delta();
        float k = dieAnimationSeconds > 0 ? std::clamp(t / dieAnimationSeconds, 0.0f, 1.0f) : 1.0f;
        Object().SetLocalPosition(start + (end - start) * k);
        co_await NextFrame{};
    }
}

// --- Hit-point bar and sparks ---

void EnemyView::CreateHud() {
    // Init can run again without a disable in between, and the old bar would then be lost to the
    // pool.
    ReleaseHud();
    if (!host || !host->ViewsPool() || !host->HudContainer()) return;
    SceneObject* bar = nullptr;
    try {
        bar = host->ViewsPool()->Take(UnitHudTemplate);
    } catch (const std::exception& error) {
        Log::Warning("EnemyView: no hit-point bar: {}", error.what());
        return;
    }
    if (!bar) return;
    hudBar = bar->GetComponent<IUnitHud>();
    if (!hudBar) {  // a bar that cannot follow the body would stand still on the screen
        host->ViewsPool()->Release(UnitHudTemplate, bar);
        return;
    }
    bar->SetParent(host->HudContainer(), false);
    hud = bar;
    hudVisible = true;
    // The bar must be bound to its target and its maximum before ShowHp sends it any points.
    hudBar->Set(&Object(), {0, definition->hudHeight, 0}, combat->MaxHp);
    hudBar->SetBonus(host->ViewsPool(), BonusStat, BonusAmount);
    hudBar->SetModuleUpgradeBonus(host->ViewsPool(), definition->grantsModuleUpgrade
                                                         ? std::optional<std::string>(definition->rewardModuleLineId)
                                                         : std::nullopt);
}

void EnemyView::ShowHp() {
    if (hud && hudBar && combat) hudBar->SetHp(combat->CurrentHp);
}

// Hiding and showing use separate distances. With the reveal distance the smaller one, a body
// between the two keeps its bar as it is, so the bar does not flicker at the edge.
void EnemyView::UpdateHudVisibility(float dist) {
    if (!hud) return;
    if (hudVisible && dist > hudCullDistance) {
        hudVisible = false;
        hud->SetActive(false);
    } else if (!hudVisible && dist <= hudRevealDistance) {
        hudVisible = true;
        hud->SetActive(true);
    }
}

void EnemyView::ReleaseHud() {
    if (!hud) {
        hudBar = nullptr;
        return;
    }
    IViewsPool* pool = host ? host->ViewsPool() : nullptr;
    // The icons are returned while the bar still exists; afterwards it belongs to the pool or is
    // destroyed.
    if (hudBar) hudBar->ReleaseBonusIcon();
    if (pool)
        pool->Release(UnitHudTemplate, hud.Get());
    else
        SceneObject::Destroy(hud.Get());
    hud = nullptr;
    hudBar = nullptr;
    hudVisible = false;
}

void EnemyView::BeginZoneHarvestHit() {
    // The count rises even when no sparks can be shown, so that each later end still finds its
    // match. Only the first of overlapping hits starts the effect.
    if (++zoneHarvestHitRefCount != 1 || sparksFx || !host || !host->ViewsPool()) return;
    PooledParticleEffect* fx = nullptr;
    try {
        fx = PooledParticleEffect::AttachAndPlay(host->ViewsPool(), GameAssetPaths::SparksFxForEnemy(definition),
                                                 &host->HostTransform(), Object().LocalPosition());
    } catch (const std::exception& error) {
        Log::Warning("EnemyView: no sparks: {}", error.what());
        return;
    }
    if (!fx) return;
    if (dravikTransform) fx->FaceYawTowards(dravikTransform->Position());
    sparksFx = fx;
}

void EnemyView::EndZoneHarvestHit() {
    // OnDisable may already have set the count to 0, so a late end is ignored instead of making it
    // negative.
    if (zoneHarvestHitRefCount <= 0) return;
    // The last worker to stop lets the sparks fade out; death and disabling cut them off at once.
    if (--zoneHarvestHitRefCount == 0) StopSparks(false);
}

void EnemyView::StopSparks(bool immediately) {
    PooledParticleEffect* fx = sparksFx.Get();
    sparksFx = nullptr;
    if (!fx) return;
    if (immediately)
        fx->ReleaseToPool();
    else
        fx->StopEmittingAndRelease();
}

// --- Movement ---

Vec3 EnemyView::SteerTarget(Vec3 worldTarget) {
    std::optional<Vec2> corner = HostCornerLogical();
    SceneObject* parent = Object().Parent();
    // When the strategy lacks something it needs, the target is returned unchanged and the body
    // walks straight at it.
    if (!movementStrategy || !host || !corner || !parent) return worldTarget;
    return movementStrategy->Tick(Object().Position(), worldTarget, parent, *corner, !definition->immuneToLava,
                                  definition->collisionRadius, Time::Delta());
}

void EnemyView::MoveToward(Vec3 worldTarget) {
    Vec3 position = Object().Position();
    Vec2 offset = Flat(worldTarget) - Flat(position);
    float d = glm::length(offset);
    // Ends the approach near the target and also keeps the division below away from zero.
    if (d < 0.05f) return;
    Vec2 dir = offset / d;
    if (!definition->isFlying)
        dir = UnitContact::SteerAround(dir, Flat(position), definition->collisionRadius, UnitContact::BodyId(*this),
                                       &activeBodies, this, avoidLockId, avoidLockSign);
    float maxStep = definition->moveSpeed * Time::Delta();
    // Never overshoots: a speed of 4 over 0.02 seconds allows 0.08, but a target 0.06 away gets a
    // step of 0.06.
    float step = std::min(maxStep, d);
    Vec3 candidate = position + Vec3(dir.x, 0, dir.y) * step;
    // Lava refuses a step rather than bending it. It is tested again below because the pushes that
    // follow can carry the point onto lava.
    if (LavaBlocks(candidate)) return;
    candidate = ApplyWorldSolids(candidate);
    if (!definition->isFlying) {
        Vec2 slid = UnitContact::SlideFromBodies(Flat(candidate), definition->collisionRadius, &activeBodies, this);
        candidate.x = slid.x;
        candidate.z = slid.y;
        // Only bosses are kept off the vehicle here; other ground bodies are pushed out of it in
        // the late crowd pass.
        if (!definition->bossId.empty()) candidate = ResolveAgainstDravik(candidate);
        // Sliding along other bodies may have pushed the point into a mountain or an obstacle, so
        // the solids are applied once more.
        candidate = ApplyWorldSolids(candidate);
    }
    if (LavaBlocks(candidate)) return;
    Object().SetPosition(candidate);
    Vec2 moved = Flat(candidate) - Flat(position);
    float moved2 = glm::dot(moved, moved);
    // The comparison is of squares, so 0.2 means about 45 percent of a full step. A body pressed
    // against a wall therefore stops its walking animation.
    movedThisFrame = moved2 > maxStep * maxStep * 0.2f;
    Vec2 face = dir;
    if (moved2 > 0.0004f) {
        float length = std::sqrt(moved2);
        Vec2 moveDir = length > 0.00001f ? moved / length : Vec2(0);
        // The body faces the way it really moved. While it holds an avoidance lock it does so only
        // if that is within about 70 degrees of the steered direction, so sideways pushes do not
        // spin it.
        if (avoidLockId == 0 || glm::dot(dir, moveDir) > 0.35f) face = moveDir;
    }
    if (glm::dot(face, face) > 0.0001f) RotateToward({face.x, 0, face.y});
}

void EnemyView::RotateToward(Vec3 direction) {
    Quat target = Math::LookRotation(direction, Math::Up);
    Quat current = Object().Rotation();
    // A quaternion and its negative are the same rotation, hence the absolute value.
    float dot = std::abs(glm::dot(current, target));
    // Within roughly 0.16 degrees the turn is finished exactly instead of creeping on.
    if (dot > 0.999999f) {
        Object().SetRotation(target);
        return;
    }
    Object().SetRotation(Math::RotateTowards(current, target, turnSpeedDegreesPerSecond * Time::Delta()));
}

Vec3 EnemyView::ApplyWorldSolids(Vec3 p) const {
    float radius = definition->collisionRadius;
    if (mountainField && origin) {
        Vec3 logical = origin->SceneToLogical(p);
        Vec2 resolved = TileCollision::ResolveAgainstMountains(Flat(logical), radius, mountainField, 5);
        // Only the difference is carried over, because the result is logical and p is in the
        // scene: a push from 500 to 502 moves p.x by 2.
        p.x += resolved.x - logical.x;
        p.z += resolved.y - logical.z;
    }
    Vec2 flat = Flat(p);
    // Obstacles are resolved in scene space, one after another, each starting from the result of
    // the one before.
    for (const StaticObstacle* obstacle : StaticObstacle::All()) flat = obstacle->Resolve(flat, radius);
    return {flat.x, p.y, flat.y};
}

Vec3 EnemyView::ResolveAgainstDravik(Vec3 p) const {
    if (!dravikController || !dravikTransform) return p;
    Vec2 r = CollisionShapes::ResolveCircleCircle(Flat(p), definition->collisionRadius,
                                                  Flat(dravikTransform->Position()), dravikController->Radius());
    return {r.x, p.y, r.y};
}

// --- Crowd ---

void EnemyView::OnLateFrame() {
    // The first body to arrive in a frame handles the whole list, and the others return here.
    // Without this the pass would run once per body.
    if (crowdResolvedFrame == Time::FrameCount()) return;
    crowdResolvedFrame = Time::FrameCount();
    if (Time::Scale() <= 0 || DialogueMode::Active()) return;
    ResolveCrowd();
}

void EnemyView::ResolveCrowd() {
    // Parting one pair can push a body into a third, so the pass is repeated. The vehicle's push
    // comes last so that no later separation undoes it.
    for (int i = 0; i < 3; ++i) SeparateActiveBodies();
    PushActiveBodiesOutOfDravik();
    SeparateActiveBodies();
    PushActiveBodiesOutOfDravik();
}

namespace {

// What the crowd pass tests of a body, read once per pass.
struct CrowdBody {
    EnemyView* view;
    Vec2 position;
    float radius;
    bool immovable;
    // Once set, the x stored at the start of the pass no longer tells where the body is, and the
    // sweep must not rely on it.
    bool moved = false;
};

// Finds the bodies from index `first` on that may touch one of `radius` at `x`, in list order. Bodies that have not
// moved this pass are found by a sweep over their x at the start of the pass (`byX`); moved ones are always
// candidates. The window is a little wider than the widest reach, so rounding never drops a pair that touches.
void GatherCrowdCandidates(const std::vector<CrowdBody>& bodies, const std::vector<size_t>& byX,
                           const std::vector<float>& startX, const std::vector<size_t>& moved, float maxRadius, float x,
                           float radius, size_t first, std::vector<size_t>& out) {
    out.clear();
    // For a radius of 1, a largest radius of 3 and x at 100 this is about 4.041, so the window
    // runs from roughly 95.96 to 104.04.
    double reach = (static_cast<double>(radius) + maxRadius) * 1.01 + 1e-5 * (std::abs(static_cast<double>(x)) + 1);
    auto low = std::lower_bound(byX.begin(), byX.end(), static_cast<double>(x) - reach,
                                [&](size_t k, double v) { return startX[k] < v; });
    for (auto it = low; it != byX.end() && startX[*it] <= static_cast<double>(x) + reach; ++it)
        if (*it >= first && !bodies[*it].moved) out.push_back(*it);
    for (size_t k : moved)
        if (k >= first) out.push_back(k);
    // The sweep yields bodies by x and the moved list by time of moving; sorting by index restores
    // the list order that the caller depends on. No index occurs twice, since a body is either
    // moved or not.
    std::sort(out.begin(), out.end());
}

}  // namespace

// Pushes overlapping ground bodies apart, each touching pair once in list order, with positions as they stand when
// the pair comes up. A sweep over x finds the pairs that can touch; the pairs are handled in the same order as
// testing every pair would handle them, so the sums, and so the crowd, come out the same.
void EnemyView::SeparateActiveBodies() {
    static std::vector<CrowdBody> bodies;  // kept between passes for their storage; placing never enables or disables
    static std::vector<size_t> byX, moved, candidates;
    static std::vector<float> startX;
    bodies.clear();
    for (EnemyView* view : activeBodies)
        if (UnitContact::IsLivingGroundUnit(view))
            bodies.push_back({view, UnitContact::GroundPosition(*view), view->definition->collisionRadius,
                              UnitContact::IsImmovableBoss(view)});
    float maxRadius = 0;
    // A position that is not a number would break the ordering that sorting and searching need. In
    // that case byX stays empty and every body counts as moved, which makes each one a candidate.
    bool finite = true;
    for (const CrowdBody& body : bodies) {
        maxRadius = std::max(maxRadius, body.radius);
        finite = finite && std::isfinite(body.position.x) && std::isfinite(body.position.y) &&
                 std::isfinite(body.radius) && body.radius >= 0;
    }
    byX.clear(), moved.clear(), startX.clear();
    for (size_t k = 0; k < bodies.size(); ++k) startX.push_back(bodies[k].position.x);
    if (finite) {
        for (size_t k = 0; k < bodies.size(); ++k) byX.push_back(k);
        std::stable_sort(byX.begin(), byX.end(), [](size_t l, size_t r) { return startX[l] < startX[r]; });
    } else {
        for (size_t k = 0; k < bodies.size(); ++k) bodies[k].moved = true, moved.push_back(k);  // test every pair
    }
    auto place = [](CrowdBody& body, Vec2 point) {
        if (!body.view->TryPlaceCrowd(point)) return false;
        // Read back because solids may have put the body elsewhere than asked.
        body.position = UnitContact::GroundPosition(*body.view);
        // The index comes from the address within the vector, so bodies must not grow or shrink
        // while pairs are handled.
        if (!body.moved) body.moved = true, moved.push_back(static_cast<size_t>(&body - bodies.data()));
        return true;
    };
    for (size_t i = 0; i < bodies.size(); ++i) {
        CrowdBody& a = bodies[i];
        size_t next = i + 1;
        bool gather = true;
        while (gather && next < bodies.size()) {
            gather = false;  // gathered again only when the body moved, from the pair after the one that moved it
            GatherCrowdCandidates(bodies, byX, startX, moved, maxRadius, a.position.x, a.radius, next, candidates);
            for (size_t j : candidates) {
                // Marks this pair as done. If body 0 has candidates 2, 5 and 7 and is moved by 5,
                // the search starts again from 6 around its new position, and 2 is not tested a
                // second time.
                next = j + 1;
                CrowdBody& b = bodies[j];
                Vec2 offset = a.position - b.position;
                float reach = a.radius + b.radius;
                // Squares avoid a root, and bodies that exactly touch do not count as overlapping.
                if (glm::dot(offset, offset) >= reach * reach) continue;
                auto [na, nb] =
                    UnitContact::SeparatePair(a.position, a.radius, a.immovable, b.position, b.radius, b.immovable);
                // Both shifts are measured before either body is placed, so moving the first does
                // not distort the second.
                Vec2 da = na - a.position, db = nb - b.position;
                bool aMoved = glm::dot(da, da) > 0.0000001f && place(a, na);
                if (glm::dot(db, db) > 0.0000001f) place(b, nb);
                // Only a move of a invalidates the candidates, because they were gathered around
                // its position.
                if (aMoved) {
                    gather = true;
                    break;
                }
            }
        }
    }
}

bool EnemyView::TryPlaceCrowd(Vec2 p) {
    Vec3 current = Object().Position();
    Vec2 delta = p - Flat(current);
    float d2 = glm::dot(delta, delta);
    // Already there counts as success, though nothing moves.
    if (d2 < 0.0000001f) return true;
    if (LavaBlocks({p.x, current.y, p.y})) return false;
    Vec3 v = ApplyWorldSolids({p.x, current.y, p.y});
    if (LavaBlocks(v)) return false;
    Vec2 kept = Flat(v) - Flat(current);
    // Refuses a placement when less than half the wanted distance remains after the solids. With 2
    // wanted and 0.8 left, 0.64 is below 4 * 0.25 = 1, so the body stays where it was.
    if (glm::dot(kept, kept) < d2 * 0.25f) return false;
    Object().SetPosition(v);
    return true;
}

void EnemyView::PushActiveBodiesOutOfDravik() {
    // A copy, so a change to the list while bodies are being pushed cannot break the loop.
    const std::vector<EnemyView*> bodies = activeBodies;
    for (EnemyView* body : bodies)
        if (UnitContact::IsPushableBody(body)) body->ResolveDravikOverlap();
}

void EnemyView::ResolveDravikOverlap() {
    if (!dravikController || !dravikTransform || !definition || definition->isFlying || !definition->bossId.empty())
        return;
    Vec3 position = Object().Position();
    Vec3 r = CollisionShapes::ResolveCircleCircle(position, definition->collisionRadius, dravikTransform->Position(),
                                                  dravikController->Radius(), 2);
    Vec3 delta = r - position;
    if (glm::dot(delta, delta) < 0.0000001f) return;
    // Leaving the vehicle may land the body in a boss that will not give way, so another place on
    // the vehicle's rim is chosen instead.
    if (OverlapsImmovableBoss(Flat(r))) {
        Vec2 rim = NearestRimClearOfBosses(Flat(dravikTransform->Position()), Flat(r));
        r.x = rim.x;
        r.z = rim.y;
    }
    // Mountains and obstacles have the last word, even over the point chosen on the rim.
    Object().SetPosition(ApplyWorldSolids(r));
}

bool EnemyView::OverlapsImmovableBoss(Vec2 p) const {
    for (const EnemyView* other : activeBodies) {
        if (other == this || !UnitContact::IsImmovableBoss(other)) continue;
        Vec2 offset = UnitContact::GroundPosition(*other) - p;
        float reach = definition->collisionRadius + other->definition->collisionRadius;
        if (glm::dot(offset, offset) < reach * reach) return true;
    }
    return false;
}

Vec2 EnemyView::NearestRimClearOfBosses(Vec2 c, Vec2 p) const {
    // At this distance from the vehicle's centre the two rims just touch: radii 2 and 3 give 5.
    float R = definition->collisionRadius + DravikRadius();
    std::optional<Vec2> best;
    float bestDistance = std::numeric_limits<float>::infinity();
    // Tries twelve points 30 degrees apart and keeps the one nearest to p that overlaps no boss.
    for (int i = 0; i < 12; ++i) {
        float angle = 2 * Math::Pi * static_cast<float>(i) / 12;
        Vec2 candidate = c + R * Vec2(std::cos(angle), std::sin(angle));
        if (OverlapsImmovableBoss(candidate)) continue;
        Vec2 offset = candidate - p;
        float distance = glm::dot(offset, offset);
        if (distance < bestDistance) bestDistance = distance, best = candidate;
    }
    // With all twelve points taken by bosses, p is returned unchanged.
    return best.value_or(p);
}
