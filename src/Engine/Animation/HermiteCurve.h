// A keyframe curve: keys with a value and in and out slopes, joined by cubic Hermite segments, and wrap modes
// for times before the first key and after the last. Describes itself, so a template or settings field can hold
// one: {"keys": [{"time": 0, "value": 0, "inTangent": 1, "outTangent": 1}, ...], "preWrap": 0, "postWrap": 0}.
// Rules: keys are kept sorted by time; a curve without keys evaluates to 0, one with a single key to its value.
// An infinite slope on either side of a segment holds the earlier key's value up to the later key (a step).
#pragma once

#include <vector>

#include "Engine/Scene/Fields.h"

enum class CurveWrap {
    Clamp,     // holds the end key's value
    Loop,      // repeats the keys' span
    PingPong,  // runs the span forward and back
};

struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;   // slope arriving at the key
    float outTangent = 0;  // slope leaving it

    void Describe(Fields& fields) {
        fields("time", time)("value", value)("inTangent", inTangent)("outTangent", outTangent);
    }
};

class HermiteCurve {
public:
    HermiteCurve() = default;
    explicit HermiteCurve(std::vector<Keyframe> keys);

    // A straight line from (t0, v0) to (t1, v1), with matching slopes.
    static HermiteCurve Linear(float t0, float v0, float t1, float v1);

    // The curve's value at a time, after applying the wrap modes.
    float Evaluate(float time) const;

    // Adds a key in time order; a key at the time of an existing one replaces it. Returns its index.
    int AddKey(Keyframe key);
    const std::vector<Keyframe>& Keys() const { return keys; }
    bool Empty() const { return keys.empty(); }

    // Sets the slopes of key i to the straight lines toward its neighbours (a polyline through the keys).
    void MakeLinear(int i);
    // Sets the slopes of key i to the slope between its neighbours (a smooth curve through the keys).
    void MakeSmooth(int i);

    // The time of the first and of the last key; 0 without keys.
    float StartTime() const;
    float EndTime() const;

    CurveWrap preWrap = CurveWrap::Clamp;
    CurveWrap postWrap = CurveWrap::Clamp;

    void Describe(Fields& fields);

private:
    void Sort();
    float WrapTime(float time) const;

    std::vector<Keyframe> keys;
};
