/*
 * Turns the focus position into a wrapped chunk and, when that chunk changes, rebuilds both
 * squares, queues what is missing and names what to unload. The caller does the loading and
 * unloading and reports it through isLoaded. Refresh only appends to the queue, so entries can go
 * stale; NextToLoad checks each against the current square as it takes it out.
 */
#include "Game/Chunks/ChunkStreamingPlan.h"

#include <algorithm>
#include <cmath>

#include "Game/WorldGen/WorldConfig.h"
#include "Game/WorldGen/WorldCoordUtils.h"

ChunkStreamingPlan::ChunkStreamingPlan(const WorldConfig& config)
    : chunkSize(config.chunkSize),
      worldSizeInChunks(config.worldSizeInChunks),
      loadRadius(config.loadRadius),
      unloadMargin(config.unloadMargin) {}

ChunkCoord ChunkStreamingPlan::FocusChunk(Vec2 logicalPosition) const {
    // Floor in floating point before the conversion, so that a position just below 0 lands in the last chunk.
    int x = static_cast<int>(std::floor(logicalPosition.x / static_cast<float>(chunkSize)));
    int z = static_cast<int>(std::floor(logicalPosition.y / static_cast<float>(chunkSize)));
    return {WorldCoordUtils::Wrap(x, worldSizeInChunks), WorldCoordUtils::Wrap(z, worldSizeInChunks)};
}

bool ChunkStreamingPlan::IsNeighbour(ChunkCoord a, ChunkCoord b) const {
    auto near = [this](int from, int to) {
        int d = WorldCoordUtils::Wrap(to - from, worldSizeInChunks);
        // The wrapped difference runs from 0 to the world size less 1. In a world of 10 chunks, 9
        // to 0 gives 1 and 0 to 9 gives 9, and both count as near.
        return d <= 1 || d >= worldSizeInChunks - 1;
    };
    return near(a.x, b.x) && near(a.z, b.z);
}

bool ChunkStreamingPlan::Contains(const std::vector<ChunkCoord>& list, ChunkCoord c) {
    return std::find(list.begin(), list.end(), c) != list.end();
}

void ChunkStreamingPlan::FillSquare(std::vector<ChunkCoord>& square, ChunkCoord c, int r) const {
    square.clear();
    for (int dz = -r; dz <= r; ++dz)
        for (int dx = -r; dx <= r; ++dx) {
            ChunkCoord k{WorldCoordUtils::Wrap(c.x + dx, worldSizeInChunks),
                         WorldCoordUtils::Wrap(c.z + dz, worldSizeInChunks)};
            // In a small world the square can wrap onto itself: with 3 chunks and radius 2,
            // offsets -2 and 1 meet.
            if (!Contains(square, k)) square.push_back(k);
        }
}

std::vector<ChunkCoord> ChunkStreamingPlan::Refresh(ChunkCoord focus, const std::vector<ChunkCoord>& loaded,
                                                    const IsLoaded& isLoaded) {
    if (lastFocus == focus) return {};
    // Must run before lastFocus is overwritten, as it compares the old focus with the new.
    jumped = !lastFocus || !IsNeighbour(*lastFocus, focus);
    lastFocus = focus;
    FillSquare(desired, focus, loadRadius);
    FillSquare(keep, focus, loadRadius + unloadMargin);
    std::vector<ChunkCoord> unload;
    // The margin stops chunks at the edge from reloading when the focus steps back and forth.
    for (ChunkCoord c : loaded)
        if (!Contains(keep, c)) unload.push_back(c);
    for (ChunkCoord c : desired)
        if (!isLoaded(c) && std::find(queue.begin(), queue.end(), c) == queue.end()) queue.push_back(c);
    return unload;
}

std::optional<ChunkCoord> ChunkStreamingPlan::NextToLoad(const IsLoaded& isLoaded) {
    while (!queue.empty()) {
        ChunkCoord c = queue.front();
        queue.pop_front();
        if (!isLoaded(c) && Contains(desired, c)) return c;
    }
    return std::nullopt;
}

bool ChunkStreamingPlan::IsFocusAreaLoaded(bool loadRunning, const IsLoaded& isLoaded) const {
    // A running load has already taken its chunk off the queue, so an empty queue alone proves
    // nothing.
    if (loadRunning || !queue.empty()) return false;
    return std::all_of(desired.begin(), desired.end(), isLoaded);
}
