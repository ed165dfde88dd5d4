// Wrapping on the square torus and the shortest wrapped offset between two positions on it.
// Rule: logical positions lie in [0, size) on both axes; distances are the length of WrapDelta.
#pragma once

#include <cmath>

#include "Engine/Core/Math.h"

namespace WorldCoordUtils {

// The remainder taken into [0, size): -1 wraps to size - 1.
constexpr int Wrap(int value, int size) {
    int r = value % size;
    return r < 0 ? r + size : r;
}

// The floating remainder (sign of the dividend). Within two sizes of zero the remainder is a single exact
// subtraction (or the value itself), which gives fmod's result bit for bit without its cost.
inline float Remainder(float value, float size) {
    float magnitude = std::abs(value);
    if (magnitude < size) return value;
    if (magnitude < 2 * size) return value < 0 ? value + size : value - size;
    return std::fmod(value, size);
}

// The floating remainder taken into [0, size). A tiny negative value whose sum with size rounds to size gives 0,
// so that the result never leaves the range.
inline float Wrap(float value, float size) {
    float r = Remainder(value, size);
    if (r < 0) r += size;
    return r >= size ? 0.0f : r;
}

inline Vec2 Wrap(Vec2 position, float size) { return {Wrap(position.x, size), Wrap(position.y, size)}; }

// The shortest signed offset from b to a on a circle of length size, in (-size/2, size/2].
inline float WrapDelta(float a, float b, float size) {
    float d = Remainder(a - b, size);
    if (d < 0) d += size;
    if (d > size / 2) d -= size;
    return d;
}

inline Vec2 WrapDelta(Vec2 a, Vec2 b, float size) { return {WrapDelta(a.x, b.x, size), WrapDelta(a.y, b.y, size)}; }

// The squared wrapped distance between two positions.
inline float WrapDistanceSquared(Vec2 a, Vec2 b, float size) {
    Vec2 d = WrapDelta(a, b, size);
    return d.x * d.x + d.y * d.y;
}

inline float WrapDistance(Vec2 a, Vec2 b, float size) { return std::sqrt(WrapDistanceSquared(a, b, size)); }

// Cosine and sine of a float angle in radians, evaluated in double and rounded once to float, so that every build
// and library gives the same bits.
inline float Cos(float radians) { return static_cast<float>(std::cos(static_cast<double>(radians))); }
inline float Sin(float radians) { return static_cast<float>(std::sin(static_cast<double>(radians))); }
// The point at a distance in a direction given in degrees.
inline Vec2 Polar(float distance, float degrees) {
    float a = degrees * Math::Deg2Rad;
    return {Cos(a) * distance, Sin(a) * distance};
}

}  // namespace WorldCoordUtils
