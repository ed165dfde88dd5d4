// Value noise on a lattice that repeats every latticeCount cells on both axes: the noise of every noisy field of
// the world. Where the cell does not divide the world side, the noise does not repeat exactly at the world's seam.
#pragma once

#include <algorithm>
#include <cmath>

#include "Engine/Core/Math.h"
#include "Game/WorldGen/WorldCoordUtils.h"
#include "Game/WorldGen/WorldRandom.h"

struct PeriodicValueNoise2D {
    int seed = 0;
    float cellSize = 1;
    int latticeCount = 1;

    // The value of a lattice point, in [-1, 1).
    float LatticeValue(int x, int z) const {
        int h = WorldRandom::Hash(seed, WorldCoordUtils::Wrap(x, latticeCount), WorldCoordUtils::Wrap(z, latticeCount));
        return 2.0f * WorldRandom::ToFloat01(h) - 1.0f;
    }

    // Smoothstep-blended lattice values around the position, in [-1, 1).
    float Sample(Vec2 position) const {
        float gx = position.x / cellSize, gz = position.y / cellSize;
        int ix = static_cast<int>(std::floor(gx)), iz = static_cast<int>(std::floor(gz));
        float a = LatticeValue(ix, iz), b = LatticeValue(ix + 1, iz);
        float c = LatticeValue(ix, iz + 1), d = LatticeValue(ix + 1, iz + 1);
        float fx = gx - static_cast<float>(ix), fz = gz - static_cast<float>(iz);
        float sx = std::clamp(fx * fx * (3.0f - 2.0f * fx), 0.0f, 1.0f);
        float sz = std::clamp(fz * fz * (3.0f - 2.0f * fz), 0.0f, 1.0f);
        float ab = a + (b - a) * sx, cd = c + (d - c) * sx;
        return ab + (cd - ab) * sz;
    }
};
