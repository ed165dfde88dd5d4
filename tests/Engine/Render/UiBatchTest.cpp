#include <gtest/gtest.h>

#include "Engine/Render/UiBatch.h"

namespace {

// The rectangle covered by the quad at a run's index offset, from its vertices.
Rect QuadRect(const UiBatch& batch, size_t quad) {
    const auto& v = batch.Vertices();
    return Rect::FromMinMax(v[quad * 4].position, v[quad * 4 + 2].position);
}

}  // namespace

TEST(UiBatch, NineSlicingKeepsTheBordersAndShrinksThemWhenTheyDoNotFit) {
    Texture panel(32, 32);
    struct Case {
        Rect rect;
        float expectedLeft, expectedBottom;
        size_t quads;
    };
    const Case cases[] = {
        {{0, 0, 200, 100}, 8, 8, 9},  // room for everything: corners keep 8 pixels
        {{0, 0, 10, 100}, 5, 8, 6},   // too narrow: left and right border share the width, no middle column
    };
    for (const Case& c : cases) {
        UiBatch batch;
        batch.Sliced(c.rect, panel, Vec4(8), {1, 1, 1, 1});
        ASSERT_EQ(batch.Vertices().size(), c.quads * 4);
        Rect corner = QuadRect(batch, 0);
        EXPECT_FLOAT_EQ(corner.width, c.expectedLeft);
        EXPECT_FLOAT_EQ(corner.height, c.expectedBottom);
        EXPECT_EQ(batch.Runs().size(), 1u);
        // The bottom-left corner shows the bottom-left of the texture: u from 0, v from 1 (the last row).
        EXPECT_EQ(batch.Vertices()[0].uv, Vec2(0, 1));
        EXPECT_EQ(batch.Vertices()[2].uv, Vec2(0.25f, 0.75f));
    }
}

TEST(UiBatch, FilledShowsOnlyItsShareAndClipsSplitRuns) {
    Texture bar(10, 10);
    UiBatch batch;
    batch.Filled({0, 0, 100, 20}, {1, 1, 1, 1}, &bar, 0.25f);
    batch.Filled({0, 0, 100, 20}, {1, 1, 1, 1}, &bar, 0.5f, FillMethod::Vertical);
    batch.Filled({0, 0, 100, 20}, {1, 1, 1, 1}, &bar, 0);  // nothing at all
    EXPECT_FLOAT_EQ(QuadRect(batch, 0).width, 25);
    EXPECT_FLOAT_EQ(batch.Vertices()[2].uv.x, 0.25f);
    EXPECT_FLOAT_EQ(QuadRect(batch, 1).height, 10);
    EXPECT_EQ(batch.Vertices().size(), 8u);
    EXPECT_EQ(batch.Runs().size(), 1u);

    batch.PushClip({0, 0, 50, 50});
    batch.Quad(Rect{0, 0, 10, 10}, {1, 1, 1, 1}, &bar);
    batch.PushClip({100, 100, 10, 10});  // outside the first: nothing inside shows
    batch.Quad(Rect{0, 0, 10, 10}, {1, 1, 1, 1}, &bar);
    batch.PopClip();
    batch.PopClip();
    batch.Quad(Rect{0, 0, 10, 10}, {1, 1, 1, 1}, &bar);
    ASSERT_EQ(batch.Runs().size(), 3u);
    EXPECT_TRUE(batch.Runs()[1].clip.has_value());
    EXPECT_FALSE(batch.Runs()[2].clip.has_value());
    EXPECT_EQ(batch.Vertices().size(), 16u);
}
