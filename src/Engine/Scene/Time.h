// The frame clock. Play reads time only from here, so a test or the script driver can step it exactly.
// Rule: Delta is scaled game time and is 0 while the time scale is 0; Unscaled* ignores the scale.
#pragma once

#include <cstdint>

namespace Time {

float Delta();          // scaled seconds of this frame
float UnscaledDelta();  // real seconds of this frame
double Now();           // scaled seconds since the scene started
double UnscaledNow();   // real seconds since the scene started
float FixedDelta();     // scaled seconds of one fixed step; 0 while the time scale is 0
int64_t FrameCount();   // frames begun since start, counting the current one
float Scale();
void SetScale(float scale);  // negative values count as 0

// Advances the clock by one frame of the given real length; returns how many fixed steps are due.
int BeginFrame(float unscaledSeconds);
void Reset();

}  // namespace Time
