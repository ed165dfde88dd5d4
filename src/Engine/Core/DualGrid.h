// The dual-grid tile table shared by the terrain and the level-building tools: each tile between four corners takes
// the shape and rotation that match which of its corners are filled.
// Rule: a positive rotation turns a tile clockwise seen from above (north, +z, toward east, +x).
#pragma once

#include <optional>

namespace DualGrid {

enum class Shape { Corner, InteriorCorner, DoubleInteriorCorner, Edge, Fill };

struct TileShape {
    Shape type = Shape::Fill;
    float rotation = 0;  // degrees about the vertical axis
    bool operator==(const TileShape&) const = default;
};

// Bit values of the corner code of tile (gx, gz), asked in this order.
inline constexpr int NorthWest = 1;  // corner (gx, gz + 1)
inline constexpr int NorthEast = 2;  // corner (gx + 1, gz + 1)
inline constexpr int SouthWest = 4;  // corner (gx, gz)
inline constexpr int SouthEast = 8;  // corner (gx + 1, gz)

// The corner code 0..15 of tile (gx, gz) under a corner test, asked north-west, north-east, south-west, south-east.
template <class CornerTest>
int ComputeCode(CornerTest&& filled, int gx, int gz) {
    int code = 0;
    if (filled(gx, gz + 1)) code |= NorthWest;
    if (filled(gx + 1, gz + 1)) code |= NorthEast;
    if (filled(gx, gz)) code |= SouthWest;
    if (filled(gx + 1, gz)) code |= SouthEast;
    return code;
}

// The shape of a code; none for 0 or a code outside 1..15.
std::optional<TileShape> ShapeOf(int code);

}  // namespace DualGrid
