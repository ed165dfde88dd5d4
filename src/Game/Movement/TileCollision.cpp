/*
 * Trims each mountain tile to a box and pushes a circle out of the nearest point of that box.
 * Pushes take effect at once, so a later tile in the same sweep tests the moved position, and
 * further sweeps settle what one push disturbs.
 */
#include "Game/Movement/TileCollision.h"

#include <algorithm>
#include <cmath>

#include "Game/WorldGen/MountainField.h"

namespace TileCollision {

// The cases read the code as bits: 1 is low x and high y, 2 high x and high y, 4 low x and low y,
// 8 high x and low y. With a cell of 3 at the origin, code 1 keeps x 0..2 and y 1..3.
std::pair<Vec2, Vec2> GetCollisionBounds(int tileConfig, Vec2 tileMin, Vec2 tileMax, float cellSize) {
    float a = cellSize / 3, t = cellSize / 10;
    Vec2 lo = tileMin, hi = tileMax;
    switch (tileConfig) {
        case 1: lo.y += a, hi.x -= a; break;
        case 2: lo.x += a, lo.y += a; break;
        case 3: lo.y += t; break;
        case 4: hi.x -= a, hi.y -= a; break;
        case 5: hi.x -= t; break;
        case 8: lo.x += a, hi.y -= a; break;
        case 10: lo.x += t; break;
        case 12: hi.y -= t; break;
        default: break;
    }
    return {lo, hi};
}

Vec2 ResolveAgainstMountains(Vec2 position, float radius, const MountainField* mountains, int maxIterations) {
    if (!mountains || maxIterations < 1) return position;
    Vec2 p = position;
    float cell = mountains->CellSize();
    for (int sweep = 0; sweep < maxIterations; ++sweep) {
        // Floor, not a plain cast, keeps negative positions in the right tile: -0.5 belongs to
        // tile -1.
        int cx = static_cast<int>(std::floor(p.x / cell));
        int cz = static_cast<int>(std::floor(p.y / cell));
        bool contact = false;
        for (int gx = cx - 1; gx <= cx + 1; ++gx) {
            for (int gz = cz - 1; gz <= cz + 1; ++gz) {
                int tileConfig = mountains->GetTileConfig(gx, gz);
                if (tileConfig == 0) continue;
                Vec2 tileMin{gx * cell, gz * cell}, tileMax{(gx + 1) * cell, (gz + 1) * cell};
                auto [lo, hi] = GetCollisionBounds(tileConfig, tileMin, tileMax, cell);
                Vec2 nearest{std::clamp(p.x, lo.x, hi.x), std::clamp(p.y, lo.y, hi.y)};
                Vec2 away = p - nearest;
                float l = std::sqrt(away.x * away.x + away.y * away.y);
                if (l >= radius) continue;
                contact = true;
                Vec2 direction;
                if (l > 0.001f) {
                    direction = away / l;
                } else {
                    // A centre inside the box has no nearest-side direction, so it moves one
                    // radius away from the middle of the untrimmed tile, or along +y from the
                    // middle itself.
                    Vec2 fromCenter = p - (tileMin + tileMax) * 0.5f;
                    float sq = fromCenter.x * fromCenter.x + fromCenter.y * fromCenter.y;
                    direction = sq > 0.001f ? fromCenter / std::sqrt(sq) : Vec2{0, 1};
                }
                p = nearest + direction * radius;
            }
        }
        if (!contact) break;
    }
    return p;
}

}  // namespace TileCollision
