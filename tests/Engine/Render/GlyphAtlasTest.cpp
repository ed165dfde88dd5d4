/*
 * Fills small atlases with solid bitmaps and checks the slots, pixels, changed areas and versions
 * that come back. The page sizes are small enough to work out by hand how many glyphs fit. Add
 * returns an empty result for a bitmap it refuses.
 */
#include <gtest/gtest.h>

#include "Engine/Render/GlyphAtlas.h"

namespace {

std::vector<uint8_t> Filled(int width, int height, uint8_t value) {
    return std::vector<uint8_t>(static_cast<size_t>(width) * height, value);
}

// True also when the rectangles are less than gap pixels apart. With a gap of 1, a 10 wide
// rectangle at x = 1 is clear of one at x = 12 but not of one at x = 11.
bool Overlap(const PixelRect& a, const PixelRect& b, int gap) {
    return a.x < b.x + b.width + gap && b.x < a.x + a.width + gap && a.y < b.y + b.height + gap &&
           b.y < a.y + a.height + gap;
}

}  // namespace

TEST(GlyphAtlas, GrowsTallerKeepingItsPixelsThenStartsANewPage) {
    // A glyph takes 11 pixels with its padding, after one pixel at the edge: five reach 56 of 64,
    // a sixth would need 67.
    GlyphAtlas atlas({.width = 64, .initialHeight = 16, .maxHeight = 64, .padding = 1});
    std::vector<AtlasSlot> slots;
    uint32_t generation = atlas.Generation();
    for (int i = 0; i < 40; ++i) {
        // The values run from 1 to 40, so each glyph differs from the others and from zeroed
        // pixels.
        auto slot = atlas.Add(10, 10, Filled(10, 10, static_cast<uint8_t>(i + 1)));
        ASSERT_TRUE(slot);
        slots.push_back(*slot);
    }
    // 5 glyphs a shelf, 5 shelves a page of 64 rows: the 40 glyphs need two pages, the first grown to its maximum.
    ASSERT_EQ(atlas.Pages().size(), 2u);
    EXPECT_EQ(atlas.Pages()[0].Height(), 64);
    EXPECT_GT(atlas.Generation(), generation);

    // Slots were recorded as glyphs were added, so early ones only pass if growth left their
    // coordinates valid.
    for (size_t i = 0; i < slots.size(); ++i) {
        const AtlasPage& page = atlas.Pages()[slots[i].page];
        const PixelRect& r = slots[i].rect;
        EXPECT_GE(r.x, 1);
        EXPECT_GE(r.y, 1);
        EXPECT_LE(r.x + r.width + 1, page.Width());
        EXPECT_LE(r.y + r.height + 1, page.Height());
        // Every glyph still holds its own pixels after the growth, with padding to its neighbours.
        for (int y = 0; y < r.height; ++y)
            for (int x = 0; x < r.width; ++x)
                ASSERT_EQ(page.Pixels()[(r.y + y) * page.Width() + r.x + x], i + 1) << "glyph " << i;
        for (size_t j = 0; j < i; ++j) {
            // Slots on different pages may share coordinates.
            if (slots[j].page != slots[i].page) continue;
            EXPECT_FALSE(Overlap(slots[j].rect, r, 1)) << i << " and " << j;
        }
    }
}

TEST(GlyphAtlas, ReportsWhatChangedOnceAndBumpsTheVersion) {
    GlyphAtlas atlas({.width = 64, .initialHeight = 64, .maxHeight = 64, .padding = 2});
    ASSERT_TRUE(atlas.Add(4, 4, Filled(4, 4, 9)));
    AtlasPage& page = atlas.Page(0);
    // Taking the area also clears it, which has to happen before a and b are added or their union
    // would be lost in the full page.
    EXPECT_EQ(page.TakeDirty(), (PixelRect{0, 0, 64, 64}));  // a new page is all new
    EXPECT_FALSE(page.TakeDirty());

    uint32_t version = page.Version();
    auto a = atlas.Add(3, 5, Filled(3, 5, 1));
    auto b = atlas.Add(6, 2, Filled(6, 2, 1));
    ASSERT_TRUE(a && b);
    EXPECT_NE(page.Version(), version);
    EXPECT_EQ(page.TakeDirty(), a->rect.Union(b->rect));
    EXPECT_FALSE(page.TakeDirty());
}

TEST(GlyphAtlas, RefusesABitmapLargerThanAPage) {
    GlyphAtlas atlas({.width = 32, .initialHeight = 8, .maxHeight = 32, .padding = 1});
    // 31 plus padding on both sides is 33, one more than the page's 32. The 30 by 30 bitmap below
    // needs exactly 32.
    EXPECT_FALSE(atlas.Add(31, 4, Filled(31, 4, 1)));
    EXPECT_FALSE(atlas.Add(4, 31, Filled(4, 31, 1)));
    EXPECT_FALSE(atlas.Add(4, 4, Filled(2, 2, 1)));  // fewer pixels than it claims
    EXPECT_TRUE(atlas.Add(30, 30, Filled(30, 30, 1)));
}
