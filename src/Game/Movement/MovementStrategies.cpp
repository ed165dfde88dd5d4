#include "Game/Movement/MovementStrategies.h"

#include <algorithm>
#include <cmath>

#include "Engine/Core/Random.h"
#include "Engine/Scene/SceneObject.h"
#include "Game/Movement/CollisionShapes.h"
#include "Game/Movement/StaticObstacle.h"
#include "Game/Movement/TileCollision.h"
#include "Game/WorldGen/BiomeField.h"
#include "Game/WorldGen/MountainField.h"
#include "Game/WorldGen/WorldCoordUtils.h"
#include "Game/WorldGen/WorldOrigin.h"
#include "GameCore/WorldEntityQuery.h"

namespace {

// The image of a position nearest a reference on the torus: the position moved by whole world sizes, so that it keeps
// its exact coordinates (the reference plus the wrapped offset rounds, and a goal on a cell's border would fall into
// the next cell on some frames and not on others).
Vec2 NearestImage(Vec2 position, Vec2 reference, float size) {
    auto axis = [size](float value, float near) { return value + std::round((near - value) / size) * size; };
    return {axis(position.x, reference.x), axis(position.y, reference.y)};
}

}  // namespace

EnemyPathFollower::EnemyPathFollower(const MountainField* mountainField, const LavaField* lavaField,
                                     const IWorldOrigin* origin, const WorldConfig& config)
    : mountainField(mountainField), lavaField(lavaField), origin(origin), config(config) {
    isBlockedDelegate = [this](int gx, int gz) { return IsBlocked(gx, gz); };
    localWaypoints.reserve(8);
    scratchLogicalWaypoints.reserve(8);
    Reset();
}

void EnemyPathFollower::Reset() {
    localWaypoints.clear();
    currentWaypointIndex = 0;
    repathTimer = Random::Shared().Range(0.0f, repathIntervalMin);  // bodies spawned together re-plan apart
    forceRepath = true;
}

Vec2 EnemyPathFollower::ToLogical(Vec3 scene) const {
    if (!origin) return {scene.x, scene.z};
    Vec3 l = origin->SceneToLogical(scene);
    return {l.x, l.z};
}

Vec3 EnemyPathFollower::WaypointScene(int index, const SceneObject* chunkTransform, float height) const {
    Vec2 w = localWaypoints[index];
    Vec3 local{w.x, height, w.y};
    return chunkTransform ? chunkTransform->TransformPoint(local) : local;
}

Vec3 EnemyPathFollower::Tick(Vec3 current, Vec3 goal, const SceneObject* chunkTransform, Vec2 chunkOrigin,
                             bool avoidLava, float collisionRadius, float deltaTime) {
    avoidLavaCurrent = avoidLava;
    collisionRadiusCurrent = collisionRadius + pathfindingClearanceMargin;
    repathTimer -= deltaTime;
    if (forceRepath || repathTimer <= 0) {
        Replan(current, goal, chunkOrigin);
        repathTimer = Random::Shared().Range(repathIntervalMin, repathIntervalMax);
        forceRepath = false;
    }
    if (localWaypoints.empty()) return goal;

    // Skip the waypoints the body can already see past. A waypoint is taken as its image nearest the body, so that
    // the line never runs the long way round the torus.
    Vec2 c = ToLogical(current);
    float size = WorldSize();
    int count = static_cast<int>(localWaypoints.size());
    while (currentWaypointIndex < count - 1) {
        Vec2 w = WorldCoordUtils::Wrap(chunkOrigin + localWaypoints[currentWaypointIndex + 1], size);
        w = c + WorldCoordUtils::WrapDelta(w, c, size);
        if (!GridLineOfSight::HasClearLine(c, w, pathfindingCellSize, isBlockedDelegate)) break;
        ++currentWaypointIndex;
    }

    Vec3 target = WaypointScene(currentWaypointIndex, chunkTransform, current.y);
    float dx = target.x - current.x, dz = target.z - current.z;
    if (dx * dx + dz * dz > waypointArriveTolerance * waypointArriveTolerance) return target;
    if (currentWaypointIndex < count - 1) return WaypointScene(++currentWaypointIndex, chunkTransform, current.y);
    localWaypoints.clear();
    currentWaypointIndex = 0;
    return goal;
}

void EnemyPathFollower::Replan(Vec3 current, Vec3 goal, Vec2 chunkOrigin) {
    // The goal is planned toward as its image nearest the body: at the world's seam the raw positions lie a whole
    // world apart although the two stand a few metres from each other.
    float size = WorldSize();
    Vec2 from = ToLogical(current);
    Vec2 to = NearestImage(ToLogical(goal), from, size);
    if (GridLineOfSight::HasClearLine(from, to, pathfindingCellSize, isBlockedDelegate)) {
        localWaypoints.clear();
        currentWaypointIndex = 0;
        return;
    }
    int radiusCells = std::clamp(static_cast<int>(std::ceil(glm::length(from - to) * 0.25f)) + detourMarginCells,
                                 minSearchRadiusCells, maxSearchRadiusCells);
    if (!LocalGridPathfinder::TryFindPath(from, to, pathfindingCellSize, radiusCells, isBlockedDelegate,
                                          scratchLogicalWaypoints))
        return;  // the previous path stays
    localWaypoints.clear();
    for (Vec2 p : scratchLogicalWaypoints) localWaypoints.push_back(WorldCoordUtils::WrapDelta(p, chunkOrigin, size));
    currentWaypointIndex = 0;
}

bool EnemyPathFollower::IsBlocked(int gx, int gz) const {
    // Cells of a search near the seam may lie beyond the world; the fields answer for their wrapped twins.
    Vec2 centre = WorldCoordUtils::Wrap(LocalGridPathfinder::CellCenter({gx, gz}, pathfindingCellSize), WorldSize());
    if (mountainField && mountainField->BlocksMovement(centre)) return true;
    if (avoidLavaCurrent && lavaField) {
        auto wrapped = LocalGridPathfinder::ToCell(centre, pathfindingCellSize);
        uint64_t key =
            (static_cast<uint64_t>(static_cast<uint32_t>(wrapped.gx)) << 32) | static_cast<uint32_t>(wrapped.gz);
        if (lavaField->BlocksCell(key, centre)) return true;
    }
    const auto& obstacles = StaticObstacle::All();
    if (obstacles.empty()) return false;
    Vec3 lo{static_cast<float>(gx) * pathfindingCellSize, 0, static_cast<float>(gz) * pathfindingCellSize};
    if (origin) lo = origin->LogicalToScene(lo);
    // The far corner is the near one plus a cell, so that a cell on the scene's wrap line keeps its shape.
    Vec2 min{lo.x, lo.z}, max = min + Vec2{pathfindingCellSize, pathfindingCellSize};
    return std::any_of(obstacles.begin(), obstacles.end(),
                       [&](const StaticObstacle* o) { return o->OverlapsAabb(min, max, collisionRadiusCurrent); });
}

bool EnemyPathFollower::IsPositionBlocked(Vec2 logical, bool avoidLava, float collisionRadius) {
    avoidLavaCurrent = avoidLava;
    collisionRadiusCurrent = collisionRadius + pathfindingClearanceMargin;
    return IsBlocked(static_cast<int>(std::floor(logical.x * 0.25f)), static_cast<int>(std::floor(logical.y * 0.25f)));
}

Vec3 ChunkDravikMovementStrategy::ResolveMove(Vec3 currentScene, Vec3 currentLogical, Vec2 desiredSceneStep,
                                              float collisionRadius) {
    Vec2 p{currentScene.x + desiredSceneStep.x, currentScene.z + desiredSceneStep.y};
    if (chunkStreaming) {
        for (IResourcePoint* point : chunkStreaming->GetAllResourcePointViews()) {
            Vec3 resolved = CollisionShapes::ResolveCircleCircle(Vec3{p.x, currentScene.y, p.y}, collisionRadius,
                                                                 point->Transform().Position(), resourcePointRadius,
                                                                 CollisionShapes::DefaultVerticalTolerance);
            p = {resolved.x, resolved.z};
        }
    }
    for (const StaticObstacle* obstacle : StaticObstacle::All()) p = obstacle->Resolve(p, collisionRadius);
    float size = static_cast<float>(config.WorldSize());
    Vec2 q = WorldCoordUtils::Wrap(
        Vec2{currentLogical.x + (p.x - currentScene.x), currentLogical.z + (p.y - currentScene.z)}, size);
    q = TileCollision::ResolveAgainstMountains(q, collisionRadius, mountainField, 5);
    return {q.x, currentLogical.y, q.y};
}

std::unique_ptr<IEnemyMovementStrategy> EnemyMovementStrategyFactory::Create(EnemyMovementMode mode,
                                                                             const MountainField* mountainField,
                                                                             const LavaField* lavaField,
                                                                             const IWorldOrigin* origin,
                                                                             const WorldConfig& config) {
    if (mode == EnemyMovementMode::StraightLine) return std::make_unique<StraightLineMovementStrategy>();
    return std::make_unique<EnemyPathFollower>(mountainField, lavaField, origin, config);
}

std::unique_ptr<IDravikMovementStrategy> DravikMovementStrategyFactory::Create(DravikMovementMode,
                                                                               const MountainField* mountainField,
                                                                               IWorldEntityQuery* chunkStreaming,
                                                                               const WorldConfig& config) {
    return std::make_unique<ChunkDravikMovementStrategy>(mountainField, chunkStreaming, config);
}
