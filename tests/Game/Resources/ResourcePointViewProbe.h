// The tests' view of a resource point: its progress bar and its sparks.
// Rule: read-only; the tests drive the point through what the game calls.
#pragma once

#include "Game/Resources/ResourcePointView.h"

struct ResourcePointViewProbe {
    static HarvestProgressBarView* ProgressBar(const ResourcePointView& o) { return o.progressBar.Get(); }
    static PooledParticleEffect* SparksFx(const ResourcePointView& o) { return o.sparksFx.Get(); }
};
