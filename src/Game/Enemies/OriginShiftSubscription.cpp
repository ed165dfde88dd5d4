/*
 * Holds one origin subscription at a time; unsubscribing goes through Origin(), which yields null
 * once a tracked origin has died.
 */
#include "Game/Enemies/OriginShiftSubscription.h"

#include "Game/WorldGen/WorldOrigin.h"

void OriginShiftSubscription::Subscribe(IWorldOrigin* value, std::function<void(Vec3)> handler) {
    Reset();
    if (!value) return;
    origin = value;
    auto* tracker = dynamic_cast<Tracked*>(value);
    tracked = tracker != nullptr;
    alive = tracker ? tracker->Id() : TrackId{};
    id = origin->SubscribeOriginShifted(std::move(handler));
}

IWorldOrigin* OriginShiftSubscription::Origin() const {
    // An origin that is not Tracked counts as alive until Reset.
    return origin && (!tracked || alive.Alive()) ? origin : nullptr;
}

void OriginShiftSubscription::Reset() {
    if (IWorldOrigin* live = Origin(); live && id) live->UnsubscribeOriginShifted(id);
    origin = nullptr;
    id = 0;
    tracked = false;
}
