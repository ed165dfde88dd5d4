/*
 * Feeds quads through a UiBatch and reads back its vertices and runs to check the batching.
 * Consecutive quads with the same texture and clip share a run, while a change of clip starts
 * another. Clips nest through PushClip and PopClip, so the order of those calls decides where runs
 * split.
 */
#include <gtest/gtest.h>

#include "Engine/Render/UiBatch.h"
#include "TestQuads.h"

namespace {

// The rectangle covered by the quad at a run's index offset, from its vertices.
Rect QuadRect(const UiBatch& batch, size_t quad) {
    const auto& v = batch.Vertices();
    // A quad owns four consecutive vertices, with opposite corners at 0 and 2, so quad 1 is read
    // from vertices 4 and 6.
    return Rect::FromMinMax(v[quad * 4].position, v[quad * 4 + 2].position);
}

}  // namespace

TEST(UiBatch, QuadsOfOneTextureShareARunAndClipsSplitRuns) {
    Texture bar(10, 10);
    UiBatch batch;
    batch.Quad(TestQuads::Corners({0, 0, 25, 20}), TestQuads::Uvs(Rect{0, 0, 0.25f, 1}), {1, 1, 1, 1}, &bar);
    batch.Quad(TestQuads::Corners({0, 0, 100, 10}), TestQuads::Uvs(Rect{0, 0, 1, 1}), {1, 1, 1, 1}, &bar);
    EXPECT_FLOAT_EQ(QuadRect(batch, 0).width, 25);
    EXPECT_FLOAT_EQ(batch.Vertices()[2].uv.x, 0.25f);
    EXPECT_FLOAT_EQ(QuadRect(batch, 1).height, 10);
    EXPECT_EQ(batch.Vertices().size(), 8u);
    EXPECT_EQ(batch.Runs().size(), 1u);

    batch.PushClip({0, 0, 50, 50});
    batch.Quad(TestQuads::Corners({0, 0, 10, 10}), TestQuads::Uvs(Rect{0, 0, 1, 1}), {1, 1, 1, 1}, &bar);
    batch.PushClip({100, 100, 10, 10});  // outside the first: nothing inside shows
    batch.Quad(TestQuads::Corners({0, 0, 10, 10}), TestQuads::Uvs(Rect{0, 0, 1, 1}), {1, 1, 1, 1}, &bar);
    batch.PopClip();
    batch.PopClip();
    batch.Quad(TestQuads::Corners({0, 0, 10, 10}), TestQuads::Uvs(Rect{0, 0, 1, 1}), {1, 1, 1, 1}, &bar);
    ASSERT_EQ(batch.Runs().size(), 3u);
    EXPECT_TRUE(batch.Runs()[1].clip.has_value());
    EXPECT_FALSE(batch.Runs()[2].clip.has_value());
    // Five quads went in, but 16 vertices are only four: the one under the empty clip intersection
    // adds neither vertices nor a run.
    EXPECT_EQ(batch.Vertices().size(), 16u);
}
