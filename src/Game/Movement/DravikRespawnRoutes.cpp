/*
 * Runs a breadth-first flood over grid points stored as single indices, row by row. Select snaps
 * the start and each base to a clear grid point through Nearest, spreads outward one step at a
 * time, then returns the base whose point was reached in the fewest steps. Clear decides which
 * points and hops are open, with Midpoint sampling the ground between two points. The grid sizes
 * set in the constructor must be known before any of these run.
 */
#include "Game/Movement/DravikRespawnRoutes.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Game/Progression/ProgressionServices.h"
#include "Game/WorldGen/BiomeField.h"
#include "Game/WorldGen/MountainField.h"
#include "Game/WorldGen/WorldConfig.h"
#include "Game/WorldGen/WorldCoordUtils.h"
#include "Game/WorldGen/ZoneWallField.h"

DravikRespawnRoutes::DravikRespawnRoutes(const WorldConfig& config, const MountainField* mountains,
                                         const LavaField* lava, const ZoneWallField* walls)
    : config(config), mountains(mountains), lava(lava), walls(walls) {
    worldSize = static_cast<float>(config.WorldSize());
    // Rounding the count up keeps the step at or below half a tile and makes it divide the world
    // evenly, so the hop across the seam is as long as the others. A world of 1000 with tiles of
    // 12 gives 166.67, hence 167 points a side, about 5.99 apart.
    side = static_cast<int>(std::ceil(worldSize / (config.tileCellSize * 0.5f)));
    step = worldSize / static_cast<float>(side);
}

Vec2 DravikRespawnRoutes::PointAt(int index) const {
    return {step * static_cast<float>(index % side), step * static_cast<float>(index / side)};
}

bool DravikRespawnRoutes::Clear(Vec2 q, const WallPassageProgressionService* gates) const {
    if (mountains && mountains->BlocksMovement(q)) return false;
    if (lava && lava->BlocksMovement(q)) return false;
    if (!walls) return true;
    for (const WallPassageInfo& passage : walls->Passages()) {
        if (gates && gates->IsOpened(passage.id)) continue;
        Vec2 d = WorldCoordUtils::WrapDelta(q, passage.worldPosition, worldSize);
        bool northSouth = passage.face == WallFace::North || passage.face == WallFace::South;
        float along = northSouth ? d.x : d.y, across = northSouth ? d.y : d.x;
        // The blocked band reaches at least a full step to either side of the wall line, so a
        // single hop cannot jump over a closed passage.
        if (std::abs(along) <= config.wallPassageHalfWidth + step && std::abs(across) <= step + config.wallThickness)
            return false;
    }
    return true;
}

Vec2 DravikRespawnRoutes::Midpoint(Vec2 a, Vec2 b) const {
    return WorldCoordUtils::Wrap(a + WorldCoordUtils::WrapDelta(b, a, worldSize) * 0.5f, worldSize);
}

int DravikRespawnRoutes::Nearest(Vec2 p, const WallPassageProgressionService* gates) const {
    p = WorldCoordUtils::Wrap(p, worldSize);
    int cx = static_cast<int>(std::nearbyint(p.x / step));
    int cz = static_cast<int>(std::nearbyint(p.y / step));
    for (int r = 0; r <= 3; ++r) {
        for (int z = cz - r; z <= cz + r; ++z) {
            for (int x = cx - r; x <= cx + r; ++x) {
                // The rounded position can equal side, and the square can reach below zero;
                // wrapping brings both back onto the grid, column side becoming column 0.
                int index = WorldCoordUtils::Wrap(z, side) * side + WorldCoordUtils::Wrap(x, side);
                Vec2 q = PointAt(index);
                // A point in another region may be close by, but a flood from there would measure
                // reachability from the wrong side of a wall.
                if (walls && walls->RegionAt(q) != walls->RegionAt(p)) continue;
                if (Clear(q, gates) && Clear(Midpoint(p, q), gates)) return index;
            }
        }
    }
    return -1;
}

Vec2 DravikRespawnRoutes::Select(Vec2 from, std::span<const Vec2> bases, const WallPassageProgressionService* gates,
                                 Vec2 fallback) const {
    if (bases.empty()) return fallback;
    int start = Nearest(from, gates);
    if (start < 0) return fallback;
    std::vector<int> targets;
    targets.reserve(bases.size());
    // A base without a clear point keeps its -1 so that targets stays parallel to bases; no grid
    // index equals -1, so it cannot end the flood.
    for (Vec2 base : bases) targets.push_back(Nearest(base, gates));
    std::vector<int> dist(static_cast<size_t>(side) * side, -1);
    // The fewest steps to a base reached so far: the flood stops once every point that near is reached, rather
    // than flooding the whole world on every death.
    int reached = std::numeric_limits<int>::max();
    auto arrive = [&](int point, int steps) {
        dist[point] = steps;
        if (steps < reached && std::find(targets.begin(), targets.end(), point) != targets.end()) reached = steps;
    };

    static constexpr int Offsets[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    std::vector<int> queue{start};
    arrive(start, 0);
    // Points leave the queue in order of steps. If a base is first reached at 5 steps, the points
    // at 4 are all still expanded, which finds every other base at 5, and the loop ends at the
    // first point of 5.
    for (size_t head = 0; head < queue.size() && dist[queue[head]] < reached; ++head) {
        int c = queue[head];
        int cx = c % side, cz = c / side;
        Vec2 cp = PointAt(c);
        for (auto [dx, dz] : Offsets) {
            int n = WorldCoordUtils::Wrap(cz + dz, side) * side + WorldCoordUtils::Wrap(cx + dx, side);
            if (dist[n] >= 0) continue;
            Vec2 np = PointAt(n);
            if (!Clear(np, gates) || !Clear(Midpoint(cp, np), gates)) continue;
            arrive(n, dist[c] + 1);
            queue.push_back(n);
        }
    }

    int best = std::numeric_limits<int>::max();
    Vec2 result = fallback;
    for (size_t i = 0; i < bases.size(); ++i) {
        int g = targets[i];
        if (g >= 0 && dist[g] >= 0 && dist[g] < best) best = dist[g], result = bases[i];
    }
    return result;
}
