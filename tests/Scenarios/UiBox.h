// The screen rectangles the developer tool's `ui` step gives for each element, as the layout checks compare them.
// Rule: a box is x, y, width and height in the window's pixels, y downward, as the `ui` step writes them.
#pragma once

#include <nlohmann/json.hpp>

#include <algorithm>

struct UiBox {
    float x = 0, y = 0, w = 0, h = 0;
    float Right() const { return x + w; }
    float Bottom() const { return y + h; }
};

// The box of a `ui` rectangle, [x, y, width, height].
inline UiBox BoxOf(const nlohmann::json& rect) {
    return {rect[0].get<float>(), rect[1].get<float>(), rect[2].get<float>(), rect[3].get<float>()};
}

// Whether two boxes share more than a sliver: rects that touch or round apart by a pixel do not cross.
inline bool Cross(const UiBox& a, const UiBox& b) {
    constexpr float slack = 1;
    return std::min(a.Right(), b.Right()) - std::max(a.x, b.x) > slack &&
           std::min(a.Bottom(), b.Bottom()) - std::max(a.y, b.y) > slack;
}
