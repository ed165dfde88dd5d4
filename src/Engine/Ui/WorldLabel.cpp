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

std::vector<WorldLabel*>& EnabledLabels() {
    static std::vector<WorldLabel*> labels;
    return labels;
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
        if (label->text.empty()) continue;
        TextSettings settings;
        settings.fontSize = pixelsPerLine;
        settings.minFontSize = pixelsPerLine;
        settings.align = TextAlign::Center;
        settings.verticalAlign = TextVerticalAlign::Middle;
        settings.wrap = false;
        settings.bold = label->bold;
        settings.color = label->color;
        TextLayoutResult laid =
            TextLayout::Layout(*font, label->text, {-2000, -pixelsPerLine, 4000, 2 * pixelsPerLine}, settings);
        // One billboard per atlas page that the text uses.
        std::vector<BillboardText> pages;
        for (const TextQuad& quad : laid.quads) {
            const Texture* texture = UiRendering::GlyphPage(quad.page);
            if (!texture) continue;
            auto page =
                std::find_if(pages.begin(), pages.end(), [&](const BillboardText& b) { return b.texture == texture; });
            if (page == pages.end()) {
                pages.push_back(
                    {label->Object().Position() + label->offset, label->height / pixelsPerLine, {}, texture});
                page = pages.end() - 1;
            }
            page->quads.push_back({quad.min, quad.max, quad.uvTopLeft, quad.uvBottomRight, quad.color});
        }
        for (auto& page : pages) list.texts.push_back(std::move(page));
    }
}
