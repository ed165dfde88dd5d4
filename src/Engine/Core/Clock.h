// The wall clocks: UTC in ticks (100 ns since year 1) and whole Unix seconds, the local offset, and a monotonic
// clock. A test or the script driver switches them to a virtual clock that moves only when told.
// Rule: UTC ticks exceed 2^53, so they never pass through a double.
#pragma once

#include <cstdint>

namespace Clock {

inline constexpr int64_t TicksPerSecond = 10'000'000;
inline constexpr int64_t UnixEpochTicks = 621'355'968'000'000'000;

int64_t UtcTicks();
int64_t UtcUnixSeconds();
// The local time zone's offset from UTC, in ticks.
int64_t LocalOffsetTicks();
// Seconds since an arbitrary start, never going back.
double MonotonicSeconds();
// The machine's own monotonic seconds, which no virtual clock stops: for measuring what code costs.
double RealSeconds();
// The seconds of processor time the calling thread has used: what code costs without the time the machine gave
// to other work.
double ThreadCpuSeconds();

// Freezes every clock at the given UTC time; from then on only Advance moves them.
void UseVirtual(int64_t utcTicks);
// Moves the virtual clocks on (both UTC and monotonic); nothing on the real clock.
void Advance(double seconds);
// Moves only the virtual UTC clock, as a change of the device's date does.
void AdvanceUtc(int64_t ticks);
void UseReal();

}  // namespace Clock
