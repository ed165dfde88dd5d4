/*
 * Keeps the layer names in one static table, where a name's position is both its index and its bit
 * in a mask.
 */
#include "SplineTools/Layers.h"

#include <algorithm>

namespace Layers {

namespace {

std::vector<std::string>& Table() {
    static std::vector<std::string> names{"Default", "Terrain", "TriggerZone"};
    return names;
}

}  // namespace

const std::vector<std::string>& Names() { return Table(); }

void SetNames(std::vector<std::string> names) {
    // A 33rd name would make MaskOf shift a 32-bit value by 32, which is undefined.
    if (names.size() > 32) names.resize(32);
    Table() = std::move(names);
}

int IndexOf(std::string_view name) {
    const auto& names = Table();
    auto found = std::find(names.begin(), names.end(), name);
    return found == names.end() ? -1 : static_cast<int>(found - names.begin());
}

uint32_t MaskOf(std::string_view name) {
    int index = IndexOf(name);
    return index < 0 ? 0u : 1u << index;
}

}  // namespace Layers
