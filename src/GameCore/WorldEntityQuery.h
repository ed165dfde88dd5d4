// How the play session sees the loaded live world: every harvestable resource point, the loose resource pieces,
// the active enemies and the wall-passage obstacles of the loaded chunks. The live world implements the query;
// movement, modules, the pickup collector and the vehicle read it.
// Rule: the returned lists belong to the implementer, are refilled at most once a frame, and are read during the
// frame only, never kept or changed.
#pragma once

#include <vector>

#include "GameCore/ResourceCatalog.h"

class SceneObject;
class IEnemy;
class LooseResourceView;
class WallPassageObstacleView;

// A harvestable point of the live world, as the harvesting modules and the alien ship work on it.
class IResourcePoint {
public:
    virtual ~IResourcePoint() = default;
    // The point's object; its position is the point's scene position.
    virtual SceneObject& Transform() const = 0;
    virtual GameResourceType ResourceType() const = 0;
    virtual ResourceSize Size() const = 0;
    // The harvest radius around the point.
    virtual float Radius() const = 0;
    // One more worker on the point; the first one highlights it.
    virtual void BeginHarvesting() = 0;
    // One fewer worker; nothing when none works on it.
    virtual void EndHarvesting() = 0;
    // Shows the progress in [0, 1].
    virtual void SetProgress(float progress01) = 0;
    // Adds to the saved progress and gives the new value in [0, 1].
    virtual float AddProgress(float delta) = 0;
    // Completes the point: it drops its pieces and leaves the world.
    virtual void CompleteHarvest() = 0;
};

class IWorldEntityQuery {
public:
    virtual ~IWorldEntityQuery() = default;
    virtual const std::vector<IResourcePoint*>& GetAllResourcePointViews() = 0;
    // The pieces lying, dropping or flying to the vehicle.
    virtual const std::vector<LooseResourceView*>& GetAllLooseResourceViews() = 0;
    // The enemies of the loaded chunks, also those at peace with the player.
    virtual const std::vector<IEnemy*>& GetActiveEnemies() = 0;
    virtual const std::vector<WallPassageObstacleView*>& GetAllWallPassageViews() = 0;
};
