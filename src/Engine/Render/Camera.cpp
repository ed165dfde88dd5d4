#include "Engine/Render/Camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>

Mat4 Camera::View() const { return glm::inverse(Math::TRS(position, rotation, Vec3(1))); }

Mat4 Camera::Projection() const {
    if (orthographic) {
        float h = orthographicSize, w = h * aspect;
        return glm::orthoLH_NO(-w, w, -h, h, nearClip, farClip);
    }
    return glm::perspectiveLH_NO(fieldOfView * Math::Deg2Rad, aspect, nearClip, farClip);
}

Vec3 Camera::WorldToViewport(Vec3 world) const {
    Vec4 clip = ViewProjection() * Vec4(world, 1);
    Vec3 ndc = Vec3(clip) / clip.w;
    Vec3 local = Vec3(View() * Vec4(world, 1));
    return {ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f, local.z};
}

std::pair<Vec3, Vec3> Camera::ViewportRay(Vec2 viewport) const {
    Mat4 inverse = glm::inverse(ViewProjection());
    Vec2 ndc = viewport * 2.0f - 1.0f;
    Vec4 nearPoint = inverse * Vec4(ndc, -1, 1);
    Vec4 farPoint = inverse * Vec4(ndc, 1, 1);
    Vec3 from = Vec3(nearPoint) / nearPoint.w, to = Vec3(farPoint) / farPoint.w;
    return {from, glm::normalize(to - from)};
}

std::array<Vec3, 8> Camera::Corners(float nearDistance, float farDistance) const {
    std::array<Vec3, 8> corners{};
    for (int slice = 0; slice < 2; ++slice) {
        float d = slice == 0 ? nearDistance : farDistance;
        float h = orthographic ? orthographicSize : d * std::tan(fieldOfView * Math::Deg2Rad * 0.5f);
        float w = h * aspect;
        const Vec2 signs[] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (int i = 0; i < 4; ++i)
            corners[size_t(slice) * 4 + size_t(i)] = position + rotation * Vec3(signs[i].x * w, signs[i].y * h, d);
    }
    return corners;
}

Frustum Frustum::FromMatrix(const Mat4& m) {
    // Rows of the matrix combined: each plane is row 4 plus or minus one of the first three rows.
    auto row = [&](int r) { return Vec4(m[0][r], m[1][r], m[2][r], m[3][r]); };
    Frustum frustum;
    frustum.planes = {row(3) + row(0), row(3) - row(0), row(3) + row(1),
                      row(3) - row(1), row(3) + row(2), row(3) - row(2)};
    for (Vec4& plane : frustum.planes) plane /= glm::length(Vec3(plane));
    return frustum;
}

bool Frustum::Intersects(const Bounds& bounds) const {
    if (bounds.Empty()) return false;
    for (const Vec4& plane : planes) {
        // The corner furthest along the plane's normal; if even it is outside, the whole box is.
        Vec3 far{plane.x >= 0 ? bounds.max.x : bounds.min.x, plane.y >= 0 ? bounds.max.y : bounds.min.y,
                 plane.z >= 0 ? bounds.max.z : bounds.min.z};
        if (glm::dot(Vec3(plane), far) + plane.w < 0) return false;
    }
    return true;
}

bool Frustum::IntersectsSwept(const Bounds& bounds, Vec3 sweep) const {
    if (bounds.Empty()) return false;
    for (const Vec4& plane : planes) {
        // The swept box is the hull of the box at both ends; its furthest point along the normal is the box's
        // furthest corner at whichever end lies further along it.
        Vec3 far{plane.x >= 0 ? bounds.max.x : bounds.min.x, plane.y >= 0 ? bounds.max.y : bounds.min.y,
                 plane.z >= 0 ? bounds.max.z : bounds.min.z};
        if (glm::dot(Vec3(plane), far) + std::max(0.0f, glm::dot(Vec3(plane), sweep)) + plane.w < 0) return false;
    }
    return true;
}
