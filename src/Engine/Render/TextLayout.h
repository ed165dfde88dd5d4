// Lays out UTF-8 text in a box: wrapping, alignment, ellipsis or shrinking to fit, kerning and the rich-text tags
// <b>, <color=#rrggbb>, <color=#rrggbbaa> and <color="name">, which nest. The result is one quad per visible glyph
// for the renderer, and the extent of every line.
// Rule: coordinates are the box's own, y up, in canvas units; `pixelScale` (device pixels per canvas unit) only
// chooses the size glyphs are rasterised at and snaps them to whole pixels. Lay out again when the atlas'
// Generation() changes, because a grown page moves the uv coordinates.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/Core/Math.h"

class Font;

enum class TextAlign { Left, Center, Right };
enum class TextVerticalAlign { Top, Middle, Bottom };

// What happens to text that does not fit the box.
enum class TextOverflow {
    Overflow,  // it spills out of the box
    Ellipsis,  // the last line that fits ends in an ellipsis; a line too wide for an unwrapped box too
    Shrink,    // the largest size between minFontSize and fontSize that fits with no word split across lines; an
               // unwrapped text too wide even at the minimum breaks at its words if the box has the height for
               // the lines; else at the minimum it spills over or splits
};

// Colour names for <color="name">.
using TextPalette = std::map<std::string, Color, std::less<>>;

// A rectangle with y up: (x, y) is its bottom-left corner.
struct TextBox {
    float x = 0, y = 0, width = 0, height = 0;
};

struct TextSettings {
    float fontSize = 36;
    float minFontSize = 30;  // the smallest size Shrink may choose
    float lineSpacing = 1;   // times the font's own line height
    TextAlign align = TextAlign::Left;
    TextVerticalAlign verticalAlign = TextVerticalAlign::Top;
    bool wrap = true;
    TextOverflow overflow = TextOverflow::Overflow;
    bool richText = true;  // without it, tags are shown as they are written
    bool bold = false;
    Color color{1, 1, 1, 1};
    const TextPalette* palette = nullptr;
    float pixelScale = 1;
};

// One glyph to draw. The atlas' v runs downward, so uvTopLeft belongs at (min.x, max.y).
struct TextQuad {
    Vec2 min, max;
    Vec2 uvTopLeft, uvBottomRight;
    int page = 0;
    Color color;
};

// One line as laid out: its ink-free extent (advance widths), baseline and the source bytes it shows.
struct TextLine {
    float left = 0, right = 0;
    float baseline = 0, top = 0, bottom = 0;
    size_t begin = 0, end = 0;  // bytes of the source text, tags included, trailing spaces not
    size_t firstQuad = 0, quadCount = 0;
    bool ellipsis = false;
};

struct TextLayoutResult {
    std::vector<TextQuad> quads;
    std::vector<TextLine> lines;
    float fontSize = 0;      // as used: smaller than asked when shrunk
    Vec2 size{0, 0};         // of the text block: the widest line and the lines' height
    bool fits = true;        // all of it lies inside the box
    bool truncated = false;  // an ellipsis hides some of it
    bool wordsWhole = true;  // no word is split across lines for want of a space or hyphen to break at
    uint32_t atlasGeneration = 0;
};

namespace TextLayout {

// Lays the text out in the box, rasterising the glyphs it shows.
TextLayoutResult Layout(Font& font, std::string_view text, const TextBox& box, const TextSettings& settings);

// The size the text wants at its font size: unwrapped, or wrapped at maxWidth when the settings wrap.
// Rasterises nothing.
Vec2 PreferredSize(Font& font, std::string_view text, const TextSettings& settings, float maxWidth = INFINITY);

// The text as shown, without the tags that rich text understands.
std::string PlainText(std::string_view text, const TextSettings& settings);

}  // namespace TextLayout
