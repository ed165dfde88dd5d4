// Text is UTF-8; length limits and hashes count UTF-16 code units, which these functions give.
// Rule: each byte of a malformed UTF-8 sequence counts as one replacement character (U+FFFD).
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace Utf16 {

// The text's UTF-16 code units; a character beyond the basic plane gives two surrogates.
std::vector<uint16_t> Units(std::string_view text);

}  // namespace Utf16
