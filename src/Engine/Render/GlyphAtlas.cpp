#include "Engine/Render/GlyphAtlas.h"

#include <algorithm>
#include <cstring>
#include <utility>

std::optional<PixelRect> AtlasPage::TakeDirty() {
    if (dirty.Empty()) return std::nullopt;
    return std::exchange(dirty, PixelRect{});
}

GlyphAtlas::GlyphAtlas(AtlasSettings settings) : settings(settings) {
    this->settings.initialHeight = std::clamp(settings.initialHeight, 1, settings.maxHeight);
}

std::optional<AtlasSlot> GlyphAtlas::Add(int width, int height, std::span<const uint8_t> bitmap) {
    int padding = settings.padding;
    if (width < 0 || height < 0 || bitmap.size() < static_cast<size_t>(width) * height) return std::nullopt;
    if (width + 2 * padding > settings.width || height + 2 * padding > settings.maxHeight) return std::nullopt;

    // Only the last page takes new glyphs: the earlier ones are full for glyphs of this height or taller.
    std::optional<PixelRect> rect;
    if (!pages.empty()) rect = Place(pages.back(), width, height);
    if (!rect) rect = Place(NewPage(), width, height);
    if (!rect) return std::nullopt;

    AtlasPage& page = pages.back();
    for (int row = 0; row < height; ++row)
        std::memcpy(&page.pixels[static_cast<size_t>(rect->y + row) * page.width + rect->x],
                    &bitmap[static_cast<size_t>(row) * width], width);
    page.dirty = page.dirty.Union(*rect);
    ++page.version;
    return AtlasSlot{static_cast<int>(pages.size()) - 1, *rect};
}

std::optional<PixelRect> GlyphAtlas::Place(AtlasPage& page, int width, int height) {
    int padding = settings.padding;
    int needWidth = width + padding, needHeight = height + padding;
    auto fits = [&](const AtlasPage::Shelf& shelf) {
        return shelf.height >= needHeight && shelf.used + needWidth <= page.width;
    };
    auto take = [&](AtlasPage::Shelf& shelf) {
        PixelRect rect{shelf.used, shelf.y, width, height};
        shelf.used += needWidth;
        return rect;
    };
    // First a shelf at most a third taller than the glyph, so that small glyphs do not waste tall rows.
    for (auto& shelf : page.shelves)
        if (fits(shelf) && shelf.height * 3 <= needHeight * 4) return take(shelf);

    int top = page.shelves.empty() ? padding : page.shelves.back().y + page.shelves.back().height;
    if (top + needHeight > settings.maxHeight) {
        // No room for another shelf: any shelf that is tall enough beats starting a page.
        for (auto& shelf : page.shelves)
            if (fits(shelf)) return take(shelf);
        return std::nullopt;
    }
    if (top + needHeight > page.height) {
        // Grows by doubling; the new rows are zero and the rows above keep their place.
        int grown = page.height;
        while (grown < top + needHeight) grown *= 2;
        grown = std::min(grown, settings.maxHeight);
        page.pixels.resize(static_cast<size_t>(page.width) * grown, 0);
        page.height = grown;
        page.dirty = PixelRect{0, 0, page.width, page.height};
        ++page.version;
        ++generation;
    }
    page.shelves.push_back({top, needHeight, padding});
    return take(page.shelves.back());
}

AtlasPage& GlyphAtlas::NewPage() {
    AtlasPage& page = pages.emplace_back();
    page.width = settings.width;
    page.height = settings.initialHeight;
    page.pixels.assign(static_cast<size_t>(page.width) * page.height, 0);
    page.dirty = PixelRect{0, 0, page.width, page.height};
    ++page.version;
    return page;
}
