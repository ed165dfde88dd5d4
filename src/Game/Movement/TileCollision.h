// Pushes a ground circle out of mountain tiles. A tile's corner code trims its blocking box: a single mountain
// corner keeps two thirds by two thirds against that corner, a two-corner edge loses a tenth on its open side, and
// every other mixed or full tile blocks whole.
// Rule: positions are logical and are not wrapped here; a caller wraps before and after.
#pragma once

#include <utility>

#include "Engine/Core/Math.h"

class MountainField;

namespace TileCollision {

// The blocking box (min, max) of a tile with the corner code 0..15.
std::pair<Vec2, Vec2> GetCollisionBounds(int tileConfig, Vec2 tileMin, Vec2 tileMax, float cellSize);
// The circle pushed out of the nine tiles around it, sweep after sweep until one makes no contact or the sweeps
// run out. Without a field, or with fewer than one sweep, the position is returned as it is.
Vec2 ResolveAgainstMountains(Vec2 position, float radius, const MountainField* mountains, int maxIterations);

}  // namespace TileCollision
