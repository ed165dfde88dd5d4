/*
 * Lays out a string with one font shared by all labels and emits a quad per laid-out glyph.
 * Populate asks Layout for the pixel scale's result, and LayoutAt redoes the work only when its
 * key (text, box, settings, scale or atlas generation) no longer matches. LayoutSize measures on
 * its own, without touching that stored layout.
 */
#include "Engine/Ui/Label.h"

#include <fmt/format.h>

#include "Engine/Assets/AssetPaths.h"
#include "Engine/Assets/TemplateFields.h"
#include "Engine/Render/Font.h"
#include "Engine/Scene/SceneObject.h"
#include "Engine/Ui/Canvas.h"

REGISTER_COMPONENT(Label);

namespace {

struct FontHolder {
    // Owned here for the rest of the program; labels receive a bare pointer.
    std::unique_ptr<Font> font;
    bool tried = false;
};

FontHolder& Fonts() {
    static FontHolder holder;
    return holder;
}

// Leaves out `pixelScale`, which the layout key holds separately. A setting missing from this list
// would let a label keep showing its old layout after that setting changes.
bool SameSettings(const TextSettings& a, const TextSettings& b) {
    return a.fontSize == b.fontSize && a.minFontSize == b.minFontSize && a.lineSpacing == b.lineSpacing &&
           a.align == b.align && a.verticalAlign == b.verticalAlign && a.wrap == b.wrap && a.overflow == b.overflow &&
           a.richText == b.richText && a.bold == b.bold && a.color == b.color;
}

}  // namespace

// Loading is tried once. After a failure this keeps returning null without going back to the disk,
// so callers must check. LoadedFont only peeks and never starts a load.
Font* Label::SharedFont() {
    auto& holder = Fonts();
    if (!holder.font && !holder.tried) {
        holder.tried = true;
        holder.font = Font::LoadDefault(AssetPaths::Root());
    }
    return holder.font.get();
}

Font* Label::LoadedFont() { return Fonts().font.get(); }

void Label::Describe(Fields& fields) {
    Graphic::Describe(fields);
    fields("text", text)("fontSize", fontSize)("minFontSize", minFontSize)("lineSpacing", lineSpacing)("align", align)(
        "verticalAlign", verticalAlign)("wrap", wrap)("overflow", overflow)("richText", richText)("bold", bold);
}

void Label::SetText(std::string value) {
    if (value == text) return;
    text = std::move(value);
    SetLayoutDirty();
}

TextSettings Label::Settings(float pixelScale) const {
    TextSettings s;
    s.fontSize = fontSize;
    // The smallest size may not exceed the normal one: 12 with a font size of 10 becomes 10.
    s.minFontSize = std::min(minFontSize, fontSize);
    s.lineSpacing = lineSpacing;
    s.align = align;
    s.verticalAlign = verticalAlign;
    s.wrap = wrap;
    s.overflow = overflow;
    s.richText = richText;
    s.bold = bold;
    s.color = color;
    s.pixelScale = pixelScale;
    return s;
}

// Swaps palette names in quoted colour tags for hex values, so 1, 0.5, 0, 1 comes out as ff8000ff.
// Unknown names are copied unchanged, and an opening without its end stops the search, leaving the
// rest as it is.
std::string Label::ResolvedText() const {
    if (!richText || text.find("<color=\"") == std::string::npos) return text;
    std::string out;
    size_t at = 0;
    while (true) {
        size_t open = text.find("<color=\"", at);
        // 8 is the length of the searched opening, so the name starts right after it.
        size_t close = open == std::string::npos ? open : text.find("\">", open + 8);
        if (close == std::string::npos) break;
        Color c;
        out.append(text, at, open - at);
        if (TemplateFields::PaletteColor(text.substr(open + 8, close - open - 8), c))
            out += fmt::format("<color=#{:02x}{:02x}{:02x}{:02x}>", int(std::nearbyint(c.r * 255)),
                               int(std::nearbyint(c.g * 255)), int(std::nearbyint(c.b * 255)),
                               int(std::nearbyint(c.a * 255)));
        else
            out.append(text, open, close + 2 - open);
        at = close + 2;
    }
    out.append(text, at);
    return out;
}

// Returns a reference to the label's own stored result, which the next differing call overwrites.
const TextLayoutResult& Label::LayoutAt(float pixelScale) {
    Font* font = SharedFont();
    if (!font) {
        laid = {};
        return laid;
    }
    UiRect box = Rect().Rect();
    TextSettings settings = Settings(pixelScale);
    // The quads point into atlas pages, so a new generation makes stored uvs stale even when the
    // text is unchanged.
    uint32_t generation = font->Atlas().Generation();
    if (key.valid && key.text == text && key.box == box && key.pixelScale == pixelScale &&
        key.generation == generation && SameSettings(key.settings, settings))
        return laid;
    laid = TextLayout::Layout(*font, ResolvedText(), {box.x, box.y, box.width, box.height}, settings);
    // Laying out may grow the atlas; the key keeps the generation the quads were made for.
    key = {text, box, pixelScale, laid.atlasGeneration, settings, true};
    return laid;
}

const TextLayoutResult& Label::Layout() {
    Vec3 scale = Object().LossyScale();
    // Glyphs are made for their size on screen: a canvas factor of 2 on an object scaled by 0.5
    // gives 1 at a pixel ratio of 1. The floor keeps an object scaled to nothing from asking for
    // size 0.
    return LayoutAt(Canvas::ScaleFactor() * Ui::PixelRatio() * std::max(std::abs(scale.x), 1e-3f));
}

void Label::Populate(UiDrawList& out, const GraphicContext& context) {
    if (text.empty()) return;
    const TextLayoutResult& result = Layout();
    // The text's own colours already hold the label's colour; only the state tint and group alpha remain.
    Color multiply{tint.r, tint.g, tint.b, tint.a * context.alpha};
    for (const TextQuad& q : result.quads) {
        Color c{q.color.r * multiply.r, q.color.g * multiply.g, q.color.b * multiply.b, q.color.a * multiply.a};
        // Same corner order as AddRect, with the larger v at the bottom.
        AddQuad(out, context, {q.min, Vec2{q.min.x, q.max.y}, q.max, Vec2{q.max.x, q.min.y}},
                {Vec2{q.uvTopLeft.x, q.uvBottomRight.y}, q.uvTopLeft, Vec2{q.uvBottomRight.x, q.uvTopLeft.y},
                 q.uvBottomRight},
                c, UiTexture::GlyphPage(q.page));
    }
}

LayoutSizes Label::LayoutSize(int axis) {
    Font* font = SharedFont();
    if (!font || text.empty()) return {};
    TextSettings settings = Settings(Canvas::ScaleFactor());
    // A wrapped text's height depends on its width, so the rect's width must be settled before
    // axis 1 is asked. Width itself is measured with no limit.
    float maxWidth = axis == 1 && wrap ? Rect().Size().x : INFINITY;
    Vec2 size = TextLayout::PreferredSize(*font, ResolvedText(), settings, maxWidth);
    return {0, size[axis], 0};
}
