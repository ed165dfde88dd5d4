/*
 * Builds meshes from small splines and checks their area, facing, heights, UVs, colours and error
 * messages. Tests of the whole path go through Build, which makes a container, runs the generator
 * and hands back the mesh; others call single stages, such as sampling, deduplication, offsetting
 * and tile splitting, with hand-made input. The ground is the XZ plane with Y up, so the second
 * coordinate of a 2D path or point stands for world z. UpwardArea turns a mesh into two numbers,
 * which lets the tests ignore how the fill was cut into triangles.
 */
#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include "SplineTestShapes.h"
#include "SplineTools/SplineAreaMeshGenerator.h"

namespace Gen = SplineAreaMeshGenerator;

namespace {

// The area of a mesh seen from above, counting each triangle by the side it faces.
float UpwardArea(const MeshData& mesh, float& downward) {
    // Half the cross product of two sides is as long as the triangle's area, and its y part is the
    // area of the footprint on the ground. For (0,0,0), (0,0,1), (1,0,0) it is +0.5, so that order
    // faces up; swapping two corners moves the 0.5 to the downward sum. Slopes therefore do not
    // inflate the result.
    float up = 0;
    downward = 0;
    for (const auto& indices : mesh.subMeshes) {
        // Adding 2 to i, rather than subtracting from the size, keeps an empty index list from
        // wrapping round as unsigned.
        for (size_t i = 0; i + 2 < indices.size(); i += 3) {
            Vec3 a = mesh.vertices[indices[i]], b = mesh.vertices[indices[i + 1]], c = mesh.vertices[indices[i + 2]];
            Vec3 n = glm::cross(b - a, c - a) * 0.5f;
            (n.y > 0 ? up : downward) += std::abs(n.y);
        }
    }
    return up;
}

// Without an error pointer a failed build fails the test and prints its message. With one, the
// caller expects to judge the message, so failure alone is not reported. The settings are taken by
// value, so the generator works on a copy and the caller's object stays as it was.
MeshData Build(const Spline& spline, SplineAreaMeshSettings settings, std::string* error = nullptr,
               Mat4 output = Mat4{1.0f}, float bakerY = 0) {
    SplineContainer container = ContainerOf(spline);
    MeshData mesh;
    std::string message;
    bool built = Gen::TryBuildSpline(&container, 0, output, bakerY, &settings, mesh, message);
    if (error)
        *error = message;
    else
        EXPECT_TRUE(built) << message;
    return mesh;
}

}  // namespace

TEST(SplineAreaMesh, ASquareDrawnEitherWayFillsItsAreaFacingUp) {
    for (bool clockwise : {false, true}) {
        MeshData mesh = Build(SquareSpline(10, clockwise), {});
        float downward;
        EXPECT_NEAR(UpwardArea(mesh, downward), 100, 1e-3) << clockwise;
        // Exact zero, not a tolerance: a single flipped triangle of any size with a measurable
        // footprint fails here, even if the upward area still looks right.
        EXPECT_EQ(downward, 0);
        for (Vec3 normal : mesh.normals) EXPECT_NEAR(normal.y, 1, 1e-5);
        EXPECT_EQ(mesh.name, "SplineArea_0");
        EXPECT_TRUE(mesh.colours.empty());
        EXPECT_TRUE(mesh.uvs.empty());
        EXPECT_FALSE(mesh.use32BitIndices);
        // The tolerance is far below the 0.002 of growth, so an unpadded box would fail.
        EXPECT_NEAR(mesh.bounds.size.x, 10.002f, 1e-5);  // grown by the pad
    }
}

TEST(SplineAreaMesh, BuildFailuresComeBackAsOneMessageAndNoMesh) {
    Spline bowTie = PolylineSpline({{0, 0}, {10, 10}, {10, 0}, {0, 10}}, true);
    Spline oneKnot = PolylineSpline({{0, 0}}, true);
    // Two knots on one point satisfy the knot count, so this case gets past that check and is
    // stopped by the length instead.
    Spline zero = PolylineSpline({{3, 3}, {3, 3}}, true);
    struct Case {
        Spline spline;
        const char* message;
    } cases[] = {{bowTie, "Boundary polygon self-intersects."},
                 {oneKnot, "Spline 0 needs at least 2 knots."},
                 {zero, "Spline length is zero."}};
    for (const auto& [spline, message] : cases) {
        std::string error;
        MeshData mesh = Build(spline, {}, &error);
        EXPECT_EQ(error, message);
        EXPECT_TRUE(mesh.vertices.empty());
    }
    MeshData mesh;
    std::string error;
    // The settings pointer is null as well, yet the message must name the container.
    EXPECT_FALSE(Gen::TryBuildSpline(nullptr, 0, Mat4{1.0f}, 0, nullptr, mesh, error));
    EXPECT_EQ(error, "SplineContainer is null.");
    SplineContainer container = ContainerOf(SquareSpline(4));
    EXPECT_FALSE(Gen::TryBuildSpline(&container, 1, Mat4{1.0f}, 0, nullptr, mesh, error));
    EXPECT_EQ(error, "Spline index 1 is out of range.");
}

TEST(SplineAreaMesh, BoundaryVerticesKeepTheirSampleHeightsAndPlanarUvsFollowWorldXz) {
    // The knots get heights 0, 2 and 5, so the fill is sloped and a vertex that lost its sample's
    // height would match no sample.
    Spline triangle = PolylineSpline({{0, 0}, {8, 0}, {4, 6}}, true);
    triangle.knots[1].position.y = 2;
    triangle.knots[2].position.y = 5;
    SplineAreaMeshSettings settings;
    settings.generateWorldXzUvs = true;
    // Vertices are stored relative to this output transform. It moves by 1 along x, so adding 1 to
    // a vertex's x gives its world position again, and UVs taken from local positions would be off
    // by 0.1.
    Mat4 output = glm::translate(Mat4{1.0f}, Vec3{1, 0, 0});
    MeshData mesh = Build(triangle, settings, nullptr, output);
    WorldSpline world(triangle, Mat4{1.0f});
    auto samples = Gen::BuildBoundarySamples(world, settings.boundarySampleSpacing, settings);
    ASSERT_EQ(mesh.vertices.size(), samples.size());  // the fill adds no interior points
    for (size_t i = 0; i < mesh.vertices.size(); ++i) {
        Vec3 worldPosition = mesh.vertices[i] + Vec3{1, 0, 0};
        bool matched = false;
        // Searches all samples rather than comparing index by index, because the fill may order
        // its vertices differently.
        for (const auto& sample : samples)
            matched |= glm::distance(worldPosition, Vec3{sample.X, sample.Y, sample.Z}) < 1e-4f;
        EXPECT_TRUE(matched) << i;
        // One UV unit covers ten world units: a point at world x = 8 gets u = 0.8.
        EXPECT_NEAR(mesh.uvs[i].x, worldPosition.x * 0.1f, 1e-5);
        EXPECT_NEAR(mesh.uvs[i].y, worldPosition.z * 0.1f, 1e-5);
    }
}

TEST(SplineAreaMesh, SettingsAreClampedIntoTheirRanges) {
    SplineAreaMeshSettings low;
    low.boundarySampleSpacing = 0.1f;
    low.sharpCornerRefinePasses = 0;
    // The U limits are given in reverse and must come back swapped, 0.3 to 0.8, while the V limits
    // are already in order and must stay as they are.
    low.atlasStartU = 0.8f;
    low.atlasStartV = 0.2f;
    low.atlasEndU = 0.3f;
    low.atlasEndV = 0.9f;
    low.generateEdgeRibbon = true;
    // With the ribbon on, a width of 0 becomes 1. The second object leaves the ribbon at its
    // default, off, so its width of -3 is only raised to 0.
    low.edgeRibbonWidth = 0;
    low.atlasTileSize = 0;
    low.Sanitize();
    EXPECT_EQ(low.boundarySampleSpacing, 0.25f);
    EXPECT_EQ(low.sharpCornerRefinePasses, 1);
    EXPECT_EQ(low.atlasStartU, 0.3f);
    EXPECT_EQ(low.atlasEndU, 0.8f);
    EXPECT_EQ(low.atlasStartV, 0.2f);
    EXPECT_EQ(low.atlasEndV, 0.9f);
    EXPECT_EQ(low.edgeRibbonWidth, 1);
    EXPECT_EQ(low.atlasTileSize, 0.01f);
    SplineAreaMeshSettings high;
    high.boundarySampleSpacing = 1000;
    high.sharpCornerRefinePasses = 20;
    high.edgeRibbonWidth = -3;
    high.Sanitize();
    EXPECT_EQ(high.boundarySampleSpacing, 256);
    EXPECT_EQ(high.sharpCornerRefinePasses, 8);
    EXPECT_EQ(high.edgeRibbonWidth, 0);
}

// The angle is the change of heading between the two sides, not the angle enclosed by them: going
// straight on is 0 and turning back is 180.
TEST(SplineAreaMesh, CornerAnglesMeasureTheTurnInTheGroundPlane) {
    struct Case {
        Vec3 previous, current, next;
        float degrees;
    } cases[] = {
        {{0, 0, 0}, {1, 0, 0}, {2, 5, 0}, 0},    // straight on; height is ignored
        {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, 90},   // a square corner
        {{0, 0, 0}, {1, 0, 0}, {0, 0, 0}, 180},  // a reversal
        {{0, 0, 0}, {0, 3, 0}, {1, 0, 0}, 180},  // a zero-length side counts as a reversal
    };
    for (const auto& [previous, current, next, degrees] : cases)
        EXPECT_NEAR(Gen::ComputeCornerAngleDegreesXZ(previous, current, next), degrees, 1e-3);
}

// The outline is 40 long. At spacing 2 the result is 32 samples, 1.25 apart. At 0.25 one, two and
// three passes give 64, 128 and 256 samples, each pass halving the gaps; at 256 they are about
// 0.16 wide, and allowing eight passes adds nothing more.
TEST(SplineAreaMesh, UniformSamplingIsRefinedPassByPassUntilHalvesFallBelowTheMinimumStep) {
    WorldSpline square(SquareSpline(10), Mat4{1.0f});
    struct Case {
        float spacing;
        int passes;
        size_t samples;
    } cases[] = {{2, 4, 32}, {0.25f, 1, 64}, {0.25f, 2, 128}, {0.25f, 3, 256}, {0.25f, 8, 256}};
    for (const auto& [spacing, passes, count] : cases) {
        SplineAreaMeshSettings settings;
        settings.sharpCornerRefinePasses = passes;
        auto samples = Gen::BuildBoundarySamples(square, spacing, settings);
        EXPECT_EQ(samples.size(), count) << spacing << " " << passes;
        int knots = 0;
        // The flag adds 0 or 1. Refinement may only add plain samples, so the count stays at the
        // four corners whatever the spacing.
        for (const auto& sample : samples) knots += sample.IsKnot;
        EXPECT_EQ(knots, 4);
        // Strictly less, so two samples at the same T fail as well as a wrong order.
        for (size_t i = 1; i < samples.size(); ++i) EXPECT_LT(samples[i - 1].T, samples[i].T);
    }
    WorldSpline open(PolylineSpline({{0, 0}, {31, 0}}, false), Mat4{1.0f});
    auto samples = Gen::BuildBoundarySamples(open, 2, SplineAreaMeshSettings{});
    ASSERT_EQ(samples.size(), 32u);  // t = i / 31, both ends included
    EXPECT_NEAR(samples[1].X, 1, 1e-3);
    EXPECT_TRUE(samples.back().IsKnot);
}

TEST(SplineAreaMesh, DeduplicationKeepsKnotsOverNearbyPlainSamples) {
    // Deliberately out of order. Sorted by T, the x positions run 0, 3, 5, 5.1, 0.1. The pair at 5
    // and 5.1 is closer than 0.3, so the knot replaces the plain sample. The last and first are
    // 0.1 apart across the seam of the loop, so there too the knot stays and the plain one goes.
    std::vector<BoundarySample> samples{
        {0.5f, 5.0f, 0, 0, false}, {0.0f, 0, 0, 0, false}, {0.51f, 5.1f, 0, 0, true},
        {0.99f, 0.1f, 0, 0, true}, {0.3f, 3, 0, 0, false},
    };
    Gen::SortAndDedupeBoundarySamples(samples, 0.3f);
    ASSERT_EQ(samples.size(), 3u);
    EXPECT_EQ(samples[0].T, 0.3f);  // the plain first sample gave way to the knot that closes the loop
    EXPECT_EQ(samples[1].T, 0.51f);
    EXPECT_TRUE(samples[1].IsKnot);
    EXPECT_EQ(samples[2].T, 0.99f);
}

TEST(SplineAreaMesh, AtlasInteriorPointsTakeTheFixedHeightAndTilesSplitSharedPoints) {
    SplineAreaMeshSettings settings;
    settings.enableAtlasTiling = true;
    settings.flatHeightMode = SplineAreaFlatHeightMode::FixedOffset;
    settings.yOffset = 0.5f;
    settings.atlasTileSize = 2;
    settings.atlasStartU = 0.5f;
    settings.atlasEndU = 1;
    // The interior height is the baker's 10 plus the offset of 0.5, which makes 10.5, whatever
    // height the boundary has.
    MeshData mesh = Build(SquareSpline(10, false, 0, 0, 3), settings, nullptr, Mat4{1.0f}, 10);
    float downward;
    EXPECT_NEAR(UpwardArea(mesh, downward), 100, 1e-3);
    EXPECT_EQ(downward, 0);
    int interiorAt4x4 = 0;
    for (size_t i = 0; i < mesh.vertices.size(); ++i) {
        Vec3 v = mesh.vertices[i];
        // The margin of 0.01 leaves out boundary points, which do not take the fixed height.
        if (v.x > 0.01f && v.x < 9.99f && v.z > 0.01f && v.z < 9.99f) {
            EXPECT_NEAR(v.y, 10.5f, 1e-5);
        }
        if (glm::distance(v, Vec3{4, 10.5f, 4}) < 1e-4f) {
            ++interiorAt4x4;  // one copy per tile that meets there
        }
        EXPECT_GE(mesh.uvs[i].x, 0.5f);
        EXPECT_LE(mesh.uvs[i].x, 1);
        EXPECT_LE(mesh.uvs[i].y, 0.5f);
    }
    // The point (4, 4) is a corner of four tiles of size 2. A vertex holds only one UV, and u is 1
    // at the right end of one tile but 0.5 at the start of the next, so sharing the vertex would
    // stretch the texture across a tile.
    EXPECT_EQ(interiorAt4x4, 4);
}

TEST(SplineAreaMesh, APointOnATileLineHasUEndInTheLeftTileAndUStartInTheRightOne) {
    SplineAreaMeshSettings settings;
    settings.enableAtlasTiling = true;
    settings.atlasTileSize = 1;
    settings.atlasStartU = 0.25f;
    settings.atlasEndU = 0.75f;
    settings.boundarySampleSpacing = 4;
    // The area is two tiles wide and one deep, so the line x = 1 is the only tile line inside it.
    MeshData mesh = Build(PolylineSpline({{0, 0}, {2, 0}, {2, 1}, {0, 1}}, true), settings);
    std::vector<float> uAtMiddle;
    for (size_t i = 0; i < mesh.vertices.size(); ++i)
        if (glm::distance(mesh.vertices[i], Vec3{1, 0, 0}) < 1e-4f) uAtMiddle.push_back(mesh.uvs[i].x);
    ASSERT_EQ(uAtMiddle.size(), 2u);
    // Sorted because the test does not rely on which tile is emitted first.
    std::sort(uAtMiddle.begin(), uAtMiddle.end());
    EXPECT_FLOAT_EQ(uAtMiddle[0], 0.25f);
    EXPECT_FLOAT_EQ(uAtMiddle[1], 0.75f);
}

TEST(SplineAreaMesh, AnAtlasThatNeedsTooManyTilesFailsBeforeCutting) {
    SplineAreaMeshSettings settings;
    settings.enableAtlasTiling = true;
    // The smallest size that clamping allows. A side of 10 then takes about 1000 tiles, so the
    // area needs about a million, far over the limit.
    settings.atlasTileSize = 0.01f;
    std::string error;
    Build(SquareSpline(10), settings, &error);
    // Only the leading digits are compared: rounding may add a tile per side, and both 1000 * 1000
    // and 1001 * 1001 = 1002001 start with 10.
    EXPECT_TRUE(error.starts_with("Atlas tiling would need 10")) << error;
    EXPECT_TRUE(error.ends_with("tiles (maximum 65536); increase atlas tile size.")) << error;
}

TEST(SplineAreaMesh, TheRibbonFadesOutsideAClosedBoundaryOnly) {
    SplineAreaMeshSettings settings;
    settings.generateEdgeRibbon = true;
    settings.edgeRibbonWidth = 1;
    settings.edgeRibbonYOffset = -0.5f;
    MeshData plain = Build(SquareSpline(10), {});
    MeshData mesh = Build(SquareSpline(10, true), settings);
    ASSERT_EQ(mesh.colours.size(), mesh.vertices.size());
    float downward;
    // The fill plus a one-unit strip around it; at the corners the strip joins the nearest offset points and so
    // cuts across the mitred corner squares.
    float area = UpwardArea(mesh, downward);
    // The fill is 100 and the four straight strips add 40. Full corner squares would add 4 more,
    // hence the upper limit of 144; the lower one leaves room for corners that are cut.
    EXPECT_GT(area, 138);
    EXPECT_LT(area, 144.01f);
    EXPECT_EQ(downward, 0);  // clockwise, and starting on a corner, it still faces up
    for (size_t i = 0; i < mesh.vertices.size(); ++i) {
        Vec3 v = mesh.vertices[i];
        // Half the ribbon width separates the two rings: inner points lie on the square and outer
        // ones about a unit away. Only the outer ring is transparent and lowered by the ribbon's
        // offset.
        bool outside = v.x < -0.5f || v.x > 10.5f || v.z < -0.5f || v.z > 10.5f;
        EXPECT_EQ(mesh.colours[i], (Color32{255, 255, 255, static_cast<uint8_t>(outside ? 0 : 255)})) << i;
        if (outside) {
            EXPECT_NEAR(v.y, -0.5f, 1e-5);
        }
    }
    EXPECT_GT(mesh.vertices.size(), plain.vertices.size() * 2);

    // The same settings on an open spline still fill the area, but the ribbon is skipped without
    // an error and no colours are written.
    MeshData open = Build(PolylineSpline({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, false), settings);
    EXPECT_TRUE(open.colours.empty());
    EXPECT_NEAR(UpwardArea(open, downward), 100, 1e-3);
}

TEST(SplineAreaMesh, ARibbonWhoseSamplesHugTheOffsetLoopFails) {
    // Widening this square by 1 puts the offset loop at -1 and 11. The samples sit at -0.95 and
    // 10.95, only 0.05 from its sides, which is the distance the message reports.
    PathD inner{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    std::vector<BoundarySample> nearLoop{
        {0, -0.95f, 0, -0.95f}, {0.3f, 10.95f, 0, -0.95f}, {0.6f, 10.95f, 0, 10.95f}, {0.9f, -0.95f, 0, 10.95f}};
    std::vector<Vec3> vertices;
    std::vector<Color32> colours;
    std::vector<uint32_t> indices;
    WeldMap weld;
    std::string error;
    Mat4 identity{1.0f};
    SplineAreaMeshSettings settings;
    EXPECT_FALSE(Gen::TryAppendEdgeRibbon(inner, nearLoop, 1, 0, identity, identity, weld, vertices, nullptr, 0.1f,
                                          false, false, settings, colours, indices, error));
    EXPECT_EQ(error,
              "Edge ribbon offset is too small (0.05 world units). Check that the spline is closed and boundary "
              "sample spacing is reasonable.");
    // An empty boundary is refused with its own message, which replaces the one left in the error
    // string by the call above.
    EXPECT_FALSE(Gen::TryAppendEdgeRibbon({}, nearLoop, 1, 0, identity, identity, weld, vertices, nullptr, 0.1f, false,
                                          false, settings, colours, indices, error));
    EXPECT_EQ(error, "Edge ribbon needs a closed boundary polygon.");
}

TEST(SplineAreaMesh, TheOutwardOffsetIsTheSameForEitherDirection) {
    PathD square{{0, 0}, {4, 0}, {4, 4}, {0, 4}};
    // Growing by 1 on each side gives 6 * 6 = 36. If direction decided the sign of the offset, one
    // of the two would shrink to 2 * 2 = 4.
    for (const PathD& path : {square, PathD(square.rbegin(), square.rend())})
        EXPECT_NEAR(std::abs(Polygon::Area(Gen::InflateOutwardPath(path, 1))), 36, 1e-6);
    // A zero offset yields an empty path, not a copy of the input.
    EXPECT_TRUE(Gen::InflateOutwardPath(square, 0).empty());
}

TEST(SplineAreaMesh, AtlasRibbonEdgesSplitWhereTheyCrossTileLines) {
    // A split is the fraction of the way along the edge. From x = 1.5 to 3.5 the line x = 2 lies
    // at 0.5 / 2 = 0.25 and x = 3 at 1.5 / 2 = 0.75. In the third case z = 1 lies at 0.5 / 1.5.
    struct Case {
        Vec2 from, to;
        std::vector<float> splits;
    } cases[] = {
        {{1.5f, 0.2f}, {3.5f, 0.2f}, {0.25f, 0.75f}},  // along x, crossing x = 2 and x = 3
        {{3.5f, 0.2f}, {1.5f, 0.2f}, {0.25f, 0.75f}},  // the same edge walked back
        {{0.2f, 0.5f}, {0.2f, 2.0f}, {1 / 3.0f}},      // ends on a line: only z = 1 splits
        {{0.2f, 0.2f}, {0.8f, 0.9f}, {}},              // inside one tile
    };
    for (const auto& [from, to, splits] : cases) {
        // The list starts with the edge's two ends, and the call must append after them. That is
        // why the found splits are read from the third entry on.
        std::vector<float> params{0, 1};
        Gen::AppendAtlasTileSplitParams(from, to, 1, params);
        std::vector<float> found(params.begin() + 2, params.end());
        std::sort(found.begin(), found.end());
        ASSERT_EQ(found.size(), splits.size()) << from.x << "," << from.y;
        for (size_t i = 0; i < splits.size(); ++i) EXPECT_NEAR(found[i], splits[i], 1e-6);
    }
}

TEST(SplineAreaMesh, AtlasRibbonSplitsFarFromTheOriginStillEnd) {
    // 167772.16 / 0.01 is 2^24: a float line index would stop advancing there.
    std::vector<float> params{0, 1};
    Gen::AppendAtlasTileSplitParams({167772.16f, 0.5f}, {167772.25f, 0.5f}, 0.01f, params);
    // The edge is about 0.09 long, so roughly nine tile lines cross it. The bounds are loose
    // because floats near 167772 are 1/64 apart, which is coarser than a tile.
    EXPECT_GE(params.size(), 3u);
    EXPECT_LE(params.size(), 2u + 16u);
}

TEST(SplineAreaMesh, AnAtlasRibbonGivesEachSubQuadUvsInsideOneTile) {
    SplineAreaMeshSettings settings;
    settings.enableAtlasTiling = true;
    settings.atlasTileSize = 1;
    settings.generateEdgeRibbon = true;
    settings.edgeRibbonWidth = 0.5f;
    MeshData mesh = Build(SquareSpline(3, false, 0.5f, 0.5f), settings);
    ASSERT_EQ(mesh.colours.size(), mesh.vertices.size());
    const auto& indices = mesh.subMeshes[0];
    size_t ribbonTriangles = 0;
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        bool ribbon = false;
        for (int k = 0; k < 3; ++k) ribbon |= mesh.colours[indices[i + k]].a == 0;
        // Alpha 0 marks the ribbon's outer edge. Both triangles of a quad touch that edge, so one
        // transparent corner is enough to tell ribbon from fill.
        if (!ribbon) continue;
        ++ribbonTriangles;
        // Every corner of a ribbon triangle maps inside the atlas rectangle; along the boundary the inner corners
        // of one sub-quad never span more than one tile.
        for (int k = 0; k < 3; ++k) {
            Vec2 uv = mesh.uvs[indices[i + k]];
            EXPECT_GE(uv.x, 0);
            EXPECT_LE(uv.x, 0.5f);
            EXPECT_GE(uv.y, 0);
            EXPECT_LE(uv.y, 0.5f);
        }
    }
    EXPECT_GT(ribbonTriangles, 2u * 32u);  // more quads than samples: the edges were split at tile lines
}
