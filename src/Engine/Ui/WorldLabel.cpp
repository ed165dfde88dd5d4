/*
 * Draws text in the world as billboards built from the interface's glyph atlas. Enabled labels sit
 * in one shared list, which OnEnable and OnDisable keep; AddAll walks it for a camera, lays out
 * each visible text and adds its quads to the draw list, grouped by atlas page. Corners uses the
 * same layout and scale, so the extent it reports matches what is drawn.
 */
#include "Engine/Ui/WorldLabel.h"

#include <algorithm>
#include <vector>

#include "Engine/Render/DrawList.h"
#include "Engine/Render/Font.h"
#include "Engine/Render/TextLayout.h"
#include "Engine/Scene/SceneObject.h"
#include "Engine/Ui/Label.h"
#include "Engine/Ui/UiRendering.h"

REGISTER_COMPONENT(WorldLabel);

namespace {

// Glyphs are drawn from the atlas at this many pixels per line, then scaled into the world.
constexpr float pixelsPerLine = 48;

// Holds plain pointers and owns none of them; OnDisable must take a label out before it is
// destroyed.
std::vector<WorldLabel*>& EnabledLabels() {
    static std::vector<WorldLabel*> labels;
    return labels;
}

// The label's text laid out at the atlas' size, centred on its point.
TextLayoutResult Laid(Font& font, const WorldLabel& label) {
    // The minimum size equals the font size and wrapping is off, so text keeps its size on one
    // line. The box runs from -2000 to 2000 and -48 to 48, which puts its centre, and so the
    // text's, at (0, 0).
    TextSettings settings;
    settings.fontSize = pixelsPerLine;
    settings.minFontSize = pixelsPerLine;
    settings.align = TextAlign::Center;
    settings.verticalAlign = TextVerticalAlign::Middle;
    settings.wrap = false;
    settings.bold = label.bold;
    settings.color = label.color;
    return TextLayout::Layout(font, label.text, {-2000, -pixelsPerLine, 4000, 2 * pixelsPerLine}, settings);
}

}  // namespace

void WorldLabel::Describe(Fields& fields) {
    fields("text", text)("height", height)("color", color)("bold", bold)("offset", offset);
}

void WorldLabel::SetText(std::string value) { text = std::move(value); }

void WorldLabel::OnEnable() { EnabledLabels().push_back(this); }

void WorldLabel::OnDisable() { std::erase(EnabledLabels(), this); }

void WorldLabel::AddAll(DrawList& list, const CameraView&) {
    Font* font = Label::SharedFont();
    if (!font) return;
    for (WorldLabel* label : EnabledLabels()) {
        if (label->text.empty() || label->hidden) continue;
        // Laid out anew on each call, so a changed text, colour or weight shows without any
        // notice.
        TextLayoutResult laid = Laid(*font, *label);
        // One billboard per atlas page that the text uses.
        std::vector<BillboardText> pages;
        for (const TextQuad& quad : laid.quads) {
            // Asked for after the layout, so whatever that added to the page is uploaded before
            // use. A quad without a texture is left out and the rest still drawn.
            const Texture* texture = UiRendering::GlyphPage(quad.page);
            if (!texture) continue;
            auto page =
                std::find_if(pages.begin(), pages.end(), [&](const BillboardText& b) { return b.texture == texture; });
            if (page == pages.end()) {
                pages.push_back(
                    {label->Object().Position() + label->offset, label->height / pixelsPerLine, {}, texture});
                // push_back may move the storage, so the iterator is taken again.
                page = pages.end() - 1;
            }
            page->quads.push_back({quad.min, quad.max, quad.uvTopLeft, quad.uvBottomRight, quad.color});
        }
        for (auto& page : pages) list.texts.push_back(std::move(page));
    }
}

const std::vector<WorldLabel*>& WorldLabel::Enabled() { return EnabledLabels(); }

// Needs the font but no renderer, as no texture is resolved. The axes should be of unit length, or
// the extent stretches with them. With height 2.4 the scale is 2.4 / 48 = 0.05, so an extent from
// -60 to 60 reaches 3 world units to either side.
std::optional<std::array<Vec3, 4>> WorldLabel::Corners(Vec3 right, Vec3 up) const {
    Font* font = Label::SharedFont();
    if (!font || text.empty()) return std::nullopt;
    TextLayoutResult laid = Laid(*font, *this);
    if (laid.quads.empty()) return std::nullopt;
    // Starts from the first quad, not from zero, so the extent holds only what the quads cover.
    Vec2 min = laid.quads.front().min, max = laid.quads.front().max;
    for (const TextQuad& quad : laid.quads) min = glm::min(min, quad.min), max = glm::max(max, quad.max);
    // As the renderer turns the quads: the text's point plus its plane's axes, scaled into the world.
    float scale = height / pixelsPerLine;
    Vec3 at = Object().Position() + offset;
    auto corner = [&](float x, float y) { return at + (right * x + up * y) * scale; };
    return std::array<Vec3, 4>{corner(min.x, min.y), corner(min.x, max.y), corner(max.x, max.y), corner(max.x, min.y)};
}
