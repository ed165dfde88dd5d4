/*
 * Checks how the four corners around a dual-grid tile are packed into a four-bit code, and which
 * shape and rotation a code stands for.
 */
#include <gtest/gtest.h>

#include "Engine/Core/DualGrid.h"

using DualGrid::Shape;

TEST(DualGrid, CornersAreAskedInTheirBitOrder) {
    auto onlySouthEast = [](int x, int z) { return x == 1 && z == 0; };
    EXPECT_EQ(DualGrid::ComputeCode(onlySouthEast, 0, 0), DualGrid::SouthEast);
    auto all = [](int, int) { return true; };
    EXPECT_EQ(DualGrid::ComputeCode(all, 5, -3), 15);
}

TEST(DualGrid, TheTwoDiagonalsAndTheEdgesHaveTheirRotations) {
    EXPECT_EQ(DualGrid::ShapeOf(9), (DualGrid::TileShape{Shape::DoubleInteriorCorner, 0}));
    EXPECT_EQ(DualGrid::ShapeOf(6), (DualGrid::TileShape{Shape::DoubleInteriorCorner, 90}));
    EXPECT_EQ(DualGrid::ShapeOf(8), (DualGrid::TileShape{Shape::Corner, 180}));
    EXPECT_EQ(DualGrid::ShapeOf(12), (DualGrid::TileShape{Shape::Edge, 180}));
    // Code 0 has no corner set and 16 lies past the four bits (0 to 15), so neither has a shape.
    EXPECT_FALSE(DualGrid::ShapeOf(0));
    EXPECT_FALSE(DualGrid::ShapeOf(16));
}
