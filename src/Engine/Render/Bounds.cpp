/*
 * Grows, tests and transforms axis-aligned boxes, with inverted infinite limits standing for an
 * empty one.
 */
#include "Engine/Render/Bounds.h"

Bounds Bounds::FromPoints(std::span<const Vec3> points) {
    Bounds bounds;
    for (Vec3 point : points) bounds.Encapsulate(point);
    return bounds;
}

void Bounds::Encapsulate(Vec3 point) {
    min = glm::min(min, point);
    max = glm::max(max, point);
}

void Bounds::Encapsulate(const Bounds& other) {
    // An empty box's infinite corners would stretch this one without limit.
    if (other.Empty()) return;
    Encapsulate(other.min);
    Encapsulate(other.max);
}

bool Bounds::Intersects(const Bounds& other) const {
    // Boxes that only touch count as intersecting.
    return !Empty() && !other.Empty() && glm::all(glm::lessThanEqual(min, other.max)) &&
           glm::all(glm::lessThanEqual(other.min, max));
}

Bounds Bounds::Transformed(const Mat4& transform) const {
    if (Empty()) return {};
    // The centre moves with the matrix; the extents grow by the absolute value of its rotation and scale.
    Vec3 center = Vec3(transform * Vec4(Center(), 1));
    Vec3 extents = Extents();
    Vec3 newExtents{};
    // A quarter turn about z takes extents (2, 1, 0) to (1, 2, 0); without the absolute value they
    // could turn negative.
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            newExtents[row] += std::abs(transform[column][row]) * extents[column];
    return {center - newExtents, center + newExtents};
}
