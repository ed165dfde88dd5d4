/*
 * Evaluates a keyframe curve by wrapping the time into the keys' span, finding the segment by
 * binary search and blending its two ends with the cubic Hermite weights. The search needs the
 * keys sorted by time, so the constructor and Describe sort, and AddKey inserts in place.
 */
#include "Engine/Animation/HermiteCurve.h"

#include <algorithm>
#include <cmath>

#include "Engine/Core/Math.h"

HermiteCurve::HermiteCurve(std::vector<Keyframe> list) : keys(std::move(list)) { Sort(); }

HermiteCurve HermiteCurve::Linear(float t0, float v0, float t1, float v1) {
    // Two ends at the same time have no slope; 0 avoids the division by zero.
    float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0;
    return HermiteCurve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

// The sort is stable, so keys that share a time keep their given order, and the last of them
// decides the value from that time on.
void HermiteCurve::Sort() {
    std::stable_sort(keys.begin(), keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

int HermiteCurve::AddKey(Keyframe key) {
    auto at = std::lower_bound(keys.begin(), keys.end(), key.time,
                               [](const Keyframe& k, float time) { return k.time < time; });
    if (at != keys.end() && at->time == key.time) {
        *at = key;
    } else {
        at = keys.insert(at, key);
    }
    return static_cast<int>(at - keys.begin());
}

void HermiteCurve::MakeLinear(int i) {
    if (i < 0 || i >= static_cast<int>(keys.size())) return;
    auto slope = [&](int a, int b) {
        float dt = keys[b].time - keys[a].time;
        return dt != 0 ? (keys[b].value - keys[a].value) / dt : 0.0f;
    };
    keys[i].inTangent = i > 0 ? slope(i - 1, i) : 0;
    keys[i].outTangent = i + 1 < static_cast<int>(keys.size()) ? slope(i, i + 1) : 0;
    // An end key has a neighbour on one side only, so its outer slope copies the inner one. A lone
    // key gets 0 for both.
    if (i == 0) keys[i].inTangent = keys[i].outTangent;
    if (i + 1 == static_cast<int>(keys.size())) keys[i].outTangent = keys[i].inTangent;
}

void HermiteCurve::MakeSmooth(int i) {
    int n = static_cast<int>(keys.size());
    if (i < 0 || i >= n) return;
    // At either end the key stands in for its missing neighbour, which gives a one-sided slope.
    int a = std::max(i - 1, 0), b = std::min(i + 1, n - 1);
    float dt = keys[b].time - keys[a].time;
    float slope = dt != 0 ? (keys[b].value - keys[a].value) / dt : 0;
    keys[i].inTangent = keys[i].outTangent = slope;
}

float HermiteCurve::StartTime() const { return keys.empty() ? 0 : keys.front().time; }
float HermiteCurve::EndTime() const { return keys.empty() ? 0 : keys.back().time; }

// Keys from 1 to 3 in ping-pong: time 4 has offset 3, which is past the span of 2, so 4 - 3 = 1
// puts it at time 2, on the way back.
float HermiteCurve::WrapTime(float time) const {
    float start = StartTime(), end = EndTime(), span = end - start;
    bool before = time < start;
    if (!before && time <= end) return time;
    CurveWrap wrap = before ? preWrap : postWrap;
    if (wrap == CurveWrap::Clamp || span <= 0) return before ? start : end;
    float offset = time - start;
    if (wrap == CurveWrap::Loop) return start + Math::Repeat(offset, span);
    // Ping-pong: even passes run forward, odd ones back.
    float cycle = Math::Repeat(offset, 2 * span);
    return start + (cycle <= span ? cycle : 2 * span - cycle);
}

float HermiteCurve::Evaluate(float time) const {
    if (keys.empty()) return 0;
    // NaN fails every comparison in the wrap and the search, so it is settled here.
    if (keys.size() == 1 || std::isnan(time)) return keys.front().value;
    time = WrapTime(time);
    // Finds the first key strictly later, so a time exactly on a key starts that key's segment.
    auto next = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
    if (next == keys.begin()) return keys.front().value;
    if (next == keys.end()) return keys.back().value;
    const Keyframe& k0 = *(next - 1);
    const Keyframe& k1 = *next;
    float dt = k1.time - k0.time;
    if (dt <= 0) return k1.value;
    if (std::isinf(k0.outTangent) || std::isinf(k1.inTangent)) return k0.value;
    float s = (time - k0.time) / dt;
    float s2 = s * s, s3 = s2 * s;
    float h00 = 2 * s3 - 3 * s2 + 1;
    float h10 = s3 - 2 * s2 + s;
    float h01 = -2 * s3 + 3 * s2;
    float h11 = s3 - s2;
    // Slopes are per unit of time while s runs from 0 to 1, hence the factor dt on both tangents.
    return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

void HermiteCurve::Describe(Fields& fields) {
    fields("keys", keys)("preWrap", preWrap)("postWrap", postWrap);
    Sort();
}
