// The frame clock. Play reads time only from here, so a test or the script driver can step it exactly.
// Rule: Delta is scaled game time and is 0 while the time scale is 0; Unscaled* ignores the scale.
#pragma once

#include <cstdint>

namespace Time {

float Delta();          // scaled seconds of this frame
float UnscaledDelta();  // real seconds of this frame, a stall counted as at most the engine lets it
// The real seconds of this frame with a stall counted whole: for what must last the time it says on the screen (a
// fade), where a frame the engine shortened would lengthen it. The same as UnscaledDelta but after a stall.
float ElapsedDelta();
double Now();          // scaled seconds since the scene started
double UnscaledNow();  // real seconds since the scene started
float FixedDelta();    // scaled seconds of one fixed step; 0 while the time scale is 0
int64_t FrameCount();  // frames begun since start, counting the current one
float Scale();
void SetScale(float scale);  // negative values count as 0

// Advances the clock by one frame of the given real length; returns how many fixed steps are due. The elapsed
// seconds are the frame's whole length where the engine shortened a stall to the given length; negative: the same.
int BeginFrame(float unscaledSeconds, float elapsedSeconds = -1);
void Reset();

}  // namespace Time
