// How the play session sees the loaded live world: every harvestable resource point, the active enemies and the
// wall-passage obstacles of the loaded chunks. The live world implements the query; movement, modules and the
// vehicle read it.
// Rule: the returned lists belong to the implementer, are refilled at most once a frame, and are read during the
// frame only, never kept or changed.
#pragma once

#include <vector>

class SceneObject;
class IEnemy;
class WallPassageObstacleView;

// A harvestable point of the live world.
class IResourcePoint {
public:
    virtual ~IResourcePoint() = default;
    // The point's object; its position is the point's scene position.
    virtual SceneObject& Transform() const = 0;
};

class IWorldEntityQuery {
public:
    virtual ~IWorldEntityQuery() = default;
    virtual const std::vector<IResourcePoint*>& GetAllResourcePointViews() = 0;
    // The enemies of the loaded chunks, also those at peace with the player.
    virtual const std::vector<IEnemy*>& GetActiveEnemies() = 0;
    virtual const std::vector<WallPassageObstacleView*>& GetAllWallPassageViews() = 0;
};
