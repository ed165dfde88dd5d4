/*
 * Paints the world by sampling the fields once per pixel, at the pixel's centre. Paint first turns
 * the palette into bytes, then asks the mountain field about each point and consults the biome
 * field's visible biome only where movement is not blocked. Whether a mountain is snowy is decided
 * per tile cell and remembered for the rest of the call.
 */
#include "Game/WorldGen/WorldMapPicture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <utility>

#include "Game/WorldGen/DualGridAutotiler.h"
#include "Game/WorldGen/MountainField.h"
#include "Game/WorldGen/WorldConfig.h"
#include "Game/WorldGen/ZoneWallField.h"

namespace WorldMapPicture {

Color BiomeColor(BiomeType biome) {
    switch (biome) {
        case BiomeType::Desert: return {0.91f, 0.76f, 0.42f, 1};
        case BiomeType::Snow: return SnowColor;
        case BiomeType::Lava: return {1, 0.48f, 0, 1};
        default: return {0.6792f, 0.3617f, 0.0481f, 1};
    }
}

// Clamping comes before the cast because a float outside the byte's range has no defined
// conversion. For example 0.5 gives 127.5, which rounds to 128.
uint8_t ToByte(float channel) { return static_cast<uint8_t>(std::nearbyint(std::clamp(channel, 0.0f, 1.0f) * 255.0f)); }

int Resolution(const WorldConfig& config) { return std::max(config.worldMapTextureResolution, 2); }

std::vector<uint8_t> Paint(const WorldConfig& config, const BiomeField& biomes, const MountainField& mountains,
                           const ZoneWallField* walls) {
    int resolution = Resolution(config);
    std::vector<uint8_t> pixels(static_cast<size_t>(resolution) * resolution * 4, 0);
    for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;  // opaque even where nothing is drawn
    // Keeps three channels only; a colour's alpha never reaches the picture.
    auto bytes = [](Color c) { return std::array<uint8_t, 3>{ToByte(c.r), ToByte(c.g), ToByte(c.b)}; };
    const std::array<uint8_t, 3> mountain = bytes(MountainColor), snowMountain = bytes(SnowMountainColor);
    std::array<std::array<uint8_t, 3>, 4> biomeBytes;
    // Indexed by the numeric value of BiomeType, so the enum's order and this table's size of four
    // belong together.
    for (int b = 0; b < 4; ++b) biomeBytes[b] = bytes(BiomeColor(static_cast<BiomeType>(b)));

    float worldSize = static_cast<float>(config.chunkSize * config.worldSizeInChunks);
    float cellSize = config.tileCellSize;
    // With walls their snow band decides, otherwise the depth of the snow at the corner.
    auto snowCorner = [&](int cx, int cz) {
        Vec2 point{cx * cellSize, cz * cellSize};
        if (walls) return walls->IsSnowWallBand(point);
        return biomes.IsDeepSnow(point, config.mountainSnowMaterialMargin);
    };
    // The snow test of a mountain cell runs once per cell, not once per pixel.
    std::map<std::pair<int, int>, bool> snowCells;
    for (int r = 0; r < resolution; ++r) {
        // For 4 rows over a world of 512 the first sample is at 64 and the last at 448, so none
        // falls on the seam.
        float z = (r + 0.5f) / resolution * worldSize;
        for (int c = 0; c < resolution; ++c) {
            float x = (c + 0.5f) / resolution * worldSize;
            Vec2 point{x, z};
            const std::array<uint8_t, 3>* colour;
            if (mountains.BlocksMovement(point)) {
                std::pair<int, int> cell{static_cast<int>(std::floor(x / cellSize)),
                                         static_cast<int>(std::floor(z / cellSize))};
                auto found = snowCells.find(cell);
                if (found == snowCells.end()) {
                    bool snowy = DualGridAutotiler::ComputeConfig(snowCorner, cell.first, cell.second) != 0;
                    found = snowCells.emplace(cell, snowy).first;
                }
                colour = found->second ? &snowMountain : &mountain;
            } else {
                BiomeType biome = biomes.SampleVisible(point, &mountains);
                int index = static_cast<int>(biome);
                // A biome value outside the table takes the first colour instead of reading past
                // the end.
                colour = &biomeBytes[index >= 0 && index < 4 ? index : 0];
            }
            // Rows are flipped here: with side 4, r = 0 and c = 1 give (3 * 4 + 1) * 4 = 52, in
            // the last row.
            size_t at = PixelIndex(c, r, resolution);
            pixels[at] = (*colour)[0];
            pixels[at + 1] = (*colour)[1];
            pixels[at + 2] = (*colour)[2];
        }
    }
    return pixels;
}

}  // namespace WorldMapPicture
