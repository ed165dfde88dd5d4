// Where bodies go next. An enemy asks its IEnemyMovementStrategy for the scene point to head for now: the goal
// itself, or the next waypoint of a short path that EnemyPathFollower re-plans a few times a second on a grid of
// 4 m cells. The vehicle asks an IDravikMovementStrategy to resolve one step against resource points, static
// obstacles and mountains. The factories choose from the world configuration's movement modes.
// Rule: the world configuration and fields outlive the strategies. A follower's path is kept relative to the origin of
// the chunk that owns the enemy, so that it survives floating-origin shifts; one strategy object serves one body.
#pragma once

#include <memory>
#include <vector>

#include "Engine/Core/Math.h"
#include "Game/Movement/LocalGridPathfinder.h"
#include "Game/WorldGen/WorldConfig.h"

class SceneObject;
class MountainField;
class LavaField;
class IWorldOrigin;
class IWorldEntityQuery;

class IEnemyMovementStrategy {
public:
    virtual ~IEnemyMovementStrategy() = default;
    // Forgets any path.
    virtual void Reset() = 0;
    // Re-plans on the next Tick.
    virtual void ForceRepathNextTick() = 0;
    // The scene point to head for now. The chunk transform and chunk origin are those of the chunk owning the body.
    virtual Vec3 Tick(Vec3 current, Vec3 goal, const SceneObject* chunkTransform, Vec2 chunkOrigin, bool avoidLava,
                      float collisionRadius, float deltaTime) = 0;
    virtual bool IsPositionBlocked(Vec2 logical, bool avoidLava, float collisionRadius) = 0;
    // Editor drawing of the path; nothing in play.
    virtual void DrawDebug(const SceneObject* chunkTransform) = 0;
};

class IDravikMovementStrategy {
public:
    virtual ~IDravikMovementStrategy() = default;
    // The new logical position after the step, pushed out of everything the vehicle may not enter.
    virtual Vec3 ResolveMove(Vec3 currentScene, Vec3 currentLogical, Vec2 desiredSceneStep, float collisionRadius) = 0;
};

class StraightLineMovementStrategy : public IEnemyMovementStrategy {
public:
    void Reset() override {}
    void ForceRepathNextTick() override {}
    Vec3 Tick(Vec3, Vec3 goal, const SceneObject*, Vec2, bool, float, float) override { return goal; }
    bool IsPositionBlocked(Vec2, bool, float) override { return false; }
    void DrawDebug(const SceneObject*) override {}
};

class EnemyPathFollower : public IEnemyMovementStrategy {
public:
    static constexpr float repathIntervalMin = 0.4f;
    static constexpr float repathIntervalMax = 0.6f;
    static constexpr float waypointArriveTolerance = 0.75f;
    static constexpr float pathfindingCellSize = 4;
    static constexpr float minSearchRadiusMeters = 48;
    static constexpr float detourMarginMeters = 80;
    static constexpr float maxSearchRadiusMeters = 208;
    static constexpr float pathfindingClearanceMargin = 1;
    static constexpr int minSearchRadiusCells = static_cast<int>(minSearchRadiusMeters / pathfindingCellSize);
    static constexpr int detourMarginCells = static_cast<int>(detourMarginMeters / pathfindingCellSize);
    static constexpr int maxSearchRadiusCells = static_cast<int>(maxSearchRadiusMeters / pathfindingCellSize);

    // Any field may be absent; what it would block then counts as free.
    EnemyPathFollower(const MountainField* mountainField, const LavaField* lavaField, const IWorldOrigin* origin,
                      const WorldConfig& config);

    void Reset() override;
    void ForceRepathNextTick() override { forceRepath = true; }
    Vec3 Tick(Vec3 current, Vec3 goal, const SceneObject* chunkTransform, Vec2 chunkOrigin, bool avoidLava,
              float collisionRadius, float deltaTime) override;
    bool IsPositionBlocked(Vec2 logical, bool avoidLava, float collisionRadius) override;
    void DrawDebug(const SceneObject*) override {}

    // The remaining path, relative to the owning chunk's origin.

private:
    // The tests' view of a path follower: the waypoints left, in its chunk's space.
    friend struct EnemyPathFollowerProbe;

    bool IsBlocked(int gx, int gz) const;
    void Replan(Vec3 current, Vec3 goal, Vec2 chunkOrigin);
    Vec2 ToLogical(Vec3 scene) const;
    Vec3 WaypointScene(int index, const SceneObject* chunkTransform, float height) const;
    float WorldSize() const { return static_cast<float>(config.WorldSize()); }

    const MountainField* mountainField;
    const LavaField* lavaField;
    const IWorldOrigin* origin;
    const WorldConfig& config;
    CellTest isBlockedDelegate;
    bool avoidLavaCurrent = false;
    float collisionRadiusCurrent = 1;
    std::vector<Vec2> localWaypoints;
    std::vector<Vec2> scratchLogicalWaypoints;
    int currentWaypointIndex = 0;
    float repathTimer = 0;
    bool forceRepath = true;
};

class ChunkDravikMovementStrategy : public IDravikMovementStrategy {
public:
    static constexpr float resourcePointRadius = 1.8f;

    ChunkDravikMovementStrategy(const MountainField* mountainField, IWorldEntityQuery* chunkStreaming,
                                const WorldConfig& config)
        : mountainField(mountainField), chunkStreaming(chunkStreaming), config(config) {}

    Vec3 ResolveMove(Vec3 currentScene, Vec3 currentLogical, Vec2 desiredSceneStep, float collisionRadius) override;

private:
    const MountainField* mountainField;
    IWorldEntityQuery* chunkStreaming;
    const WorldConfig& config;
};

namespace EnemyMovementStrategyFactory {
std::unique_ptr<IEnemyMovementStrategy> Create(EnemyMovementMode mode, const MountainField* mountainField,
                                               const LavaField* lavaField, const IWorldOrigin* origin,
                                               const WorldConfig& config);
}

namespace DravikMovementStrategyFactory {
std::unique_ptr<IDravikMovementStrategy> Create(DravikMovementMode mode, const MountainField* mountainField,
                                                IWorldEntityQuery* chunkStreaming, const WorldConfig& config);
}
