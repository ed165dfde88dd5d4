#include "Engine/Platform/FrameLimiter.h"

#include <thread>

FrameLimiter::FrameLimiter(float framesPerSecond) { SetRate(framesPerSecond); }

void FrameLimiter::SetRate(float framesPerSecond) {
    using namespace std::chrono;
    period = framesPerSecond > 0 ? duration_cast<steady_clock::duration>(duration<double>(1.0 / framesPerSecond))
                                 : steady_clock::duration::zero();
    started = false;
}

void FrameLimiter::Wait() {
    auto now = std::chrono::steady_clock::now();
    if (period == std::chrono::steady_clock::duration::zero()) return;
    if (!started) {
        // The first frame has no deadline before it: holding it a whole period more would only delay the second.
        started = true;
        deadline = now;
        return;
    }
    deadline += period;
    if (deadline < now) deadline = now;  // fell behind: start afresh from now
    std::this_thread::sleep_until(deadline);
}
