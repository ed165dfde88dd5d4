// Vectors, rotations and colours. Space is left-handed with y up and +z forward; positive yaw turns +z toward +x,
// and Euler angles (degrees) apply z first, then x, then y.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <string_view>

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Vec2i = glm::ivec2;
using Vec3i = glm::ivec3;
using Quat = glm::quat;
using Mat4 = glm::mat4;

namespace Math {

inline constexpr float Pi = 3.14159265358979f;
inline constexpr float Deg2Rad = Pi / 180.0f;
inline constexpr float Rad2Deg = 180.0f / Pi;

inline constexpr Vec3 Forward{0, 0, 1};
inline constexpr Vec3 Up{0, 1, 0};
inline constexpr Vec3 Right{1, 0, 0};

// The rotation of Euler angles in degrees: z, then x, then y.
Quat Euler(Vec3 degrees);
inline Quat Euler(float x, float y, float z) { return Euler(Vec3{x, y, z}); }

// The Euler angles in degrees (each in [0, 360)) that give the rotation back.
Vec3 EulerAngles(Quat rotation);

// The rotation that turns +z toward forward and +y as near as possible toward up.
Quat LookRotation(Vec3 forward, Vec3 up = Up);

// Rotates from one direction to another by the shortest arc.
Quat FromToRotation(Vec3 from, Vec3 to);

// The translation, rotation and scale as one matrix.
Mat4 TRS(Vec3 position, Quat rotation, Vec3 scale);

float DeltaAngle(float current, float target);  // degrees, in (-180, 180]
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed, float deltaTime);
float Repeat(float t, float length);
inline float Clamp01(float v) { return glm::clamp(v, 0.0f, 1.0f); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
Quat RotateTowards(Quat from, Quat to, float maxDegrees);
float Angle(Quat a, Quat b);  // degrees

}  // namespace Math

// A colour with float channels in [0, 1], straight (not premultiplied) alpha.
struct Color {
    float r = 0, g = 0, b = 0, a = 1;

    static constexpr Color Bytes(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
        return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    }
    // Parses "#rgb", "#rrggbb" or "#rrggbbaa"; false on anything else.
    static bool TryParseHex(std::string_view text, Color& out);
    Vec4 ToVec4() const { return {r, g, b, a}; }
    static Color Lerp(Color a, Color b, float t);
    bool operator==(const Color&) const = default;
};
