// A replaceable game clock: by default the engine's frame clock, or a custom clock that a test or a tool sets.
// Rule: code that must follow the custom clock reads VantleTime, never the engine clock directly.
#pragma once

class ITime {
public:
    virtual ~ITime() = default;
    virtual float time() const = 0;            // seconds since start
    virtual float timeScale() const = 0;       // factor
    virtual float deltaTime() const = 0;       // scaled seconds of this frame
    virtual float fixedDeltaTime() const = 0;  // seconds of one fixed step
};

namespace VantleTime {

float time();
float timeScale();
float deltaTime();
float fixedDeltaTime();

// Replaces the custom clock; null restores the engine's. The clock must outlive its use here.
void SetCustomTime(ITime* customTime);

}  // namespace VantleTime
