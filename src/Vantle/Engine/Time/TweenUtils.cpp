/*
 * Computes easing curves as plain functions of progress, with no shared state. The two-part in-out
 * curves double t to u, play a half-height in curve while u is below 1 and an out curve after
 * that, so the parts meet at 0.5. Only PingPong and Spring limit their input; elsewhere a t
 * outside 0..1 runs on along the formula.
 */
#include "Vantle/Engine/Time/TweenUtils.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace TweenUtils {

namespace {

constexpr float pi = std::numbers::pi_v<float>;
constexpr float elasticPeriod = 0.3f;
constexpr float elasticShift = 0.075f;  // a quarter of the period

float Pow2(float x) { return std::pow(2.0f, x); }

}  // namespace

float Linear(float t) { return t; }
float EaseInQuad(float t) { return t * t; }
float EaseOutQuad(float t) { return -t * (t - 2); }
// At t = 0.75, u is 1.5 and the result is -0.5 * (0.5 * -1.5 - 1) = 0.875.
float EaseInOutQuad(float t) {
    float u = 2 * t;
    if (u < 1) return 0.5f * u * u;
    return -0.5f * ((u - 1) * (u - 3) - 1);
}

float EaseInCubic(float t) { return t * t * t; }
float EaseOutCubic(float t) {
    float a = t - 1;
    return a * a * a + 1;
}
float EaseInOutCubic(float t) {
    float u = 2 * t;
    if (u < 1) return 0.5f * u * u * u;
    float a = u - 2;
    return 0.5f * (a * a * a + 2);
}

float EaseInQuart(float t) { return t * t * t * t; }
// a runs from -1 to 0 and its even power is positive, so the sign is turned here, unlike in the
// cubic and quintic curves: t = 0.5 gives -(0.0625 - 1) = 0.9375.
float EaseOutQuart(float t) {
    float a = t - 1;
    return -(a * a * a * a - 1);
}
float EaseInOutQuart(float t) {
    float u = 2 * t;
    if (u < 1) return 0.5f * u * u * u * u;
    float a = u - 2;
    return -0.5f * (a * a * a * a - 2);
}

float EaseInQuint(float t) { return t * t * t * t * t; }
float EaseOutQuint(float t) {
    float a = t - 1;
    return a * a * a * a * a + 1;
}
float EaseInOutQuint(float t) {
    float u = 2 * t;
    if (u < 1) return 0.5f * u * u * u * u * u;
    float a = u - 2;
    return 0.5f * (a * a * a * a * a + 2);
}

float EaseInSine(float t) { return 1 - std::cos(t * pi / 2); }
float EaseOutSine(float t) { return std::sin(t * pi / 2); }
float EaseInOutSine(float t) { return -0.5f * (std::cos(pi * t) - 1); }

float EaseInExpo(float t) { return Pow2(10 * (t - 1)); }
// Ends just short of the target: t = 1 gives 1 - 2^-10, about 0.999, so a caller that needs
// exactly 1 must set the end value itself.
float EaseOutExpo(float t) { return 1 - Pow2(-10 * t); }
float EaseInOutExpo(float t) {
    float u = 2 * t;
    float a = u - 1;
    if (u < 1) return 0.5f * Pow2(10 * a);
    return 0.5f * (2 - Pow2(-10 * a));
}

// t must stay within -1..1; beyond that the root is of a negative number and the result is NaN.
float EaseInCirc(float t) { return -(std::sqrt(1 - t * t) - 1); }
float EaseOutCirc(float t) {
    float a = t - 1;
    return std::sqrt(1 - a * a);
}
float EaseInOutCirc(float t) {
    float u = 2 * t;
    if (u < 1) return -0.5f * (std::sqrt(1 - u * u) - 1);
    float a = u - 2;
    return 0.5f * (std::sqrt(1 - a * a) + 1);
}

// Four parabolas with their low points at 0, 0.75, 0.9375 and 0.984375. The limits are 4/11, 8/11
// and 10/11, where neighbouring arcs both reach 1: 7.5625 * (4/11)^2 = 1. Changing one constant
// alone makes the curve jump.
float EaseOutBounce(float t) {
    constexpr float k = 7.5625f;
    if (t < 0.36363637f) return k * t * t;
    if (t < 0.72727275f) {
        float a = t - 0.54545456f;
        return k * a * a + 0.75f;
    }
    if (t < 0.9090909090909091f) {
        float a = t - 0.8181818f;
        return k * a * a + 0.9375f;
    }
    float a = t - 0.95454544f;
    return k * a * a + 0.984375f;
}
float EaseInBounce(float t) { return 1 - EaseOutBounce(1 - t); }
float EaseInOutBounce(float t) {
    if (t < 0.5f) return 0.5f * (1 - EaseOutBounce(1 - 2 * t));
    return 0.5f * EaseOutBounce(2 * t - 1) + 0.5f;
}

// Pulls back before it moves forward: the value is negative up to about t = 0.63 and lowest, about
// -0.1, near t = 0.42.
float EaseInBack(float t) { return t * t * (2.70158f * t - 1.70158f); }
float EaseOutBack(float t) {
    float a = t - 1;
    return a * a * (2.70158f * a + 1.70158f) + 1;
}
// The factors are larger than in EaseInBack because each half is scaled by 0.5; the dip and the
// overshoot still come to about 0.1.
float EaseInOutBack(float t) {
    float u = 2 * t;
    if (u < 1) return 0.5f * u * u * (3.5949094f * u - 2.5949094f);
    float a = u - 2;
    return 0.5f * (a * a * (3.5949094f * a + 2.5949094f) + 2);
}

float EaseInElastic(float t) {
    // The formula alone gives about -0.0005 at t = 0, so the ends are returned exactly.
    if (t == 0) return 0;
    if (t == 1) return 1;
    return -Pow2(10 * (t - 1)) * std::sin((t - 1 - elasticShift) * 2 * pi / elasticPeriod);
}
float EaseOutElastic(float t) {
    if (t == 0) return 0;
    if (t == 1) return 1;
    return Pow2(-10 * t) * std::sin((t - elasticShift) * 2 * pi / elasticPeriod) + 1;
}
float EaseInOutElastic(float t) {
    if (t == 0) return 0;
    float u = 2 * t;
    if (u == 2) return 1;
    float a = u - 1;
    // At the middle a is 0 and the sine is -1, so both branches below give 0.5 there.
    float s = std::sin((a - elasticShift) * 2 * pi / elasticPeriod);
    if (u < 1) return -0.5f * Pow2(10 * a) * s;
    return 0.5f * Pow2(-10 * a) * s + 1;
}

float PingPong(float t) {
    if (t < 0) return 0;
    t = std::min(t, 1.0f);
    return t <= 0.5f ? 2 * t : 1 - 2 * (t - 0.5f);
}

float Spring(float t) {
    // Besides limiting the range, the clamp keeps 1 - t from going negative, where a power of 2.2
    // would be NaN. At t = 0.5 the value is already about 1.05; at t = 1 the sine term and the
    // extra factor vanish, leaving 1.
    t = std::clamp(t, 0.0f, 1.0f);
    return (t + std::pow(1 - t, 2.2f) * std::sin(pi * t * (0.2f + 2.5f * t * t * t))) * (1 + 1.2f * (1 - t));
}

}  // namespace TweenUtils
