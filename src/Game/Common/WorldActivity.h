// Whether a place lies too far from the vehicle for its object to bother working this frame. Far-away buildings
// skip their per-frame work; everything counts as far while there is no vehicle.
// Rule: the vehicle (the component with its body, IVehicleBody) is found in the scene on first use and again once the
// found one is gone; Reset forgets it when a new session starts.
#pragma once

#include <functional>

#include "Engine/Core/Math.h"

namespace WorldActivity {

inline constexpr float SuspendDistance = 100;

// True without a vehicle, else whether the position lies more than SuspendDistance from the vehicle's scene position.
bool IsDistant(Vec3 scenePosition);
// Forgets the found vehicle controller and any query set below.
void Reset();
// Answers IsDistant with this instead of the vehicle rule (tests and tools); an empty one restores the rule.
void SetDistanceQuery(std::function<bool(Vec3 scenePosition)> query);

}  // namespace WorldActivity
