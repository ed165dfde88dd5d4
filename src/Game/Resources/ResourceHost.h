// What a resource point and a loose piece need of the chunk that owns them: the object they sit under (also the frame
// of a point's progress bar and sparks), the vehicle the sparks turn to, the world tier their sizes resolve with, the
// saved harvest progress, and the hand-back of finished points and pieces.
// Rule: the host returns points and pieces to the views pool; a point or piece never releases itself.
#pragma once

#include <vector>

class SceneObject;
class ResourcePointView;
class LooseResourceView;

class IResourceHost {
public:
    virtual ~IResourceHost() = default;
    // The object points and pieces are placed under, in its local frame.
    virtual SceneObject& HostTransform() const = 0;
    // The vehicle's object, or null; a point's sparks face it.
    virtual SceneObject* HeroTransform() const = 0;
    virtual int WorldTier() const = 0;
    // Adds work to the point's saved progress and gives the new value in [0, 1].
    virtual float AddProgress(int resourceId, float delta) = 0;
    // Completes the point: records it, drops its pieces and returns it to the pool.
    virtual void CompleteHarvest(ResourcePointView& point) = 0;
    // The same, giving the dropped pieces; a host that does not tell them gives none.
    virtual std::vector<LooseResourceView*> CompleteHarvestPoint(ResourcePointView& point) {
        CompleteHarvest(point);
        return {};
    }
    // The piece has reached the vehicle: returns it to the pool.
    virtual void CollectLooseResource(LooseResourceView& piece) = 0;
};
