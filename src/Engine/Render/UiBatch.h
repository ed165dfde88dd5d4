// The interface's 2D drawing for one frame: textured and tinted quads (the interface's images and glyphs, cut into
// quads by the interface), with scissor clipping, in a canvas space that an orthographic matrix maps onto the target.
// Quads draw in the order added; neighbours with the same texture and clip share one draw call. Rule: canvas space has
// y up, like screen space; clip rectangles are in canvas units and must stay axis-aligned.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "Engine/Core/Math.h"
#include "Engine/Render/DrawList.h"
#include "Engine/Render/Texture.h"

// An axis-aligned rectangle from its bottom-left corner.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    Vec2 Min() const { return {x, y}; }
    Vec2 Max() const { return {x + width, y + height}; }
    static Rect FromMinMax(Vec2 min, Vec2 max) { return {min.x, min.y, max.x - min.x, max.y - min.y}; }
    std::optional<Rect> Intersection(const Rect& other) const;
};

class UiBatch {
public:
    struct Vertex {
        Vec2 position;
        Vec2 uv;
        Color color;
    };
    struct Run {
        const Texture* texture = nullptr;  // null draws plain colour
        std::optional<Rect> clip;
        uint32_t firstIndex = 0;
        uint32_t indexCount = 0;
    };

    // A quad given by its four corners (bottom-left, top-left, top-right, bottom-right), for rotated or scaled
    // rectangles, with a uv for each corner in the same order (uv (0, 0) is the top-left of the texture): for
    // plain rectangles, triangles of a radial fill, or any warped uv.
    void Quad(const std::array<Vec2, 4>& corners, const std::array<Vec2, 4>& uvs, Color color,
              const Texture* texture = nullptr) {
        Append(corners, uvs, color, texture);
    }

    // Clips what follows to a rectangle, inside the current clip; Pop returns to the one before.
    void PushClip(Rect rect);
    void PopClip();

    void Clear();
    bool Empty() const { return runs.empty(); }
    const std::vector<Vertex>& Vertices() const { return vertices; }
    const std::vector<uint32_t>& Indices() const { return indices; }
    const std::vector<Run>& Runs() const { return runs; }

private:
    void Append(const std::array<Vec2, 4>& corners, const std::array<Vec2, 4>& uvs, Color color,
                const Texture* texture);

    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<Run> runs;
    std::vector<std::optional<Rect>> clips;
};
