/*
 * Checks the bounds, weights and failure cases of the random helpers. Generators start from fixed
 * numbers, so a run can be repeated, and loops of many draws look for values outside the promised
 * range. The roulette is tested first with chosen draws, where the winner is exact, and then with
 * a generator, where only the share of wins can be checked.
 */
#include <gtest/gtest.h>

#include <set>

#include "Vantle/Core/RandomUtils.h"

namespace {

enum class Suit { Hearts = 0, Spades = 1, Clubs = 2 };
// The parameter has no name because only its type matters, to pick the overload. Standing in the
// same namespace as Suit lets templates find it by argument-dependent lookup.
constexpr auto DescribeEnum(Suit) {
    return std::array{EnumEntry{Suit::Hearts, "Hearts"}, EnumEntry{Suit::Spades, "Spades"},
                      EnumEntry{Suit::Clubs, "Clubs"}};
}

}  // namespace

TEST(RandomUtils, RangesIncludeWhatTheySayAndNoMore) {
    Random random(7);
    std::set<int> seen;
    for (int i = 0; i < 200; ++i) {
        EXPECT_EQ(RandomUtils::GetInRange(3, 3, &random), 3);
        seen.insert(RandomUtils::GetInRange(0, 1, &random));
        float f = RandomUtils::GetInRange(2.0f, 4.0f, &random);
        EXPECT_GE(f, 2.0f);
        EXPECT_LT(f, 4.0f);
        // The rectangle is centred on its point: width 4 around 10 reaches from 8 to 12 and depth
        // 3 from 9 to 11, both ends included.
        CellPoint cell = RandomUtils::GetInRect(CellPoint(10, 10), 4, 3, &random);
        EXPECT_TRUE(cell.x >= 8 && cell.x <= 12 && cell.z >= 9 && cell.z <= 11) << cell.ToString();
        CellPoint ring = RandomUtils::GetInRadius(5, 5, &random);
        // Cells have whole coordinates and cannot all lie exactly on the circle. Rounding each
        // axis by up to 0.5 shifts a point by at most about 0.71, which the tolerance covers.
        EXPECT_NEAR(std::hypot(ring.x, ring.z), 5, 0.75);
    }
    EXPECT_EQ(seen, (std::set<int>{0, 1}));
    // A maximum one below the minimum is accepted and gives the minimum; two below is an error.
    EXPECT_EQ(RandomUtils::GetInRange(4, 3, &random), 4);
    EXPECT_THROW(RandomUtils::GetInRange(5, 3, &random), std::invalid_argument);
    // 0 to INT32_MAX holds 2^31 values, one more than an int32_t can count.
    EXPECT_THROW(RandomUtils::GetInRange(0, INT32_MAX, &random), std::invalid_argument);
}

TEST(RandomUtils, TheRouletteDrawsFromZeroToTheTotalInclusive) {
    // (a: 1, b: 0, c: 1): a for r in {0, 1}, c for r = 2; b never.
    const std::vector<int32_t> weights{1, 0, 1};
    EXPECT_EQ(RandomUtils::RouletteIndex(weights, 0), 0u);
    EXPECT_EQ(RandomUtils::RouletteIndex(weights, 1), 0u);
    EXPECT_EQ(RandomUtils::RouletteIndex(weights, 2), 2u);
    // A first weight of 0 still wins at r = 0.
    EXPECT_EQ(RandomUtils::RouletteIndex({0, 1}, 0), 0u);
    EXPECT_EQ(RandomUtils::RouletteIndex({0, 1}, 1), 1u);

    Random random(11);
    std::map<std::string, int> picks;
    OrderedMap<std::string, int32_t> data;
    data.Set("a", 0);
    data.Set("b", 1);
    // The weights add up to 1, so the draw is 0 or 1: a wins at 0 in spite of its zero weight and
    // b wins at 1. Each gets about half of the 2000 picks.
    for (int i = 0; i < 2000; ++i) ++picks[*RandomUtils::ChanceRoulette(data, &random)];
    EXPECT_NEAR(picks["a"], 1000, 120);
    EXPECT_EQ(RandomUtils::ChanceRoulette(std::vector<std::pair<int, int32_t>>{}, &random), 0);
    OrderedMap<std::string, int32_t> single;
    single.Set("only", 0);
    EXPECT_EQ(RandomUtils::ChanceRoulette(single, &random), "only");
    // The weights add up to one more than INT32_MAX, which is reported instead of wrapping around.
    // The next call fails because two weights do not fit one element.
    EXPECT_THROW(RandomUtils::ChanceRoulette(std::vector<int>{1, 2}, {INT32_MAX, 1}, &random), std::overflow_error);
    EXPECT_THROW(RandomUtils::ChanceRoulette(std::vector<int>{1}, {1, 1}, &random), std::invalid_argument);
}

TEST(RandomUtils, ElementsShufflesAndEnumerationsUseOnlyWhatIsThere) {
    Random random(3), untouched(3);
    std::vector<int> one{5};
    RandomUtils::Shuffle(one, &random);
    // Both generators started alike, so equal next numbers prove that shuffling a single element
    // draws nothing.
    EXPECT_EQ(random.NextUInt(), untouched.NextUInt());

    std::vector<int> empty;
    EXPECT_EQ(RandomUtils::RandomElement(empty, &random), 0);
    EXPECT_THROW(RandomUtils::RandomListElement(empty, &random), std::invalid_argument);
    // The second argument is the value to leave out. Nothing else is in the list, so the default
    // value 0 comes back.
    EXPECT_EQ(RandomUtils::RandomElement(std::vector<int>{4, 4}, 4, &random), 0);

    std::vector<int> deck{1, 2, 3, 4, 5, 6};
    RandomUtils::Shuffle(deck, &random);
    // A multiset ignores order but keeps repeats, so a lost or doubled card would show.
    EXPECT_EQ(std::multiset<int>(deck.begin(), deck.end()), (std::multiset<int>{1, 2, 3, 4, 5, 6}));
    for (int i = 0; i < 50; ++i)
        EXPECT_NE(RandomUtils::RandomEnumValueExceptOne(std::optional(Suit::Spades), &random), Suit::Spades);
}

TEST(RandomUtils, SeedsFromTextAreFixed) {
    // The SHA-256 of the UTF-16 bytes of "world", folded by shifts.
    EXPECT_EQ(RandomUtils::GetSeedFromString("world"), -23);
    EXPECT_NE(RandomUtils::GetSeedFromString("world"), RandomUtils::GetSeedFromString("World"));
}
