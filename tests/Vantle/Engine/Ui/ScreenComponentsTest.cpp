#include <gtest/gtest.h>

#include "../../../Engine/Ui/UiFixture.h"
#include "Engine/Ui/Label.h"
#include "Vantle/Engine/SpriteCache.h"
#include "Vantle/Engine/Ui/ScreenComponents.h"

using ScreenComponents = UiTest;

TEST_F(ScreenComponents, TheFrameCounterShowsTheSmoothedRateAsAWholeNumber) {
    SceneObject* canvas = MakeCanvas();
    auto& label = MakeRect(canvas, "Fps", {100, 40}).Object().AddComponent<Label>();
    auto& counter = canvas->AddComponent<SimpeFpsCounter>();
    counter.counterText = &label;
    counter.expSmoothingFactor = 0;  // no smoothing: the rate of the last frame
    counter.refreshFrequency = 0.1f;
    Frames(4, 0.04f);
    EXPECT_EQ(label.Text(), "25");
}

TEST_F(ScreenComponents, ASafeAreaRectCoversTheWholeDesktopScreen) {
    SceneObject* canvas = MakeCanvas();
    auto& rect = MakeRect(canvas, "Safe", {300, 300}, {50, 50});
    rect.Object().AddComponent<SafeArea>();
    Frames(1);
    EXPECT_EQ(rect.AnchorMin(), Vec2(0, 0));
    EXPECT_EQ(rect.AnchorMax(), Vec2(1, 1));
    EXPECT_EQ(rect.SizeDelta(), Vec2(0, 0));
}

TEST_F(ScreenComponents, SpritesComeFromFilesOrSheetsAndAPathHoldsAtMostOneColon) {
    WriteSprite("Resources/Icons/Coin.png", 8, 8);
    WriteSprite("Resources/Sheets/Items/Gem.png", 8, 8);
    SpriteCache& cache = SpriteCache::Instance();
    cache.Clear();
    EXPECT_EQ(cache.GetSprite("Icons/Coin"), "Resources/Icons/Coin.png");
    EXPECT_EQ(cache.GetSprite("Icons/Gone"), std::nullopt);
    EXPECT_EQ(cache.GetSprite("Sheets/Items:Gem"), "Resources/Sheets/Items/Gem.png");
    // The sheet was read once: a sprite added later is not seen until the cache is cleared.
    WriteSprite("Resources/Sheets/Items/Ore.png", 8, 8);
    EXPECT_EQ(cache.GetSprite("Sheets/Items:Ore"), std::nullopt);
    cache.Clear();
    EXPECT_EQ(cache.GetSprite("Sheets/Items:Ore"), "Resources/Sheets/Items/Ore.png");
    EXPECT_EQ(cache.GetSprite(""), std::nullopt);
    EXPECT_THROW(cache.GetSprite("a:b:c"), std::runtime_error);
    cache.Clear();
}
