// A subscription to the floating origin's shifts for objects that keep scene positions of their own (projectiles,
// drones, beams, effects). It ends with its owner, and never calls into an origin that is already gone, because a
// projectile in flight may outlive the session that owns the origin.
// Rule: subscribe again to replace the handler; the handler runs only while the subscription lives.
#pragma once

#include <functional>

#include "Engine/Core/Math.h"
#include "Engine/Core/Ref.h"

class IWorldOrigin;

class OriginShiftSubscription {
public:
    OriginShiftSubscription() = default;
    ~OriginShiftSubscription() { Reset(); }
    OriginShiftSubscription(const OriginShiftSubscription&) = delete;
    OriginShiftSubscription& operator=(const OriginShiftSubscription&) = delete;

    // Ends any earlier subscription and follows this origin's shifts; nothing for a null origin.
    void Subscribe(IWorldOrigin* origin, std::function<void(Vec3 delta)> handler);
    void Reset();
    // The origin followed, or null once it is gone or was never given.
    IWorldOrigin* Origin() const;

private:
    IWorldOrigin* origin = nullptr;
    int id = 0;
    bool tracked = false;
    TrackId alive;
};
