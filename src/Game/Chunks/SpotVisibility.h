// Which resource points exist in the scene at all.
// Rule: with the fixed layout only the second-region rule hides points; the tier rules serve generated worlds.
#pragma once

#include "Game/WorldGen/ChunkData.h"

namespace SpotVisibility {

// A fixed deposit shows unless it needs the closed second region; any other point needs its category and type to
// be within the highest visible type tier.
bool IsPointVisible(const ResourcePointData& point, int maxTypeTier, bool secondRegionOpened);
// Simple always; Rare above tier 1; Epic and Lair above tier 2.
bool IsCategoryUnlocked(SpotCategory category, int maxTypeTier);

}  // namespace SpotVisibility
