#include "Engine/Render/UiBatch.h"

std::optional<Rect> Rect::Intersection(const Rect& other) const {
    Vec2 low = glm::max(Min(), other.Min()), high = glm::min(Max(), other.Max());
    if (high.x <= low.x || high.y <= low.y) return Rect{low.x, low.y, 0, 0};  // nothing shows, but still a clip
    return FromMinMax(low, high);
}

void UiBatch::Append(const std::array<Vec2, 4>& corners, const std::array<Vec2, 4>& uvs, Color color,
                     const Texture* texture) {
    std::optional<Rect> clip = clips.empty() ? std::nullopt : clips.back();
    if (clip && (clip->width <= 0 || clip->height <= 0)) return;  // clipped away entirely
    bool sameRun = !runs.empty() && runs.back().texture == texture &&
                   runs.back().clip.has_value() == clip.has_value() &&
                   (!clip || (runs.back().clip->Min() == clip->Min() && runs.back().clip->Max() == clip->Max()));
    if (!sameRun) runs.push_back({texture, clip, uint32_t(indices.size()), 0});
    auto base = uint32_t(vertices.size());
    for (int i = 0; i < 4; ++i) vertices.push_back({corners[size_t(i)], uvs[size_t(i)], color});
    for (uint32_t index : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(base + index);
    runs.back().indexCount += 6;
}

void UiBatch::Quad(const std::array<Vec2, 4>& corners, Rect uv, Color color, const Texture* texture) {
    // uv rectangles have y down (from the texture's top); corners go bottom-left first.
    Append(corners,
           {Vec2(uv.x, uv.y + uv.height), Vec2(uv.x, uv.y), Vec2(uv.x + uv.width, uv.y),
            Vec2(uv.x + uv.width, uv.y + uv.height)},
           color, texture);
}

void UiBatch::Quad(Rect rect, Color color, const Texture* texture, Rect uv) {
    Vec2 a = rect.Min(), b = rect.Max();
    Quad({a, Vec2(a.x, b.y), b, Vec2(b.x, a.y)}, uv, color, texture);
}

void UiBatch::Sliced(Rect rect, const Texture& texture, Vec4 borders, Color color, float borderScale) {
    Vec2 size{float(std::max(1, texture.Width())), float(std::max(1, texture.Height()))};
    // Border widths on screen; when they do not fit, shrink both sides of that axis alike.
    Vec4 screen = borders * borderScale;
    float fitX = screen.x + screen.z > rect.width ? rect.width / std::max(1e-6f, screen.x + screen.z) : 1;
    float fitY = screen.y + screen.w > rect.height ? rect.height / std::max(1e-6f, screen.y + screen.w) : 1;
    screen.x *= fitX, screen.z *= fitX, screen.y *= fitY, screen.w *= fitY;
    float xs[4] = {rect.x, rect.x + screen.x, rect.x + rect.width - screen.z, rect.x + rect.width};
    float ys[4] = {rect.y, rect.y + screen.y, rect.y + rect.height - screen.w, rect.y + rect.height};
    // uv: u from the left, v from the top; the bottom border is at the bottom of the texture (v near 1).
    float us[4] = {0, borders.x / size.x, 1 - borders.z / size.x, 1};
    float vs[4] = {1, 1 - borders.y / size.y, borders.w / size.y, 0};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            if (xs[column + 1] <= xs[column] || ys[row + 1] <= ys[row]) continue;
            Vec2 a{xs[column], ys[row]}, b{xs[column + 1], ys[row + 1]};
            Append({a, Vec2(a.x, b.y), b, Vec2(b.x, a.y)},
                   {Vec2(us[column], vs[row]), Vec2(us[column], vs[row + 1]), Vec2(us[column + 1], vs[row + 1]),
                    Vec2(us[column + 1], vs[row])},
                   color, &texture);
        }
    }
}

void UiBatch::Filled(Rect rect, Color color, const Texture* texture, float amount, FillMethod method, bool reversed) {
    amount = Math::Clamp01(amount);
    if (amount <= 0) return;
    Rect shown = rect, uv{0, 0, 1, 1};
    if (method == FillMethod::Horizontal) {
        shown.width = rect.width * amount;
        uv.width = amount;
        if (reversed) shown.x = rect.x + rect.width - shown.width, uv.x = 1 - amount;
    } else {
        shown.height = rect.height * amount;
        uv.height = amount;
        uv.y = 1 - amount;  // grows from the bottom, whose uv is near 1
        if (reversed) shown.y = rect.y + rect.height - shown.height, uv.y = 0;
    }
    Quad(shown, color, texture, uv);
}

void UiBatch::Glyphs(std::span<const GlyphQuad> glyphs, const Texture& atlas, Vec2 offset, Color tint) {
    for (const GlyphQuad& glyph : glyphs) {
        Vec2 a = glyph.min + offset, b = glyph.max + offset;
        Color color{glyph.color.r * tint.r, glyph.color.g * tint.g, glyph.color.b * tint.b, glyph.color.a * tint.a};
        Append({a, Vec2(a.x, b.y), b, Vec2(b.x, a.y)},
               {Vec2(glyph.uvMin.x, glyph.uvMax.y), glyph.uvMin, Vec2(glyph.uvMax.x, glyph.uvMin.y), glyph.uvMax},
               color, &atlas);
    }
}

void UiBatch::PushClip(Rect rect) {
    std::optional<Rect> current = clips.empty() ? std::nullopt : clips.back();
    clips.push_back(current ? current->Intersection(rect) : rect);
}

void UiBatch::PopClip() {
    if (!clips.empty()) clips.pop_back();
}

void UiBatch::Clear() {
    vertices.clear();
    indices.clear();
    runs.clear();
    clips.clear();
}
