// Which corners of the terrain tile grid are mountain, the corner code of every tile, and whether a position is
// blocked. The zone walls are mountains too, except in the corridors in front of their passages.
// Rule: corner answers never change; the caches only grow.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "Engine/Core/Math.h"
#include "Game/WorldGen/PeriodicValueNoise2D.h"

struct WorldConfig;
class ZoneWallField;

class MountainField {
public:
    MountainField(const WorldConfig& config, const ZoneWallField* walls);

    float CellSize() const { return cellSize; }
    bool IsMountain(int gx, int gz) const;
    // Any mountain among the corners within the grass margin.
    bool IsNearMountain(int gx, int gz) const;
    // The corner code of tile (gx, gz).
    int GetTileConfig(int gx, int gz) const;
    // Whether any corner of the position's tile is mountain. Positions are not wrapped here.
    bool BlocksMovement(Vec2 position) const;

private:
    static uint64_t Key(int gx, int gz) {
        return (static_cast<uint64_t>(static_cast<uint32_t>(gx)) << 32) | static_cast<uint32_t>(gz);
    }

    PeriodicValueNoise2D noise;
    float threshold = 0;
    float cellSize = 0;
    int marginCells = 0;
    Vec2 worldCenter{0, 0};
    float centerClearRadiusSqr = 0;
    const ZoneWallField* zoneWallField = nullptr;
    mutable std::unordered_map<uint64_t, bool> mountainCache;  // looked up only, never iterated
    mutable std::unordered_map<uint64_t, int> tileConfigCache;
};
