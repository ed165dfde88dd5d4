#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Dev/AutoplayRoute.h"

namespace {

// A small world drawn as rows of cells four units wide ('#' blocked), z down the rows.
struct Map {
    std::vector<std::string> rows;

    float Size() const { return 4.0f * static_cast<float>(rows.size()); }
    AutoplayRoute Route(float clearance = 0) const {
        return AutoplayRoute(Size(), 4, clearance, [this](Vec2 p) {
            int x = static_cast<int>(p.x / 4) % static_cast<int>(rows.size());
            int z = static_cast<int>(p.y / 4) % static_cast<int>(rows.size());
            return rows[z][x] != '#';
        });
    }
};

Vec2 Cell(int x, int z) { return {x * 4.0f + 2, z * 4.0f + 2}; }

// Every waypoint of the route stands on open ground.
void ExpectOpen(const Map& map, const AutoplayRoute& route) {
    for (Vec2 p : route.Waypoints())
        EXPECT_NE(map.rows[static_cast<int>(p.y / 4)][static_cast<int>(p.x / 4)], '#') << p.x << " " << p.y;
}

const Map Cliff{{
    "..........",
    "..........",
    "########..",
    "..........",
    "..........",
    "..........",
    "..........",
    "..........",
    "..........",
    "..........",
}};

}  // namespace

TEST(AutoplayRoute, GoesRoundACliffThatTheStraightWayRunsInto) {
    AutoplayRoute route = Cliff.Route();
    ASSERT_TRUE(route.Plan(Cell(2, 0), Cell(2, 4)));
    ExpectOpen(Cliff, route);
    EXPECT_EQ(route.Waypoints().back(), Cell(2, 4));
    // The way round, through the gap at the right end of the cliff, is longer than the straight four cells.
    EXPECT_GT(route.Length(), 4 * 4.0f + 1);
}

TEST(AutoplayRoute, TakesTheShortWayRoundTheWorldsEdge) {
    Map open{std::vector<std::string>(10, "..........")};
    AutoplayRoute route = open.Route();
    ASSERT_TRUE(route.Plan(Cell(0, 5), Cell(9, 5)));
    // One step west over the edge, not nine east.
    EXPECT_LT(route.Length(), 4 * 1.5f);
    EXPECT_EQ(route.Waypoints().back(), Cell(9, 5));
}

TEST(AutoplayRoute, TakesTheLongWayRoundWhenTheShortOneIsShut) {
    // A wall along the world's edge shuts the short way west over it; the goal is still reached going east.
    Map walled{std::vector<std::string>(10, ".........#")};
    AutoplayRoute route = walled.Route();
    ASSERT_TRUE(route.Plan(Cell(1, 5), Cell(8, 5)));
    ExpectOpen(walled, route);
    EXPECT_EQ(route.Waypoints().back(), Cell(8, 5));
    EXPECT_NEAR(route.Length(), 7 * 4.0f, 0.01f);
}

TEST(AutoplayRoute, KeepsTheWayRoundTheWorldWhileTheOtherImageIsNotMuchNearer) {
    // A goal half the world away: from row 1 its nearest image lies down the rows. Planned again from just over the
    // world's edge (row 19), the image up the rows is two rows nearer, and turning to it would send the vehicle
    // back; the way down is kept. From the middle of the far side the other image is much nearer and is taken.
    Map open{std::vector<std::string>(20, "....................")};
    AutoplayRoute route = open.Route();
    ASSERT_TRUE(route.Plan(Cell(10, 1), Cell(10, 10)));
    EXPECT_NEAR(route.Length(), 9 * 4.0f, 0.01f);
    ASSERT_TRUE(route.Plan(Cell(10, 19), Cell(10, 10)));
    EXPECT_NEAR(route.Length(), 11 * 4.0f, 0.01f);
    EXPECT_EQ(route.Waypoints().front(), Cell(10, 0));
    ASSERT_TRUE(route.Plan(Cell(10, 15), Cell(10, 10)));
    EXPECT_NEAR(route.Length(), 5 * 4.0f, 0.01f);
    // Another goal is planned to through its own nearest image.
    ASSERT_TRUE(route.Plan(Cell(10, 1), Cell(10, 10)));
    ASSERT_TRUE(route.Plan(Cell(10, 19), Cell(10, 12)));
    EXPECT_NEAR(route.Length(), 7 * 4.0f, 0.01f);
}

TEST(AutoplayRoute, SetsOutFromClosedGroundAndOutOfLearnedBlocksAroundIt) {
    // The vehicle stands in the middle of a closed band (a passage's gap): the way starts from the open ground
    // nearest to it.
    Map band{{
        "..........",
        "..........",
        "########..",
        "########..",
        "########..",
        "..........",
        "..........",
        "..........",
        "..........",
        "..........",
    }};
    AutoplayRoute route = band.Route();
    ASSERT_TRUE(route.Plan(Cell(3, 3), Cell(3, 7)));
    ExpectOpen(band, route);
    EXPECT_FLOAT_EQ(glm::length(route.Waypoints().front() - Cell(3, 3)), 8);

    // Held back on every side, the cells learned to be blocked would shut it in for good: they are forgotten.
    Map open{std::vector<std::string>(10, "..........")};
    AutoplayRoute hemmed = open.Route();
    for (int dz = -1; dz <= 1; ++dz)
        for (int dx = -1; dx <= 1; ++dx)
            if (dx || dz) hemmed.MarkBlocked(Cell(5 + dx, 5 + dz));
    EXPECT_TRUE(hemmed.Plan(Cell(5, 5), Cell(1, 1)));
}

TEST(AutoplayRoute, ReportsAGoalBehindAClosedRingAndEndsNearestToIt) {
    Map ring{{
        "..........",
        ".#####....",
        ".#...#....",
        ".#...#....",
        ".#####....",
        "..........",
        "..........",
        "..........",
        "..........",
        "..........",
    }};
    AutoplayRoute route = ring.Route();
    EXPECT_FALSE(route.Plan(Cell(7, 7), Cell(3, 3)));
    EXPECT_FALSE(route.Reaches());
    ExpectOpen(ring, route);
    ASSERT_FALSE(route.Waypoints().empty());
    // The route stops on open ground outside the ring, beside it.
    Vec2 end = route.Waypoints().back();
    EXPECT_LE(glm::length(end - Cell(3, 3)), 3 * 4.0f * 1.5f);

    // A reach as wide as the ring wall counts its outside as reaching the goal (a passage worked from in front).
    EXPECT_TRUE(route.Plan(Cell(7, 7), Cell(3, 3), 9));
}

TEST(AutoplayRoute, KeepsTheVehiclesRoomFromTheCliff) {
    Map gap{{
        "....#....#",
        "....#....#",
        "....#....#",
        "....#....#",
        ".........#",
        "....#....#",
        "....#....#",
        "....#....#",
        "....#....#",
        "....#....#",
    }};
    // The one-cell gap passes a point-sized vehicle; with room to keep on both sides (more than half a cell) there is
    // no way through, and the walls close round the world both ways.
    EXPECT_TRUE(gap.Route().Plan(Cell(1, 4), Cell(6, 4)));
    EXPECT_FALSE(gap.Route(2.5f).Plan(Cell(1, 4), Cell(6, 4)));
}

TEST(AutoplayRoute, SteersAtTheFurthestWaypointInSightAndNoticesLeavingTheRoute) {
    AutoplayRoute route = Cliff.Route();
    ASSERT_TRUE(route.Plan(Cell(1, 1), Cell(5, 1)));
    EXPECT_EQ(route.Waypoints().size(), 4u);
    bool off = true;
    // The whole row is in sight: the follower aims at its far end at once.
    Vec2 next = route.Next(Cell(1, 1), off);
    EXPECT_FALSE(off);
    EXPECT_EQ(next, Cell(5, 1));
    route.Next(Cell(1, 7), off);
    EXPECT_TRUE(off);

    // A cell learned to be blocked is gone round until the answers are forgotten.
    route.MarkBlocked(Cell(3, 1));
    ASSERT_TRUE(route.Plan(Cell(1, 1), Cell(5, 1)));
    for (Vec2 p : route.Waypoints()) EXPECT_NE(p, Cell(3, 1));
    route.Forget();
    ASSERT_TRUE(route.Plan(Cell(1, 1), Cell(5, 1)));
    EXPECT_EQ(route.Waypoints()[1], Cell(3, 1));
}
