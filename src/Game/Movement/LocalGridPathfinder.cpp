/*
 * Searches a bounded grid with A* and walks straight lines across the same kind of grid.
 * TryFindPath turns both positions into cells, keeps its records in a growing list, and uses
 * SearchBox to map a cell to its record and to remember cell tests. A priority queue hands out the
 * most promising record, and the links back to earlier cells become the path once the goal is
 * closed or the queue runs dry. HasClearLine shares no state with the search and steps from cell
 * border to cell border until it meets a blocked cell or the end.
 */
#include "Game/Movement/LocalGridPathfinder.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <queue>

namespace {

// The square of cells around the start that a search may touch, with each cell's record and its remembered cell
// test, so that a blocked goal's flood asks about every cell once.
class SearchBox {
public:
    // The cell test is held by reference, so the box must not outlive it. The member side has to
    // stay declared before the two vectors, because their sizes are computed from it.
    SearchBox(LocalGridPathfinder::CellCoord center, int radius, const CellTest& isBlocked)
        : center(center),
          radius(radius),
          side(2 * radius + 1),
          isBlocked(isBlocked),
          nodeIndex(static_cast<size_t>(side) * side, -1),
          blocked(static_cast<size_t>(side) * side, -1) {}

    bool Contains(LocalGridPathfinder::CellCoord c) const {
        return std::abs(c.gx - center.gx) <= radius && std::abs(c.gz - center.gz) <= radius;
    }
    bool Blocked(int gx, int gz) {
        // -1 means not asked yet, 0 free and 1 blocked. There is no bounds check here, so the cell
        // must lie inside the box.
        int8_t& answer = blocked[Slot({gx, gz})];
        if (answer < 0) answer = isBlocked(gx, gz) ? 1 : 0;
        return answer == 1;
    }
    int& NodeIndex(LocalGridPathfinder::CellCoord c) { return nodeIndex[Slot(c)]; }

private:
    size_t Slot(LocalGridPathfinder::CellCoord c) const {
        // Rows run along gz. With centre (10, 10) and radius 2, side is 5 and cell (11, 9) gets
        // row 1, column 3, slot 8.
        return static_cast<size_t>(c.gz - center.gz + radius) * side + (c.gx - center.gx + radius);
    }

    LocalGridPathfinder::CellCoord center;
    int radius, side;
    const CellTest& isBlocked;
    std::vector<int> nodeIndex;
    std::vector<int8_t> blocked;
};

// An open entry: the record's score when appended and the order of the record's first opening. A record keeps its
// first place among equal scores, as in a list scanned from the front.
struct OpenEntry {
    float fScore;
    uint64_t order;
    int node;
    // Used with std::greater, this puts the lowest score on top of the queue and, among equal
    // scores, the lowest order.
    bool operator>(const OpenEntry& other) const {
        return fScore != other.fScore ? fScore > other.fScore : order > other.order;
    }
};

}  // namespace

LocalGridPathfinder::CellCoord LocalGridPathfinder::ToCell(Vec2 logical, float cellSize) {
    // Floor keeps cells equally wide below zero: with cells of 4, -0.5 belongs to cell -1, where a
    // plain cast would give 0.
    return {static_cast<int>(std::floor(logical.x / cellSize)), static_cast<int>(std::floor(logical.y / cellSize))};
}

Vec2 LocalGridPathfinder::CellCenter(CellCoord cell, float cellSize) {
    return {(static_cast<float>(cell.gx) + 0.5f) * cellSize, (static_cast<float>(cell.gz) + 0.5f) * cellSize};
}

float LocalGridPathfinder::Heuristic(CellCoord a, CellCoord b, float cellSize) {
    int dx = a.gx - b.gx, dz = a.gz - b.gz;
    // The straight distance does not exceed the cost of a route over the eight neighbours, which
    // lets closed cells stay closed. For offsets 3 and 4 with cells of 4 it gives 20, while three
    // diagonal steps and one straight step cost about 20.97.
    return std::sqrt(static_cast<float>(dx * dx + dz * dz)) * cellSize;
}

bool LocalGridPathfinder::TryFindPath(Vec2 start, Vec2 goal, float cellSize, int maxRadiusCells,
                                      const CellTest& isBlocked, std::vector<Vec2>& result) {
    result.clear();
    CellCoord s = ToCell(start, cellSize), g = ToCell(goal, cellSize);
    if (s == g) return true;
    int radius = std::max(0, maxRadiusCells);
    SearchBox box(s, radius, isBlocked);
    std::vector<NodeRecord> nodes;
    std::vector<uint64_t> firstOpened;
    std::priority_queue<OpenEntry, std::vector<OpenEntry>, std::greater<>> open;
    uint64_t nextOrder = 0;

    nodes.push_back({s, 0, Heuristic(s, g, cellSize), {}, false, false});
    firstOpened.push_back(nextOrder++);
    box.NodeIndex(s) = 0;
    open.push({nodes[0].fScore, 0, 0});
    int best = 0;
    float bestH = nodes[0].fScore;

    auto buildPath = [&](int node) {
        std::vector<Vec2> reversed;
        // The links store cells, not record numbers, so each hop looks its record up in the box.
        // The start is the one record without a link and ends the walk.
        for (const NodeRecord* n = &nodes[node];; n = &nodes[box.NodeIndex(n->cameFrom)]) {
            reversed.push_back(CellCenter(n->cell, cellSize));
            if (!n->hasCameFrom) break;
        }
        reversed.pop_back();  // the start cell
        result.assign(reversed.rbegin(), reversed.rend());
    };

    while (!open.empty()) {
        OpenEntry entry = open.top();
        open.pop();
        NodeRecord& current = nodes[entry.node];
        if (current.closed || entry.fScore != current.fScore) continue;  // closed, or an older, higher entry
        current.closed = true;
        if (current.cell == g) {
            buildPath(entry.node);
            return true;
        }
        float h = Heuristic(current.cell, g, cellSize);
        // Remembers the closed cell nearest the goal as the end of a partial path; on equal
        // distance the one closed first stays.
        if (h < bestH) best = entry.node, bestH = h;
        // Adding records below may move the list in memory and leave current dangling, so the cell
        // and its cost are copied out first.
        CellCoord cell = current.cell;
        float gScore = current.gScore;
        for (int i = 0; i < 8; ++i) {
            int dx = dxOffsets[i], dz = dzOffsets[i];
            CellCoord n{cell.gx + dx, cell.gz + dz};
            if (!box.Contains(n)) continue;
            if (!(n == s) && box.Blocked(n.gx, n.gz)) continue;
            float stepCost = cellSize;
            if (dx != 0 && dz != 0) {
                // A diagonal step needs both side cells free, so a path does not cut a blocked
                // corner. Both lie inside the box whenever the diagonal cell does.
                bool sideX = box.Blocked(cell.gx + dx, cell.gz), sideZ = box.Blocked(cell.gx, cell.gz + dz);
                if (sideX || sideZ) continue;
                stepCost = cellSize * sqrt2;
            }
            int& index = box.NodeIndex(n);
            if (index < 0) {
                index = static_cast<int>(nodes.size());
                // The infinite cost makes the first offer win the comparison below, which then
                // also gives the record its opening order.
                nodes.push_back({n, std::numeric_limits<float>::infinity(), 0, {}, false, false});
                firstOpened.push_back(std::numeric_limits<uint64_t>::max());
            }
            NodeRecord& next = nodes[index];
            if (next.closed || next.gScore <= gScore + stepCost) continue;
            next.gScore = gScore + stepCost;
            next.fScore = Heuristic(n, g, cellSize) + next.gScore;
            next.cameFrom = cell;
            next.hasCameFrom = true;
            if (firstOpened[index] == std::numeric_limits<uint64_t>::max()) firstOpened[index] = nextOrder++;
            // The queue cannot lower an entry in place, so a cheaper route adds a second one. If a
            // record drops from 30 to 28, the entry of 28 is taken first and the entry of 30 is
            // skipped when it surfaces.
            open.push({next.fScore, firstOpened[index], index});
        }
    }
    // Record 0 is the start, so best is still 0 when no closed cell lay strictly nearer the goal
    // than the start did.
    if (best == 0) return false;
    buildPath(best);
    return true;
}

bool GridLineOfSight::HasClearLine(Vec2 from, Vec2 to, float cellSize, const CellTest& isBlocked) {
    Vec2 f = from / cellSize, t = to / cellSize, d = t - f;
    const float inf = std::numeric_limits<float>::infinity();
    auto sign = [](float v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); };
    int stepX = sign(d.x), stepZ = sign(d.y);
    float deltaX = d.x == 0 ? inf : std::abs(1 / d.x), deltaZ = d.y == 0 ? inf : std::abs(1 / d.y);
    int cx = static_cast<int>(std::floor(f.x)), cz = static_cast<int>(std::floor(f.y));
    auto firstCrossing = [&](int c, float start, float delta) {
        // From x 2.25 with a delta of 3, the border at 3 is met at 0.75 / 3 = 0.25. For a negative
        // delta both terms are negative or zero, so the fraction is not negative.
        if (delta > 0) return (static_cast<float>(c) + 1 - start) / delta;
        if (delta < 0) return (static_cast<float>(c) - start) / delta;
        return inf;
    };
    float maxX = firstCrossing(cx, f.x, d.x), maxZ = firstCrossing(cz, f.y, d.y);
    int ex = static_cast<int>(std::floor(t.x)), ez = static_cast<int>(std::floor(t.y));
    // Bounds the walk should rounding make it miss the end cell. An end 3 cells away in x and 1 in
    // z allows 6 rounds.
    int remaining = std::abs(ex - cx) + std::abs(ez - cz) + 2;
    while (remaining > 0) {
        if (cx == ex && cz == ez) return true;
        int nx = cx, nz = cz;
        if (deltaX != inf && deltaZ != inf && std::abs(maxX - maxZ) < tieEpsilon) {
            // From (0.5, 0.5) to (2.5, 2.5) both borders are met at 0.25, so (1, 0) and (0, 1) are
            // tested before the walk moves to (1, 1).
            if (isBlocked(cx + stepX, cz) || isBlocked(cx, cz + stepZ)) return false;
            nx += stepX, nz += stepZ;
            maxX += deltaX, maxZ += deltaZ;
        } else if (maxX < maxZ) {
            nx += stepX;
            maxX += deltaX;
        } else {
            nz += stepZ;
            maxZ += deltaZ;
        }
        --remaining;
        if (isBlocked(nx, nz)) return false;
        cx = nx, cz = nz;
    }
    return true;
}
