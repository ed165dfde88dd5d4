#include <gtest/gtest.h>

#include <set>

#include "Game/Chunks/ChunkStreamingPlan.h"
#include "Game/WorldGen/WorldConfig.h"

// The tests' view of the plan: the square that must be loaded.
struct ChunkStreamingPlanProbe {
    static const std::vector<ChunkCoord>& Desired(const ChunkStreamingPlan& o) { return o.desired; }
};

namespace {

// A stand-in for the streaming component: builds one queued chunk per frame and unloads what the plan says.
struct Streaming {
    explicit Streaming(const WorldConfig& config = {}) : config(config), plan(config) {}

    // One frame at the focus; gives the chunks loaded and unloaded in it.
    std::pair<std::vector<ChunkCoord>, std::vector<ChunkCoord>> Frame(Vec2 focus) {
        auto isLoaded = [this](ChunkCoord c) { return loaded.contains(c); };
        std::vector<ChunkCoord> list(loaded.begin(), loaded.end());
        auto unloaded = plan.Refresh(plan.FocusChunk(focus), list, isLoaded);
        for (ChunkCoord c : unloaded) loaded.erase(c);
        std::vector<ChunkCoord> built;
        if (auto next = plan.NextToLoad(isLoaded)) {
            loaded.insert(*next);
            built.push_back(*next);
        }
        return {built, unloaded};
    }
    bool FocusAreaLoaded() const {
        return plan.IsFocusAreaLoaded(false, [this](ChunkCoord c) { return loaded.contains(c); });
    }

    WorldConfig config;
    ChunkStreamingPlan plan;
    std::set<ChunkCoord> loaded;
};

Vec2 CentreOf(int x, int z) { return Vec2{x * 128.0f + 64, z * 128.0f + 64}; }

}  // namespace

TEST(ChunkStreaming, NineChunksLoadInNineFramesStartingSouthWest) {
    Streaming s;
    std::vector<ChunkCoord> order;
    for (int frame = 0; frame < 9; ++frame) {
        auto [built, unloaded] = s.Frame(CentreOf(3, 3));
        ASSERT_EQ(built.size(), 1u) << frame;
        order.push_back(built[0]);
        EXPECT_EQ(s.FocusAreaLoaded(), frame == 8) << frame;
    }
    EXPECT_EQ(order.front(), (ChunkCoord{2, 2}));
    EXPECT_EQ(order.back(), (ChunkCoord{4, 4}));
    EXPECT_TRUE(s.FocusAreaLoaded());
    EXPECT_TRUE(s.Frame(CentreOf(3, 3)).first.empty());
}

TEST(ChunkStreaming, DrivingEastLoadsTheNewColumnAndUnloadsTheOneLeftBehind) {
    Streaming s;
    for (int i = 0; i < 9; ++i) s.Frame(CentreOf(3, 3));
    // First step east: the new column is queued; nothing leaves the 5 x 5 keep square yet.
    auto [built, unloaded] = s.Frame(CentreOf(4, 3));
    EXPECT_EQ(built, (std::vector<ChunkCoord>{{5, 2}}));
    EXPECT_TRUE(unloaded.empty());
    s.Frame(CentreOf(4, 3));
    s.Frame(CentreOf(4, 3));
    // Second step: the column three west of the new focus is unloaded in the same frame.
    auto second = s.Frame(CentreOf(5, 3));
    std::set<ChunkCoord> left(second.second.begin(), second.second.end());
    EXPECT_EQ(left, (std::set<ChunkCoord>{{2, 2}, {2, 3}, {2, 4}}));

    // Back and forth across one border loads and unloads nothing.
    for (int i = 0; i < 3; ++i) s.Frame(CentreOf(5, 3));
    for (int i = 0; i < 4; ++i) {
        auto [b, u] = s.Frame(CentreOf(i % 2 ? 5 : 4, 3));
        EXPECT_TRUE(b.empty() && u.empty()) << i;
    }
}

TEST(ChunkStreaming, ALeftBehindQueuedChunkIsSkippedAndTheSeamWraps) {
    Streaming s;
    s.Frame(CentreOf(3, 3));  // one built, eight queued
    // Jump far away: the old queue's chunks are no longer wanted, and the next frame builds a new one at once.
    auto [built, unloaded] = s.Frame(CentreOf(5, 5));
    EXPECT_EQ(built, (std::vector<ChunkCoord>{{4, 4}}));
    EXPECT_EQ(unloaded, (std::vector<ChunkCoord>{{2, 2}}));
    // Across the seam: the square around (0, 0) starts south-west of it, at the far corner of the world.
    Streaming seam;
    EXPECT_EQ(seam.Frame(CentreOf(0, 0)).first, (std::vector<ChunkCoord>{{7, 7}}));
    // A position a hair below 0 is in the last chunk.
    EXPECT_EQ(s.plan.FocusChunk({-0.001f, 5}), (ChunkCoord{7, 0}));

    // A world smaller than the square: wrapped coordinates repeat, and each chunk is loaded once.
    WorldConfig tiny;
    tiny.worldSizeInChunks = 2;
    Streaming small(tiny);
    int builds = 0;
    for (int i = 0; i < 6; ++i) builds += static_cast<int>(small.Frame(CentreOf(0, 0)).first.size());
    EXPECT_EQ(builds, 4);
    EXPECT_EQ(ChunkStreamingPlanProbe::Desired(small.plan).size(), 4u);
}
