/*
 * Each draw advances a 64-bit state by one step and scrambles the old state into 32 bits. Value
 * and both Range forms take one draw from NextUInt, except that a Range which returns min early
 * takes none. The number and order of calls therefore decide every later result.
 */
#include "Engine/Core/Random.h"

// A PCG32 generator: small, fast and of good quality for play.
void Random::Seed(uint64_t seed) {
    state = 0;
    // The increment must be odd for the state to run through its full period.
    increment = (seed << 1u) | 1u;
    NextUInt();
    state += seed;
    NextUInt();
}

uint32_t Random::NextUInt() {
    uint64_t old = state;
    state = old * 6364136223846793005ull + increment;
    auto xorShifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    auto rotation = static_cast<uint32_t>(old >> 59u);
    // The mask keeps the left shift at 0 when the rotation is 0; a shift by 32 would be undefined.
    return (xorShifted >> rotation) | (xorShifted << ((-rotation) & 31u));
}

float Random::Value() { return static_cast<float>(NextUInt() >> 8) * (1.0f / 16777216.0f); }

float Random::Range(float min, float max) {
    if (max < min) return min;
    // Inclusive of max: the last 24-bit step maps to max exactly.
    float t = static_cast<float>(NextUInt() >> 8) * (1.0f / 16777215.0f);
    return min + (max - min) * t;
}

int Random::Range(int min, int max) {
    if (max <= min) return min;
    // The span is taken in 64 bits, as it can exceed the int range. Range(3, 6) has span 3 and
    // yields 3, 4 or 5.
    auto span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    return static_cast<int>(min + static_cast<int64_t>(NextUInt() % span));
}

Random& Random::Shared() {
    static Random shared;
    return shared;
}

Random& Random::Effects() {
    static Random effects(0x2545f4914f6cdd1dull);
    return effects;
}
