/*
 * Checks the easing curves by calling Easing::Evaluate with times from 0 to 1. One test compares
 * single points with values worked out from the usual formulas, one walks the enum to check both
 * ends of the curves, and one samples whole curves to see which leave the range from 0 to 1.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Engine/Animation/Easing.h"

TEST(Easing, SpotValuesMatchTheStandardCurves) {
    struct Case {
        Ease ease;
        float t;
        float expected;
    };
    // Values follow from the formulas by hand. InOutQuad at 0.25 is 2 * 0.25² = 0.125, and at 0.75
    // it is 1 - 2 * 0.25² = 0.875. InCirc at 0.6 is 1 - √(1 - 0.36) = 0.2.
    const Case cases[] = {
        {Ease::Linear, 0.3f, 0.3f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.75f, 0.875f},
        {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutCubic, 0.75f, 0.9375f},
        {Ease::InQuart, 0.5f, 0.0625f},
        {Ease::OutQuart, 0.5f, 0.9375f},
        {Ease::InOutQuart, 0.25f, 0.03125f},
        {Ease::InQuint, 0.5f, 0.03125f},
        {Ease::OutQuint, 0.5f, 0.96875f},
        {Ease::InOutQuint, 0.75f, 0.984375f},
        {Ease::InSine, 0.5f, 1 - std::cos(0.25f * 3.14159265f)},
        {Ease::OutSine, 0.5f, std::sin(0.25f * 3.14159265f)},
        {Ease::InOutSine, 0.5f, 0.5f},
        {Ease::InExpo, 0.0f, 0.0009765625f},  // not forced to 0 at the start
        {Ease::OutExpo, 0.5f, 1 - 0.03125f},
        {Ease::InOutExpo, 0.5f, 0.5f},
        {Ease::InCirc, 0.6f, 0.2f},
        {Ease::OutCirc, 0.4f, 0.8f},
        {Ease::InOutCirc, 0.5f, 0.5f},
        {Ease::InBack, 0.5f, -0.0876975f},
        {Ease::OutBack, 0.5f, 1.0876975f},
        {Ease::InOutBack, 0.5f, 0.5f},
        {Ease::OutElastic, 0.075f, 1.0f + 0.0f},  // the first crossing of the end value
        {Ease::OutBounce, 0.0f, 0.0f},
        {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::InBounce, 0.5f, 0.234375f},
        {Ease::InOutBounce, 0.5f, 0.5f},
    };
    for (auto& c : cases)
        EXPECT_NEAR(Easing::Evaluate(c.ease, c.t), c.expected, 1e-5f)
            << "curve " << static_cast<int>(c.ease) << " at " << c.t;
}

TEST(Easing, EveryCurveRunsFromZeroToOne) {
    // The loop takes InOutBounce as the last enumerator; a curve added after it would not be
    // visited.
    for (int i = 0; i <= static_cast<int>(Ease::InOutBounce); ++i) {
        auto ease = static_cast<Ease>(i);
        // The expo curves are not forced to 0 at the start, so they begin a hair above it.
        float start = ease == Ease::InExpo ? 0.0009765625f : ease == Ease::InOutExpo ? 0.00048828125f : 0.0f;
        EXPECT_NEAR(Easing::Evaluate(ease, 0), start, 1e-6f) << "curve " << i;
        // The wider tolerance leaves room for a curve such as 1 - 2^(-10t), which is 0.99902 at t
        // = 1.
        EXPECT_NEAR(Easing::Evaluate(ease, 1), 1, 1e-3f) << "curve " << i;
    }
}

TEST(Easing, BackAndElasticOvershootWhileBounceStaysInside) {
    // Each bound starts at the far end of the range, so the samples have to move it. The table
    // above already has InBack at about -0.088 for t = 0.5, well below the limit used here.
    float lowest = 1, highest = 0, bounceLow = 1, bounceHigh = 0;
    for (int i = 0; i <= 100; ++i) {
        float t = i / 100.0f;
        lowest = std::min(lowest, Easing::Evaluate(Ease::InBack, t));
        highest = std::max(highest, Easing::Evaluate(Ease::OutElastic, t));
        bounceLow = std::min(bounceLow, Easing::Evaluate(Ease::OutBounce, t));
        bounceHigh = std::max(bounceHigh, Easing::Evaluate(Ease::OutBounce, t));
    }
    EXPECT_LT(lowest, -0.05f);
    EXPECT_GT(highest, 1.2f);
    EXPECT_GE(bounceLow, 0.0f);
    EXPECT_LE(bounceHigh, 1.0f + 1e-6f);
}
