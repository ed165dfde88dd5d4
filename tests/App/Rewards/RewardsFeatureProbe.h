// The tests' view of the rewards feature: the queue that the screen shows only one entry of at a time.
// Rule: read-only; the tests queue and close rewards through the feature's own calls.
#pragma once

#include <vector>

#include "App/Rewards/RewardsFeature.h"

struct RewardsFeatureProbe {
    // The queue, head first, without the entry on screen.
    static const std::vector<PendingReward>& Queue(const RewardsFeature& o) { return o.queue; }
};
