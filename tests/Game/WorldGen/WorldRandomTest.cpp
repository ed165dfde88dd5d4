/*
 * Pins down the arithmetic that placement rests on: the integer hash with its seeds, and the
 * wrapping of positions and offsets. The hash values are literal, so any change to the hash fails
 * here before it silently rearranges generated worlds.
 */
#include <gtest/gtest.h>

#include "Game/WorldGen/ChunkCoord.h"
#include "Game/WorldGen/WorldCoordUtils.h"
#include "Game/WorldGen/WorldRandom.h"

using namespace WorldCoordUtils;

TEST(WorldRandom, TheHashGivesItsKnownValues) {
    EXPECT_EQ(WorldRandom::Hash(0, 0, 0), 1577672556);
    EXPECT_EQ(WorldRandom::Hash(1, 2, 3), 1315153499);
    EXPECT_EQ(WorldRandom::Hash(12345, 0, 0), -939262941);
    EXPECT_EQ(WorldRandom::Hash(-1, 5, 0), 1407104280);
    EXPECT_EQ(WorldRandom::ChunkSeed(12345, 0, 0), WorldRandom::Hash(12345, 0, 0));
    EXPECT_EQ(WorldRandom::ObjectSeed(7, 8, 9), WorldRandom::Hash(7, 8, 9));
}

TEST(WorldRandom, ToFloat01ReadsTheLow24Bits) {
    // -1 has all 24 low bits set, the largest possible result, and still stays below 1.
    EXPECT_EQ(WorldRandom::ToFloat01(-1), 16777215.0f / 16777216.0f);
    EXPECT_LT(WorldRandom::ToFloat01(-1), 1.0f);
    // 2 to the power of 24 has none of the low 24 bits set.
    EXPECT_EQ(WorldRandom::ToFloat01(16777216), 0.0f);
}

TEST(WorldCoordUtils, WrapTakesEveryValueIntoTheWorld) {
    EXPECT_EQ(Wrap(-1, 8), 7);
    EXPECT_EQ(Wrap(8, 8), 0);
    EXPECT_EQ(Wrap(-8, 8), 0);
    EXPECT_EQ(Wrap(-0.5f, 1024.0f), 1023.5f);
    EXPECT_EQ(Wrap(1024.0f, 1024.0f), 0.0f);
    // A tiny negative whose sum with the size rounds up to the size must not land on the size itself.
    EXPECT_EQ(Wrap(-1e-6f, 1024.0f), 0.0f);
    EXPECT_LT(Wrap(-1e-3f, 1024.0f), 1024.0f);
}

TEST(WorldCoordUtils, WrapDeltaIsTheShortestOffsetAndHalfTheWorldStaysPositive) {
    // 10 - 1014 = -1004, and one world size more gives 20.
    EXPECT_EQ(WrapDelta(10.0f, 1014.0f, 1024.0f), 20.0f);
    EXPECT_EQ(WrapDelta(1014.0f, 10.0f, 1024.0f), -20.0f);
    EXPECT_EQ(WrapDelta(512.0f, 0.0f, 1024.0f), 512.0f);
    EXPECT_EQ(WrapDelta(0.0f, 512.0f, 1024.0f), 512.0f);
    // The offsets across the seam are 3 and 4, hence 5.
    EXPECT_EQ(WrapDistance({1022, 1023}, {1, 3}, 1024), 5.0f);
}

TEST(ChunkCoord, PrintsComparesAndHashesByValue) {
    ChunkCoord coord{3, 7};
    EXPECT_EQ(coord.ToString(), "(3,7)");
    EXPECT_EQ(coord, (ChunkCoord{3, 7}));
    EXPECT_NE(coord, (ChunkCoord{7, 3}));
    EXPECT_EQ(coord.HashCode(), WorldRandom::Hash(3, 7, 0));
}
