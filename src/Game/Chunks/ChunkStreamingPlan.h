// Which chunks streaming wants around the focus: the square that must be loaded, the wider square that may stay
// loaded, and the queue of chunks waiting to be built, one per frame. The streaming component owns the chunk views
// and asks this plan what to build next and what to unload.
// Rule: the squares are recomputed only when the focus enters another chunk; a queued chunk that is no longer
// wanted when its turn comes is skipped without costing a frame.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "Engine/Core/Math.h"
#include "Game/WorldGen/ChunkCoord.h"

struct WorldConfig;

class ChunkStreamingPlan {
public:
    using IsLoaded = std::function<bool(ChunkCoord)>;

    explicit ChunkStreamingPlan(const WorldConfig& config);

    // The wrapped chunk that holds a logical position.
    ChunkCoord FocusChunk(Vec2 logicalPosition) const;
    // Recomputes the squares when the focus chunk changed since the last refresh, queues the wanted chunks that
    // are neither loaded nor queued, and gives the loaded chunks that left the keep square (to save and unload now).
    std::vector<ChunkCoord> Refresh(ChunkCoord focus, const std::vector<ChunkCoord>& loaded, const IsLoaded& isLoaded);
    // The next queued chunk to build, skipping those already loaded or no longer wanted; none when the queue ran dry.
    std::optional<ChunkCoord> NextToLoad(const IsLoaded& isLoaded);
    // Whether every wanted chunk is loaded and nothing is waiting.
    bool IsFocusAreaLoaded(bool loadRunning, const IsLoaded& isLoaded) const;

    const std::vector<ChunkCoord>& keepChunks() const { return keep; }
    bool HasQueued() const { return !queue.empty(); }
    // Whether the focus last came from afar (the first refresh, a respawn) rather than from a neighbouring chunk.
    bool Jumped() const { return jumped; }

private:
    // The tests read the square that must be loaded through their probe.
    friend struct ChunkStreamingPlanProbe;

    // The square of radius r around c, wrapped, in row order, each chunk once.
    void FillSquare(std::vector<ChunkCoord>& square, ChunkCoord c, int r) const;
    // Whether two chunks touch, across the world's wrap too.
    bool IsNeighbour(ChunkCoord a, ChunkCoord b) const;
    static bool Contains(const std::vector<ChunkCoord>& list, ChunkCoord c);

    int chunkSize;
    int worldSizeInChunks;
    int loadRadius;
    int unloadMargin;
    std::vector<ChunkCoord> desired;
    std::vector<ChunkCoord> keep;
    std::deque<ChunkCoord> queue;
    std::optional<ChunkCoord> lastFocus;
    bool jumped = true;
};
