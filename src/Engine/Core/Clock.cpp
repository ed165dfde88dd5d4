/*
 * Gives the time as UTC ticks, Unix seconds and monotonic seconds, read from the machine or, once
 * UseVirtual has been called, from variables held here. Advance and AdvanceUtc have an effect only
 * between UseVirtual and UseReal. RealSeconds and ThreadCpuSeconds ignore the switch.
 */
#include "Engine/Core/Clock.h"

#include <chrono>
#include <cmath>
#include <ctime>

namespace {

bool isVirtual = false;
int64_t virtualTicks = 0;
double virtualMonotonic = 0;

}  // namespace

namespace Clock {

int64_t UtcTicks() {
    if (isVirtual) return virtualTicks;
    auto now = std::chrono::system_clock::now().time_since_epoch();
    // Integers all the way: nanoseconds since 1970 divided by 100 are ticks.
    return UnixEpochTicks + std::chrono::duration_cast<std::chrono::nanoseconds>(now).count() / 100;
}

int64_t UtcUnixSeconds() {
    // One tick before 1970 gives -1, where plain division would give 0.
    int64_t sinceEpoch = UtcTicks() - UnixEpochTicks;
    // Floor, so that a moment before 1970 still lands in the right second.
    return sinceEpoch >= 0 ? sinceEpoch / TicksPerSecond : -((-sinceEpoch + TicksPerSecond - 1) / TicksPerSecond);
}

int64_t LocalOffsetTicks() {
    if (isVirtual) return 0;
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return static_cast<int64_t>(local.tm_gmtoff) * TicksPerSecond;
}

double MonotonicSeconds() { return isVirtual ? virtualMonotonic : RealSeconds(); }

double RealSeconds() {
    using namespace std::chrono;
    // Set on the first call, which therefore returns about zero.
    static const auto start = steady_clock::now();
    return duration<double>(steady_clock::now() - start).count();
}

double ThreadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

void UseVirtual(int64_t utcTicks) {
    isVirtual = true;
    virtualTicks = utcTicks;
    virtualMonotonic = 0;
}

void Advance(double seconds) {
    if (!isVirtual || seconds <= 0) return;
    virtualMonotonic += seconds;
    // Rounded to whole ticks: 0.5 s adds 5,000,000.
    virtualTicks += static_cast<int64_t>(std::llround(seconds * TicksPerSecond));
}

void AdvanceUtc(int64_t ticks) {
    if (isVirtual) virtualTicks += ticks;
}

void UseReal() { isVirtual = false; }

}  // namespace Clock
