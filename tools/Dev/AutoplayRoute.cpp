#include "Dev/AutoplayRoute.h"

#include <cmath>
#include <limits>
#include <optional>

#include "Game/Movement/LocalGridPathfinder.h"
#include "Game/WorldGen/WorldCoordUtils.h"

AutoplayRoute::AutoplayRoute(float worldSize, float cellSize, float clearance, OpenTest open)
    : worldSize(worldSize),
      cellSize(cellSize),
      clearance(clearance),
      side(std::max(1, static_cast<int>(std::lround(worldSize / cellSize)))),
      open(std::move(open)),
      known(static_cast<size_t>(side) * side, -1) {}

bool AutoplayRoute::Blocked(int gx, int gz) {
    int x = WorldCoordUtils::Wrap(gx, side), z = WorldCoordUtils::Wrap(gz, side);
    int8_t& answer = known[static_cast<size_t>(z) * side + x];
    if (answer < 0) {
        Vec2 centre = LocalGridPathfinder::CellCenter({x, z}, cellSize);
        bool fits = open(centre);
        for (Vec2 offset : {Vec2{clearance, 0}, Vec2{-clearance, 0}, Vec2{0, clearance}, Vec2{0, -clearance}})
            fits = fits && open(WorldCoordUtils::Wrap(centre + offset, worldSize));
        answer = fits ? 0 : 1;
    }
    return answer == 1;
}

Vec2 AutoplayRoute::Delta(Vec2 a, Vec2 b) const {
    return {WorldCoordUtils::WrapDelta(a.x, b.x, worldSize), WorldCoordUtils::WrapDelta(a.y, b.y, worldSize)};
}

void AutoplayRoute::Forget() {
    std::fill(known.begin(), known.end(), -1);
    learned = false;
}

void AutoplayRoute::MarkBlocked(Vec2 logical) {
    auto cell = LocalGridPathfinder::ToCell(WorldCoordUtils::Wrap(logical, worldSize), cellSize);
    known[static_cast<size_t>(WorldCoordUtils::Wrap(cell.gz, side)) * side + WorldCoordUtils::Wrap(cell.gx, side)] = 1;
    learned = true;
}

bool AutoplayRoute::Plan(Vec2 start, Vec2 to, float reach) {
    start = WorldCoordUtils::Wrap(start, worldSize);
    goal = WorldCoordUtils::Wrap(to, worldSize);
    Vec2 origin = start;
    // A vehicle pressed against a cliff or standing in a passage's gap is on a closed cell: the way starts at the
    // nearest open cell beside it.
    std::vector<Vec2> shortest;
    auto cell = LocalGridPathfinder::ToCell(start, cellSize);
    if (Blocked(cell.gx, cell.gz)) {
        float nearest = std::numeric_limits<float>::max();
        Vec2 from = start;
        for (int dz = -StartSearch; dz <= StartSearch; ++dz)
            for (int dx = -StartSearch; dx <= StartSearch; ++dx)
                if (!Blocked(cell.gx + dx, cell.gz + dz)) {
                    Vec2 centre = LocalGridPathfinder::CellCenter({cell.gx + dx, cell.gz + dz}, cellSize);
                    if (float d = glm::length(centre - start); d < nearest) nearest = d, from = centre;
                }
        if (from != start) shortest.push_back(from), start = from;
    }
    std::vector<Vec2> found;
    reaches = Search(start, reach, found);
    // Hemmed in by cells learned to be blocked (the vehicle was held back on every side): they are forgotten and
    // the way is planned again.
    Vec2 end = found.empty() ? start : found.back();
    if (!reaches && learned && glm::length(end - start) <= 2 * cellSize) {
        Forget();
        reaches = Search(start, reach, found);
    }
    shortest.insert(shortest.end(), found.begin(), found.end());
    waypoints.clear();
    length = 0;
    Vec2 previous = origin;
    for (Vec2 point : shortest) {
        length += glm::length(point - previous);
        previous = point;
        waypoints.push_back(WorldCoordUtils::Wrap(point, worldSize));
    }
    progress = 0;
    planned = true;
    return reaches;
}

bool AutoplayRoute::Search(Vec2 start, float reach, std::vector<Vec2>& shortest) {
    CellTest test = [this](int gx, int gz) { return Blocked(gx, gz); };
    // The goal's nearest image first, searched in the square round the start that reaches half the world each way.
    // When the short way round is shut (it crosses a closed wall), the images beside it are tried, the long ways
    // round, each in a square that holds it and room to go round what lies between.
    Vec2 nearest = start + Delta(goal, start);
    Vec2 far{nearest.x >= start.x ? nearest.x - worldSize : nearest.x + worldSize,
             nearest.y >= start.y ? nearest.y - worldSize : nearest.y + worldSize};
    // The image the last way to this goal led to, seen from here, is tried first while it is not much further than
    // the nearest: a goal about half the world away has two images about as near, and the nearest one changes as
    // the vehicle crosses the world's edge.
    std::optional<Vec2> kept;
    if (image && glm::length(Delta(goal, image->goal)) <= cellSize)
        kept = start + image->offset - Delta(start, image->start);
    if (kept && glm::length(*kept - start) > glm::length(nearest - start) + worldSize * KeptImageMargin) kept.reset();
    std::vector<Vec2> candidates;
    if (kept) candidates.push_back(*kept);
    for (Vec2 candidate : {nearest, Vec2{far.x, nearest.y}, Vec2{nearest.x, far.y}, far})
        if (!kept || glm::length(candidate - *kept) > cellSize) candidates.push_back(candidate);
    std::vector<Vec2> cells;
    bool reached = false;
    float best = std::numeric_limits<float>::max();
    Vec2 chosen = nearest;
    for (Vec2 candidate : candidates) {
        Vec2 span = glm::abs(candidate - start) / cellSize;
        bool first = candidate == candidates.front();
        int radius = candidate == nearest ? side / 2 + 1 : static_cast<int>(std::max(span.x, span.y)) + side / 4;
        LocalGridPathfinder::TryFindPath(start, candidate, cellSize, radius, test, cells);
        Vec2 end = cells.empty() ? start : cells.back();
        bool found = glm::length(end - candidate) <= std::max(1.5f * cellSize, reach);
        if (candidate == nearest && !reached) shortest = cells;
        if (!found) continue;
        if (end != candidate) cells.push_back(candidate);
        float way = 0;
        Vec2 previous = start;
        for (Vec2 point : cells) way += glm::length(point - previous), previous = point;
        if (way < best) best = way, shortest = cells, reached = true, chosen = candidate;
        if (first || candidate == nearest) break;
    }
    if (reached)
        image = KeptImage{goal, start, chosen - start};
    else
        image.reset();
    return reached;
}

Vec2 AutoplayRoute::Next(Vec2 here, bool& offRoute) {
    offRoute = false;
    if (waypoints.empty()) return goal;
    here = WorldCoordUtils::Wrap(here, worldSize);
    size_t last = std::min(waypoints.size() - 1, progress + LookAhead);
    float nearest = std::numeric_limits<float>::max();
    for (size_t i = progress; i <= last; ++i)
        if (float d = glm::length(Delta(waypoints[i], here)); d < nearest) nearest = d, progress = i;
    if (nearest > 2 * cellSize + clearance) offRoute = true;
    last = std::min(waypoints.size() - 1, progress + LookAhead);
    CellTest test = [this](int gx, int gz) { return Blocked(gx, gz); };
    for (size_t i = last; i > progress; --i)
        if (GridLineOfSight::HasClearLine(here, here + Delta(waypoints[i], here), cellSize, test)) return waypoints[i];
    // Nothing further is in sight: the nearest waypoint, or the one after it once it is reached.
    if (nearest < cellSize * 0.5f && progress + 1 < waypoints.size()) return waypoints[progress + 1];
    return waypoints[progress];
}
