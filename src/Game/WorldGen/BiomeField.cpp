/*
 * Decides the ground at a position by an ordered list of tests: placed patches, zones, wall
 * passages, edge belts, then seeded cells looked up at a warped position. Sample gives that raw
 * answer, VisibleCorner adjusts it for mountains and caches it at tile corners, and SampleVisible
 * lets four corners vote. Lava and resource families read the voted answer, so they agree with
 * each other. The config, zones and walls are held by reference or pointer and must outlive the
 * field.
 */
#include "Game/WorldGen/BiomeField.h"

#include <cfloat>
#include <cmath>

#include "Game/WorldGen/MountainField.h"
#include "Game/WorldGen/WorldZonePlacer.h"
#include "Game/WorldGen/ZoneWallField.h"

namespace {

// The two channel numbers are hashed with the world seed to give a noise its own seed. The last
// argument counts noise cells across the world by whole division: 2000 m with 64 m cells gives 31,
// and at least 1 remains for a cell larger than the world.
PeriodicValueNoise2D Noise(const WorldConfig& config, int a, int b, int cell) {
    return {WorldRandom::Hash(config.worldSeed, a, b), static_cast<float>(cell),
            std::max(1, config.WorldSize() / cell)};
}

// Going through uint32_t keeps a negative index in its own half: (-1, 2) becomes
// 0xFFFFFFFF00000002. Widening a negative gz directly would also set the upper 32 bits and lose
// gx.
uint64_t CornerKey(int gx, int gz) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(gx)) << 32) | static_cast<uint32_t>(gz);
}

// The nearest two of the 3 x 3 seeded cell points around q, each with its answer; equal distances keep the
// earlier cell. Returns the nearest's answer, or the plain answer where the two differ within the buffer. The
// cells hold each wrapped cell's seeded offsets and roll, so a point costs no hashing.
template <class Cell, class CellAnswer>
bool NearestTwo(Vec2 q, int cellSize, int cellCount, const std::vector<Cell>& cells, float buffer,
                CellAnswer&& answer) {
    float c = static_cast<float>(cellSize);
    int cx = static_cast<int>(std::floor(q.x / c)), cz = static_cast<int>(std::floor(q.y / c));
    float nearest = FLT_MAX, second = FLT_MAX;
    bool nearestAnswer = false, secondAnswer = false;
    for (int j = -1; j <= 1; ++j) {
        for (int i = -1; i <= 1; ++i) {
            // The table index wraps but the point below does not: with 8 cells across, column -1
            // reads the seeds of column 7 yet stands one cell left of column 0, so distances stay
            // right across the world's seam.
            const Cell& cell = cells[static_cast<size_t>(WorldCoordUtils::Wrap(cz + j, cellCount)) * cellCount +
                                     WorldCoordUtils::Wrap(cx + i, cellCount)];
            Vec2 point{static_cast<float>((cx + i) * cellSize) + cell.offsetX,
                       static_cast<float>((cz + j) * cellSize) + cell.offsetZ};
            bool value = answer(cell.roll, point);
            Vec2 d = point - q;
            float d2 = d.x * d.x + d.y * d.y;
            if (d2 < nearest) {
                second = nearest;
                secondAnswer = nearestAnswer;
                nearest = d2;
                nearestAnswer = value;
            } else if (d2 < second) {
                second = d2;
                secondAnswer = value;
            }
        }
    }
    // The gap between the two distances is 0 on the border of their cells and grows away from it.
    // With a buffer of 6, distances of 20 and 24 give false, while 20 and 27 keep the nearest
    // answer.
    if (nearestAnswer != secondAnswer && std::sqrt(second) - std::sqrt(nearest) < buffer) return false;
    return nearestAnswer;
}

}  // namespace

BiomeField::BiomeField(const WorldConfig& config, const std::vector<PlacedZone>* zones, const ZoneWallField* walls)
    : config(config), zones(zones), zoneWallField(walls) {
    int size = config.WorldSize();
    warpNoiseX = Noise(config, 1, 0, config.biomeWarpCellSize);
    warpNoiseZ = Noise(config, 2, 0, config.biomeWarpCellSize);
    voronoiCellCount = std::max(1, size / config.biomeCellSize);
    lavaVoronoiCellCount = std::max(1, size / config.lavaCellSize);
    // Desert cells use the world seed itself, so lava cells take a derived one; with one seed for
    // both, equal cell indexes would get equal rolls and the two patterns would be tied together.
    lavaSeed = WorldRandom::Hash(config.worldSeed, 10, 0);
    edgeNoiseSnow = Noise(config, 20, 0, config.edgeBiomeNoiseCellSize);
    edgeNoiseDesert = Noise(config, 21, 0, config.edgeBiomeNoiseCellSize);
    desertCells = SeedCells(config.worldSeed, config.biomeCellSize, voronoiCellCount);
    lavaCells = SeedCells(lavaSeed, config.lavaCellSize, lavaVoronoiCellCount);
}

std::vector<BiomeField::CellSeed> BiomeField::SeedCells(int seed, int cellSize, int cellCount) {
    std::vector<CellSeed> cells(static_cast<size_t>(cellCount) * cellCount);
    float c = static_cast<float>(cellSize);
    for (int z = 0; z < cellCount; ++z) {
        for (int x = 0; x < cellCount; ++x) {
            int h = WorldRandom::Hash(seed, x, z);
            cells[static_cast<size_t>(z) * cellCount + x] = {c * WorldRandom::ToFloat01(WorldRandom::Hash(h, 1, 0)),
                                                             c * WorldRandom::ToFloat01(WorldRandom::Hash(h, 2, 0)),
                                                             WorldRandom::ToFloat01(WorldRandom::Hash(h, 3, 0))};
        }
    }
    return cells;
}

Vec2 BiomeField::Warp(Vec2 position) const {
    Vec2 offset{warpNoiseX.Sample(position), warpNoiseZ.Sample(position)};
    return WorldCoordUtils::Wrap(position + config.biomeWarpAmplitude * offset, static_cast<float>(config.WorldSize()));
}

BiomeType BiomeField::NearestCellBiome(Vec2 q) const {
    bool desert = NearestTwo(q, config.biomeCellSize, voronoiCellCount, desertCells, config.biomeBufferWidth,
                             [&](float roll, Vec2) { return roll < config.desertBiomeChance; });
    return desert ? BiomeType::Desert : BiomeType::Earth;
}

bool BiomeField::NearestLavaCell(Vec2 q) const {
    float size = static_cast<float>(config.WorldSize());
    Vec2 center{size / 2, size / 2};
    float t = config.lavaCenterClearRadiusT;
    return NearestTwo(
        q, config.lavaCellSize, lavaVoronoiCellCount, lavaCells, config.biomeBufferWidth, [&](float roll, Vec2 point) {
            // The chance depends on where the cell's point lies, not on q, so a cell answers the
            // same for all positions. With t = 0.25, a base chance of 0.2 and a multiplier of 3, a
            // point at u = 0.625 is halfway up the ramp and gets 0.2 * (1 + 2 * 0.5) = 0.4.
            Vec2 d = WorldCoordUtils::WrapDelta(point, center, size);
            float u = Math::Clamp01(std::sqrt(d.x * d.x + d.y * d.y) / (size / 2));
            if (u < t) return false;
            float chance =
                config.lavaBiomeChance * (1 + (config.lavaEdgeChanceMultiplier - 1) * Math::Clamp01((u - t) / (1 - t)));
            return roll < chance;
        });
}

// The offsets are added before warping, so the distance is measured on the real ground. Taking the
// larger of tile and buffer makes the ring of samples reach at least one tile out.
bool BiomeField::IsDesertWithinBuffer(Vec2 position) const {
    float s = std::max(config.tileCellSize, config.biomeBufferWidth);
    for (int j = -1; j <= 1; ++j)
        for (int i = -1; i <= 1; ++i)
            if (NearestCellBiome(Warp(position + Vec2{static_cast<float>(i) * s, static_cast<float>(j) * s})) ==
                BiomeType::Desert)
                return true;
    return false;
}

// The first test that matches wins, so the order of the tests is their priority.
BiomeType BiomeField::Sample(Vec2 position) const {
    float size = static_cast<float>(config.WorldSize());
    Vec2 p = WorldCoordUtils::Wrap(position, size);
    // 36 is a squared distance: a patch covers 6 m around its centre, edge included. Where patches
    // overlap, the one added first decides.
    for (const auto& [center, biome] : resourceGroundPatches)
        if (WorldCoordUtils::WrapDistanceSquared(center, p, size) <= 36) return biome;
    if (WorldZonePlacer::IsInsideAnyBiomeOverrideZone(p, config, zones)) return BiomeType::Earth;
    if (zoneWallField) {
        if (zoneWallField->IsSnowPassageClear(p)) return BiomeType::Snow;
        if (zoneWallField->IsPassageClear(p)) return BiomeType::Earth;
    }

    float a = config.edgeBiomeNoiseAmplitude, b = config.biomeBufferWidth;
    float far = static_cast<float>(config.edgeBiomeNoiseCellSize) * EdgeNoiseFarOffsetFactor;
    float f = config.snowBiomeLatitudeFraction;
    // Noise moves the border along x: with a size of 1000, a fraction of 0.1, an amplitude of 20
    // and a noise of 0.5, snow ends at 110, and a buffer of 6 keeps plain ground up to 116. The
    // north border reads a distant row of the same noise, so it has a shape of its own.
    float south = f * size + a * edgeNoiseSnow.Sample({p.x, 0});
    float north = (1 - f) * size + a * edgeNoiseSnow.Sample({p.x, far});
    if (p.y < south) return BiomeType::Snow;
    if (p.y < south + b) return BiomeType::Earth;
    if (p.y > north) return BiomeType::Snow;
    if (p.y > north - b) return BiomeType::Earth;

    // Reached only outside the snow belts and their buffers, so snow wins in the corners of the
    // map.
    float d = config.desertEdgeBandFraction;
    float west = d * size + a * edgeNoiseDesert.Sample({0, p.y});
    float east = (1 - d) * size + a * edgeNoiseDesert.Sample({far, p.y});
    if (p.x < west) return BiomeType::Desert;
    if (p.x < west + b) return BiomeType::Earth;
    if (p.x > east) return BiomeType::Desert;
    if (p.x > east - b) return BiomeType::Earth;

    Vec2 q = Warp(position);
    if (NearestCellBiome(q) == BiomeType::Desert) return BiomeType::Desert;
    // Lava gives way where a sample around the position is desert, which leaves plain ground
    // between the two.
    if (!IsDesertWithinBuffer(position) && NearestLavaCell(q)) return BiomeType::Lava;
    return BiomeType::Earth;
}

// The cache key holds the corner's indexes alone, so calls on one field must pass the same cell
// size and mountains. A const call may still write the cache.
BiomeType BiomeField::VisibleCorner(int gx, int gz, float cellSize, const MountainField& mountains) const {
    auto it = visibleCornerCache.find(CornerKey(gx, gz));
    if (it != visibleCornerCache.end()) return it->second;
    BiomeType biome = Sample({static_cast<float>(gx) * cellSize, static_cast<float>(gz) * cellSize});
    if (biome != BiomeType::Snow && mountains.IsNearMountain(gx, gz)) biome = BiomeType::Earth;
    visibleCornerCache.emplace(CornerKey(gx, gz), biome);
    return biome;
}

BiomeType BiomeField::SampleVisible(Vec2 position, const MountainField* mountains) const {
    if (!mountains) return Sample(position);
    float c = config.tileCellSize;
    int gx = static_cast<int>(std::floor(position.x / c)), gz = static_cast<int>(std::floor(position.y / c));
    BiomeType k[4] = {VisibleCorner(gx, gz, c, *mountains), VisibleCorner(gx + 1, gz, c, *mountains),
                      VisibleCorner(gx, gz + 1, c, *mountains), VisibleCorner(gx + 1, gz + 1, c, *mountains)};
    float fx = (position.x - static_cast<float>(gx) * c) / c, fz = (position.y - static_cast<float>(gz) * c) / c;
    // Bilinear weights, added up per biome. At fx = 0.7 and fz = 0.2 they are 0.24, 0.56, 0.06 and
    // 0.14, so desert at the second corner alone beats plain ground at the other three by 0.56 to
    // 0.44.
    float w[4] = {(1 - fx) * (1 - fz), fx * (1 - fz), (1 - fx) * fz, fx * fz};
    BiomeType best = k[0];
    float bestScore = 0;
    for (int i = 0; i < 4; ++i) {
        float score = 0;
        for (int j = 0; j < 4; ++j)
            if (k[j] == k[i]) score += w[j];
        // The comparison is strict, so a tie goes to the earlier corner.
        if (score > bestScore) {
            bestScore = score;
            best = k[i];
        }
    }
    return best;
}

// Works on the underlying biome, so neither mountains nor the corner vote count here.
bool BiomeField::IsDeepSnow(Vec2 position, float margin) const {
    if (Sample(position) != BiomeType::Snow) return false;
    int other = 0;
    for (int j = -1; j <= 1; ++j)
        for (int i = -1; i <= 1; ++i)
            if ((i != 0 || j != 0) && Sample(position + Vec2{static_cast<float>(i) * margin,
                                                             static_cast<float>(j) * margin}) != BiomeType::Snow)
                ++other;
    return other <= 1;
}

void BiomeField::AddResourceGroundPatch(Vec2 center, BiomeType biome) {
    resourceGroundPatches.emplace_back(center, biome);
    // Corners near the patch may already be cached with their former biome.
    visibleCornerCache.clear();
}

// Undoes the latest addition, so additions and removals must pair up like a stack. With no patch
// left it just clears the cache.
void BiomeField::RemoveLastResourceGroundPatch() {
    if (!resourceGroundPatches.empty()) resourceGroundPatches.pop_back();
    visibleCornerCache.clear();
}

bool LavaField::IsLava(Vec2 position) const {
    return biomeField.SampleVisible(position, &mountainField) == BiomeType::Lava;
}

// The first call for a key stores the answer; later calls ignore the centre, and a ground patch
// added afterwards does not change it. The false inserted by try_emplace is overwritten before it
// is returned.
bool LavaField::BlocksCell(uint64_t cell, Vec2 centre) const {
    auto [it, added] = blockedCells.try_emplace(cell, false);
    if (added) it->second = BlocksMovement(centre);
    return it->second;
}

ResourceDensityField::ResourceDensityField(const WorldConfig& config, const BiomeField& biomes) : biomeField(biomes) {
    oreNoise = Noise(config, 3, 0, config.resourceDensityCellSize);
    crystalNoise = Noise(config, 4, 0, config.crystalDensityCellSize);
    iceNoise = Noise(config, 5, 0, config.resourceDensityCellSize);
    volcaniteNoise = Noise(config, 6, 0, config.volcaniteDensityCellSize);
    oreThreshold = config.resourceDensityThreshold;
    crystalThreshold = config.crystalDensityThreshold;
    iceThreshold = config.iceDensityThreshold;
    volcaniteThreshold = config.volcaniteDensityThreshold;
}

// The visible biome picks one noise with its threshold and type, and plain ground keeps the iron
// defaults. family is written in both outcomes, which TryGenerateSpot relies on when it ignores
// the result.
bool ResourceDensityField::TryGetType(Vec2 position, const MountainField& mountains, GameResourceType& family) const {
    const PeriodicValueNoise2D* noise = &oreNoise;
    float threshold = oreThreshold;
    GameResourceType type = GameResourceType::Iron;
    switch (biomeField.SampleVisible(position, &mountains)) {
        case BiomeType::Desert:
            noise = &crystalNoise, threshold = crystalThreshold, type = GameResourceType::Sapphire;
            break;
        case BiomeType::Snow: noise = &iceNoise, threshold = iceThreshold, type = GameResourceType::Water; break;
        case BiomeType::Lava:
            noise = &volcaniteNoise, threshold = volcaniteThreshold, type = GameResourceType::Volcanite;
            break;
        default: break;
    }
    bool found = threshold < noise->Sample(position);
    family = found ? type : GameResourceType::Iron;
    return found;
}
