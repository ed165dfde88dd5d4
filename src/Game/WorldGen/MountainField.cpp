/*
 * Decides per grid corner whether it is mountain and remembers the answer; tile codes are computed
 * from those corners, and movement is blocked by the code of the tile under a position.
 */
#include "Game/WorldGen/MountainField.h"

#include <cmath>

#include "Game/WorldGen/DualGridAutotiler.h"
#include "Game/WorldGen/WorldConfig.h"
#include "Game/WorldGen/ZoneWallField.h"

MountainField::MountainField(const WorldConfig& config, const ZoneWallField* walls) {
    int size = config.WorldSize();
    // Integer division drops the remainder: a world of 1000 with cells of 30 gets 33 lattice
    // cells, which span 990.
    int lattice = size / std::max(1, static_cast<int>(std::nearbyint(config.mountainCellSize)));
    noise = {WorldRandom::Hash(config.worldSeed, 42, 7), config.mountainCellSize, std::max(1, lattice)};
    threshold = config.mountainThreshold;
    cellSize = config.tileCellSize;
    marginCells = config.mountainGrassMarginCells;
    worldCenter = {size / 2.0f, size / 2.0f};
    centerClearRadiusSqr = config.mountainCenterClearRadius * config.mountainCenterClearRadius;
    zoneWallField = walls;
}

bool MountainField::IsMountain(int gx, int gz) const {
    // Inserts a placeholder that is overwritten before returning, so one lookup serves both the
    // hit and the miss.
    auto [it, added] = mountainCache.try_emplace(Key(gx, gz), false);
    if (!added) return it->second;
    Vec2 p{static_cast<float>(gx) * cellSize, static_cast<float>(gz) * cellSize};
    Vec2 d = p - worldCenter;
    bool mountain;
    // The order sets the priority: the clear centre beats passages, passages beat walls, and noise
    // decides only what is left.
    if (d.x * d.x + d.y * d.y < centerClearRadiusSqr) {
        mountain = false;
    } else if (zoneWallField && zoneWallField->IsPassageMountainClear(p)) {
        mountain = false;
    } else if (zoneWallField && zoneWallField->IsWall(p)) {
        mountain = true;
    } else {
        mountain = noise.Sample(p) > threshold;
    }
    it->second = mountain;
    return mountain;
}

bool MountainField::IsNearMountain(int gx, int gz) const {
    // A margin of 1 tests the 3 by 3 corners around this one.
    for (int j = -marginCells; j <= marginCells; ++j)
        for (int i = -marginCells; i <= marginCells; ++i)
            if (IsMountain(gx + i, gz + j)) return true;
    return false;
}

int MountainField::GetTileConfig(int gx, int gz) const {
    auto it = tileConfigCache.find(Key(gx, gz));
    if (it != tileConfigCache.end()) return it->second;
    int code = DualGridAutotiler::ComputeConfig([this](int x, int z) { return IsMountain(x, z); }, gx, gz);
    tileConfigCache.emplace(Key(gx, gz), code);
    return code;
}

bool MountainField::BlocksMovement(Vec2 position) const {
    // Floor, not truncation: with cells of 2, x = -1 belongs to tile -1, not 0.
    int gx = static_cast<int>(std::floor(position.x / cellSize));
    int gz = static_cast<int>(std::floor(position.y / cellSize));
    return GetTileConfig(gx, gz) != 0;
}
