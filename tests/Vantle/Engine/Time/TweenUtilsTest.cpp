#include <gtest/gtest.h>

#include "Vantle/Engine/Time/TweenUtils.h"

TEST(Easing, EveryCurveRunsFromItsStartToOne) {
    using Curve = float (*)(float);
    for (Curve curve : {TweenUtils::Linear,           TweenUtils::EaseInQuad,    TweenUtils::EaseOutQuad,
                        TweenUtils::EaseInOutQuad,    TweenUtils::EaseInCubic,   TweenUtils::EaseOutCubic,
                        TweenUtils::EaseInOutCubic,   TweenUtils::EaseInQuart,   TweenUtils::EaseOutQuart,
                        TweenUtils::EaseInOutQuart,   TweenUtils::EaseInQuint,   TweenUtils::EaseOutQuint,
                        TweenUtils::EaseInOutQuint,   TweenUtils::EaseInSine,    TweenUtils::EaseOutSine,
                        TweenUtils::EaseInOutSine,    TweenUtils::EaseInCirc,    TweenUtils::EaseOutCirc,
                        TweenUtils::EaseInOutCirc,    TweenUtils::EaseInBounce,  TweenUtils::EaseOutBounce,
                        TweenUtils::EaseInOutBounce,  TweenUtils::EaseInBack,    TweenUtils::EaseOutBack,
                        TweenUtils::EaseInOutBack,    TweenUtils::EaseInElastic, TweenUtils::EaseOutElastic,
                        TweenUtils::EaseInOutElastic, TweenUtils::Spring}) {
        EXPECT_NEAR(curve(0), 0, 1e-5f);
        EXPECT_NEAR(curve(1), 1, 1e-5f);
    }
    // The exponential curves have no special case at their ends.
    EXPECT_FLOAT_EQ(TweenUtils::EaseInExpo(0), 1.0f / 1024);
    EXPECT_FLOAT_EQ(TweenUtils::EaseOutExpo(1), 1 - 1.0f / 1024);
}

TEST(Easing, MidpointsOvershootsAndPingPong) {
    EXPECT_FLOAT_EQ(TweenUtils::EaseInOutBounce(0.5f), 0.5f);
    EXPECT_FLOAT_EQ(TweenUtils::EaseInOutCubic(0.5f), 0.5f);
    EXPECT_LT(TweenUtils::EaseInBack(0.2f), 0);
    EXPECT_GT(TweenUtils::EaseOutBack(0.8f), 1);
    EXPECT_FLOAT_EQ(TweenUtils::EaseOutCubic(0.5f), 0.875f);
    EXPECT_FLOAT_EQ(TweenUtils::PingPong(0.25f), 0.5f);
    EXPECT_FLOAT_EQ(TweenUtils::PingPong(0.75f), 0.5f);
    EXPECT_FLOAT_EQ(TweenUtils::PingPong(2), 0);
    EXPECT_FLOAT_EQ(TweenUtils::PingPong(-1), 0);
    EXPECT_FLOAT_EQ(TweenUtils::Spring(3), 1);
}
