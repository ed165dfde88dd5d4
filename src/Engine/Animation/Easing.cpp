/*
 * Computes eased values from closed formulas, without state. Evaluate picks the formula by curve
 * and does not clamp t, so the caller keeps it in range. The out curves are the in curves mirrored
 * through t - 1, and the in-out curves join a half-size in curve to a half-size out curve at 0.5.
 * The bounce curves share OutBounce, and the expo and elastic ones share Pow2.
 */
#include "Engine/Animation/Easing.h"

#include <cmath>

#include "Engine/Core/Math.h"

namespace {

// Four parabolas of the same steepness, each moved to its own centre and raised so that neighbours
// meet at 1. For t = 0.5 the second applies: t becomes -0.04545, its square times 7.5625 is
// 0.015625, and the result is 0.765625.
float OutBounce(float t) {
    if (t < 1 / 2.75f) return 7.5625f * t * t;
    if (t < 2 / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

// The elastic curves ring with a period of 0.3 of the whole and an amplitude of 1.
constexpr float elasticPeriod = 0.3f;
// A quarter period puts the sine at -1 where its argument is 0, which makes OutElastic start at -1
// + 1 = 0.
constexpr float elasticShift = elasticPeriod / 4;

float Pow2(float x) { return std::pow(2.0f, x); }

}  // namespace

namespace Easing {

float Evaluate(Ease ease, float t) {
    constexpr float pi = Math::Pi;
    const float u = 2 * t;  // the in-out curves run each half on twice the speed
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return -t * (t - 2);
        // The second half for t = 0.75: u = 1.5, (0.5 * -1.5 - 1) * -0.5 = 0.875.
        case Ease::InOutQuad: return u < 1 ? 0.5f * u * u : -0.5f * ((u - 1) * (u - 3) - 1);
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: {
            float a = t - 1;
            return a * a * a + 1;
        }
        case Ease::InOutCubic: {
            if (u < 1) return 0.5f * u * u * u;
            float a = u - 2;
            return 0.5f * (a * a * a + 2);
        }
        case Ease::InQuart: return t * t * t * t;
        case Ease::OutQuart: {
            float a = t - 1;
            // An even power loses the sign of a, so the quartic is negated here where the cubic
            // and quintic are not.
            return -(a * a * a * a - 1);
        }
        case Ease::InOutQuart: {
            if (u < 1) return 0.5f * u * u * u * u;
            float a = u - 2;
            return -0.5f * (a * a * a * a - 2);
        }
        case Ease::InQuint: return t * t * t * t * t;
        case Ease::OutQuint: {
            float a = t - 1;
            return a * a * a * a * a + 1;
        }
        case Ease::InOutQuint: {
            if (u < 1) return 0.5f * u * u * u * u * u;
            float a = u - 2;
            return 0.5f * (a * a * a * a * a + 2);
        }
        case Ease::InSine: return 1 - std::cos(t * pi / 2);
        case Ease::OutSine: return std::sin(t * pi / 2);
        case Ease::InOutSine: return -0.5f * (std::cos(pi * t) - 1);
        case Ease::InExpo: return Pow2(10 * (t - 1));
        case Ease::OutExpo: return 1 - Pow2(-10 * t);
        case Ease::InOutExpo: {
            float a = u - 1;
            return u < 1 ? 0.5f * Pow2(10 * a) : 0.5f * (2 - Pow2(-10 * a));
        }
        // The circle curves take the root of a negative number, and so give NaN, once t leaves [0,
        // 1] far enough.
        case Ease::InCirc: return -(std::sqrt(1 - t * t) - 1);
        case Ease::OutCirc: {
            float a = t - 1;
            return std::sqrt(1 - a * a);
        }
        case Ease::InOutCirc: {
            if (u < 1) return -0.5f * (std::sqrt(1 - u * u) - 1);
            float a = u - 2;
            return 0.5f * (std::sqrt(1 - a * a) + 1);
        }
        // Dips below 0 before rising: t = 0.5 gives 0.25 * (1.35079 - 1.70158), about -0.088.
        // OutBack passes 1 by the same amount.
        case Ease::InBack: return t * t * (2.70158f * t - 1.70158f);
        case Ease::OutBack: {
            float a = t - 1;
            return a * a * (2.70158f * a + 1.70158f) + 1;
        }
        case Ease::InOutBack: {
            if (u < 1) return 0.5f * u * u * (3.5949094f * u - 2.5949094f);
            float a = u - 2;
            return 0.5f * (a * a * (3.5949094f * a + 2.5949094f) + 2);
        }
        case Ease::InElastic: {
            // The ends are returned as they are because the formula misses one of them: at t = 0
            // it gives about -0.0005.
            if (t == 0 || t == 1) return t;
            float a = t - 1;
            return -Pow2(10 * a) * std::sin((a - elasticShift) * 2 * pi / elasticPeriod);
        }
        case Ease::OutElastic: {
            if (t == 0 || t == 1) return t;
            return Pow2(-10 * t) * std::sin((t - elasticShift) * 2 * pi / elasticPeriod) + 1;
        }
        case Ease::InOutElastic: {
            if (t == 0) return 0;
            if (u == 2) return 1;
            // Here a is measured in u, so the ring's period is 0.15 of t, half that of the
            // one-sided curves.
            float a = u - 1;
            float s = std::sin((a - elasticShift) * 2 * pi / elasticPeriod);
            return u < 1 ? -0.5f * Pow2(10 * a) * s : 0.5f * Pow2(-10 * a) * s + 1;
        }
        case Ease::InBounce: return 1 - OutBounce(1 - t);
        case Ease::OutBounce: return OutBounce(t);
        case Ease::InOutBounce:
            return t < 0.5f ? 0.5f * (1 - OutBounce(1 - 2 * t)) : 0.5f * OutBounce(2 * t - 1) + 0.5f;
    }
    // Reached only by a value that is no enumerator; it is treated as linear.
    return t;
}

}  // namespace Easing
