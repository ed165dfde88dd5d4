#include "Engine/Scene/Time.h"

#include <algorithm>

namespace {

constexpr float fixedStep = 0.02f;
// A long stall runs at most this many fixed steps, so the game slows down instead of spiralling.
constexpr int maxFixedSteps = 8;

float scale = 1;
float delta = 0;
float unscaledDelta = 0;
float elapsedDelta = 0;
double now = 0;
double unscaledNow = 0;
double fixedAccumulator = 0;
int64_t frames = 0;

}  // namespace

namespace Time {

float Delta() { return delta; }
float UnscaledDelta() { return unscaledDelta; }
float ElapsedDelta() { return elapsedDelta; }
double Now() { return now; }
double UnscaledNow() { return unscaledNow; }
float FixedDelta() { return scale > 0 ? fixedStep : 0.0f; }
int64_t FrameCount() { return frames; }
float Scale() { return scale; }
void SetScale(float value) { scale = std::max(0.0f, value); }

int BeginFrame(float unscaledSeconds, float elapsedSeconds) {
    ++frames;
    unscaledDelta = std::max(0.0f, unscaledSeconds);
    elapsedDelta = elapsedSeconds < 0 ? unscaledDelta : std::max(unscaledDelta, elapsedSeconds);
    delta = unscaledDelta * scale;
    now += delta;
    unscaledNow += unscaledDelta;
    fixedAccumulator += delta;
    int steps = 0;
    while (fixedAccumulator >= fixedStep && steps < maxFixedSteps) {
        fixedAccumulator -= fixedStep;
        ++steps;
    }
    if (steps == maxFixedSteps) fixedAccumulator = 0;
    // While play is stopped the fixed-step hooks still run once a frame, with a step of 0.
    return scale > 0 ? steps : 1;
}

void Reset() {
    scale = 1;
    delta = unscaledDelta = elapsedDelta = 0;
    now = unscaledNow = fixedAccumulator = 0;
    frames = 0;
}

}  // namespace Time
