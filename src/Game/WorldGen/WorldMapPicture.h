// The world map's picture: one colour per sample of the torus, from the mountain and biome fields (mountains brown,
// snowy mountain cells pale blue and half see-through, elsewhere the visible biome's colour), R x R RGBA bytes, row
// 0 the top of the map (highest z). A pure function of the world's fields, so that it may be painted wherever the
// world is built, the world's worker included.
// Rule: the fields must not change while it paints; it changes none of them but their look-up caches.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Engine/Core/Math.h"
#include "Game/WorldGen/BiomeField.h"

class MountainField;
class ZoneWallField;
struct WorldConfig;

namespace WorldMapPicture {

inline constexpr Color MountainColor{0.46f, 0.2f, 0.1f, 1};
inline constexpr Color SnowColor{0.7326f, 0.8369f, 0.9528f, 1};
inline constexpr Color SnowMountainColor{0.7326f * 0.55f, 0.8369f * 0.55f, 0.9528f * 0.55f, 0.55f};

Color BiomeColor(BiomeType biome);
// A channel clamped to 0..1, times 255, rounded half to even.
uint8_t ToByte(float channel);
// The side of the picture the configuration asks for (at least 2).
int Resolution(const WorldConfig& config);
// The byte index of the sample in column c (x) and row r (z, 0 at the south edge) of a picture of side R.
inline size_t PixelIndex(int c, int r, int resolution) {
    return (static_cast<size_t>(resolution - 1 - r) * resolution + c) * 4;
}
// The picture at the configuration's resolution; the walls, when given, tell the snowy mountain cells.
std::vector<uint8_t> Paint(const WorldConfig& config, const BiomeField& biomes, const MountainField& mountains,
                           const ZoneWallField* walls);

}  // namespace WorldMapPicture
