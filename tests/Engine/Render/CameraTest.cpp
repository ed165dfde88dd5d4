#include <gtest/gtest.h>

#include "Engine/Render/Camera.h"

TEST(Camera, ProjectsLeftHandedWithPlusZForwardAndPlusXRight) {
    for (bool orthographic : {false, true}) {
        Camera camera;
        camera.orthographic = orthographic;
        camera.aspect = 0.5625f;
        camera.position = {0, 10, -10};
        camera.rotation = Math::Euler(45, 0, 0);  // looking down at 45 degrees, along +z
        Vec3 target{0, 0, 0};
        Vec3 center = camera.WorldToViewport(target);
        EXPECT_NEAR(center.x, 0.5f, 1e-4f) << orthographic;
        EXPECT_NEAR(center.y, 0.5f, 1e-4f) << orthographic;
        EXPECT_NEAR(center.z, std::sqrt(200.0f), 1e-3f) << orthographic;
        EXPECT_GT(camera.WorldToViewport({1, 0, 0}).x, 0.5f) << orthographic;  // +x is on the right
        EXPECT_GT(camera.WorldToViewport({0, 0, 3}).y, 0.5f) << orthographic;  // further along is higher up
        auto [origin, direction] = camera.ViewportRay({0.5f, 0.5f});
        EXPECT_NEAR(glm::distance(direction, camera.Forward()), 0, 1e-4f) << orthographic;
        Vec3 hit = origin + direction * (-origin.y / direction.y);
        EXPECT_NEAR(glm::length(hit - target), 0, 1e-3f) << orthographic;
    }
}

namespace {

// A camera at the origin looking along +z with a square, 90-degree view from 1 to 100.
Camera SquareView() {
    Camera camera;
    camera.aspect = 1;
    camera.fieldOfView = 90;
    camera.nearClip = 1;
    camera.farClip = 100;
    return camera;
}

}  // namespace

TEST(Camera, FrustumKeepsWhatIsInViewAndCullsTheRest) {
    Frustum frustum = SquareView().ViewFrustum();
    struct Case {
        Vec3 center;
        float size;
        bool visible;
    };
    const Case cases[] = {
        {{0, 0, 10}, 1, true},        // straight ahead
        {{0, 0, -10}, 1, false},      // behind
        {{0, 0, 150}, 1, false},      // past the far plane
        {{0, 0, 0.2f}, 0.2f, false},  // inside the near distance
        {{30, 0, 10}, 1, false},      // off to the side
        {{11, 0, 10}, 2.5f, true},    // straddling the right edge
        {{0, 0, 99.5f}, 2, true},     // straddling the far plane
    };
    for (const Case& c : cases)
        EXPECT_EQ(frustum.Intersects(Bounds::FromCenterSize(c.center, Vec3(c.size))), c.visible)
            << c.center.x << " " << c.center.z;
    EXPECT_FALSE(frustum.Intersects(Bounds{}));
}

TEST(Bounds, ATransformedBoxHoldsEveryMovedCorner) {
    Bounds box = Bounds::FromCenterSize({1, 0, 0}, {2, 2, 4});
    Mat4 transform = Math::TRS({5, 0, 0}, Math::Euler(0, 90, 0), Vec3(2));
    Bounds moved = box.Transformed(transform);
    for (int i = 0; i < 8; ++i) {
        Vec3 corner{i & 1 ? box.max.x : box.min.x, i & 2 ? box.max.y : box.min.y, i & 4 ? box.max.z : box.min.z};
        Vec3 p = Vec3(transform * Vec4(corner, 1));
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_GE(p[axis], moved.min[axis] - 1e-4f);
            EXPECT_LE(p[axis], moved.max[axis] + 1e-4f);
        }
    }
    EXPECT_NEAR(moved.Size().x, 8, 1e-4f);  // the 4 long side now runs along x, doubled
    EXPECT_NEAR(moved.Size().z, 4, 1e-4f);
}

TEST(Camera, ASweptBoxMeetsTheViewWhereverItsPathCrossesIt) {
    Frustum frustum = SquareView().ViewFrustum();
    struct Case {
        Vec3 center;
        Vec3 sweep;
        bool meets;
    };
    const Case cases[] = {
        {{30, 0, 10}, {0, 0, 0}, false},    // off to the side, standing still
        {{30, 0, 10}, {-40, 0, 0}, true},   // swept across the view
        {{30, 0, 10}, {40, 0, 0}, false},   // swept away from it
        {{0, 0, -10}, {0, 0, 30}, true},    // from behind into view
        {{0, 50, 10}, {0, -45, 0}, true},   // from above down into it
        {{0, 50, 10}, {0, -20, 0}, false},  // from above, stopping short
    };
    for (const Case& c : cases)
        EXPECT_EQ(frustum.IntersectsSwept(Bounds::FromCenterSize(c.center, Vec3(1)), c.sweep), c.meets)
            << c.center.x << " " << c.center.y << " " << c.center.z << " along " << c.sweep.x << " " << c.sweep.y;
    EXPECT_FALSE(frustum.IntersectsSwept(Bounds{}, Vec3(0, 0, 10)));
}
