// The tests' view of a wall passage: how far its opening is and its progress bar.
// Rule: read-only; the tests drive the object through what the game calls.
#pragma once

#include "Game/Chunks/WallPassageObstacleView.h"

// The tests' view of a wall passage: how far its opening is and its progress bar.
struct WallPassageObstacleViewProbe {
    static float CurrentProgress(const WallPassageObstacleView& o) { return o.currentProgress; }
    static HarvestProgressBarView* ProgressBar(const WallPassageObstacleView& o) { return o.progressBar.Get(); }
};
