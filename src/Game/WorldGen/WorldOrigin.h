// The floating origin: game logic keeps logical torus positions, and the scene places objects relative to an
// origin that follows the vehicle, so that scene coordinates stay small.
// Rule: scene positions lie in (-size/2, size/2] around the origin; the origin moves only inside UpdateFocus, and
// everything that is not an anchor moves by the shift that onOriginShifted carries.
#pragma once

#include <functional>
#include <vector>

#include "Engine/Core/Math.h"
#include "Engine/Core/Ref.h"

struct WorldConfig;
class IWorldOrigin;

// An object that lives at a logical position and is re-placed when the origin moves.
class IWorldAnchor {
public:
    virtual ~IWorldAnchor() = default;
    // The logical (x, height, z).
    virtual Vec3 LogicalPosition() const = 0;
    // Moves the object to the origin's scene position of its logical position.
    virtual void ApplyScenePosition(const IWorldOrigin& origin) = 0;
    // Where the object stands in the scene now.
    virtual Vec3 ScenePosition() const = 0;
    // The origin that it was registered with is going away.
    virtual void ForgetOrigin(const IWorldOrigin&) {}
};

// Tracked, so that what follows the shifts can tell when the session that owned the origin has gone.
class IWorldOrigin : public Tracked {
public:
    virtual ~IWorldOrigin() = default;
    virtual Vec3 LogicalToScene(Vec3 logical) const = 0;
    virtual Vec3 SceneToLogical(Vec3 scene) const = 0;
    virtual void RegisterAnchor(IWorldAnchor& anchor) = 0;
    virtual void UnregisterAnchor(IWorldAnchor& anchor) = 0;
    // Subscribes a handler of the shift; returns its id for Unsubscribe.
    virtual int SubscribeOriginShifted(std::function<void(Vec3)> handler) = 0;
    virtual void UnsubscribeOriginShifted(int id) = 0;
};

class WorldOriginService : public IWorldOrigin {
public:
    // Publishes the origin (x, 0, z, 0) to whatever world materials read it.
    using Publish = std::function<void(Vec4)>;

    WorldOriginService(const WorldConfig& config, Vec2 initialLogicalOrigin, Publish publish = {});
    // Tells the anchors still registered, so that none unregisters from a service that is gone.
    ~WorldOriginService() override;
    WorldOriginService(const WorldOriginService&) = delete;
    WorldOriginService& operator=(const WorldOriginService&) = delete;

    Vec3 LogicalToScene(Vec3 logical) const override;
    Vec3 SceneToLogical(Vec3 scene) const override;
    // Appends without a duplicate check and places the anchor at once.
    void RegisterAnchor(IWorldAnchor& anchor) override;
    // Removes the first occurrence.
    void UnregisterAnchor(IWorldAnchor& anchor) override;
    int SubscribeOriginShifted(std::function<void(Vec3)> handler) override;
    void UnsubscribeOriginShifted(int id) override;

    // Moves the origin to the focus once it has drifted beyond the threshold, re-places every anchor and raises
    // the shift.
    void UpdateFocus(IWorldAnchor& focus);

    // Writing it moves nothing and publishes nothing.
    Vec2 originLogicalPosition{0, 0};
    const std::vector<IWorldAnchor*>& Anchors() const { return anchors; }

private:
    float Size() const;

    const WorldConfig& config;
    Publish publish;
    std::vector<IWorldAnchor*> anchors;
    std::vector<std::pair<int, std::function<void(Vec3)>>> handlers;
    int nextHandlerId = 1;
};
