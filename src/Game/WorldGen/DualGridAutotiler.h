// The dual-grid pattern logic of the terrain: the 4-bit corner code of a tile, the shape and rotation of each code,
// and the chunk-local transform of one placed tile.
// Rule: bit 1 = corner (gx, gz + 1), 2 = (gx + 1, gz + 1), 4 = (gx, gz), 8 = (gx + 1, gz), asked in that order.
#pragma once

#include <map>
#include <optional>

#include "Engine/Core/DualGrid.h"
#include "Engine/Core/Math.h"

namespace DualGridAutotiler {

using TileShape = DualGrid::TileShape;

// The fifteen shapes by code; code 0 has none.
const std::map<int, TileShape>& ConfigMap();

// The corner code 0..15 of tile (gx, gz) under a corner test.
template <class CornerTest>
int ComputeConfig(CornerTest&& filled, int gx, int gz) {
    return DualGrid::ComputeCode(filled, gx, gz);
}

// The shape of a code; false for 0 or any code outside the map.
bool TryGetShape(int code, TileShape& shape);

// Where a tile of the shape goes: at the centre of tile (gx, gz) at the height, turned by the tile set's offset
// plus the shape's rotation, scaled by the template's scale times the cell size.
Mat4 TileTransform(const TileShape& shape, float rotationOffsetDegrees, int gx, int gz, float cellSize, float height,
                   Vec3 templateScale);

}  // namespace DualGridAutotiler
