/*
 * Gathers quads into one vertex and index list, cut into runs of equal texture and clip. Only the
 * last run is ever extended, so alternating textures cost more runs but the paint order holds.
 */
#include "Engine/Render/UiBatch.h"

std::optional<Rect> Rect::Intersection(const Rect& other) const {
    Vec2 low = glm::max(Min(), other.Min()), high = glm::min(Max(), other.Max());
    // Spans 0..10 and 20..30 give low 20 and high 10, hence a zero size; an empty optional would
    // mean no clipping at all.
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
    // The second quad has base 4 and adds 4, 5, 6, 4, 6, 7.
    for (uint32_t index : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(base + index);
    runs.back().indexCount += 6;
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
    // Also drops clips that were never popped, so none reaches the next batch.
    clips.clear();
}
