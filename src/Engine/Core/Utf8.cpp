/*
 * Decodes and encodes UTF-8, and measures text in UTF-16 units by walking it with Next. Next moves
 * the position forward on every call, by a whole sequence or by one bad byte, and the loops in
 * Utf16Length and TruncateUtf16 rely on that to end. Append turns the same values into U+FFFD that
 * Next refuses to decode.
 */
#include "Engine/Core/Utf8.h"

namespace Utf8 {

namespace {

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

char32_t Next(std::string_view text, size_t& pos) {
    auto lead = static_cast<unsigned char>(text[pos]);
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    // The sequence length and the smallest value it may carry, which rejects overlong forms.
    size_t length = 0;
    char32_t value = 0, minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, value = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, value = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, value = lead & 0x07, minimum = 0x10000;
    } else {
        // A continuation byte with no lead, or a byte from 0xF8 up, cannot start a sequence.
        ++pos;
        return Replacement;
    }
    if (pos + length > text.size()) {
        ++pos;
        return Replacement;
    }
    for (size_t i = 1; i < length; ++i) {
        auto byte = static_cast<unsigned char>(text[pos + i]);
        if (!IsContinuation(byte)) {
            // Only the lead is skipped, so the byte that broke the sequence is decoded afresh: E2
            // 41 gives U+FFFD and then "A".
            ++pos;
            return Replacement;
        }
        // Each continuation byte adds six bits: E2 82 AC grows from 2 to 0x82 to 0x20AC.
        value = (value << 6) | (byte & 0x3F);
    }
    // C0 80 would carry 0, below its minimum of 0x80, and is refused as overlong.
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        ++pos;
        return Replacement;
    }
    pos += length;
    return value;
}

void Append(std::string& out, char32_t c) {
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = Replacement;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

size_t Utf16Length(std::string_view text) {
    size_t units = 0;
    for (size_t pos = 0; pos < text.size();) units += Next(text, pos) > 0xFFFF ? 2 : 1;
    return units;
}

std::string_view TruncateUtf16(std::string_view text, size_t maxUnits) {
    size_t units = 0;
    for (size_t pos = 0; pos < text.size();) {
        size_t start = pos;
        units += Next(text, pos) > 0xFFFF ? 2 : 1;
        // The cut falls before the code point that went over. "a" followed by U+1F600 takes 3
        // units, so a limit of 2 leaves just "a". The result views the caller's text and owns
        // nothing.
        if (units > maxUnits) return text.substr(0, start);
    }
    return text;
}

}  // namespace Utf8
