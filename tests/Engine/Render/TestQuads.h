// The corners and uvs the tests give the interface's batch for an axis-aligned rectangle: the interface itself hands
// it the four corners of each quad it lays out, with a uv for each.
// Rule: plain geometry, nothing drawn here.
#pragma once

#include <array>

#include "Engine/Core/Math.h"

namespace TestQuads {

// The rectangle's corners in the batch's order: bottom-left, top-left, top-right, bottom-right.
inline std::array<Vec2, 4> Corners(Rect rect) {
    Vec2 a = rect.Min(), b = rect.Max();
    return {a, Vec2(a.x, b.y), b, Vec2(b.x, a.y)};
}

// The uvs of those corners for a uv rectangle given from the texture's top (y down), as the interface gives them.
inline std::array<Vec2, 4> Uvs(Rect uv) {
    return {Vec2(uv.x, uv.y + uv.height), Vec2(uv.x, uv.y), Vec2(uv.x + uv.width, uv.y),
            Vec2(uv.x + uv.width, uv.y + uv.height)};
}

}  // namespace TestQuads
