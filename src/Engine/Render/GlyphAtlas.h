// Single-channel pages that glyph bitmaps are packed into as they are first needed, for the renderer to upload.
// Rule: a page grows taller when full, which moves every v coordinate on it, so whoever keeps quads made from this
// atlas lays them out again when Generation() changes; pixels already written never move.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "Engine/Render/PixelRect.h"

struct AtlasSettings {
    int width = 1024;
    int initialHeight = 128;  // doubles as glyphs fill it
    int maxHeight = 1024;     // then a new page starts
    int padding = 2;          // empty pixels around every glyph, so filtering never samples a neighbour
};

// One page: row after row of 8-bit coverage, row 0 first.
class AtlasPage {
public:
    // The size in pixels; the width never changes.
    int Width() const { return width; }
    int Height() const { return height; }
    // Width() * Height() bytes of coverage.
    std::span<const uint8_t> Pixels() const { return pixels; }
    // Changes whenever pixels change or the page grows.
    uint32_t Version() const { return version; }
    // What changed since the last call, or nothing; a page that grew reports all of itself.
    std::optional<PixelRect> TakeDirty();

private:
    friend class GlyphAtlas;
    struct Shelf {
        int y = 0, height = 0, used = 0;
    };

    int width = 0, height = 0;
    std::vector<uint8_t> pixels;
    uint32_t version = 0;
    PixelRect dirty;
    std::vector<Shelf> shelves;
};

// A place in the atlas.
struct AtlasSlot {
    int page = 0;
    PixelRect rect;
};

class GlyphAtlas {
public:
    explicit GlyphAtlas(AtlasSettings settings = {});

    // Reserves room for a bitmap and copies it in (rows of `width` bytes). Nothing when it is wider or taller than
    // an empty page.
    std::optional<AtlasSlot> Add(int width, int height, std::span<const uint8_t> bitmap);

    // Every page, to upload; a quad's page is an index into this.
    const std::vector<AtlasPage>& Pages() const { return pages; }
    // One page, for taking its dirty rectangle after an upload.
    AtlasPage& Page(int index) { return pages[index]; }
    // Changes when a page grows, which makes earlier uv coordinates on it wrong.
    uint32_t Generation() const { return generation; }

private:
    // A spot on the page, growing it when a new shelf needs the room; nothing when the page is full.
    std::optional<PixelRect> Place(AtlasPage& page, int width, int height);
    // Starts an empty page at the initial height.
    AtlasPage& NewPage();

    AtlasSettings settings;
    std::vector<AtlasPage> pages;
    uint32_t generation = 0;
};
