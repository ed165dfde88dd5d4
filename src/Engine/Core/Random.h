// Seeded random numbers. Play draws only from these, so one seed replays one game; the shared generator is
// seeded by the application at start and by tests.
#pragma once

#include <cstdint>

class Random {
public:
    explicit Random(uint64_t seed = 0x9e3779b97f4a7c15ull) { Seed(seed); }

    void Seed(uint64_t seed);
    uint32_t NextUInt();
    // A float in [0, 1), like every "value" draw.
    float Value();
    // A float in [min, max]; min when max < min.
    float Range(float min, float max);
    // An int in [min, max); min when max <= min.
    int Range(int min, int max);

    // The process-wide generator behind draws that name no source.
    static Random& Shared();
    // The generator behind particles: play never reads it, so adding or removing an effect leaves play's draws
    // as they were.
    static Random& Effects();

private:
    uint64_t state = 0;
    uint64_t increment = 0;
};
