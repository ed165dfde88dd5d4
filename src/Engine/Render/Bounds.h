// An axis-aligned box, for culling and for rays. An empty box (the default) contains nothing and grows from
// the first point it takes in.
#pragma once

#include <limits>
#include <span>

#include "Engine/Core/Math.h"

struct Bounds {
    Vec3 min{std::numeric_limits<float>::infinity()};
    Vec3 max{-std::numeric_limits<float>::infinity()};

    static Bounds FromCenterSize(Vec3 center, Vec3 size) { return {center - size * 0.5f, center + size * 0.5f}; }
    static Bounds FromPoints(std::span<const Vec3> points);

    bool Empty() const { return min.x > max.x; }
    Vec3 Center() const { return (min + max) * 0.5f; }
    Vec3 Size() const { return Empty() ? Vec3(0) : max - min; }
    Vec3 Extents() const { return Size() * 0.5f; }

    void Encapsulate(Vec3 point);
    void Encapsulate(const Bounds& other);
    bool Intersects(const Bounds& other) const;
    // The box around this one after a transform (its eight corners moved).
    Bounds Transformed(const Mat4& transform) const;
};
