// The only source of randomness of world generation: a pure hash of three ints, so that every generated thing is
// the same for the same world seed in any order of generation.
// Rule: pick a fixed small salt per purpose; never draw world content from a shared generator.
#pragma once

#include <cstdint>

namespace WorldRandom {

// An FNV-1a mix of the three words finished by the 32-bit avalanche finaliser; wraps in 32 bits.
constexpr int Hash(int a, int b, int c) {
    uint32_t h = 0x811C9DC5u;
    h = (h ^ static_cast<uint32_t>(a)) * 16777619u;
    h = (h ^ static_cast<uint32_t>(b)) * 16777619u;
    h = (h ^ static_cast<uint32_t>(c)) * 16777619u;
    h ^= h >> 16;
    h *= 0x85EBCA6Bu;
    h ^= h >> 13;
    h *= 0xC2B2AE35u;
    h ^= h >> 16;
    return static_cast<int>(h);
}

// The seed of a chunk.
constexpr int ChunkSeed(int worldSeed, int chunkX, int chunkZ) { return Hash(worldSeed, chunkX, chunkZ); }

// The seed of one object of a chunk; salts draw independent values for one slot.
constexpr int ObjectSeed(int chunkSeed, int slot, int salt) { return Hash(chunkSeed, slot, salt); }

// The low 24 bits of the seed as a float in [0, 1).
constexpr float ToFloat01(int seed) {
    return static_cast<float>(static_cast<uint32_t>(seed) & 0xFFFFFFu) / 16777216.0f;
}

}  // namespace WorldRandom
