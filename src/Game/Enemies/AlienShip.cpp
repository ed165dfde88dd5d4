/*
 * Keeps one roaming alien ship near the vehicle and plays a separate departure flight. The
 * director spawns the ship through the chunk under the vehicle, passes its ownership on as the
 * vehicle changes chunk, and waits before replacing one that died. The ship's behaviour switches
 * between Roam, which seeks and approaches a target, and Harvest, which works the target and waits
 * for the dropped pieces, while Tick pulls those pieces in under either state. Ships, targets and
 * pieces are pooled views, so a reference is kept together with a life number, or a host and id,
 * and checked against them before use.
 */
#include "Game/Enemies/AlienShip.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Engine/Assets/Template.h"
#include "Engine/Core/Random.h"
#include "Engine/Render/SceneRendering.h"
#include "Engine/Scene/SceneObject.h"
#include "Engine/Scene/Time.h"
#include "Game/Common/EnemyRegistry.h"
#include "Game/Common/PooledParticleEffect.h"
#include "Game/Enemies/EnemyHost.h"
#include "Game/Progression/GameBalanceConfig.h"
#include "Game/Progression/ProgressionServices.h"
#include "Game/Resources/LooseResourceView.h"
#include "Game/Resources/ResourceHost.h"
#include "Game/Resources/ResourcePointView.h"
#include "Game/WorldGen/FixedWorldLayout.h"
#include "Game/WorldGen/WorldConfig.h"
#include "Game/WorldGen/WorldCoordUtils.h"
#include "Game/WorldGen/WorldOrigin.h"
#include "GameCore/ResourceCatalog.h"
#include "Vantle/Engine/IAssetProvider.h"
#include "Vantle/Engine/ViewsPool.h"

REGISTER_COMPONENT(AlienShipDirector);
REGISTER_COMPONENT(AlienShipBehavior);

namespace {

// Drops the height; the y of the result holds the scene's z.
Vec2 Flat(Vec3 v) { return {v.x, v.z}; }

// Whether a piece in flight was let go by its unloading chunk to finish the flight on its own.
bool LetGoByItsChunk(const LooseResourceView& piece) {
    return !piece.host && piece.isBeingCollected && !piece.Object().Parent();
}

// Whether a pooled view still lives the life it had when it was taken as a target.
bool InSameLife(const Ref<EnemyView>& enemy, int life) {
    // The reference alone is not enough, since a pooled view outlives its enemy: a ship remembered
    // with life 3 no longer matches once the view reports life 4.
    return enemy && enemy->Object().ActiveInHierarchy() && enemy->Life() == life;
}

}  // namespace

// --- Director ---

void AlienShipDirector::Init(const EnemyDefinition* shipDefinition, IWorldEntityQuery* entityQuery, ChunkLookup lookup,
                             SceneObject* vehicle, IWorldOrigin* worldOrigin, const WorldConfig* worldConfig,
                             const GameBalanceConfig* balance, WorldProgressionService* progression, IViewsPool* pool) {
    alienShipDefinition = shipDefinition;
    chunkStreaming = entityQuery;
    loadedChunk = std::move(lookup);
    dravikTransform = vehicle;
    origin = worldOrigin;
    config = worldConfig;
    balanceConfig = balance;
    worldProgression = progression;
    viewsPool = pool;
    // Zero makes the first frame with everything in place try to spawn at once. OnFrame waits for
    // the definition, query, lookup, vehicle, origin and config; balance and progression may stay
    // null and only affect the level.
    respawnTimer = 0;
}

void AlienShipDirector::SetHuntGolemsMode(bool enabled) {
    if (enabled == huntGolemsMode) return;
    // Remembered even with no ship about, because TrySpawn hands the mode to the next one.
    huntGolemsMode = enabled;
    if (EnemyView* current = Ship())
        if (auto* behavior = current->Object().GetComponent<AlienShipBehavior>()) behavior->SetHuntGolemsMode(enabled);
}

EnemyView* AlienShipDirector::Ship() const { return InSameLife(ship, shipLife) ? ship.Get() : nullptr; }

ChunkCoord AlienShipDirector::DravikChunk() const {
    Vec3 logical = origin->SceneToLogical(dravikTransform->Position());
    int size = config->chunkSize;
    // Floor comes before the cast, which would round toward zero: with chunks of 100, x = -5
    // belongs to chunk -1 before wrapping, not to chunk 0.
    return {WorldCoordUtils::Wrap(static_cast<int>(std::floor(logical.x / static_cast<float>(size))),
                                  config->worldSizeInChunks),
            WorldCoordUtils::Wrap(static_cast<int>(std::floor(logical.z / static_cast<float>(size))),
                                  config->worldSizeInChunks)};
}

void AlienShipDirector::OnFrame() {
    if (!alienShipDefinition || !chunkStreaming || !loadedChunk || !dravikTransform || !origin || !config) return;
    // A ship given back to its pool without dying (its chunk unloaded under a far respawn) counts as none.
    if (ship && !Ship()) ForgetShip();
    if (ship) {
        KeepOwnership();
        return;
    }
    // Runs only while there is no ship. A failed spawn leaves the timer at or below zero, so the
    // attempt repeats each frame; a ship lost without dying does not restart the wait either.
    respawnTimer -= Time::Delta();
    if (respawnTimer <= 0) TrySpawn();
}

void AlienShipDirector::TrySpawn() {
    // The host is the chunk under the vehicle, although the ship appears 425 to 500 units away, so
    // the local position usually lies well outside that chunk.
    ChunkCoord coord = DravikChunk();
    IEnemyHost* chunk = loadedChunk(coord);
    if (!chunk) return;
    int level = 1;
    if (balanceConfig)
        level =
            std::clamp(balanceConfig->GetEnemyLevelFloor(worldProgression ? worldProgression->WorldTier() : 1), 1, 10);
    Vec3 position = AlienShipBehavior::PickSpawnPosition(dravikTransform->Position());
    // A fixed layout sets the level by the place of the spawn and overrides the one from the world
    // tier. The lookup needs logical coordinates, as scene ones move with the origin.
    if (config->fixedLayout) {
        Vec3 logical = origin->SceneToLogical(position);
        level = config->fixedLayout->AmbientLevelAt(Flat(logical));
    }
    Vec3 local = chunk->HostTransform().InverseTransformPoint(position);
    local.y = 0;
    EnemyView* body = chunk->SpawnRoamer(alienShipDefinition, local, level);
    if (!body) return;
    ship = body;
    shipLife = body->Life();
    shipChunkCoord = coord;
    if (auto* behavior = body->Object().GetComponent<AlienShipBehavior>()) {
        behavior->Configure(chunkStreaming, viewsPool);
        behavior->SetHuntGolemsMode(huntGolemsMode);
    }
    body->Died.Subscribe(this, &AlienShipDirector::OnShipDied);
}

// Ownership follows the vehicle's chunk, not the ship's own position. If the new chunk is not
// loaded, the old coordinate stays and the handover is tried again next frame. The old host
// releases the ship before the new one adopts it, so two hosts never hold it at once; an old host
// already unloaded is skipped.
void AlienShipDirector::KeepOwnership() {
    ChunkCoord coord = DravikChunk();
    if (shipChunkCoord && coord == *shipChunkCoord) return;
    IEnemyHost* next = loadedChunk(coord);
    if (!next) return;
    if (shipChunkCoord)
        if (IEnemyHost* previous = loadedChunk(*shipChunkCoord)) previous->ReleaseRoamingEnemyOwnership(*ship);
    next->AdoptRoamingEnemy(*ship);
    shipChunkCoord = coord;
}

void AlienShipDirector::OnShipDied(EnemyView*) {
    ForgetShip();
    // Set after a death only, which is what separates a killed ship from one that merely went back
    // to its pool.
    respawnTimer = respawnSeconds;
}

void AlienShipDirector::ForgetShip() {
    // The body is reused, so a subscription left on it would report the death of a later life as
    // this ship's.
    if (ship) ship->Died.Unsubscribe(this, &AlienShipDirector::OnShipDied);
    ship = nullptr;
    shipLife = 0;
    shipChunkCoord.reset();
}

// --- Ship behaviour ---

Vec3 AlienShipBehavior::PickSpawnPosition(Vec3 dravik) {
    // A ring around the vehicle: with the vehicle at x = 100, radius 450 and angle 0 give x = 550
    // and an unchanged z.
    float radius = Random::Shared().Range(425.0f, 500.0f);
    float angle = Random::Shared().Range(0.0f, 2 * Math::Pi);
    return {dravik.x + std::cos(angle) * radius, groundHeight, dravik.z + std::sin(angle) * radius};
}

void AlienShipBehavior::Init(EnemyView& owner) { view = &owner; }

void AlienShipBehavior::Configure(IWorldEntityQuery* streaming, IViewsPool* pool) {
    chunkStreaming = streaming;
    viewsPool = pool;
    state = ShipState::Roam;
    PickRoamDestination(false);
}

ResourcePointView* AlienShipBehavior::TargetPoint() const {
    // A point given back to its pool, or taken again by another spot, is no longer this target.
    if (!targetPoint || !targetPoint->Object().ActiveInHierarchy() || targetPoint->host != targetPointHost ||
        targetPoint->resourceId != targetPointId)
        return nullptr;
    return targetPoint.Get();
}

EnemyView* AlienShipBehavior::TargetEnemy() const {
    return InSameLife(targetEnemy, targetEnemyLife) ? targetEnemy.Get() : nullptr;
}

void AlienShipBehavior::SetTargetPoint(ResourcePointView* point) {
    // The host and id are stored with the reference because TargetPoint compares all three; null
    // clears them together.
    targetPoint = point;
    targetPointHost = point ? point->host : nullptr;
    targetPointId = point ? point->resourceId : 0;
}

void AlienShipBehavior::SetTargetEnemy(EnemyView* enemy) {
    targetEnemy = enemy;
    targetEnemyLife = enemy ? enemy->Life() : 0;
}

Vec3 AlienShipBehavior::Anchor() const {
    // Roaming and target ranges are measured from the vehicle, so the ship stays around it.
    // Without a vehicle the ship's own position serves.
    SceneObject* vehicle = view ? view->HeroTransform() : nullptr;
    return vehicle ? vehicle->Position() : Object().Position();
}

void AlienShipBehavior::PickRoamDestination(bool preferFar) {
    SetTargetPoint(nullptr);
    // A full interval passes before the next target search, so the ship first flies some way
    // toward its new destination.
    retargetTimer = retargetCheckInterval;
    float distance = Random::Shared().Range(preferFar ? 300.0f : minRange, maxRange);
    float angle = Random::Shared().Range(0.0f, 2 * Math::Pi);
    Vec3 anchor = Anchor();
    roamDestination = {anchor.x + std::cos(angle) * distance, groundHeight, anchor.z + std::sin(angle) * distance};
}

void AlienShipBehavior::Tick(float dt) {
    if (!chunkStreaming || !view) return;
    // Drop the targets that went back to their pools since the last frame.
    if (targetPoint && !TargetPoint()) SetTargetPoint(nullptr);
    // Past this point HarvestStep can branch on the bare references, as a stale one has been
    // cleared.
    if (targetEnemy && !TargetEnemy()) SetTargetEnemy(nullptr);
    // Runs in both states, so a ship driven off by damage still pulls in its pieces, and before
    // the state step, so HarvestStep sees the list without this frame's arrivals.
    CollectDrops(dt);
    if (state == ShipState::Harvest)
        HarvestStep(dt);
    else
        RoamStep(dt);
}

// Reports arrival only when the ship is already within the threshold as the call begins; the step
// that closes the gap still returns false. The step is capped at the remaining distance to prevent
// overshooting: speed 30 over 0.1 s allows 3, but with 2 left it moves 2.
bool AlienShipBehavior::MoveToward(Vec3 target, float dt) {
    Vec3 position = Object().Position();
    Vec2 offset = Flat(target) - Flat(position);
    float d = glm::length(offset);
    if (d <= arriveThreshold) return true;
    float step = std::min(view->definition->moveSpeed * dt, d);
    Vec2 next = Flat(position) + offset / d * step;
    Object().SetPosition({next.x, groundHeight, next.y});
    return false;
}

void AlienShipBehavior::RoamStep(float dt) {
    // The timer counts only while there is no target, so a search through the loaded views happens
    // at most once per interval.
    if (!TargetPoint() && !TargetEnemy()) {
        retargetTimer -= dt;
        if (retargetTimer <= 0) {
            retargetTimer = retargetCheckInterval;
            if (huntGolemsMode)
                SetTargetEnemy(FindGolemTarget());
            else
                SetTargetPoint(FindCrystalTarget());
        }
    }
    // The target's position is read anew each frame, so a walking enemy is followed. On arrival
    // the ship is set exactly above it, and the harvest steps do not move it again.
    if (EnemyView* enemy = TargetEnemy()) {
        if (!MoveToward(enemy->Object().Position(), dt)) return;
        Vec3 at = enemy->Object().Position();
        Object().SetPosition({at.x, groundHeight, at.z});
        state = ShipState::Harvest;
    } else if (ResourcePointView* point = TargetPoint()) {
        if (!MoveToward(point->Object().Position(), dt)) return;
        Vec3 at = point->Object().Position();
        Object().SetPosition({at.x, groundHeight, at.z});
        state = ShipState::Harvest;
        // Closed by EndHarvesting, either when the point completes or in StopHarvesting.
        point->BeginHarvesting();
    } else {
        // Reaching the destination without a target just picks another; the return keeps the beam
        // from starting.
        if (MoveToward(roamDestination, dt)) PickRoamDestination(false);
        return;
    }
    StartBeam();
}

// Goes through stages over several frames: attack an enemy, or fill a point, then stay in Harvest
// with no target until the dropped pieces are gone.
void AlienShipBehavior::HarvestStep(float dt) {
    if (targetEnemy) {
        AttackStep(dt);
        return;
    }
    if (targetPoint) {
        if (ResourcePointView* point = TargetPoint()) {
            // Power over health gives the rate: with power 10 and health 50, a step of 0.5 s hands
            // over 0.1.
            float progress = point->AddProgress(view->definition->roamerHarvestPower * dt / crystalHealth);
            point->SetProgress(progress);
            if (progress < 1) return;
            point->EndHarvesting();
            // Cleared before the host completes the point, so a StopHarvesting set off by that
            // cannot end it a second time.
            SetTargetPoint(nullptr);
            // Each piece is stored with its present host; CollectDrops later takes a changed host
            // as a sign that the piece is no longer this ship's.
            if (point->host)
                for (LooseResourceView* piece : point->host->CompleteHarvestPoint(*point))
                    myDrops.push_back({piece, piece->host});
        } else {
            SetTargetPoint(nullptr);
        }
        StopBeam();
        return;
    }
    // A target given back to its pool was dropped before this step: its beam goes with it.
    StopBeam();
    // The list empties as pieces arrive, vanish or are taken by others, so a lost piece does not
    // hold the ship here.
    if (myDrops.empty()) {
        state = ShipState::Roam;
        PickRoamDestination(false);
    }
}

void AlienShipBehavior::AttackStep(float dt) {
    EnemyView* enemy = TargetEnemy();
    if (enemy && !enemy->IsDead()) {
        // Death is checked again after the hit, so a killing blow cleans up in the same frame.
        // Unlike a finished point, a kill adds nothing to the drops, and the ship roams on at
        // once.
        enemy->TakeDamage(view->definition->roamerHarvestPower * dt);
        if (!enemy->IsDead()) return;
    }
    SetTargetEnemy(nullptr);
    StopBeam();
    state = ShipState::Roam;
    PickRoamDestination(false);
}

void AlienShipBehavior::CollectDrops(float dt) {
    // Walks backwards so that erasing an entry does not shift those still to be visited.
    for (size_t i = myDrops.size(); i-- > 0;) {
        Drop& drop = myDrops[i];
        LooseResourceView* piece = drop.piece.Get();
        if (!piece || !piece->Object().ActiveInHierarchy()) {
            myDrops.erase(myDrops.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        // A piece in flight whose chunk unloaded was let go to finish its flight on its own: the ship pulls it in
        // and gives it back to its pool itself.
        if (drop.flying && LetGoByItsChunk(*piece)) drop.host = nullptr;
        // A piece picked up by someone else went back to its pool, and may lie elsewhere in another life.
        if (piece->host != drop.host) {
            myDrops.erase(myDrops.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        // Not ready to be picked up yet; it stays listed and is tried again next frame.
        if (!piece->isCollectible) continue;
        // The vehicle got there first: the piece is its own now.
        if (piece->isBeingCollected && !drop.flying) {
            myDrops.erase(myDrops.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        // The flag marks a pull begun by this ship, which tells it from one the vehicle began on
        // the same piece.
        if (!drop.flying) {
            piece->StartCollect();
            drop.flying = true;
        }
        if (!piece->TickCollect(Object().Position(), dt)) continue;
        // Copied out first, because drop refers into the vector and is invalid after the erase.
        IResourceHost* host = drop.host;
        myDrops.erase(myDrops.begin() + static_cast<std::ptrdiff_t>(i));
        ReturnPiece(*piece, host);
    }
}

void AlienShipBehavior::OnDamaged() {
    // Must come before PickRoamDestination, which clears the target point and would leave it
    // without its EndHarvesting. The drops stay listed and keep flying in.
    StopHarvesting();
    PickRoamDestination(true);
    state = ShipState::Roam;
}

void AlienShipBehavior::StopHarvesting() {
    if (ResourcePointView* point = TargetPoint()) point->EndHarvesting();
    SetTargetPoint(nullptr);
    SetTargetEnemy(nullptr);
    StopBeam();
}

void AlienShipBehavior::OnDisable() {
    StopHarvesting();
    // Pieces in flight to the ship would hang in the air for good, out of everyone's reach.
    // One whose chunk is gone has no ground to fall back to and goes back to its pool.
    for (Drop& drop : myDrops) {
        LooseResourceView* piece = drop.piece.Get();
        // Pieces not yet in flight still lie on the ground and are left there.
        if (!piece || !drop.flying || !piece->Object().ActiveInHierarchy()) continue;
        if (drop.host && piece->host == drop.host)
            piece->DropBack();
        else if (LetGoByItsChunk(*piece))
            ReturnPiece(*piece, nullptr);
    }
    myDrops.clear();
}

void AlienShipBehavior::ReturnPiece(LooseResourceView& piece, IResourceHost* host) {
    // A piece with a host is handed to it as collected. One let go by its chunk has none and goes
    // straight to its pool, or is destroyed if it has no pool.
    if (host)
        host->CollectLooseResource(piece);
    else if (piece.viewsPool)
        piece.viewsPool->Release(piece.TemplateId(), &piece.Object());
    else
        SceneObject::Destroy(&piece.Object());
}

// The beam is a pooled effect: its particles follow origin shifts, and a stopped beam fades out by itself. A ship
// without its beam still harvests.
void AlienShipBehavior::StartBeam() {
    if (beamFx) return;
    beamFx = PooledParticleEffect::AttachAndPlay(viewsPool, HarvestFx, &Object(), {0, harvestFxLocalHeight, 0});
}

void AlienShipBehavior::StopBeam() {
    PooledParticleEffect* fx = beamFx.Get();
    // Cleared before the release, so the ship holds no effect that is already on its way back; a
    // second call does nothing.
    beamFx = nullptr;
    if (fx) fx->StopEmittingAndRelease();
}

ResourcePointView* AlienShipBehavior::FindCrystalTarget() const {
    // Picks the crystal nearest to the vehicle, not to the ship, within the minimum and maximum
    // range; null when there is none.
    Vec3 anchor = Anchor();
    ResourcePointView* best = nullptr;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (IResourcePoint* candidate : chunkStreaming->GetAllResourcePointViews()) {
        auto* point = dynamic_cast<ResourcePointView*>(candidate);
        if (!point || !ResourceCatalog::IsCrystalFamily(point->ResourceType())) continue;
        float distance = glm::length(point->Object().Position() - anchor);
        if (distance < minRange || distance > maxRange) continue;
        if (distance < bestDistance) bestDistance = distance, best = point;
    }
    return best;
}

EnemyView* AlienShipBehavior::FindGolemTarget() const {
    Vec3 anchor = Anchor();
    EnemyView* best = nullptr;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (IEnemy* candidate : chunkStreaming->GetActiveEnemies()) {
        auto* enemy = dynamic_cast<EnemyView*>(candidate);
        // The ship is itself among the active enemies and must not choose itself. The definition
        // is checked here because the next line reads it.
        if (!enemy || enemy == view.Get() || enemy->IsDead() || !enemy->definition) continue;
        if (EnemyFamilyId::Resolve(enemy->definition->enemyId, enemy->prefabId) != EnemyFamilyId::Golem) continue;
        float distance = glm::length(enemy->Object().Position() - anchor);
        if (distance < minRange || distance > maxRange) continue;
        if (distance < bestDistance) bestDistance = distance, best = enemy;
    }
    return best;
}

// --- Departure ---

SceneObject* AlienShipDepartureFx::PlayAt(IAssetProvider* assetProvider, Vec3 position, SceneObject* parent) {
    // Makes a ship for show only, from the same template; null when the template or its instance
    // cannot be had.
    if (!assetProvider) return nullptr;
    std::shared_ptr<const Template> shipTemplate = AssetProviderExtensions::GetTemplate(assetProvider, ShipTemplate);
    if (!shipTemplate) return nullptr;
    SceneObject* instance = shipTemplate->Instantiate(parent);
    if (!instance) return nullptr;
    instance->SetName("AlienShipDeparture");
    // The behaviour and the enemy body are switched off before being destroyed, so the copy
    // neither hunts nor counts as an enemy.
    for (AlienShipBehavior* behavior : instance->GetComponentsInChildren<AlienShipBehavior>(true)) {
        behavior->SetEnabled(false);
        SceneObject::Destroy(behavior);
    }
    for (EnemyView* body : instance->GetComponentsInChildren<EnemyView>(true)) {
        body->SetEnabled(false);
        SceneObject::Destroy(body);
    }
    instance->SetPosition(position);
    // Draws points in a square and keeps those inside the unit circle, which makes all directions
    // equally likely: (0.9, 0.9) is rejected, (0.3, 0.4) has length 0.5 and gives (0.6, 0.8). The
    // lower bound avoids dividing by almost zero; after 16 misses the ship leaves along +x.
    Vec2 direction{1, 0};
    for (int attempt = 0; attempt < 16; ++attempt) {
        Vec2 p{Random::Shared().Range(-1.0f, 1.0f), Random::Shared().Range(-1.0f, 1.0f)};
        float length = glm::length(p);
        if (length > 0.0001f && length <= 1) {
            direction = p / length;
            break;
        }
    }
    auto& fx = instance->AddComponent<AlienShipDepartureFx>();
    fx.start = position;
    fx.end = position + Vec3(direction.x * flightDistance, riseHeight, direction.y * flightDistance);
    return instance;
}

void AlienShipDepartureFx::FollowOrigin(IWorldOrigin* worldOrigin) {
    // Drops any earlier subscription, so calling again does not apply a shift twice; null simply
    // stops following.
    shiftSubscription.Reset();
    origin = worldOrigin;
    if (!origin) return;
    Ref<Component> self = this;
    shiftSubscription.Subscribe(origin, [this, self](Vec3 delta) {
        if (!self) return;
        // Both ends move by the same shift, so the path keeps its shape and the next frame places
        // the ship correctly.
        start += delta;
        end += delta;
    });
}

// The callback captures this object, so the subscription must not outlive it.
AlienShipDepartureFx::~AlienShipDepartureFx() { shiftSubscription.Reset(); }

void AlienShipDepartureFx::OnFrame() {
    elapsed += Time::Delta();
    float t = std::clamp(elapsed / durationSeconds, 0.0f, 1.0f);
    float lift = std::min(t / liftShare, 1.0f);
    // Smoothstep, for a gentle start and end of the climb: 0.25 becomes about 0.16, and 0.5 stays
    // 0.5.
    lift = lift * lift * (3 - 2 * lift);
    // Zero until the leave share of the time has passed, then cubed for a slow start: halfway
    // through the rest it is 0.125. Height follows the lift and the horizontal axes follow this,
    // so climbing and flying off are timed separately.
    float away = std::max(t - leaveShare, 0.0f) / (1 - leaveShare);
    away = away * away * away;
    Vec3 delta = end - start;
    Object().SetPosition(start + Vec3(delta.x * away, delta.y * lift, delta.z * away));
    if (t >= 1) SceneObject::Destroy(&Object());
}
