// UTF-8 text as code points and as UTF-16 units, for length limits and hashes that count the way the
// player's keyboard does. Rule: invalid bytes decode as U+FFFD one byte at a time, so every input makes progress.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace Utf8 {

inline constexpr char32_t Replacement = 0xFFFD;

// The code point that starts at byte `pos`; moves `pos` past it. Call only while pos < text.size().
char32_t Next(std::string_view text, size_t& pos);

// Appends one code point; surrogates and values past U+10FFFF become U+FFFD.
void Append(std::string& out, char32_t codePoint);

// How many UTF-16 units the text takes: two for a code point above U+FFFF, one for any other.
size_t Utf16Length(std::string_view text);

// The longest prefix that takes at most `maxUnits` UTF-16 units; it never ends inside a code point.
std::string_view TruncateUtf16(std::string_view text, size_t maxUnits);

}  // namespace Utf8
