// Short paths for enemies: a bounded A* search on a grid of square cells over logical torus positions, and a grid
// line-of-sight walk that lets a follower skip waypoints it can see. Both take the cell test from the caller.
// Rule: the search keeps a fixed tie order (the open entry appended first wins equal scores, neighbours in the order
// of the offset tables), so that every run walks the same way; it never leaves the square of the given radius around
// the start cell, and the start cell always counts as free.
#pragma once

#include <functional>
#include <vector>

#include "Engine/Core/Math.h"

using CellTest = std::function<bool(int gx, int gz)>;

class LocalGridPathfinder {
public:
    struct CellCoord {
        int gx = 0, gz = 0;
        bool operator==(const CellCoord&) const = default;
    };
    struct NodeRecord {
        CellCoord cell;
        float gScore = 0, fScore = 0;
        CellCoord cameFrom;
        bool hasCameFrom = false;
        bool closed = false;
    };

    static constexpr int dxOffsets[8] = {1, -1, 0, 0, 1, 1, -1, -1};
    static constexpr int dzOffsets[8] = {0, 0, 1, -1, 1, -1, 1, -1};
    static constexpr float sqrt2 = 1.4142135f;

    // Fills the result with the cell centres from the first cell after the start to the goal cell, or, when the
    // goal cannot be reached, to the reached cell nearest to it. False only when no cell beyond the start is reached.
    static bool TryFindPath(Vec2 start, Vec2 goal, float cellSize, int maxRadiusCells, const CellTest& isBlocked,
                            std::vector<Vec2>& result);
    static CellCoord ToCell(Vec2 logical, float cellSize);
    static Vec2 CellCenter(CellCoord cell, float cellSize);
    static float Heuristic(CellCoord a, CellCoord b, float cellSize);
};

class GridLineOfSight {
public:
    static constexpr float tieEpsilon = 0.0001f;

    // Walks the cells the segment crosses; blocked when any entered cell is, or when the line passes exactly
    // through a corner next to a blocked side cell. The starting cell is never tested.
    static bool HasClearLine(Vec2 from, Vec2 to, float cellSize, const CellTest& isBlocked);
};
