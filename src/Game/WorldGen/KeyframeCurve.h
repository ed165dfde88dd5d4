// A curve through keyframes with tangents, evaluated piecewise as cubic Hermite segments and held flat beyond its
// first and last keys. An empty curve is 0 everywhere.
#pragma once

#include <vector>

struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;
};

struct KeyframeCurve {
    std::vector<Keyframe> keys;  // in ascending time

    // The straight line from (0, 0) to (1, 1).
    static KeyframeCurve Linear01() { return {{{0, 0, 1, 1}, {1, 1, 1, 1}}}; }

    float Evaluate(float time) const {
        if (keys.empty()) return 0;
        if (time <= keys.front().time) return keys.front().value;
        if (time >= keys.back().time) return keys.back().value;
        size_t i = 1;
        while (i < keys.size() - 1 && time >= keys[i].time) ++i;
        const Keyframe& a = keys[i - 1];
        const Keyframe& b = keys[i];
        float span = b.time - a.time;
        if (span <= 0) return b.value;
        float t = (time - a.time) / span;
        float t2 = t * t, t3 = t2 * t;
        float h00 = 2 * t3 - 3 * t2 + 1, h10 = t3 - 2 * t2 + t, h01 = -2 * t3 + 3 * t2, h11 = t3 - t2;
        return h00 * a.value + h10 * span * a.outTangent + h01 * b.value + h11 * span * b.inTangent;
    }
};
