// The standard easing curves: each maps a progress t, normally in [0, 1], to an eased value that starts at 0 and
// ends at 1. Tweens and animator blends use them.
// Rule: arithmetic is single precision, and the in-expo curve is not forced to 0 at the start (it gives 2^-10 there).
#pragma once

enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InSine,
    OutSine,
    InOutSine,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

namespace Easing {

// The eased value of t on the curve.
float Evaluate(Ease ease, float t);

}  // namespace Easing
