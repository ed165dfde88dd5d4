// Text on the interface, laid out in its rect: size, colour, alignment, wrapping, an ellipsis or shrinking between
// a minimum and the font size when it does not fit, and rich text (<b>, <color=#rrggbb> and <color="name"> with
// a palette name). It is laid out again at the pixel size it is shown at, so it stays sharp at any window size.
// Rule: a label is no raycast target unless asked, so text over a button or a world-anchored label never takes a
// touch of its own.
#pragma once

#include <string>

#include "Engine/Render/TextLayout.h"
#include "Engine/Ui/Graphic.h"

class Font;

class Label : public Graphic {
public:
    Label() { raycastTarget = false; }

    void Describe(Fields& fields) override;

    const std::string& Text() const { return text; }
    void SetText(std::string value);

    float fontSize = 36;
    float minFontSize = 32;
    float lineSpacing = 1;
    TextAlign align = TextAlign::Left;
    TextVerticalAlign verticalAlign = TextVerticalAlign::Top;
    bool wrap = true;
    TextOverflow overflow = TextOverflow::Overflow;
    bool richText = true;
    bool bold = false;

    void Populate(UiDrawList& out, const GraphicContext& context) override;
    LayoutSizes LayoutSize(int axis) override;

    // The layout as last drawn (or made now at the current canvas scale), in the rect's own space.
    const TextLayoutResult& Layout();
    // The settings the text is laid out with at a pixel scale.
    TextSettings Settings(float pixelScale) const;
    // The text with palette names in colour tags turned into hex colours.
    std::string ResolvedText() const;

    // The font every label uses; the game's own by default, loaded on first use.
    static Font* SharedFont();
    // The shared font if it was loaded already; null otherwise (and nothing is loaded).
    static Font* LoadedFont();

private:
    const TextLayoutResult& LayoutAt(float pixelScale);

    std::string text;
    TextLayoutResult laid;
    struct Key {
        std::string text;
        UiRect box;
        float pixelScale = 0;
        uint32_t generation = 0;
        TextSettings settings;
        bool valid = false;
    } key;
};
