/*
 * Pins down the value types for cells, real points, transforms, curves and versions, and the text
 * hash with its UTF-16 decoding. Most cases sit at the edges: invalid points, overflow, negative
 * zero, amounts outside the curve and malformed input. The hash tests share a cache of recorded
 * texts that is reached through static calls, so there the order in which texts are constructed
 * decides the result.
 */
#include <gtest/gtest.h>

#include "LogGuard.h"
#include "Vantle/Core/Data/StringHash.h"
#include "Vantle/Core/Data/ValueTypes.h"
#include "Vantle/Core/Utf16.h"

TEST(CellPoint, ValidityTakesPartInEqualityAndArithmeticMakesValidPoints) {
    EXPECT_EQ(CellPoint(0, 0), CellPoint(0, 0));
    // A default point is invalid, so it differs from the origin even if the coordinates match.
    EXPECT_NE(CellPoint(0, 0), CellPoint());
    EXPECT_EQ(CellPoint(), CellPoint());
    EXPECT_EQ(CellPoint(3, -4) + CellPoint(-3, 4), CellPoint(0, 0));
    EXPECT_TRUE((CellPoint() + CellPoint()).IsValid());
    // The sum has to wrap, INT32_MAX + 1 giving INT32_MIN, which plain signed addition does not
    // promise in C++.
    EXPECT_EQ((CellPoint(INT32_MAX, 0) + CellPoint(1, 0)).x, INT32_MIN);
    EXPECT_EQ(CellPoint(3, -4).ToString(), "[3,-4]");

    CellRect rect(CellPoint(0, 0), CellPoint(4, 2));
    EXPECT_TRUE(rect.IsInRect(CellPoint(3, 1)));
    // The far edges are outside: with position 0,0 and size 4,2 the cells run from 0 to 3 in x and
    // from 0 to 1 in the second coordinate.
    EXPECT_FALSE(rect.IsInRect(CellPoint(4, 1)));
    EXPECT_FALSE(rect.IsInRect(CellPoint(0, 2)));
    EXPECT_EQ(rect.ToString(), "[CellRect pos=[0,0] size=[4,2]]");
}

TEST(RealPoint, EqualsWithinTheToleranceAndTruncatesToCells) {
    // A difference of 0.0005 per axis counts as equal and one of 0.002 does not. The next line
    // swaps the sides, since the comparison must be symmetric.
    EXPECT_EQ(RealPoint(1, 1), RealPoint(1.0005f, 0.9995f));
    EXPECT_EQ(RealPoint(1.0005f, 0.9995f), RealPoint(1, 1));
    EXPECT_NE(RealPoint(1, 1), RealPoint(1.002f, 1));
    EXPECT_NE(RealPoint(0, 0), RealPoint());
    // Truncation goes towards zero: -0.5 becomes 0, where rounding down would give -1.
    EXPECT_EQ(RealPoint(-0.5f, 2.7f).ToCellPoint(), CellPoint(0, 2));
    EXPECT_EQ(RealPoint().ToCellPoint(), CellPoint());
    // 0.0f and -0.0f compare equal but differ in their bits, so a hash over the raw bits would
    // break the rule that equal points have equal hashes.
    EXPECT_EQ(RealPoint(0.0f, 1).GetHashCode(), RealPoint(-0.0f, 1).GetHashCode());
    // The cell covers 5 to 6 in x and -3 to -2 in z; the result keeps 0.001 away from each edge.
    RealPoint inside = RealPoint::GetRandomPointInside(CellPoint(5, -3));
    EXPECT_GE(inside.x, 5.001f);
    EXPECT_LE(inside.x, 5.999f);
    EXPECT_GE(inside.z, -2.999f);
    EXPECT_LE(inside.z, -2.001f);
}

TEST(TransformPoint, TransformAndItsInverseRoundTrip) {
    TransformPoint parent(10, 0, 90);
    // The parent's quarter turn takes the local offset (1,0) to (0,1), and adding its position
    // (10,0) gives (10,1).
    TransformPoint world = TransformPoint::Transform(parent, TransformPoint(1, 0, 0));
    EXPECT_NEAR(world.x, 10, 1e-5);
    EXPECT_NEAR(world.z, 1, 1e-5);
    EXPECT_EQ(world.rot, 90);
    TransformPoint local = TransformPoint::TransformToLocal(parent, world);
    EXPECT_NEAR(local.x, 1, 1e-5);
    EXPECT_NEAR(local.z, 0, 1e-5);
    EXPECT_EQ(local.rot, 0);
}

TEST(LerpAmount, SamplesTheCurveAtEqualSpacingAndClamps) {
    // Samples are spread evenly over 0 to 1, so the middle one of three sits at 0.5. At 0.25 the
    // curve is halfway between 0 and 10, which gives 5.
    LerpAmount two(0, 10), three(std::vector<float>{0, 10, 20});
    struct Case {
        const LerpAmount* curve;
        float t, expected;
    } cases[] = {{&two, 0.25f, 2.5f}, {&two, 1, 10},      {&two, 2, 10},       {&two, -1, 0},
                 {&three, 0.25f, 5},  {&three, 0.5f, 10}, {&three, 0.75f, 15}, {&three, 1, 20}};
    for (const auto& c : cases) EXPECT_FLOAT_EQ(c.curve->GetAmount(c.t), c.expected) << c.t;
    EXPECT_EQ(LerpAmount().GetAmount(0.5f), 0);
    EXPECT_EQ(three.GetAverageAmount(), 10);
    // The clone needs a value list of its own, because the write that follows would otherwise
    // change the source as well.
    auto copy = three.MakeClone();
    (*copy->values)[0] = 5;
    EXPECT_EQ((*three.values)[0], 0);
}

TEST(VersionData, ComparesPartByPartAndParsesTwoToFourParts) {
    VersionData v(1, 2, 3, 4), sameBuild(1, 2, 3, 1);
    // The result is the difference at the first unequal part, 4 - 1 = 3 here and 2 - 3 = -1 below,
    // so callers should test its sign and not compare it with 1 or -1.
    EXPECT_EQ(v.CompareTo(&sameBuild), 3);
    VersionData later(1, 3, 0, 0);
    EXPECT_EQ(v.CompareTo(&later), -1);
    EXPECT_EQ(v.CompareTo(nullptr), 1);
    EXPECT_TRUE(v < later);
    // A third part that was not given is kept as -1 and printed, while a fourth part of 0 is left
    // out, as the next line shows.
    EXPECT_EQ(VersionData("1.2").ToString(), "1.2.-1");
    EXPECT_EQ(VersionData(1, 2, 3, 0).ToString(), "1.2.3");
    EXPECT_EQ(v.ToString(), "1.2.3.4");
    for (const char* bad : {"1", "1.2.3.4.5", "1.-2", "a.b", "1..2", ""})
        EXPECT_THROW(VersionData{std::string_view(bad)}, std::invalid_argument) << bad;
}

TEST(StringHash, HashesUtf16UnitsTwoAtATime) {
    EXPECT_EQ(StringHash::GetDeterministicHashCode(std::nullopt), 0);
    EXPECT_EQ(StringHash::GetDeterministicHashCode(""), 757602046);
    // The exact numbers are fixed here because the hash must not vary between runs or platforms,
    // which std::hash does not promise.
    EXPECT_EQ(StringHash::GetDeterministicHashCode("abc"), -320589142);
    EXPECT_NE(StringHash::GetDeterministicHashCode("ab"), StringHash::GetDeterministicHashCode("ba"));
    // A character beyond the basic plane is two surrogate units; one in it is one unit.
    EXPECT_EQ(Utf16::Units("\xF0\x9F\x98\x80").size(), 2u);
    EXPECT_EQ(Utf16::Units("\xD0\xAF").size(), 1u);
    // A byte that is not valid UTF-8 becomes U+FFFD and decoding goes on with the next byte. The
    // literal is split because "\xFFa" would read the a as another hex digit.
    EXPECT_EQ(Utf16::Units("\xFF"
                           "a"),
              (std::vector<uint16_t>{0xFFFD, 'a'}));
}

TEST(StringHash, RecordsTheFirstTextAndLogsACollision) {
    StringHash fromNumber(123456);
    // A hash built from a number brings no text with it, so there is nothing to look up.
    EXPECT_FALSE(StringHash::TryGetString(123456));
    StringHash first("hash-record-test");
    StringHash again("hash-record-test");
    EXPECT_EQ(first, again);
    EXPECT_EQ(StringHash::TryGetString(first.hash), "hash-record-test");
    // Two texts known to share a hash: the first keeps its place in the cache.
    StringHash earlier("uYkRz1LvHQ");
    // The expectation has to be set before the colliding text is constructed, since the
    // construction is what logs the error.
    ExpectLoggedError("[StringHash] duplicated hash: uYkRz1LvHQ vs SOkzQvN8al");
    StringHash colliding("SOkzQvN8al");
    EXPECT_EQ(colliding.hash, -586733379);
    EXPECT_EQ(StringHash::TryGetString(-586733379), "uYkRz1LvHQ");
}
