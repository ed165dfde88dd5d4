/*
 * Joins two rectangles by their outermost edges.
 */
#include "Engine/Render/PixelRect.h"

#include <algorithm>

PixelRect PixelRect::Union(const PixelRect& other) const {
    if (other.Empty()) return *this;
    if (Empty()) return other;
    int left = std::min(x, other.x), top = std::min(y, other.y);
    // Widths 4 at x 0 and 2 at x 6 span 0 to 8.
    int right = std::max(x + width, other.x + other.width), bottom = std::max(y + height, other.y + other.height);
    return {left, top, right - left, bottom - top};
}
