/*
 * Pins down the collision rules on the ground plane for circles, turned rectangles, boxes, static
 * obstacles and mountain tiles. The shape tests call the overlap and resolve functions on plain
 * values; the obstacle tests work through components and their shared registry, and the last ones
 * through tile codes and a mountain field. A ground point is a Vec2 whose y holds the world's z.
 */
#include <gtest/gtest.h>

#include "Engine/Scene/SceneFixture.h"
#include "Engine/Scene/SceneObject.h"
#include "Game/Movement/CollisionShapes.h"
#include "Game/Movement/StaticObstacle.h"
#include "Game/Movement/TileCollision.h"
#include "Game/WorldGen/MountainField.h"
#include "Game/WorldGen/WorldConfig.h"
#include "Game/WorldGen/ZoneWallField.h"

using namespace CollisionShapes;

// Radii 1 and 2 touch at a distance of 3, and that is no overlap. Resolving leaves a circle at
// exactly such a distance, so counting it as contact would make it collide again right after being
// pushed out.
TEST(CollisionShapes, TouchingCirclesDoNotOverlapAndStayWhereTheyAre) {
    EXPECT_FALSE(CircleVsCircle(Vec2{0, 0}, 1, Vec2{3, 0}, 2));
    EXPECT_TRUE(CircleVsCircle(Vec2{0, 0}, 1, Vec2{2.99f, 0}, 2));
    EXPECT_EQ(ResolveCircleCircle(Vec2{3, 0}, 1, Vec2{0, 0}, 2), (Vec2{3, 0}));
    Vec2 pushed = ResolveCircleCircle(Vec2{0, 1}, 1, Vec2{0, 0}, 2);
    EXPECT_FLOAT_EQ(pushed.y, 3);
    EXPECT_EQ(ResolveCircleCircle(Vec2{5, 5}, 1, Vec2{5, 5}, 2), (Vec2{5, 8}));  // coincident: along +z
}

TEST(CollisionShapes, AHeightDifferenceOfTwoStillCountsAndMorePassesThrough) {
    struct Case {
        float height;
        bool hits;
    };
    for (Case c : {Case{2.0f, true}, Case{-2.0f, true}, Case{2.01f, false}}) {
        // At z 0.5 the shapes overlap on the ground, so the height alone decides. Resolving may
        // change z but has to hand the height back as it came.
        Vec3 moving{0, c.height, 0.5f};
        EXPECT_EQ(CircleVsCircle(moving, 1, Vec3{0, 0, 0}, 1, DefaultVerticalTolerance), c.hits) << c.height;
        EXPECT_EQ(CircleVsRect(moving, 1, Vec3{0, 0, 0}, {1, 1}, 0, DefaultVerticalTolerance), c.hits);
        Vec3 resolved = ResolveCircleCircle(moving, 1, Vec3{0, 0, 0}, 1, DefaultVerticalTolerance);
        EXPECT_EQ(resolved.z != 0.5f, c.hits);
        EXPECT_EQ(resolved.y, c.height);
    }
}

TEST(CollisionShapes, ARectangleTurnsLikeItsObjectsHeading) {
    // Turned by 90 degrees, half extents (3, 1) reach 1 m along x and 3 m along z.
    EXPECT_TRUE(CircleVsRect(Vec2{0, 3.5f}, 0.6f, Vec2{0, 0}, {3, 1}, 90));
    EXPECT_FALSE(CircleVsRect(Vec2{1.5f, 0}, 0.4f, Vec2{0, 0}, {3, 1}, 90));
    EXPECT_TRUE(CircleVsRect(Vec2{1.3f, 0}, 0.4f, Vec2{0, 0}, {3, 1}, 90));
    Vec2 pushed = ResolveCircleRect(Vec2{0.5f, 0}, 1, Vec2{0, 0}, {3, 1}, 90);
    EXPECT_NEAR(pushed.x, 2, 1e-5f);
    EXPECT_NEAR(pushed.y, 0, 1e-5f);
    // The rectangle's own frame: a world offset along -z lies along its own x here.
    Vec2 local = ToLocal({0, -1}, 90);
    EXPECT_NEAR(local.x, 1, 1e-6f);
    EXPECT_NEAR(local.y, 0, 1e-6f);
}

TEST(CollisionShapes, ACircleInsideARectangleLeavesThroughTheNearestSideInTieOrder) {
    // The circle leaves by the distance to the nearest side plus its radius. From (9, 10) the side
    // at 8 is nearest, so x becomes 8 - 1 = 7; from the middle all four sides are 2 m away and x
    // becomes 10 + 2 + 1 = 13.
    EXPECT_EQ(ResolveCircleRect(Vec2{10, 10}, 1, Vec2{10, 10}, {2, 2}, 0), (Vec2{13, 10}));  // tie: +x first
    EXPECT_EQ(ResolveCircleRect(Vec2{9, 10}, 1, Vec2{10, 10}, {2, 2}, 0), (Vec2{7, 10}));
    EXPECT_EQ(ResolveCircleRect(Vec2{10, 8.5f}, 1, Vec2{10, 10}, {2, 2}, 0), (Vec2{10, 7}));
    // From outside, the circle just touches the nearest point.
    Vec2 corner = ResolveCircleRect(Vec2{12.5f, 12.5f}, 1, Vec2{10, 10}, {2, 2}, 0);
    EXPECT_NEAR(glm::length(corner - Vec2{12, 12}), 1, 1e-5f);
    EXPECT_EQ(ResolveCircleRect(Vec2{13, 10}, 1, Vec2{10, 10}, {2, 2}, 0), (Vec2{13, 10}));
}

TEST(CollisionShapes, ABoxTouchingARectangleOverlapsWhileATouchingCircleDoesNot) {
    EXPECT_TRUE(AabbVsRect(Vec2{2, -1}, Vec2{4, 1}, Vec2{0, 0}, {2, 2}, 0));
    EXPECT_FALSE(AabbVsRect(Vec2{2.01f, -1}, Vec2{4, 1}, Vec2{0, 0}, {2, 2}, 0));
    EXPECT_FALSE(CircleVsRect(Vec2{3, 0}, 1, Vec2{0, 0}, {2, 2}, 0));
    // A diamond (a square turned by 45 degrees) misses a box in its corner region that its bounds would hit.
    EXPECT_FALSE(AabbVsRect(Vec2{1.6f, 1.6f}, Vec2{3, 3}, Vec2{0, 0}, {2, 2}, 45));
    // The diamond's edge in this corner runs along x + y = 2.83. The box corner (1.6, 1.6) adds up
    // to 3.2 and is outside, while (1.2, 1.2) gives 2.4 and is inside.
    EXPECT_TRUE(AabbVsRect(Vec2{1.2f, 1.2f}, Vec2{3, 3}, Vec2{0, 0}, {2, 2}, 45));
    EXPECT_FALSE(AabbVsRect(Vec3{-1, 5, -1}, Vec3{1, 6, 1}, Vec3{0, 0, 0}, {2, 2}, 0, 2));
    EXPECT_FALSE(AabbVsCircle(Vec2{1, 0}, Vec2{2, 1}, Vec2{0, 0}, 1));
    EXPECT_TRUE(AabbVsCircle(Vec2{0.9f, 0}, Vec2{2, 1}, Vec2{0, 0}, 1));
}

class StaticObstacles : public SceneTest {};

TEST_F(StaticObstacles, TheRegistryFollowsEnablingAndLeavesOutDisabledObstacles) {
    auto& a = SceneObject::Create("A")->AddComponent<StaticObstacle>();
    auto* bObject = SceneObject::Create("B");
    auto& b = bObject->AddComponent<StaticObstacle>();
    EXPECT_EQ(StaticObstacle::All(), (std::vector<StaticObstacle*>{&a, &b}));
    // Enabling again appends the obstacle at the end, so the list follows the latest enabling, not
    // the order of creation.
    a.SetEnabled(false);
    a.SetEnabled(true);
    EXPECT_EQ(StaticObstacle::All(), (std::vector<StaticObstacle*>{&b, &a}));
    bObject->SetActive(false);
    EXPECT_EQ(StaticObstacle::All(), (std::vector<StaticObstacle*>{&a}));
    SceneObject::Destroy(&a.Object());
    EXPECT_TRUE(StaticObstacle::All().empty());
}

TEST_F(StaticObstacles, ACentreOffsetIsInWorldAxesAndRectanglesTurnOnlyByTheirOwnRotation) {
    auto* o = SceneObject::Create("Rock");
    o->SetPositionAndRotation({10, 0, 20}, Math::Euler(0, 90, 0));
    auto& rock = o->AddComponent<StaticObstacle>();
    rock.Configure(StaticObstacle::Shape::Rect, {3, 1}, {1, 0}, 0);
    // Turned by 90 degrees with the object, the offset (1, 0) would leave x at 10; it is added as
    // it stands instead, 10 + 1 = 11.
    EXPECT_EQ(rock.Center(), (Vec2{11, 20}));
    EXPECT_FLOAT_EQ(rock.FootprintRadius(), 3);
    EXPECT_TRUE(rock.Overlaps({14.5f, 20}, 0.6f));  // unturned: 3 m along x
    rock.AddRotation(90);
    EXPECT_FALSE(rock.Overlaps({14.5f, 20}, 0.6f));
    EXPECT_TRUE(rock.Overlaps({11, 23.5f}, 0.6f));
    // After the turn the side lies at x = 11 + 1 = 12, or 12.5 when inflated. A box starting at
    // 12.5 just touches it, which counts as overlap against a rectangle.
    EXPECT_TRUE(rock.OverlapsAabb({12.5f, 19}, {13, 21}, 0.5f));  // inflated by 0.5 on every side
    EXPECT_FALSE(rock.OverlapsAabb({12.6f, 19}, {13, 21}, 0.5f));

    auto& post = SceneObject::Create("Post")->AddComponent<StaticObstacle>();
    EXPECT_FLOAT_EQ(post.FootprintRadius(), 2);
    EXPECT_EQ(post.Resolve({0, 1}, 1), (Vec2{0, 3}));
    EXPECT_TRUE(post.OverlapsAabb({2.5f, -1}, {3, 1}, 0.6f));
    EXPECT_FALSE(post.Overlaps({3, 0}, 1));
}

TEST(TileCollision, CornerCodesTrimTheBlockingBox) {
    struct Case {
        int config;
        Vec2 min, max;
    };
    const float cell = 9;  // thirds of 3, tenths of 0.9
    // Codes 1, 2, 4 and 8 lose a third of the cell on two sides, 3, 5, 10 and 12 a tenth on one
    // side, and 0, 6, 9 and 15 keep the full box. Code 1, for example, ends at x = 9 - 3 = 6 and
    // starts at y = 0 + 3 = 3.
    for (Case c : {Case{0, {0, 0}, {9, 9}}, Case{1, {0, 3}, {6, 9}}, Case{2, {3, 3}, {9, 9}},
                   Case{3, {0, 0.9f}, {9, 9}}, Case{4, {0, 0}, {6, 6}}, Case{5, {0, 0}, {8.1f, 9}},
                   Case{6, {0, 0}, {9, 9}}, Case{8, {3, 0}, {9, 6}}, Case{9, {0, 0}, {9, 9}},
                   Case{10, {0.9f, 0}, {9, 9}}, Case{12, {0, 0}, {9, 8.1f}}, Case{15, {0, 0}, {9, 9}}}) {
        auto [lo, hi] = TileCollision::GetCollisionBounds(c.config, {0, 0}, {9, 9}, cell);
        EXPECT_FLOAT_EQ(lo.x, c.min.x) << c.config;
        EXPECT_FLOAT_EQ(lo.y, c.min.y) << c.config;
        EXPECT_FLOAT_EQ(hi.x, c.max.x) << c.config;
        EXPECT_FLOAT_EQ(hi.y, c.max.y) << c.config;
    }
}

namespace {

// Members are initialised in the order they are declared, and walls and field are each built from
// what stands above them, so this order must be kept.
struct Mountains {
    WorldConfig config;
    ZoneWallField walls{config};
    MountainField field{config, &walls};

    // A tile whose block of tiles from one left, one below, two right and three above is all full mountain.
    std::optional<Vec2i> FullBlock() const {
        // The search starts at 1 because the block reaches one tile to the left and below. If no
        // block fits, the result is empty and the caller has to check for it.
        for (int gx = 1; gx < 120; ++gx)
            for (int gz = 1; gz < 120; ++gz) {
                bool full = true;
                for (int dx = -1; dx <= 2 && full; ++dx)
                    for (int dz = -1; dz <= 3 && full; ++dz) full = field.GetTileConfig(gx + dx, gz + dz) == 15;
                if (full) return Vec2i{gx, gz};
            }
        return std::nullopt;
    }
};

}  // namespace

TEST(TileCollision, ACircleInsideFullMountainIsPushedAlongPlusZAndStopsAfterTheGivenSweeps) {
    Mountains m;
    auto tile = m.FullBlock();
    ASSERT_TRUE(tile);
    float cell = m.field.CellSize();
    Vec2 centre{(tile->x + 0.5f) * cell, (tile->y + 0.5f) * cell};
    EXPECT_EQ(TileCollision::ResolveAgainstMountains(centre, 1.5f, &m.field, 1), (centre + Vec2{0, 1.5f}));
    // Deep in the mountain every sweep finds contact again, so the circle stops after exactly five sweeps.
    Vec2 stepwise = centre;
    // Five calls of one sweep each must end where one call with five does, so nothing but the
    // position may carry over from sweep to sweep.
    for (int i = 0; i < 5; ++i) stepwise = TileCollision::ResolveAgainstMountains(stepwise, 1.5f, &m.field, 1);
    Vec2 after = TileCollision::ResolveAgainstMountains(centre, 1.5f, &m.field, 5);
    EXPECT_EQ(after, stepwise);
    EXPECT_FLOAT_EQ(after.x, centre.x);
    EXPECT_NE(TileCollision::ResolveAgainstMountains(centre, 1.5f, &m.field, 2), (centre + Vec2{0, 1.5f}));
    EXPECT_EQ(TileCollision::ResolveAgainstMountains(centre, 1.5f, &m.field, 0), centre);
    EXPECT_EQ(TileCollision::ResolveAgainstMountains(centre, 1.5f, nullptr, 5), centre);
    Vec2 open{512, 512};  // the cleared world centre
    EXPECT_EQ(TileCollision::ResolveAgainstMountains(open, 1.5f, &m.field, 5), open);
}
