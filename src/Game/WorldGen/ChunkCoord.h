// The coordinate of a square chunk of the world. It stores what it is given; callers wrap it with the integer Wrap
// by the world's size in chunks, so that one chunk always has one coordinate.
#pragma once

#include <compare>
#include <cstddef>
#include <string>
#include <tuple>

#include "Game/WorldGen/WorldRandom.h"

struct ChunkCoord {
    int x = 0;
    int z = 0;

    bool operator==(const ChunkCoord&) const = default;
    // Row-major order, so that maps keyed by chunks iterate the same way everywhere.
    auto operator<=>(const ChunkCoord& other) const { return std::tie(z, x) <=> std::tie(other.z, other.x); }

    int HashCode() const { return WorldRandom::Hash(x, z, 0); }
    // "(3,7)".
    std::string ToString() const { return "(" + std::to_string(x) + "," + std::to_string(z) + ")"; }
};

template <>
struct std::hash<ChunkCoord> {
    size_t operator()(const ChunkCoord& coord) const { return static_cast<uint32_t>(coord.HashCode()); }
};
