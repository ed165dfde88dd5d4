/*
 * Walks UTF-8 text by lead bytes while counting UTF-16 units.
 */
#include "App/Analytics/AnalyticsTextCut.h"

namespace AnalyticsTextCut {

std::string ToUtf16Units(const AnalyticsText& text, size_t maxUnits) {
    if (!text || text->empty()) return {};
    const std::string& value = *text;
    size_t units = 0;
    size_t i = 0;
    while (i < value.size()) {
        auto lead = static_cast<unsigned char>(value[i]);
        // A stray continuation byte counts as one byte and one unit, so the loop always advances.
        size_t bytes = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        size_t width = bytes == 4 ? 2 : 1;  // characters beyond the basic plane take a surrogate pair
        // With a limit of 2, "a" plus a four-byte character needs 1 + 2 units, so only "a" is
        // returned.
        if (units + width > maxUnits) return value.substr(0, i);
        units += width;
        i += bytes;
    }
    return value;
}

}  // namespace AnalyticsTextCut
