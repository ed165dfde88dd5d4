/*
 * Pins down the sign and order conventions of the rotation helpers and the hex colour parser.
 * Rotations are compared by what they do to a vector, within a small tolerance.
 */
#include <gtest/gtest.h>

#include "Engine/Core/Math.h"

namespace {

void ExpectNear(Vec3 a, Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

}  // namespace

TEST(Rotation, PositiveYawTurnsForwardTowardRightAndPitchTurnsItDown) {
    ExpectNear(Math::Euler(0, 90, 0) * Math::Forward, Math::Right);
    ExpectNear(Math::Euler(90, 0, 0) * Math::Forward, -Math::Up);
    ExpectNear(Math::Euler(0, 0, 90) * Math::Right, Math::Up);
}

TEST(Rotation, EulerAnglesApplyZThenXThenYAndReadBack) {
    Vec3 angles{30, 45, 60};
    Quat q = Math::Euler(angles);
    // The rightmost factor acts on the vector first, so this product turns about z, then x, then
    // y.
    Quat manual = Math::Euler(0, 45, 0) * Math::Euler(30, 0, 0) * Math::Euler(0, 0, 60);
    ExpectNear(q * Vec3{1, 2, 3}, manual * Vec3{1, 2, 3});
    ExpectNear(Math::EulerAngles(q), angles);
    // Angles read back from 0 up to 360, so -10 returns as 350.
    ExpectNear(Math::EulerAngles(Math::Euler(-10, 0, 0)), Vec3{350, 0, 0});
}

TEST(Rotation, LookRotationFacesTheDirection) {
    ExpectNear(Math::LookRotation(Vec3{1, 0, 1}) * Math::Forward, glm::normalize(Vec3{1, 0, 1}));
    // Straight down is parallel to the up axis, so up alone cannot fix the roll; the result must
    // still face the direction.
    ExpectNear(Math::LookRotation(Vec3{0, -1, 0}) * Math::Forward, Vec3{0, -1, 0});
}

TEST(Colour, HexTextParsesInItsThreeLengthsAndRejectsTheRest) {
    Color c;
    ASSERT_TRUE(Color::TryParseHex("#ff8000", c));
    EXPECT_EQ(c, Color::Bytes(255, 128, 0));
    ASSERT_TRUE(Color::TryParseHex("#fff", c));
    // Each short digit is doubled: f becomes ff, 255.
    EXPECT_EQ(c, Color::Bytes(255, 255, 255));
    ASSERT_TRUE(Color::TryParseHex("#00000080", c));
    EXPECT_EQ(c, Color::Bytes(0, 0, 0, 128));
    for (auto bad : {"", "ff8000", "#ff80", "#gg0000", "#ff8000001"}) EXPECT_FALSE(Color::TryParseHex(bad, c)) << bad;
}
