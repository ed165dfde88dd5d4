// Plain data that the interface hands to the renderer: rectangles, texture references and the frame's quads.
// Rule: everything here is in canvas units of the root canvas, with y up and (0, 0) at the bottom-left of the
// screen; multiply by the draw list's scale factor for drawable pixels.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "Engine/Core/Math.h"

// An axis-aligned rectangle from its bottom-left corner.
struct UiRect {
    float x = 0, y = 0, width = 0, height = 0;

    Vec2 Min() const { return {x, y}; }
    Vec2 Max() const { return {x + width, y + height}; }
    Vec2 Size() const { return {width, height}; }
    Vec2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    static UiRect FromMinMax(Vec2 min, Vec2 max) { return {min.x, min.y, max.x - min.x, max.y - min.y}; }
    // Inclusive of the lower edges, exclusive of the upper ones, so two touching rects never both contain a point.
    bool Contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height; }
    // The common part; empty (zero size) when they do not meet.
    UiRect Intersect(const UiRect& o) const {
        Vec2 lo = glm::max(Min(), o.Min()), hi = glm::max(lo, glm::min(Max(), o.Max()));
        return FromMinMax(lo, hi);
    }
    bool operator==(const UiRect&) const = default;
};

// What a quad samples. The renderer resolves each kind: a baked image by address, a page of the font's glyph
// atlas, or a texture that code made at run time.
struct UiTexture {
    enum class Kind { White, Address, Glyphs, Runtime };
    Kind kind = Kind::White;
    std::string address;            // Kind::Address
    int page = 0;                   // Kind::Glyphs
    const void* runtime = nullptr;  // Kind::Runtime: the renderer's own texture object
    bool alphaOnly = false;         // sampled as coverage and tinted (glyphs)
    bool repeat = false;            // uv beyond 0..1 wraps around

    static UiTexture Of(std::string address) { return {Kind::Address, std::move(address)}; }
    static UiTexture GlyphPage(int page) { return {Kind::Glyphs, {}, page, nullptr, true}; }
    bool operator==(const UiTexture&) const = default;
};

// One textured, tinted quad. Corners go bottom-left, top-left, top-right, bottom-right; a triangle repeats its
// last corner. uv (0, 0) is the top-left of the texture; values beyond 0..1 wrap.
struct UiQuad {
    std::array<Vec2, 4> corners;
    std::array<Vec2, 4> uv;
    Color color;
    UiTexture texture;
    std::optional<UiRect> clip;  // scissor, in canvas units
};

// Everything the interface draws in a frame, back to front.
struct UiDrawList {
    std::vector<UiQuad> quads;
    Vec2 canvasSize{0, 0};  // of the root canvas, in canvas units
    float scaleFactor = 1;  // drawable pixels per canvas unit

    void Clear() { quads.clear(); }
};
