// The standard easing curves: each takes a progress t, normally from 0 to 1, and gives the eased value. All
// arithmetic is in single precision.
// Rule: the curves do not clamp unless they say so; EaseInExpo(0) is 2^-10, not 0.
#pragma once

namespace TweenUtils {

float Linear(float t);
float EaseInQuad(float t);
float EaseOutQuad(float t);
float EaseInOutQuad(float t);
float EaseInCubic(float t);
float EaseOutCubic(float t);
float EaseInOutCubic(float t);
float EaseInQuart(float t);
float EaseOutQuart(float t);
float EaseInOutQuart(float t);
float EaseInQuint(float t);
float EaseOutQuint(float t);
float EaseInOutQuint(float t);
float EaseInSine(float t);
float EaseOutSine(float t);
float EaseInOutSine(float t);
float EaseInExpo(float t);
float EaseOutExpo(float t);
float EaseInOutExpo(float t);
float EaseInCirc(float t);
float EaseOutCirc(float t);
float EaseInOutCirc(float t);
float EaseInBounce(float t);
float EaseOutBounce(float t);
float EaseInOutBounce(float t);
float EaseInBack(float t);
float EaseOutBack(float t);
float EaseInOutBack(float t);
float EaseInElastic(float t);
float EaseOutElastic(float t);
float EaseInOutElastic(float t);
// Up to 1 at the middle and back to 0; below 0 gives 0, above 1 counts as 1.
float PingPong(float t);
// Overshoots and settles at 1; t is clamped to 0..1.
float Spring(float t);

}  // namespace TweenUtils
