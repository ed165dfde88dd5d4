// A rectangle of whole pixels from its top-left corner: x to the right and y down, as in a picture's memory.
#pragma once

struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;

    bool Empty() const { return width <= 0 || height <= 0; }
    // The smallest rectangle that holds both; an empty one adds nothing.
    PixelRect Union(const PixelRect& other) const;
    bool operator==(const PixelRect&) const = default;
};
