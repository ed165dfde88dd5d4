/*
 * Checks HermiteCurve on its own and as a field read from and written to JSON. A curve is a sorted
 * list of keys, given as time, value, incoming and outgoing slope. Evaluate first maps a time
 * outside the keys by the wrap mode and then interpolates between the two keys around it, so the
 * expected numbers follow from the keys by hand.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>

#include "Engine/Animation/HermiteCurve.h"
#include "Engine/Assets/TemplateFields.h"

TEST(HermiteCurve, SegmentsFollowTheCubicHermiteFormula) {
    // Flat slopes at both ends give a smoothstep.
    HermiteCurve smooth({{0, 0, 0, 0}, {1, 1, 0, 0}});
    // With flat ends the curve is 3t² - 2t³, which at 0.25 is 0.1875 - 0.03125 = 0.15625.
    EXPECT_FLOAT_EQ(smooth.Evaluate(0.5f), 0.5f);
    EXPECT_FLOAT_EQ(smooth.Evaluate(0.25f), 0.15625f);
    // Slopes are per second, so a two-second segment scales them by two.
    HermiteCurve bump({{0, 0, 0, 2}, {2, 0, 0, 0}});
    // Halfway, the outgoing slope has a weight of 0.125; times slope 2 and length 2 that gives
    // 0.5.
    EXPECT_FLOAT_EQ(bump.Evaluate(1), 0.5f);
    // Matching slopes make a straight line.
    HermiteCurve line = HermiteCurve::Linear(1, 10, 3, 20);
    EXPECT_FLOAT_EQ(line.Evaluate(2), 15);
    EXPECT_FLOAT_EQ(line.Evaluate(2.5f), 17.5f);
    // An infinite slope holds the earlier key's value: a step.
    HermiteCurve step({{0, 1, 0, INFINITY}, {1, 5, 0, 0}});
    // The step holds right up to the later key, whose own time already gives the new value.
    EXPECT_FLOAT_EQ(step.Evaluate(0.99f), 1);
    EXPECT_FLOAT_EQ(step.Evaluate(1), 5);
}

TEST(HermiteCurve, NoKeysGiveZeroAndOneKeyGivesItsValueEverywhere) {
    EXPECT_EQ(HermiteCurve().Evaluate(3), 0);
    HermiteCurve one({{2, 7, 1, 1}});
    EXPECT_EQ(one.Evaluate(-5), 7);
    EXPECT_EQ(one.Evaluate(9), 7);
}

TEST(HermiteCurve, WrapModesMapTimesOutsideTheKeys) {
    HermiteCurve curve = HermiteCurve::Linear(1, 0, 3, 2);  // value = time - 1 on [1, 3]
    struct Case {
        CurveWrap wrap;
        float time;
        float expected;
    };
    // The keys span 2 s. Loop takes 3.5 to 1.5, value 0.5, and 0.5 to 2.5, value 1.5. PingPong
    // mirrors at the end, so 3.5 becomes 2.5, value 1.5; 5.5 is past a full there-and-back of 4 s
    // and becomes 1.5, value 0.5.
    const Case cases[] = {
        {CurveWrap::Clamp, 0, 0},          {CurveWrap::Clamp, 5, 2},          {CurveWrap::Loop, 3.5f, 0.5f},
        {CurveWrap::Loop, 0.5f, 1.5f},     {CurveWrap::PingPong, 3.5f, 1.5f}, {CurveWrap::PingPong, 5.5f, 0.5f},
        {CurveWrap::PingPong, 0.5f, 0.5f},
    };
    for (auto& c : cases) {
        curve.preWrap = curve.postWrap = c.wrap;
        EXPECT_NEAR(curve.Evaluate(c.time), c.expected, 1e-5f) << static_cast<int>(c.wrap) << " at " << c.time;
    }
}

TEST(HermiteCurve, KeysStaySortedAndAKeyAtTheSameTimeReplacesTheOldOne) {
    HermiteCurve curve;
    curve.AddKey({2, 20});
    curve.AddKey({0, 0});
    // AddKey returns the key's index in sorted order, 1 here, because the key at time 0 comes
    // first although it was added later.
    EXPECT_EQ(curve.AddKey({2, 30}), 1);
    ASSERT_EQ(curve.Keys().size(), 2u);
    EXPECT_EQ(curve.Keys()[1].value, 30);
    // Both keys need the call, as a segment takes its shape from the slopes at its two ends.
    // Halfway from 0 to 30 is then 15.
    curve.MakeLinear(0);
    curve.MakeLinear(1);
    EXPECT_FLOAT_EQ(curve.Evaluate(1), 15);
}

namespace {

struct CurveHolder {
    HermiteCurve curve;
    void Describe(Fields& fields) { fields("curve", curve); }
};

}  // namespace

TEST(HermiteCurve, ReadsAndWritesAsADescribedField) {
    auto json = nlohmann::ordered_json::parse(R"({"curve": {"keys": [
        {"time": 1, "value": 1, "inTangent": 0, "outTangent": 0},
        {"time": 0, "value": 0, "inTangent": 0, "outTangent": 0}], "postWrap": 1}})");
    CurveHolder holder;
    TemplateFields::ReadRecord(json, holder, "Test.json");
    // The JSON lists the later key first on purpose.
    EXPECT_EQ(holder.curve.Keys().front().time, 0);  // sorted on reading
    EXPECT_EQ(holder.curve.postWrap, CurveWrap::Loop);
    // Looping takes 1.5 to 0.5, the middle of a flat-ended segment from 0 to 1.
    EXPECT_FLOAT_EQ(holder.curve.Evaluate(1.5f), 0.5f);

    // Writing and reading again must keep the slopes too: at 0.25 a straight line would give 0.25,
    // not 0.15625.
    auto written = TemplateFields::Write([&](Fields& f) { holder.Describe(f); });
    CurveHolder again;
    TemplateFields::ReadRecord(written, again, "Written.json");
    EXPECT_FLOAT_EQ(again.curve.Evaluate(0.25f), holder.curve.Evaluate(0.25f));
}
