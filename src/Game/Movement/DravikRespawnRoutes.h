// Chooses where the vehicle comes back after its death: the active base that is reachable from the place of death
// with the fewest steps over open ground, flooding a coarse torus grid of points half a terrain tile apart outward
// from there until the nearest base is reached.
// Mountains, lava and the gaps of wall passages still closed block the way, so a base behind a closed wall ring is
// never chosen while a reachable one exists.
// Rule: read-only after construction; Select allocates its own flood and is meant for a death, not for every frame.
#pragma once

#include <span>
#include <vector>

#include "Engine/Core/Math.h"

struct WorldConfig;
class MountainField;
class LavaField;
class ZoneWallField;
class WallPassageProgressionService;

class DravikRespawnRoutes final {
public:
    // Any field may be absent; what it would block then counts as open.
    DravikRespawnRoutes(const WorldConfig& config, const MountainField* mountains, const LavaField* lava,
                        const ZoneWallField* walls);

    // The base reachable from the logical position with the fewest steps, the earlier on ties; the fallback when
    // none is reachable or no grid point near the start is clear. Without gates every passage counts as closed.
    Vec2 Select(Vec2 from, std::span<const Vec2> bases, const WallPassageProgressionService* gates,
                Vec2 fallback) const;

    float Step() const { return step; }
    // Open ground, and outside the gap of every passage that is not opened (a wrapped logical position).
    bool Clear(Vec2 q, const WallPassageProgressionService* gates) const;

private:
    Vec2 PointAt(int index) const;
    // Halfway along the shortest wrapped way from a to b.
    Vec2 Midpoint(Vec2 a, Vec2 b) const;
    // The clear grid point of the position's region nearest it within three grid steps, or -1.
    int Nearest(Vec2 p, const WallPassageProgressionService* gates) const;

    const WorldConfig& config;
    const MountainField* mountains;
    const LavaField* lava;
    const ZoneWallField* walls;
    float worldSize = 0;
    int side = 0;
    float step = 0;
};
