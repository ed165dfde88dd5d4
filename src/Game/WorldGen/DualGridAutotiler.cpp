/*
 * Keeps one shared table of the shapes for codes 1 to 15, built on first use, answers lookups from
 * it, and turns a shape into the matrix of a placed tile.
 */
#include "Game/WorldGen/DualGridAutotiler.h"

namespace DualGridAutotiler {

const std::map<int, TileShape>& ConfigMap() {
    static const std::map<int, TileShape> map = [] {
        std::map<int, TileShape> entries;
        for (int code = 1; code <= 15; ++code) entries.emplace(code, *DualGrid::ShapeOf(code));
        return entries;
    }();
    return map;
}

bool TryGetShape(int code, TileShape& shape) {
    auto it = ConfigMap().find(code);
    if (it == ConfigMap().end()) return false;
    shape = it->second;
    return true;
}

Mat4 TileTransform(const TileShape& shape, float rotationOffsetDegrees, int gx, int gz, float cellSize, float height,
                   Vec3 templateScale) {
    // The half step centres the tile: gx 2 with cell size 4 gives x = (2 + 0.5) * 4 = 10.
    Vec3 position{(static_cast<float>(gx) + 0.5f) * cellSize, height, (static_cast<float>(gz) + 0.5f) * cellSize};
    Quat rotation = Math::Euler(0, rotationOffsetDegrees + shape.rotation, 0);
    return Math::TRS(position, rotation, templateScale * cellSize);
}

}  // namespace DualGridAutotiler
