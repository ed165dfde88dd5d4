// Every code point of a UTF-8 text, for the tests: the game walks text one code point at a time (Utf8::Next).
// Rule: malformed bytes read as Utf8::Next reads them.
#pragma once

#include <string_view>
#include <vector>

#include "Engine/Core/Utf8.h"

// Every code point of the text.
inline std::vector<char32_t> CodePointsOf(std::string_view text) {
    std::vector<char32_t> out;
    out.reserve(text.size());
    for (size_t pos = 0; pos < text.size();) out.push_back(Utf8::Next(text, pos));
    return out;
}
