// Caps the frame rate by sleeping until the next frame's deadline; it never spins.
// Rule: call Wait once per frame, after presenting. It measures real time, never the game's virtual clock.
#pragma once

#include <chrono>

class FrameLimiter {
public:
    // At most this many frames a second; 0 or less means no cap.
    explicit FrameLimiter(float framesPerSecond = 60);

    void SetRate(float framesPerSecond);
    // Sleeps until the deadline of the next frame; the first call only sets it. A frame that ran late moves the
    // deadline on rather than letting the following frames rush to catch up.
    void Wait();

private:
    std::chrono::steady_clock::duration period{};
    std::chrono::steady_clock::time_point deadline{};
    bool started = false;
};
