// The named physics layers of a level, at most 32, each one bit of a layer mask.
// Rule: code that caches a layer index must be told when the names change (see TriggerZoneLayerUtility).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Layers {

// The layer names in index order; by default "Default", "Terrain" and "TriggerZone".
const std::vector<std::string>& Names();
// Replaces the names; those past the 32nd are ignored.
void SetNames(std::vector<std::string> names);
// The index of a named layer, or -1.
int IndexOf(std::string_view name);
// The mask of a named layer; 0 when there is no such layer.
uint32_t MaskOf(std::string_view name);

}  // namespace Layers
