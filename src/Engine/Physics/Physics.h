// Ray queries against the colliders of the scene, by layer. There is no physics simulation: colliders stand where
// their objects are, and queries read their placement as it is at the moment of the call.
//
//     if (auto hit = Physics::Raycast(Ray(from, Math::Up * -1.0f), 800, groundMask, TriggerInteraction::Ignore))
//         Place(hit->point, hit->normal);
//
// Rule: colliders take part while enabled on an active object, in the order they were enabled; the nearest hit
// wins, and among equally near ones the collider enabled first.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "Engine/Physics/Ray.h"
#include "Engine/Render/Bounds.h"
#include "Engine/Scene/Layers.h"

class Collider;

enum class TriggerInteraction {
    Collide,  // trigger colliders are hit like any other
    Ignore,   // trigger colliders are passed through
};

namespace Physics {

inline constexpr float Infinity = std::numeric_limits<float>::infinity();
// Every layer but "Ignore Raycast".
inline constexpr uint32_t DefaultRaycastLayers = ~Layers::Mask(Layers::IgnoreRaycast);

// Every hit (one per collider), nearest first; equally near ones in the order their colliders were enabled.
std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = Infinity,
                                   uint32_t layerMask = DefaultRaycastLayers,
                                   TriggerInteraction triggers = TriggerInteraction::Collide);

// The colliders taking part now, in the order they were enabled.
std::vector<Collider*> Colliders();

// Used by colliders as they are enabled and disabled.
void Join(Collider* collider);
void Leave(Collider* collider);

}  // namespace Physics
