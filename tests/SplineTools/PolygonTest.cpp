/*
 * Checks the polygon helpers on small shapes whose areas can be worked out by hand. Results are
 * judged mainly by signed area, so a test does not depend on which vertex a returned path starts
 * at. Several paths are wound clockwise on purpose, to show whether a helper keeps, flips or
 * ignores direction.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "SplineTools/Polygon.h"

namespace {

// The sum is signed: a triangle wound the wrong way subtracts, and overlapping triangles count
// twice, so either mistake moves the total.
double TotalArea(const PathsD& paths) {
    double total = 0;
    for (const auto& path : paths) total += Polygon::Area(path);
    return total;
}

const PathD square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};

}  // namespace

TEST(Polygon, TriangulationGivesCounterClockwiseTrianglesCoveringThePathEitherWay) {
    PathD reversed(square.rbegin(), square.rend());
    // A concave shape: 4 * 1 for the foot plus 1 * 3 for the upright gives 7, so triangles that
    // filled the notch would overshoot.
    PathD lShape{{0, 0}, {4, 0}, {4, 1}, {1, 1}, {1, 4}, {0, 4}};
    struct Case {
        PathD path;
        double area;
    } cases[] = {{square, 100}, {reversed, 100}, {lShape, 7}};
    for (const auto& [path, area] : cases) {
        PathsD triangles;
        ASSERT_EQ(Polygon::Triangulate(path, triangles, 4), TriangulateResult::Success);
        EXPECT_NEAR(TotalArea(triangles), area, 1e-9);
        for (const auto& triangle : triangles) {
            ASSERT_EQ(triangle.size(), 3u);
            EXPECT_GT(Polygon::Area(triangle), 0);
        }
    }
}

TEST(Polygon, TriangulationRejectsCrossingAndEmptyPaths) {
    PathsD triangles;
    PathD bowTie{{0, 0}, {10, 10}, {10, 0}, {0, 10}};
    EXPECT_EQ(Polygon::Triangulate(bowTie, triangles, 4), TriangulateResult::PathsIntersect);
    // The largest coordinate scales to 0.00002 * 10000 = 0.2, which rounds to 0.
    PathD collapsed{{0, 0}, {0.00001, 0}, {0.00002, 0}, {0, 0}};  // one point on the grid of 4 decimals
    EXPECT_EQ(Polygon::Triangulate(collapsed, triangles, 4), TriangulateResult::NoPolygons);
    EXPECT_EQ(Polygon::Triangulate({}, triangles, 4), TriangulateResult::NoPolygons);
    EXPECT_TRUE(triangles.empty());
}

TEST(Polygon, IntersectionCutsToTheSharedAreaOnTheGrid) {
    PathD tile{{5, 5}, {15, 5}, {15, 15}, {5, 15}};
    PathsD shared = Polygon::Intersect({tile}, {square}, 4);
    ASSERT_EQ(shared.size(), 1u);
    EXPECT_NEAR(Polygon::Area(shared[0]), 25, 1e-9);
    // A third is off the grid: unrounded it scales to 3333.33, far outside the tolerance used
    // below.
    PathD thirds{{0, 0}, {1.0 / 3, 0}, {1.0 / 3, 1}, {0, 1}};
    PathsD rounded = Polygon::Intersect({thirds}, {square}, 4);
    ASSERT_EQ(rounded.size(), 1u);
    for (const auto& point : rounded[0]) EXPECT_NEAR(point.x * 1e4, std::nearbyint(point.x * 1e4), 1e-6);
    PathD away{{20, 20}, {21, 20}, {21, 21}};
    EXPECT_TRUE(Polygon::Intersect({away}, {square}, 4).empty());
}

TEST(Polygon, MitredInflationGrowsOrShrinksBySquareCorners) {
    PathsD grown = Polygon::InflateMitred({square}, 1, 2, 4);
    ASSERT_EQ(grown.size(), 1u);
    EXPECT_NEAR(Polygon::Area(grown[0]), 144, 1e-6);  // mitred corners stay square
    // Clockwise input with a negative amount must still shrink, to a side of 10 - 2 = 8, and come
    // back with positive area.
    PathsD shrunk = Polygon::InflateMitred({PathD(square.rbegin(), square.rend())}, -1, 2, 4);
    ASSERT_EQ(shrunk.size(), 1u);
    EXPECT_NEAR(Polygon::Area(shrunk[0]), 64, 1e-6);
}

TEST(Polygon, AreaIsSignedByDirectionAndEmptyBoundsAreEmpty) {
    EXPECT_EQ(Polygon::Area(square), 100);
    EXPECT_EQ(Polygon::Area(PathD(square.rbegin(), square.rend())), -100);
    RectD bounds = Polygon::Bounds(square);
    EXPECT_EQ(bounds.left, 0);
    // Bottom holds the largest y, not the smallest.
    EXPECT_EQ(bounds.bottom, 10);
    RectD none = Polygon::Bounds({});
    EXPECT_FALSE(none.right > none.left);
}

TEST(Polygon, APreparedClipCutsLikeTheGeneralIntersection) {
    PathD lShape{{0, 0}, {4, 0}, {4, 1}, {1, 1}, {1, 4}, {0, 4}};
    PolygonClip clip({lShape}, 4);
    // Eight steps per axis give 64 tiles: some miss the shape, some cross an edge, and the one
    // from 0.5 to 1.25 on both axes covers the inner corner.
    for (double x = -1; x < 5; x += 0.75) {
        for (double z = -1; z < 5; z += 0.75) {
            PathD tile{{x, z}, {x + 0.75, z}, {x + 0.75, z + 0.75}, {x, z + 0.75}};
            PathsD general = Polygon::Intersect({tile}, {lShape}, 4);
            PathsD prepared = clip.Intersect(tile);
            ASSERT_EQ(prepared.size(), general.size()) << x << "," << z;
            EXPECT_NEAR(TotalArea(prepared), TotalArea(general), 1e-9) << x << "," << z;
        }
    }
}
