// How the play session sees the loaded live world: every harvestable resource point of the loaded chunks. The
// live world implements the query; movement, modules and the vehicle read it.
// Rule: the returned list belongs to the implementer, is refilled at most once a frame, and is read during the frame
// only, never kept or changed.
#pragma once

#include <vector>

class SceneObject;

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
};
