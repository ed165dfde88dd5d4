// Two-dimensional simplex noise: smooth, without grid artefacts along the axes, and cheap enough to sample for
// every placed object.
// Rule: the same coordinates always give the same value; there is no hidden seed.
#pragma once

namespace SimplexNoise {

// Noise at a point, in about -1 .. 1.
float Sample(float x, float y);

}  // namespace SimplexNoise

namespace WorldXZRemappedSimplexNoise {

// Noise over the world's X/Z remapped into 0 .. 1: size stretches it, remap sharpens its contrast around 0.5, and
// the seed shifts the pattern.
float Sample(float worldX, float worldZ, float size, float remap, int seed);

}  // namespace WorldXZRemappedSimplexNoise
