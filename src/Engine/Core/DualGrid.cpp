/*
 * Turns a corner code from ComputeCode into the shape and rotation of its tile, through a table
 * indexed by the code.
 */
#include "Engine/Core/DualGrid.h"

#include <array>

namespace DualGrid {

std::optional<TileShape> ShapeOf(int code) {
    using enum Shape;
    // Code 10, north-east plus south-east, is Edge 0 turned 90 degrees clockwise.
    static constexpr std::array<TileShape, 16> table{{
        {},  // 0: no tile
        {Corner, 0},
        {Corner, 90},
        {Edge, 0},
        {Corner, 270},
        {Edge, 270},
        {DoubleInteriorCorner, 90},
        {InteriorCorner, 0},
        {Corner, 180},
        {DoubleInteriorCorner, 0},
        {Edge, 90},
        {InteriorCorner, 90},
        {Edge, 180},
        {InteriorCorner, 270},
        {InteriorCorner, 180},
        {Fill, 0},
    }};
    if (code < 1 || code > 15) return std::nullopt;
    return table[code];
}

}  // namespace DualGrid
