/*
 * Builds and takes apart rotations, eases values and angles over time, and parses and blends
 * colours. The functions keep no state between calls; SmoothDamp leaves its velocity with the
 * caller, who passes the same variable back each step. Euler and EulerAngles must agree on one
 * axis order, so a change to either needs the matching change in the other. DeltaAngle rests on
 * Repeat, and RotateTowards on Angle.
 */
#include "Engine/Core/Math.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>
#include <string_view>

namespace Math {

Quat Euler(Vec3 degrees) {
    Vec3 r = degrees * Deg2Rad;
    Quat qx = glm::angleAxis(r.x, Vec3{1, 0, 0});
    Quat qy = glm::angleAxis(r.y, Vec3{0, 1, 0});
    Quat qz = glm::angleAxis(r.z, Vec3{0, 0, 1});
    // The rightmost factor acts first, so this order is what makes z apply before x and x before
    // y.
    return qy * qx * qz;
}

Vec3 EulerAngles(Quat q) {
    // The matrix is Ry * Rx * Rz; its third column and second row give the angles back.
    glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    float sx = -m[2][1];
    sx = glm::clamp(sx, -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    // Within about 0.8 degrees of straight up or down, y and z turn about nearly the same axis and
    // can't be told apart. The other branch sets z to 0 and gives the whole turn to y.
    if (std::abs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    auto wrap = [](float degrees) {
        float w = std::fmod(degrees, 360.0f);
        if (w < 0) w += 360.0f;
        // Adding 360 to a tiny negative angle can round to exactly 360, which must read as 0 to
        // stay inside the range. An ordinary -90 becomes 270.
        return w >= 360.0f ? 0.0f : w;
    };
    return {wrap(x * Rad2Deg), wrap(y * Rad2Deg), wrap(z * Rad2Deg)};
}

Quat LookRotation(Vec3 forward, Vec3 up) {
    if (glm::dot(forward, forward) < 1e-12f) return Quat{1, 0, 0, 0};
    Vec3 f = glm::normalize(forward);
    Vec3 r = glm::cross(up, f);
    // An up vector that is zero or parallel to forward gives no sideways axis, so another is
    // substituted: Up, or Right when forward itself is nearly vertical.
    if (glm::dot(r, r) < 1e-12f) r = glm::cross(std::abs(f.y) < 0.99f ? Up : Right, f);
    r = glm::normalize(r);
    Vec3 u = glm::cross(f, r);
    glm::mat3 m{r, u, f};
    return glm::normalize(glm::quat_cast(m));
}

Quat FromToRotation(Vec3 from, Vec3 to) {
    Vec3 a = glm::normalize(from), b = glm::normalize(to);
    float d = glm::dot(a, b);
    if (d > 0.999999f) return Quat{1, 0, 0, 0};
    // For opposite directions the cross product vanishes and any perpendicular axis will do for
    // the half turn. Right gives one unless the direction lies along x, where Up takes over.
    if (d < -0.999999f) {
        Vec3 axis = glm::cross(Right, a);
        if (glm::dot(axis, axis) < 1e-6f) axis = glm::cross(Up, a);
        return glm::angleAxis(Pi, glm::normalize(axis));
    }
    Vec3 c = glm::cross(a, b);
    // Normalizing (1 + cos, cross) yields the half-angle quaternion without trigonometry. At 90
    // degrees, w is 1 / sqrt(2), the cosine of 45.
    return glm::normalize(Quat{1 + d, c.x, c.y, c.z});
}

Mat4 TRS(Vec3 position, Quat rotation, Vec3 scale) {
    Mat4 m = glm::mat4_cast(rotation);
    // Scaling the columns puts the scale before the rotation, along the object's own axes.
    m[0] *= scale.x;
    m[1] *= scale.y;
    m[2] *= scale.z;
    m[3] = Vec4{position, 1};
    return m;
}

// Floor keeps negative input in range: -30 with length 360 gives 330. The clamp catches rounding
// at the ends.
float Repeat(float t, float length) { return glm::clamp(t - std::floor(t / length) * length, 0.0f, length); }

float DeltaAngle(float current, float target) {
    // From 350 to 10 the raw difference -340 wraps to 20; from 10 to 350 it is 340, which becomes
    // -20.
    float delta = Repeat(target - current, 360.0f);
    if (delta > 180.0f) delta -= 360.0f;
    return delta;
}

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed, float deltaTime) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float original = target;
    float maxChange = maxSpeed * smoothTime;
    change = glm::clamp(change, -maxChange, maxChange);
    target = current - change;
    float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * e;
    float result = target + (change + temp) * e;
    // True when the step reached or passed the real target, from either side; the result then
    // lands on it and the velocity drops to zero, so there is no overshoot.
    if ((original - current > 0.0f) == (result > original)) {
        result = original;
        velocity = deltaTime > 0 ? (result - original) / deltaTime : 0.0f;
    }
    return result;
}

float Angle(Quat a, Quat b) {
    // A quaternion and its negation are the same rotation, hence the absolute value. Angles below
    // roughly 0.16 degrees read as 0, which lets RotateTowards finish exactly on its goal.
    float d = std::min(std::abs(glm::dot(a, b)), 1.0f);
    return d > 0.999999f ? 0.0f : std::acos(d) * 2.0f * Rad2Deg;
}

Quat RotateTowards(Quat from, Quat to, float maxDegrees) {
    float angle = Angle(from, to);
    if (angle == 0.0f) return to;
    return glm::slerp(from, to, std::min(1.0f, maxDegrees / angle));
}

}  // namespace Math

bool Color::TryParseHex(std::string_view text, Color& out) {
    if (text.empty() || text[0] != '#') return false;
    text.remove_prefix(1);
    auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    int values[8];
    for (size_t i = 0; i < text.size() && i < 8; ++i)
        if ((values[i] = nibble(text[i])) < 0) return false;
    if (text.size() == 3) {
        // A single digit d stands for dd, which is d * 17: "#f80" gives 255, 136, 0.
        out = Bytes(values[0] * 17, values[1] * 17, values[2] * 17);
        return true;
    }
    if (text.size() != 6 && text.size() != 8) return false;
    auto byte = [&](int i) { return static_cast<uint8_t>(values[i] * 16 + values[i + 1]); };
    out = Bytes(byte(0), byte(2), byte(4), text.size() == 8 ? byte(6) : 255);
    return true;
}

Color Color::Lerp(Color a, Color b, float t) {
    t = Math::Clamp01(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
