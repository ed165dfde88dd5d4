// Whether a place lies too far from the vehicle for its object to bother working this frame. Far-away buildings
// skip their per-frame work; everything counts as far while there is no vehicle.
// Rule: the vehicle (the component with its body, IVehicleBody) is found in the scene on first use and again once the
// found one is gone, so a new session's vehicle is found afresh.
#pragma once

#include "Engine/Core/Math.h"

namespace WorldActivity {

inline constexpr float SuspendDistance = 100;

// True without a vehicle, else whether the position lies more than SuspendDistance from the vehicle's scene position.
bool IsDistant(Vec3 scenePosition);
// Forgets the found vehicle controller, so the next IsDistant searches the scene again.
void Reset();

}  // namespace WorldActivity
