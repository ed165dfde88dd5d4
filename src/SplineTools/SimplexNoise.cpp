/*
 * Computes 2D simplex noise and a remapped variant for world positions. A point is skewed onto a
 * square lattice to find its triangle, then the contributions of the three corners are summed,
 * with gradients picked by hashing the lattice coordinates. No state is kept, so calls do not
 * affect one another.
 */
#include "SplineTools/SimplexNoise.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace SimplexNoise {

namespace {

constexpr float Skew = 0.36602540378f;    // (sqrt(3) - 1) / 2
constexpr float Unskew = 0.21132486540f;  // (3 - sqrt(3)) / 6

// A well-mixed hash of a lattice point picks one of twelve gradient directions.
uint32_t Hash(int32_t x, int32_t y) {
    // Unsigned arithmetic wraps by definition, so negative lattice coordinates hash without signed
    // overflow.
    uint32_t h = static_cast<uint32_t>(x) * 0x8da6b343u ^ static_cast<uint32_t>(y) * 0xd8163841u;
    h ^= h >> 15;
    h *= 0x2c1b3c6du;
    h ^= h >> 12;
    h *= 0x297a2d39u;
    h ^= h >> 15;
    return h;
}

float Corner(int32_t i, int32_t j, float x, float y) {
    float falloff = 0.5f - x * x - y * y;
    // A corner's influence fades to zero at a distance of about 0.707; without this cut-off,
    // squaring would turn negative values into a contribution.
    if (falloff <= 0) return 0;
    static constexpr float gradients[12][2] = {{1, 1}, {-1, 1}, {1, -1}, {-1, -1}, {1, 0},  {-1, 0},
                                               {0, 1}, {0, -1}, {1, 1},  {-1, 1},  {1, -1}, {-1, -1}};
    const float* g = gradients[Hash(i, j) % 12];
    falloff *= falloff;
    return falloff * falloff * (g[0] * x + g[1] * y);
}

}  // namespace

float Sample(float x, float y) {
    float s = (x + y) * Skew;
    auto i = static_cast<int32_t>(std::floor(x + s));
    auto j = static_cast<int32_t>(std::floor(y + s));
    // Unskewing takes the lattice corner back to the input plane, so x0 and y0 are real offsets
    // from it.
    float t = static_cast<float>(i + j) * Unskew;
    float x0 = x - (static_cast<float>(i) - t);
    float y0 = y - (static_cast<float>(j) - t);
    // The middle corner of the simplex triangle is the one the point leans toward.
    int32_t i1 = x0 > y0 ? 1 : 0;
    int32_t j1 = 1 - i1;
    float x1 = x0 - static_cast<float>(i1) + Unskew, y1 = y0 - static_cast<float>(j1) + Unskew;
    float x2 = x0 - 1 + 2 * Unskew, y2 = y0 - 1 + 2 * Unskew;
    float n = Corner(i, j, x0, y0) + Corner(i + i1, j + j1, x1, y1) + Corner(i + 1, j + 1, x2, y2);
    return 70.0f * n;
}

}  // namespace SimplexNoise

namespace WorldXZRemappedSimplexNoise {

float Sample(float worldX, float worldZ, float size, float remap, int seed) {
    float n = 0.5f + 0.5f * SimplexNoise::Sample(worldX / size + static_cast<float>(seed) * 0.013916498f,
                                                 worldZ / size + static_cast<float>(seed) * 0.02981738f);
    // A remap of 2 turns 0.7 into 0.9, while 0.8 would become 1.1 and is clamped to 1.
    if (std::abs(remap - 1) > 1e-6f) n = std::clamp((n - 0.5f) * remap + 0.5f, 0.0f, 1.0f);
    return n;
}

}  // namespace WorldXZRemappedSimplexNoise
