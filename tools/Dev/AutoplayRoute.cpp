#include "Dev/AutoplayRoute.h"

#include <cmath>
#include <limits>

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

void AutoplayRoute::Forget() { std::fill(known.begin(), known.end(), -1); }

void AutoplayRoute::MarkBlocked(Vec2 logical) {
    auto cell = LocalGridPathfinder::ToCell(WorldCoordUtils::Wrap(logical, worldSize), cellSize);
    known[static_cast<size_t>(WorldCoordUtils::Wrap(cell.gz, side)) * side + WorldCoordUtils::Wrap(cell.gx, side)] = 1;
}

bool AutoplayRoute::Plan(Vec2 start, Vec2 to, float reach) {
    start = WorldCoordUtils::Wrap(start, worldSize);
    goal = WorldCoordUtils::Wrap(to, worldSize);
    // The goal's nearest image: the search runs in the unwrapped square round the start.
    Vec2 image = start + Delta(goal, start);
    std::vector<Vec2> cells;
    CellTest test = [this](int gx, int gz) { return Blocked(gx, gz); };
    LocalGridPathfinder::TryFindPath(start, image, cellSize, side / 2 + 1, test, cells);
    Vec2 end = cells.empty() ? start : cells.back();
    reaches = glm::length(end - image) <= std::max(1.5f * cellSize, reach);
    if (reaches && end != image) cells.push_back(image);
    waypoints.clear();
    length = 0;
    Vec2 previous = start;
    for (Vec2 cell : cells) {
        length += glm::length(cell - previous);
        previous = cell;
        waypoints.push_back(WorldCoordUtils::Wrap(cell, worldSize));
    }
    progress = 0;
    planned = true;
    return reaches;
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
