// A camera as plain data: where it is, how it projects, and what it can see. Left-handed: the camera looks along
// its +z, +x is to the right of the picture and +y up.
// Rule: aspect is width / height of what it draws into; the renderer sets it from the target before drawing.
#pragma once

#include <array>

#include "Engine/Core/Math.h"
#include "Engine/Render/Bounds.h"

// The six planes of a view volume; a point p is inside when dot(plane.xyz, p) + plane.w >= 0 for all of them.
struct Frustum {
    std::array<Vec4, 6> planes{};

    static Frustum FromMatrix(const Mat4& viewProjection);
    bool Intersects(const Bounds& bounds) const;
    // Whether the box, moved along sweep from where it stands to where it ends, passes through the volume: the
    // test for a caster whose shadow falls along sweep.
    bool IntersectsSwept(const Bounds& bounds, Vec3 sweep) const;
};

struct Camera {
    Vec3 position{};
    Quat rotation{1, 0, 0, 0};
    bool orthographic = false;
    float fieldOfView = 60;      // vertical, degrees
    float orthographicSize = 5;  // half the visible height, world units
    float nearClip = 0.3f;
    float farClip = 1000;
    float aspect = 1;
    Color background{0.55f, 0.72f, 0.88f, 1};

    Vec3 Forward() const { return rotation * Math::Forward; }
    Vec3 Right() const { return rotation * Math::Right; }
    Vec3 Up() const { return rotation * Math::Up; }

    Mat4 View() const;
    Mat4 Projection() const;
    Mat4 ViewProjection() const { return Projection() * View(); }
    Frustum ViewFrustum() const { return Frustum::FromMatrix(ViewProjection()); }

    // A world point in viewport space: x and y in [0, 1] from the bottom left, z the distance along the view.
    Vec3 WorldToViewport(Vec3 world) const;
    // The ray through a viewport point (x, y in [0, 1] from the bottom left): its origin on the near plane and
    // its unit direction.
    std::pair<Vec3, Vec3> ViewportRay(Vec2 viewport) const;
    // The eight corners of the view volume cut at the given distances, near four first.
    std::array<Vec3, 8> Corners(float nearDistance, float farDistance) const;
};
