// The bound on the entries of a saved list or map, which every reader of a save holds to: the profile's and the
// world's chunk files alike.
// Rule: a list or map past the bound is refused at load with one warning in these words, never expanded; what it
// held stays in the copy of the file kept aside.
#pragma once

#include <fmt/format.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace SavedListBound {

// The most entries a saved list or map may hold: no play makes one longer, and writing one that long at every
// save, or showing it, would hold the game for minutes.
inline constexpr size_t MaxEntries = 10000;

// The warning for a list or map that was refused: where it was, how long it was and the bound it passed.
inline std::string Refused(std::string_view where, size_t size, size_t bound) {
    return fmt::format("{}: {} entries, more than {}, refused", where, size, bound);
}

}  // namespace SavedListBound
