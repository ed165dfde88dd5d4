/*
 * Checks how a world spline turns its parameter t into positions, tangents and distances after the
 * container's matrix is applied. The shapes have lengths that are easy to work out, such as a
 * square of 40, where t 0.125 is 5 along the first side.
 */
#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include "SplineTestShapes.h"

TEST(Spline, ParametersRunByDistanceAndKnotsSitAtTheirShareOfTheLength) {
    WorldSpline square(SquareSpline(10), Mat4{1.0f});
    EXPECT_NEAR(square.Length(), 40, 1e-3);
    EXPECT_TRUE(square.Closed());
    for (int knot = 0; knot < 4; ++knot) EXPECT_NEAR(square.KnotT(knot), knot * 0.25f, 1e-5) << knot;
    Vec3 quarterPast = square.Position(0.125f);
    EXPECT_NEAR(quarterPast.x, 5, 1e-3);
    EXPECT_NEAR(quarterPast.z, 0, 1e-3);
    Vec3 end = square.Position(1);  // a closed spline ends where it starts
    EXPECT_NEAR(end.x, 0, 1e-3);
    EXPECT_NEAR(end.z, 0, 1e-3);
    EXPECT_NEAR(square.DistanceToT(30), 0.75f, 1e-6);
    // Distances before the start are clamped to 0, even on a closed spline, instead of wrapping
    // around.
    EXPECT_EQ(square.DistanceToT(-5), 0);
}

TEST(Spline, AnOpenSplineEndsAtItsLastKnotAndTheContainerMovesItIntoTheWorld) {
    Spline line = PolylineSpline({{0, 0}, {4, 0}, {4, 3}}, false);
    WorldSpline world(line, glm::translate(Mat4{1.0f}, Vec3{10, 2, 0}));
    EXPECT_NEAR(world.Length(), 7, 1e-3);
    EXPECT_EQ(world.KnotT(2), 1);
    Vec3 end = world.Position(1);
    EXPECT_NEAR(end.x, 14, 1e-3);
    EXPECT_NEAR(end.y, 2, 1e-3);
    EXPECT_NEAR(end.z, 3, 1e-3);
    // A quarter of 7 is 1.75, still on the first leg, which runs along x.
    Vec3 tangent = world.Tangent(0.25f);
    EXPECT_GT(tangent.x, 0);
    EXPECT_NEAR(tangent.z, 0, 1e-4);
}

TEST(Spline, CurvedTangentsBendTheSegmentAndTheNearestPointFindsIt) {
    Spline arc;
    arc.knots.push_back({{0, 0, 0}, {}, {0, 0, 5}});
    arc.knots.push_back({{10, 0, 0}, {0, 0, 5}, {}});
    WorldSpline world(arc, Mat4{1.0f});
    // Without the tangents the segment would be 10 long and stay at z 0. The two ends mirror each
    // other, so the middle lies at t 0.5 and x 5.
    EXPECT_GT(world.Length(), 10.5f);
    EXPECT_GT(world.Position(0.5f).z, 3);
    auto nearest = world.NearestPoint({5, 0, 10}, 4, 8);
    EXPECT_NEAR(nearest.t, 0.5f, 0.01f);
    EXPECT_NEAR(nearest.position.x, 5, 0.1f);
}
