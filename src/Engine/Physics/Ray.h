// A ray and what a ray query reports.
#pragma once

#include "Engine/Core/Math.h"
#include "Engine/Core/Ref.h"

class Collider;

struct Ray {
    Vec3 origin{0};
    Vec3 direction{0, 0, 1};  // unit length, or zero when made from a zero vector (such a ray hits nothing)

    Ray() = default;
    // Normalises the direction.
    Ray(Vec3 origin, Vec3 direction);

    Vec3 At(float distance) const { return origin + direction * distance; }
};

struct RaycastHit {
    Vec3 point{0};
    Vec3 normal{0, 1, 0};  // unit length, facing the ray
    float distance = 0;    // from the ray's origin
    Ref<Collider> collider;
    int triangleIndex = -1;  // of a mesh collider's mesh; -1 for the other shapes
};
