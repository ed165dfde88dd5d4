/*
 * Decodes UTF-8 one character at a time into UTF-16 code units; bytes that do not decode are
 * replaced one by one and decoding goes on after them.
 */
#include "Vantle/Core/Utf16.h"

namespace Utf16 {

std::vector<uint16_t> Units(std::string_view text) {
    std::vector<uint16_t> units;
    // Enough for any input: no sequence gives more units than it has bytes.
    units.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        auto lead = static_cast<unsigned char>(text[i]);
        int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        uint32_t code = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
        bool valid = length > 0 && i + length <= text.size();
        for (int k = 1; valid && k < length; ++k) {
            auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) valid = false;
            code = (code << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and values beyond the last plane are malformed too.
        constexpr uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        if (valid && (code < least[length] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)) valid = false;
        if (!valid) {
            units.push_back(0xFFFD);
            // Only the lead byte is skipped, so the bytes E2 82 41 give U+FFFD twice and then A.
            ++i;
            continue;
        }
        if (code >= 0x10000) {
            // U+1F600 becomes F600, whose upper bits 3D and low ten bits 200 give D83D DE00.
            code -= 0x10000;
            units.push_back(static_cast<uint16_t>(0xD800 + (code >> 10)));
            units.push_back(static_cast<uint16_t>(0xDC00 + (code & 0x3FF)));
        } else {
            units.push_back(static_cast<uint16_t>(code));
        }
        i += length;
    }
    return units;
}

}  // namespace Utf16
