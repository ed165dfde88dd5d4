#include "Engine/Render/TextLayout.h"

#include <algorithm>
#include <optional>

#include "Engine/Core/Utf8.h"
#include "Engine/Render/Font.h"

namespace {

constexpr float fitSlack = 0.01f;  // canvas units: rounding in the sums must not make text "not fit"

// A font size or scale that arithmetic can use: at least `least`, and never NaN or infinite.
float Sane(float value, float least) { return std::isfinite(value) ? std::max(value, least) : least; }

// One character of the text with the style its tags give it.
struct Char {
    char32_t c = 0;
    FontStyle style = FontStyle::Regular;
    Color color;
    size_t begin = 0, end = 0;  // its bytes in the source text
};

bool IsBreakSpace(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000; }

// Characters that take no room and draw nothing: controls, soft hyphens and the zero-width marks.
bool IsInvisible(char32_t c) {
    return (c < 0x20 && c != U'\t') || c == 0x7F || c == 0xAD || (c >= 0x200B && c <= 0x200F) || c == 0x2060 ||
           c == 0xFEFF;
}

// Where a line may end after this character without a space: after a hyphen inside a word, or a break mark.
bool BreaksAfter(char32_t c) { return c == U'-' || c == 0xAD || c == 0x200B; }

// Applies one tag's inside (what is between < and >); false when it is no tag that rich text knows.
struct StyleStack {
    int bold = 0;
    std::vector<Color> colors;

    bool Apply(std::string_view tag, const TextPalette* palette) {
        if (tag == "b") return ++bold, true;
        if (tag == "/b") return bold > 0 ? (--bold, true) : false;
        if (tag == "/color") return colors.size() > 1 ? (colors.pop_back(), true) : false;
        constexpr std::string_view colorTag = "color=";
        if (!tag.starts_with(colorTag)) return false;
        std::string_view value = tag.substr(colorTag.size());
        Color color;
        if (value.starts_with('#')) {
            if (!Color::TryParseHex(value, color)) return false;
        } else if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
            if (!palette) return false;
            auto it = palette->find(value.substr(1, value.size() - 2));
            if (it == palette->end()) return false;
            color = it->second;
        } else {
            return false;
        }
        colors.push_back(color);
        return true;
    }
};

std::vector<Char> Parse(std::string_view text, const TextSettings& settings, bool hasBold) {
    std::vector<Char> chars;
    chars.reserve(text.size());
    StyleStack stack{0, {settings.color}};
    for (size_t pos = 0; pos < text.size();) {
        if (settings.richText && text[pos] == '<') {
            size_t close = text.find('>', pos + 1);
            if (close != std::string_view::npos &&
                stack.Apply(text.substr(pos + 1, close - pos - 1), settings.palette)) {
                pos = close + 1;
                continue;
            }
        }
        bool bold = hasBold && (settings.bold || stack.bold > 0);
        Char c{0, bold ? FontStyle::Bold : FontStyle::Regular, stack.colors.back(), pos, 0};
        c.c = Utf8::Next(text, pos);
        c.end = pos;
        chars.push_back(c);
    }
    return chars;
}

// The text's characters with their advances in ems, which scale exactly with the font size.
struct Measured {
    std::vector<Char> chars;
    std::vector<float> advance;  // of the character alone
    std::vector<float> kern;     // with the next character, when both are on one line
    std::vector<double> prefix;  // sums of advance and kern before each character
    FontMetrics metrics;

    Measured(Font& font, std::string_view text, const TextSettings& settings)
        : chars(Parse(text, settings, font.HasBold())), metrics(font.Metrics(FontStyle::Regular)) {
        size_t n = chars.size();
        advance.assign(n, 0);
        kern.assign(n, 0);
        prefix.assign(n + 1, 0);
        for (size_t i = 0; i < n; ++i) {
            const Char& c = chars[i];
            if (c.c == U'\t') {
                advance[i] = 4 * font.Advance(U' ', c.style);
            } else if (!IsInvisible(c.c)) {
                advance[i] = font.Advance(c.c, c.style);
                if (i + 1 < n && chars[i + 1].style == c.style && !IsInvisible(chars[i + 1].c))
                    kern[i] = font.Kerning(c.c, chars[i + 1].c, c.style);
            }
            prefix[i + 1] = prefix[i] + advance[i] + kern[i];
        }
    }

    // The width of characters [begin, end) on one line, in ems.
    float Width(size_t begin, size_t end) const {
        if (end <= begin) return 0;
        return static_cast<float>(prefix[end] - prefix[begin] - kern[end - 1]);
    }

    // The end of [begin, end) without its trailing spaces and invisible characters.
    size_t TrimEnd(size_t begin, size_t end) const {
        while (end > begin && (IsBreakSpace(chars[end - 1].c) || IsInvisible(chars[end - 1].c))) --end;
        return end;
    }

    float LineAdvance(float lineSpacing) const { return metrics.lineHeight * lineSpacing; }
    float BlockHeight(size_t lines, float lineSpacing) const {
        return metrics.ascender - metrics.descender + (lines - 1) * LineAdvance(lineSpacing);
    }
};

// Characters [begin, end) are shown on the line; the next line starts at `next`. A line that had to end inside a
// word, with no space or hyphen to break at, splits that word.
struct LineRange {
    size_t begin = 0, end = 0, next = 0;
    bool splitsWord = false;
};

// Greedy breaking at spaces and hyphens, and inside a word that is wider than the line on its own.
std::vector<LineRange> BreakLines(const Measured& m, float maxWidth) {
    std::vector<LineRange> lines;
    const auto& chars = m.chars;
    size_t n = chars.size(), start = 0;
    while (true) {
        std::optional<LineRange> opportunity;
        for (size_t i = start;; ++i) {
            if (i == n || chars[i].c == U'\n') {
                lines.push_back({start, m.TrimEnd(start, i), i + 1});
                break;
            }
            char32_t c = chars[i].c;
            if (IsBreakSpace(c)) {
                size_t after = i;
                while (after < n && IsBreakSpace(chars[after].c)) ++after;
                if (m.TrimEnd(start, i) > start) opportunity = LineRange{start, m.TrimEnd(start, i), after};
                i = after - 1;
                continue;
            }
            if (!IsInvisible(c) && i > start && m.Width(start, i + 1) > maxWidth) {
                lines.push_back(opportunity ? *opportunity : LineRange{start, i, i, true});
                break;
            }
            if (BreaksAfter(c) && i > start && !IsBreakSpace(chars[i - 1].c))
                opportunity = LineRange{start, i + 1, i + 1};
        }
        start = lines.back().next;
        if (start > n) break;
    }
    return lines;
}

// The text broken into lines at one font size, with what the box thinks of it.
struct Placement {
    float size = 0;
    std::vector<LineRange> lines;
    std::vector<float> widths;  // canvas units
    float height = 0;
    bool fits = true;
    bool wordsWhole = true;
};

Placement Place(const Measured& m, float size, const TextBox& box, const TextSettings& settings) {
    Placement p;
    p.size = size;
    p.lines = BreakLines(m, settings.wrap ? (box.width + fitSlack) / size : INFINITY);
    for (const auto& line : p.lines) {
        p.widths.push_back(m.Width(line.begin, line.end) * size);
        if (p.widths.back() > box.width + fitSlack) p.fits = false;
        if (line.splitsWord) p.wordsWhole = false;
    }
    p.height = m.BlockHeight(p.lines.size(), settings.lineSpacing) * size;
    if (p.height > box.height + fitSlack) p.fits = false;
    return p;
}

// The largest size between the minimum and the asked size that fits with every word whole, found by halving; the
// minimum if none does. A line too wide for its box even at the minimum breaks at its words where the box has the
// height for the lines.
Placement Shrink(const Measured& m, const TextBox& box, const TextSettings& settings) {
    float high = Sane(settings.fontSize, 1), low = std::min(Sane(settings.minFontSize, 1), high);
    Placement best = Place(m, low, box, settings);
    if (!best.fits || !best.wordsWhole) {
        if (settings.wrap) return best;
        TextSettings wrapped = settings;
        wrapped.wrap = true;
        Placement broken = Shrink(m, box, wrapped);
        return broken.fits && broken.wordsWhole ? broken : best;
    }
    for (int step = 0; step < 16 && high - low > 0.01f; ++step) {
        float middle = (low + high) / 2;
        Placement p = Place(m, middle, box, settings);
        if (p.fits && p.wordsWhole) {
            low = middle;
            best = std::move(p);
        } else {
            high = middle;
        }
    }
    return best;
}

// A line that ends in an ellipsis: the characters that still fit beside it, and the ellipsis in their style.
struct Cut {
    size_t end = 0;
    std::vector<Char> ellipsis;
    float ellipsisWidth = 0;  // ems
};

Cut CutLine(Font& font, const Measured& m, const LineRange& line, float maxWidth) {
    Cut cut;
    size_t styleFrom = line.end > line.begin ? line.end - 1 : std::min(line.begin, m.chars.size() - 1);
    Char style = m.chars.empty() ? Char{} : m.chars[styleFrom];
    std::u32string dots = font.HasGlyph(0x2026, style.style) ? U"\u2026" : U"...";
    for (char32_t c : dots) {
        cut.ellipsis.push_back({c, style.style, style.color, style.end, style.end});
        cut.ellipsisWidth += font.Advance(c, style.style);
    }
    cut.end = line.end;
    while (cut.end > line.begin && m.Width(line.begin, cut.end) + cut.ellipsisWidth > maxWidth) --cut.end;
    cut.end = m.TrimEnd(line.begin, cut.end);
    return cut;
}

float Snap(float value, float origin, float pixelScale) {
    return origin + std::nearbyint((value - origin) * pixelScale) / pixelScale;
}

}  // namespace

namespace TextLayout {

TextLayoutResult Layout(Font& font, std::string_view text, const TextBox& box, const TextSettings& settings) {
    TextLayoutResult result;
    Measured m(font, text, settings);
    float askedSize = Sane(settings.fontSize, 1);
    Placement p = Place(m, askedSize, box, settings);
    if ((!p.fits || !p.wordsWhole) && settings.overflow == TextOverflow::Shrink) p = Shrink(m, box, settings);
    float size = p.size;

    // Ellipsis: keep the lines that fit the height (at least one), and end every cut line in an ellipsis.
    std::vector<std::optional<Cut>> cuts(p.lines.size());
    if (!p.fits && settings.overflow == TextOverflow::Ellipsis) {
        size_t keep = p.lines.size();
        if (p.height > box.height + fitSlack) {
            float room = (box.height + fitSlack) / size - (m.metrics.ascender - m.metrics.descender);
            float advance = m.LineAdvance(settings.lineSpacing);
            keep = room < 0 || advance <= 0 ? 1 : std::min(keep, static_cast<size_t>(room / advance) + 1);
        }
        bool dropped = keep < p.lines.size();
        p.lines.resize(keep);
        p.widths.resize(keep);
        cuts.resize(keep);
        p.fits = true;
        for (size_t k = 0; k < keep; ++k) {
            if (!(dropped && k + 1 == keep) && p.widths[k] <= box.width + fitSlack) continue;
            cuts[k] = CutLine(font, m, p.lines[k], (box.width + fitSlack) / size);
            p.widths[k] = (m.Width(p.lines[k].begin, cuts[k]->end) + cuts[k]->ellipsisWidth) * size;
            if (p.widths[k] > box.width + fitSlack) p.fits = false;
            result.truncated = true;
        }
        p.height = m.BlockHeight(keep, settings.lineSpacing) * size;
        if (p.height > box.height + fitSlack) p.fits = false;
    }

    result.fontSize = size;
    result.fits = p.fits;
    result.wordsWhole = p.wordsWhole;
    result.size = {p.widths.empty() ? 0 : *std::max_element(p.widths.begin(), p.widths.end()), p.height};

    float top = box.y + box.height;
    float blockTop = settings.verticalAlign == TextVerticalAlign::Top      ? top
                     : settings.verticalAlign == TextVerticalAlign::Middle ? box.y + (box.height + p.height) / 2
                                                                           : box.y + p.height;
    float scale = Sane(settings.pixelScale, 1e-3f);
    int pixelSize = Font::PixelSize(size * scale);
    float texel = size / pixelSize;  // canvas units per atlas pixel
    std::vector<AtlasSlot> slots;

    for (size_t k = 0; k < p.lines.size(); ++k) {
        const LineRange& range = p.lines[k];
        const std::optional<Cut>& cut = cuts[k];
        TextLine line;
        float width = p.widths[k];
        line.left = settings.align == TextAlign::Left     ? box.x
                    : settings.align == TextAlign::Center ? box.x + (box.width - width) / 2
                                                          : box.x + box.width - width;
        line.right = line.left + width;
        float baseline = blockTop - (m.metrics.ascender + k * m.LineAdvance(settings.lineSpacing)) * size;
        line.baseline = Snap(baseline, top, scale);
        line.top = line.baseline + m.metrics.ascender * size;
        line.bottom = line.baseline + m.metrics.descender * size;
        size_t end = cut ? cut->end : range.end;
        line.begin = range.begin < m.chars.size() ? m.chars[range.begin].begin : text.size();
        line.end = end > range.begin ? m.chars[end - 1].end : line.begin;
        line.ellipsis = cut.has_value();
        line.firstQuad = result.quads.size();

        float pen = line.left;
        auto draw = [&](const Char& c) {
            if (IsInvisible(c.c) || IsBreakSpace(c.c)) return;
            const GlyphInfo& glyph = font.Glyph(c.c, c.style, pixelSize);
            if (!glyph.slot) return;
            TextQuad quad;
            float x = Snap(pen, box.x, scale) + glyph.left * texel;
            float glyphTop = line.baseline + glyph.top * texel;
            quad.min = {x, glyphTop - glyph.height * texel};
            quad.max = {x + glyph.width * texel, glyphTop};
            quad.page = glyph.slot->page;
            quad.color = c.color;
            result.quads.push_back(quad);
            slots.push_back(*glyph.slot);
        };
        for (size_t i = range.begin; i < end; ++i) {
            draw(m.chars[i]);
            pen += (m.advance[i] + (i + 1 < end ? m.kern[i] : 0)) * size;
        }
        if (cut) {
            for (const Char& c : cut->ellipsis) {
                draw(c);
                pen += font.Advance(c.c, c.style) * size;
            }
        }
        line.quadCount = result.quads.size() - line.firstQuad;
        result.lines.push_back(line);
    }

    // Only now, once every glyph is in, are the page sizes final.
    const auto& pages = font.Atlas().Pages();
    for (size_t q = 0; q < slots.size(); ++q) {
        const PixelRect& r = slots[q].rect;
        float w = static_cast<float>(pages[slots[q].page].Width()),
              h = static_cast<float>(pages[slots[q].page].Height());
        result.quads[q].uvTopLeft = {r.x / w, r.y / h};
        result.quads[q].uvBottomRight = {(r.x + r.width) / w, (r.y + r.height) / h};
    }
    result.atlasGeneration = font.Atlas().Generation();
    return result;
}

Vec2 PreferredSize(Font& font, std::string_view text, const TextSettings& settings, float maxWidth) {
    Measured m(font, text, settings);
    float size = Sane(settings.fontSize, 1);
    auto lines = BreakLines(m, settings.wrap ? (maxWidth + fitSlack) / size : INFINITY);
    float width = 0;
    for (const auto& line : lines) width = std::max(width, m.Width(line.begin, line.end) * size);
    return {width, m.BlockHeight(lines.size(), settings.lineSpacing) * size};
}

std::string PlainText(std::string_view text, const TextSettings& settings) {
    std::string out;
    for (const Char& c : Parse(text, settings, true)) Utf8::Append(out, c.c);
    return out;
}

}  // namespace TextLayout
