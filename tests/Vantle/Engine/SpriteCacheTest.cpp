/*
 * Checks the sprite lookup, which turns a name into a file path below Resources and remembers each
 * answer, found or not. An address is either a plain path or a sheet and a sprite joined by a
 * colon, where the sheet is a folder of images. The cache is one shared instance, so the fixture
 * clears it around each test.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "../../Engine/Assets/AssetFixture.h"
#include "Vantle/Engine/SpriteCache.h"

class Sprites : public AssetTest {
protected:
    void SetUp() override {
        AssetTest::SetUp();
        SpriteCache::Instance().Clear();
    }
    void TearDown() override {
        SpriteCache::Instance().Clear();
        AssetTest::TearDown();
    }
};

TEST_F(Sprites, ASheetIsReadOnceAndEveryLookupIsCachedAlsoWhenItFindsNothing) {
    SpriteCache& cache = SpriteCache::Instance();
    Write("Resources/Icons/Sheet/Coin.png", "png");
    Write("Resources/Icons/Gem.png", "png");

    // The part before the colon becomes the folder and the part after it the file:
    // Icons/Sheet:Coin leads to Icons/Sheet/Coin.png.
    EXPECT_EQ(cache.GetSprite("Icons/Sheet:Coin"), "Resources/Icons/Sheet/Coin.png");
    EXPECT_EQ(cache.GetSprite("Icons/Gem"), "Resources/Icons/Gem.png");
    EXPECT_EQ(cache.GetSprite("Icons/Star"), std::nullopt);
    EXPECT_EQ(cache.GetSprite(""), std::nullopt);

    // Sprites added later stay unseen: the sheet and the missing file are cached as they were found.
    Write("Resources/Icons/Sheet/Key.png", "png");
    Write("Resources/Icons/Star.png", "png");
    EXPECT_EQ(cache.GetSprite("Icons/Sheet:Key"), std::nullopt);
    EXPECT_EQ(cache.GetSprite("Icons/Star"), std::nullopt);
    // Clearing forgets sheets and misses alike, so the two files written meanwhile are found by
    // the same lookups that failed before.
    cache.Clear();
    EXPECT_EQ(cache.GetSprite("Icons/Sheet:Key"), "Resources/Icons/Sheet/Key.png");
    EXPECT_EQ(cache.GetSprite("Icons/Star"), "Resources/Icons/Star.png");

    // One colon is the limit; a third part is an error and throws, unlike a missing sprite, which
    // gives an empty result.
    EXPECT_THROW(cache.GetSprite("Icons/Sheet:Coin:Extra"), std::runtime_error);
}
