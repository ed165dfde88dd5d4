/*
 * Lays out German, Russian, French and mixed texts in boxes of chosen sizes and checks the lines,
 * quads, sizes and flags that come back. The fixture loads a font before a test body runs and
 * routes layouts through one helper, so a test that swaps the font also changes what the helper
 * measures with. Expected widths and heights are mostly measured from the same font with
 * PreferredSize rather than written as numbers, which keeps the checks tied to the font in use.
 * Lines refer to the source by byte offsets, and the tests turn these back into text to show that
 * nothing was lost. A small software canvas paints the quads into PNG pictures for a look by eye.
 */
#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include <filesystem>

#include "Engine/Core/CodePoints.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Utf8.h"
#include "Engine/Render/Font.h"
#include "Engine/Render/TextLayout.h"

namespace {

// One word without spaces or hyphens, so a narrow box can break it only between letters. The ä, ü
// and ß take two bytes in UTF-8, so byte counts and letter counts differ.
const std::string german = "Donaudampfschifffahrtsgesellschaftskapitänsmütze";
// The Cyrillic letters take two bytes each, which makes a cut at a wrong byte offset visible in
// the ellipsis test.
const std::string russian = "Съешь же ещё этих мягких французских булок, да выпей чаю.";
// Mixes both scripts, a bold run, a hex colour and capital pairs such as AV and WA, so one layout
// goes through tags, both faces and kerning.
const std::string paragraph =
    "<b>Разведка</b> The quick brown fox jumps over the lazy dog. Съешь же ещё этих мягких французских булок, да "
    "выпей чаю. <color=#f2a93b>Größe: 1 234</color> — AVATAR Typography WAVE";

// Puts the separator before each part but the first: "a" and "b" with " " give "a b", and an empty
// list gives an empty string. With the right separator it undoes the breaks of a wrapped text.
std::string Join(const std::vector<std::string>& parts, std::string_view separator) {
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) out += (i ? std::string(separator) : "") + parts[i];
    return out;
}

// UTF-8 bytes after the first of a character have the form 10xxxxxx. The letter Ш is D0 A8: A8 &
// C0 is 80, a continuation, while D0 & C0 is C0, a start.
bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

class TextLayoutTest : public testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so glyphs that one test adds to the atlas do
    // not reach the next. A failed assertion here keeps the test body from running with a null
    // font.
    void SetUp() override {
        font = Font::LoadDefault("assets");
        ASSERT_TRUE(font);
    }

    // Reads the font member at the time of the call and dereferences it, so it must not be null.
    // The default settings are those of a plain TextSettings.
    TextLayoutResult Lay(std::string_view text, TextBox box, TextSettings settings = {}) {
        return TextLayout::Layout(*font, text, box, settings);
    }

    // Owned by the fixture. A test may replace it, but results laid out earlier then hold uvs for
    // an atlas that is gone.
    std::unique_ptr<Font> font;
};

// The source bytes each line shows.
std::vector<std::string> LineTexts(std::string_view text, const TextLayoutResult& result) {
    // The range is half open, in bytes of the source including any tags inside it. A space that a
    // break took out belongs to neither line, which is why callers pass it to Join as the
    // separator.
    std::vector<std::string> texts;
    for (const auto& line : result.lines) texts.emplace_back(text.substr(line.begin, line.end - line.begin));
    return texts;
}

// Draws the quads over a dark panel the way the renderer does, y up, for eyes and for pixel checks.
struct Canvas {
    int width, height;
    // Three bytes per pixel, rows from the top down as PNG wants them, although the quads count y
    // upwards; Draw does the flip.
    std::vector<uint8_t> rgb;

    // The cast comes first so that the whole product is computed in size_t rather than int.
    Canvas(int width, int height) : width(width), height(height), rgb(static_cast<size_t>(width) * height * 3) {
        for (size_t i = 0; i < rgb.size(); i += 3) rgb[i] = 38, rgb[i + 1] = 45, rgb[i + 2] = 56;
    }

    // Bilinear sampling of the atlas, as a GPU with linear filtering would; `scale` maps canvas units to pixels.
    void Draw(const TextLayoutResult& result, const GlyphAtlas& atlas, float scale) {
        for (const auto& quad : result.quads) {
            // A text may have glyphs on several atlas pages, so the page is looked up per quad.
            const AtlasPage& page = atlas.Pages()[quad.page];
            auto sample = [&](float u, float v) {
                // Texel centres lie at half coordinates, so half a texel is taken off. On a page
                // 256 wide, u = 10.5 / 256 gives x = 10 and fx = 0, which reads texel 10 alone; u
                // = 11 / 256 gives 10.5 and mixes texels 10 and 11 equally.
                float x = u * page.Width() - 0.5f, y = v * page.Height() - 0.5f;
                int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
                float fx = x - x0, fy = y - y0, sum = 0;
                for (int dy = 0; dy < 2; ++dy)
                    for (int dx = 0; dx < 2; ++dx) {
                        // At the page's edge the neighbour would lie outside the pixel array, so
                        // the edge texel is repeated instead.
                        int px = std::clamp(x0 + dx, 0, page.Width() - 1),
                            py = std::clamp(y0 + dy, 0, page.Height() - 1);
                        // The four weights add up to 1, so the sum stays within 0 to 255 and the
                        // division below turns it into a coverage from 0 to 1.
                        sum += page.Pixels()[py * page.Width() + px] * (dx ? fx : 1 - fx) * (dy ? fy : 1 - fy);
                    }
                return sum / 255;
            };
            // Rounded outwards to cover every pixel the quad touches; the test on pixel centres
            // below then drops those whose centre lies outside it.
            int left = static_cast<int>(std::floor(quad.min.x * scale)),
                right = static_cast<int>(std::ceil(quad.max.x * scale));
            int bottom = static_cast<int>(std::floor(quad.min.y * scale)),
                top = static_cast<int>(std::ceil(quad.max.y * scale));
            for (int py = bottom; py < top; ++py)
                for (int px = left; px < right; ++px) {
                    // Quads may spill over the canvas, and writing there would run outside the
                    // buffer.
                    if (px < 0 || px >= width || py < 0 || py >= height) continue;
                    // The pixel's centre, taken back to canvas units: at scale 0.5, pixel 10 has
                    // its centre at 10.5 / 0.5 = 21.
                    float cx = (px + 0.5f) / scale, cy = (py + 0.5f) / scale;
                    if (cx < quad.min.x || cx > quad.max.x || cy < quad.min.y || cy > quad.max.y) continue;
                    float u = Math::LerpUnclamped(quad.uvTopLeft.x, quad.uvBottomRight.x,
                                                  (cx - quad.min.x) / (quad.max.x - quad.min.x));
                    // Measured from the quad's top edge, because v grows downwards in the atlas
                    // while y grows upwards on the canvas.
                    float v = Math::LerpUnclamped(quad.uvTopLeft.y, quad.uvBottomRight.y,
                                                  (quad.max.y - cy) / (quad.max.y - quad.min.y));
                    // The atlas holds coverage only; the colour comes from the quad, whose alpha
                    // fades it further.
                    float alpha = sample(u, v) * quad.color.a;
                    // Flips the rows: on a canvas 440 high, py = 0 is the bottom and goes to row
                    // 439.
                    uint8_t* p = &rgb[(static_cast<size_t>(height - 1 - py) * width + px) * 3];
                    const float channels[3] = {quad.color.r, quad.color.g, quad.color.b};
                    // Moves the old value towards the quad's colour by alpha: from 38 to white at
                    // 0.2 it is 38 + (255 - 38) * 0.2 = 81.4, stored as 81. Later quads blend over
                    // earlier ones.
                    for (int c = 0; c < 3; ++c)
                        p[c] = static_cast<uint8_t>(std::nearbyint(p[c] + (channels[c] * 255 - p[c]) * alpha));
                }
        }
    }

    void Save(const std::filesystem::path& path) const {
        // The last argument is the length of a row in bytes; the rows are packed without padding.
        stbi_write_png(path.c_str(), width, height, 3, rgb.data(), width * 3);
    }
};

}  // namespace

TEST_F(TextLayoutTest, WrapsALongGermanWordAndARussianSentenceIntoANarrowBoxLosingNothing) {
    struct Case {
        std::string text;
        float width;
        std::string_view separator;  // what a break takes out
        bool insideWord;             // the word alone is wider than the box
    };
    // The third case joins with an empty separator although its text has a space, so it passes
    // only if the break comes after the hyphen and "Tankanzeige leer" stays on one line.
    const Case cases[] = {
        {german, 300, "", true},
        {russian, 360, " ", false},
        {"Kraftstoff-Tankanzeige leer", 330, "", false},  // after the hyphen
    };
    for (const auto& c : cases) {
        auto result = Lay(c.text, {0, 0, c.width, 2000});
        auto lines = LineTexts(c.text, result);
        // A box wide enough for the whole text would make the checks below pass without testing a
        // break.
        ASSERT_GT(lines.size(), 1u) << c.text;
        EXPECT_EQ(Join(lines, c.separator), c.text);
        for (size_t k = 0; k < lines.size(); ++k) {
            const TextLine& line = result.lines[k];
            EXPECT_LE(line.right - line.left, c.width) << lines[k];
            // The last line has no next word to try.
            if (k + 1 == lines.size()) continue;
            // Greedy: the next line's first word (or letter, inside a long word) would not have fit.
            std::string next = lines[k + 1].substr(0, lines[k + 1].find(' '));
            // Inside a split word the rest of the word would be too much to ask for: one more
            // letter must already be too wide.
            if (c.insideWord) next = std::string(Utf8::TruncateUtf16(next, 1));
            // The separator goes back in, since a word kept on the line would have brought its
            // space along.
            EXPECT_GT(TextLayout::PreferredSize(*font, lines[k] + std::string(c.separator) + next, {}).x, c.width)
                << lines[k] << " | " << next;
        }
    }
}

TEST_F(TextLayoutTest, ANoBreakSpaceKeepsFrenchPunctuationAndGroupedThousandsOnTheLineOfTheirWord) {
    // The box holds "Tu aimes Dravik" but not the mark after it: a plain space would leave "?" alone below.
    float width = TextLayout::PreferredSize(*font, "Tu aimes Dravik", {}).x + 4;
    // Checks the box itself first: with a plain space the mark does fall alone to the second line,
    // so the loop below tests the no-break space and not a box that is too wide.
    ASSERT_EQ(LineTexts("Tu aimes Dravik ?", Lay("Tu aimes Dravik ?", {0, 0, width, 2000})).back(), "?");
    for (std::string text : {"Tu aimes Dravik\u00a0?", "Tu aimes 10\u00a0000"}) {
        auto result = Lay(text, {0, 0, width, 2000});
        auto lines = LineTexts(text, result);
        ASSERT_EQ(lines.size(), 2u) << text;
        EXPECT_EQ(lines[0], "Tu aimes") << text;
        for (const TextLine& line : result.lines) EXPECT_LE(line.right - line.left, width) << text;
    }
    // The no-break space changes where a line may break, not how wide the text is.
    EXPECT_FLOAT_EQ(TextLayout::PreferredSize(*font, "a\u00a0b", {}).x, TextLayout::PreferredSize(*font, "a b", {}).x);
}

TEST_F(TextLayoutTest, TheEllipsisNeverCutsInsideACharacterAndKeepsTheLineInTheBox) {
    TextSettings settings;
    settings.wrap = false;
    settings.overflow = TextOverflow::Ellipsis;
    float fullWidth = TextLayout::PreferredSize(*font, russian, settings).x;
    // Starts far narrower than the sentence and ends past its full width, so both the cut and the
    // uncut case come up; the step of 13 moves the cut through many places in the text.
    for (float width = 40; width < fullWidth + 60; width += 13) {
        auto result = Lay(russian, {0, 0, width, 60}, settings);
        ASSERT_EQ(result.lines.size(), 1u);
        const TextLine& line = result.lines[0];
        EXPECT_EQ(result.truncated, width < fullWidth);
        EXPECT_EQ(line.ellipsis, width < fullWidth);
        // A shortened text counts as fitting: truncated tells of the cut, fits tells whether what
        // is left stays in the box.
        EXPECT_TRUE(result.fits);
        EXPECT_LE(line.right - line.left, width + 0.01f);
        // If the cut fell between the two bytes of a Cyrillic letter, the byte at line.end would
        // be a continuation byte. At the end of the text there is no next byte to look at.
        ASSERT_TRUE(line.end == russian.size() || !IsContinuationByte(russian[line.end])) << width;
        // Every glyph kept is drawn, then the ellipsis.
        std::string kept = russian.substr(0, line.end);
        // Spaces have no quad, so they are left out of the count; the ellipsis adds a single quad,
        // not three dots.
        size_t glyphs = std::ranges::count_if(CodePointsOf(kept), [](char32_t c) { return c != U' '; });
        EXPECT_EQ(result.quads.size(), glyphs + (line.ellipsis ? 1 : 0)) << width;
    }
}

TEST_F(TextLayoutTest, TheEllipsisEndsTheLastLineThatFitsTheHeight) {
    TextSettings settings;
    settings.overflow = TextOverflow::Ellipsis;
    // Measured with a forced break, so it is the height of exactly two lines. The 5 units added to
    // the box are slack, too little for a third line.
    float twoLines = TextLayout::PreferredSize(*font, "a\nb", settings).y;
    auto result = Lay(russian, {0, 0, 360, twoLines + 5}, settings);
    ASSERT_EQ(result.lines.size(), 2u);
    EXPECT_FALSE(result.lines[0].ellipsis);
    EXPECT_TRUE(result.lines[1].ellipsis);
    EXPECT_TRUE(result.truncated);
    EXPECT_TRUE(result.fits);
    EXPECT_LE(result.size.y, twoLines + 5);

    // A box narrower than the ellipsis itself still gets one line, and says that it does not fit.
    auto tiny = Lay(russian, {0, 0, 5, 5}, settings);
    // A layout keeps at least one line, so callers may read the first one even from a box that
    // holds nothing.
    ASSERT_EQ(tiny.lines.size(), 1u);
    EXPECT_TRUE(tiny.truncated);
    EXPECT_FALSE(tiny.fits);
}

TEST_F(TextLayoutTest, ShrinkChoosesTheLargestSizeThatFitsWithEveryWordWhole) {
    struct Case {
        std::string text;
        TextBox box;
        bool wrap;
    };
    const Case cases[] = {
        {german, {0, 0, 500, 60}, false},
        {russian, {0, 0, 400, 130}, true},
        {german + " " + russian, {0, 0, 300, 260}, true},
    };
    for (const auto& c : cases) {
        TextSettings settings;
        settings.fontSize = 48;
        settings.minFontSize = 12;
        settings.wrap = c.wrap;
        settings.overflow = TextOverflow::Shrink;
        // The search runs between minFontSize and fontSize; the checks after it want the text in
        // the box, uncut and below the asked 48.
        auto result = Lay(c.text, c.box, settings);
        EXPECT_TRUE(result.fits && result.wordsWhole) << c.text;
        EXPECT_FALSE(result.truncated);
        EXPECT_LT(result.fontSize, 48);
        EXPECT_LE(result.size.x, c.box.width + 0.01f);
        EXPECT_LE(result.size.y, c.box.height + 0.01f);
        // Overflow lays the text out at the given size without searching. A quarter unit above the
        // chosen size must either leave the box or split a word, which shows that the search did
        // not stop too low.
        settings.overflow = TextOverflow::Overflow;
        settings.fontSize = result.fontSize + 0.25f;
        auto larger = Lay(c.text, c.box, settings);
        EXPECT_FALSE(larger.fits && larger.wordsWhole) << c.text << " at " << result.fontSize;
    }
}

TEST_F(TextLayoutTest, ShrinkTakesASmallerSizeRatherThanSplitAWordAndSaysWhenEvenTheMinimumSplitsOne) {
    // Two lines of room: at the asked size the long word fits the height only split, a little smaller it is whole.
    const std::string text = "Raketengeschütz";
    TextSettings settings;
    settings.fontSize = 40;
    settings.minFontSize = 20;
    // The box is 85% of the word's width at size 40, so the word should fit whole at about 40 *
    // 0.85 = 34.
    float whole = TextLayout::PreferredSize(*font, text, settings).x * 0.85f;
    TextBox box{0, 0, whole, 110};
    settings.overflow = TextOverflow::Overflow;
    auto split = Lay(text, box, settings);
    // At 40 the two halves fit the height of 110, so fits alone would accept the split; wordsWhole
    // is what tells the two results apart.
    ASSERT_TRUE(split.fits);
    EXPECT_FALSE(split.wordsWhole);
    EXPECT_EQ(split.lines.size(), 2u);

    settings.overflow = TextOverflow::Shrink;
    auto shrunk = Lay(text, box, settings);
    EXPECT_TRUE(shrunk.fits && shrunk.wordsWhole);
    EXPECT_EQ(shrunk.lines.size(), 1u);
    EXPECT_LT(shrunk.fontSize, 40);
    // A bound of 32, a little under the expected 34, catches a search that shrinks much further
    // than the word needs.
    EXPECT_GT(shrunk.fontSize, 40 * 0.8f);

    // Now the minimum lies above the 34 at which the word would be whole, so the size stops at 38
    // and the split is reported.
    settings.minFontSize = 38;
    auto atMinimum = Lay(text, box, settings);
    EXPECT_EQ(atMinimum.fontSize, 38);
    EXPECT_FALSE(atMinimum.wordsWhole);
}

TEST_F(TextLayoutTest, ShrinkKeepsTheAskedSizeWhenItFitsAndSpillsAtTheMinimumRatherThanCut) {
    TextSettings settings;
    settings.fontSize = 40;
    settings.minFontSize = 30;
    settings.overflow = TextOverflow::Shrink;
    // Shrinking is a last resort: a text that already fits comes back at exactly the asked size.
    EXPECT_EQ(Lay("Ok", {0, 0, 400, 100}, settings).fontSize, 40);

    auto result = Lay(russian, {0, 0, 200, 40}, settings);
    EXPECT_EQ(result.fontSize, 30);
    EXPECT_FALSE(result.fits);
    EXPECT_FALSE(result.truncated);
    // Joining the lines gives the source again, so the text runs out of the box in full instead of
    // losing its end.
    EXPECT_EQ(Join(LineTexts(russian, result), " "), russian);
}

TEST_F(TextLayoutTest, AnUnwrappedTextTooWideEvenAtTheMinimumBreaksAtItsWordsWhereTheBoxHasTheHeight) {
    const std::string text = "Sprich mit dem Wissenschaftler";
    TextSettings settings;
    settings.fontSize = 32;
    // Measured while fontSize is still the later minimum of 32, so the box widths below are
    // fractions of the narrowest one-line layout. The order of these assignments matters.
    float atMinimum = TextLayout::PreferredSize(*font, text, settings).x;
    settings.fontSize = 44;
    settings.minFontSize = 32;
    settings.wrap = false;
    settings.overflow = TextOverflow::Shrink;
    // Room for one line at a smaller size: it shrinks and stays on one line.
    auto shrunk = Lay(text, {0, 0, atMinimum * 1.1f, 60}, settings);
    // The width at 44 is roughly 44 / 32 = 1.375 times the width at the minimum, too much for a
    // box of 1.1 times, so some shrinking is needed but no break.
    EXPECT_TRUE(shrunk.fits && shrunk.wordsWhole);
    EXPECT_EQ(shrunk.lines.size(), 1u);
    EXPECT_LT(shrunk.fontSize, 44);
    // Too narrow even at the minimum, with the height of two lines: it breaks at its words.
    auto broken = Lay(text, {0, 0, atMinimum * 0.7f, 130}, settings);
    // One line in 0.7 of the width would need about 32 * 0.7 = 22.4, below the minimum. Since wrap
    // is off, the break comes only because the height has room for it.
    EXPECT_TRUE(broken.fits && broken.wordsWhole);
    EXPECT_EQ(broken.lines.size(), 2u);
    EXPECT_GE(broken.fontSize, 32);
    EXPECT_EQ(Join(LineTexts(text, broken), " "), text);
    // The height of one line only: one line at the minimum, spilling, and nothing cut.
    auto spilled = Lay(text, {0, 0, atMinimum * 0.7f, 50}, settings);
    // With no room for a second line, the wrap setting is kept and the width is given up instead.
    EXPECT_FALSE(spilled.fits);
    EXPECT_EQ(spilled.lines.size(), 1u);
    EXPECT_EQ(spilled.fontSize, 32);
    EXPECT_FALSE(spilled.truncated);
}

TEST_F(TextLayoutTest, ColourTagsNestAndBoldUsesTheBoldFace) {
    TextPalette palette{{"amber", Color::Bytes(242, 169, 59)}};
    TextSettings settings;
    // The settings hold a pointer, so the palette has to outlive the layouts that use it.
    settings.palette = &palette;
    // Seven letters and no spaces give seven quads, so quad i belongs to letter i in the
    // comparison below.
    auto result = Lay("a<b>b</b><color=#ff0000>c<color=\"amber\">d</color>e</color><color=#00ff0080>f</color>g",
                      {0, 0, 800, 100}, settings);
    const Color white{1, 1, 1, 1}, red{1, 0, 0, 1};
    // A closing tag returns to the colour around it, not to the default: e is red again after the
    // amber d, and g is white. The last two hex digits are alpha, where 80 is 128.
    const std::vector<Color> expected{white, white, red, palette["amber"], red, Color::Bytes(0, 255, 0, 128), white};
    ASSERT_EQ(result.quads.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(result.quads[i].color, expected[i]) << i;

    EXPECT_GT(TextLayout::PreferredSize(*font, "<b>Bold words</b>", {}).x,
              TextLayout::PreferredSize(*font, "Bold words", {}).x + 3);
    auto bold = Lay("<b>b</b>", {0, 0, 100, 100}), regular = Lay("b", {0, 0, 100, 100});
    ASSERT_EQ(bold.quads.size(), 1u);
    // The place in the atlas tells which glyph a quad shows, so different uvs mean that the bold b
    // is a different picture from the regular one.
    EXPECT_NE(bold.quads[0].uvTopLeft, regular.quads[0].uvTopLeft);
    settings.bold = true;
    // The setting and the tag must lead to the same glyph in the atlas.
    EXPECT_EQ(Lay("b", {0, 0, 100, 100}, settings).quads[0].uvTopLeft, bold.quads[0].uvTopLeft);
}

TEST_F(TextLayoutTest, TagsItDoesNotKnowStayText) {
    TextPalette palette{{"amber", Color::Bytes(242, 169, 59)}};
    TextSettings settings;
    settings.palette = &palette;
    struct Case {
        std::string_view text, shown;
    };
    // A tag counts only when it is complete and understood. A closing tag with nothing open, a
    // colour with too few digits, a name missing from the palette or without quotes, and an
    // unfinished tag remain as written. In the last case the first closing tag ends the colour and
    // the second has nothing left to close.
    const Case cases[] = {
        {"<b>x</b>", "x"},
        {"<b><color=\"amber\">x</color></b>y", "xy"},
        {"<i>x</i>", "<i>x</i>"},
        {"</b>x", "</b>x"},
        {"<color=#12>x</color>", "<color=#12>x</color>"},
        {"<color=\"nope\">x</color>", "<color=\"nope\">x</color>"},
        {"<color=amber>x", "<color=amber>x"},
        {"a < b > c <b", "a < b > c <b"},
        {"<color=#ABCDEF>x</color></color>", "x</color>"},
    };
    for (const auto& c : cases) EXPECT_EQ(TextLayout::PlainText(c.text, settings), c.shown) << c.text;
    settings.richText = false;
    EXPECT_EQ(TextLayout::PlainText("<b>x</b>", settings), "<b>x</b>");
    // The eight characters of the unknown tags and the x are drawn one quad each, so layout agrees
    // with PlainText.
    EXPECT_EQ(Lay("<i>x</i>", {0, 0, 400, 100}).quads.size(), 8u);
}

TEST_F(TextLayoutTest, AlignsLinesInTheBoxWithYUp) {
    // An origin away from zero shows up any alignment that forgets the box's position.
    const TextBox box{100, 200, 600, 300};
    for (auto align : {TextAlign::Left, TextAlign::Center, TextAlign::Right}) {
        for (auto vertical : {TextVerticalAlign::Top, TextVerticalAlign::Middle, TextVerticalAlign::Bottom}) {
            TextSettings settings;
            settings.align = align;
            settings.verticalAlign = vertical;
            settings.lineSpacing = 1.5f;
            auto result = Lay("Hello\nwide world", box, settings);
            ASSERT_EQ(result.lines.size(), 2u);
            const TextLine &first = result.lines[0], &last = result.lines[1];
            for (const auto& line : result.lines) {
                // For this box the expected x is 100 on the left, 100 + 300 = 400 in the centre
                // and 700 on the right, compared with the matching edge or middle of the line.
                float expected = align == TextAlign::Left     ? box.x
                                 : align == TextAlign::Center ? box.x + box.width / 2
                                                              : box.x + box.width;
                float actual = align == TextAlign::Left     ? line.left
                               : align == TextAlign::Center ? (line.left + line.right) / 2
                                                            : line.right;
                EXPECT_NEAR(actual, expected, 0.01f);
            }
            // With y up the top is 200 + 300 = 500 and the middle 350. The two lines are aligned
            // as one block, from the top of the first to the bottom of the last.
            float top = box.y + box.height, middle = box.y + box.height / 2;
            float expected = vertical == TextVerticalAlign::Top      ? top
                             : vertical == TextVerticalAlign::Middle ? middle
                                                                     : box.y;
            float actual = vertical == TextVerticalAlign::Top      ? first.top
                           : vertical == TextVerticalAlign::Middle ? (first.top + last.bottom) / 2
                                                                   : last.bottom;
            EXPECT_NEAR(actual, expected, 0.5f);
            EXPECT_LT(last.baseline, first.baseline);  // y up: the second line is below
            // Line spacing multiplies the line's own height from top to bottom, so baselines lie
            // 1.5 heights apart.
            EXPECT_NEAR(first.baseline - last.baseline, 1.5f * (first.top - first.bottom), 1.5f);
            for (const auto& quad : result.quads) {
                EXPECT_GE(quad.min.x, box.x - 1);
                EXPECT_LE(quad.max.x, box.x + box.width + 1);
                EXPECT_GE(quad.min.y, box.y - 1);
                EXPECT_LE(quad.max.y, box.y + box.height + 1);
            }
        }
    }
}

TEST_F(TextLayoutTest, KernsPairsAndMeasuresThePreferredSize) {
    auto width = [&](std::string_view text) { return TextLayout::PreferredSize(*font, text, {}).x; };
    EXPECT_LT(width("AV"), width("A") + width("V") - 1);  // a class pair
    EXPECT_LT(width("ГА"), width("Г") + width("А") - 3);  // a listed pair
    // A pair without kerning measures as the sum of its letters, so the smaller widths above come
    // from the pairs themselves.
    EXPECT_NEAR(width("ab"), width("a") + width("b"), 1e-3f);

    // An empty text still has the height of one line, though no width.
    auto lineHeight = TextLayout::PreferredSize(*font, "", {}).y;
    EXPECT_EQ(width(""), 0);
    EXPECT_GT(lineHeight, 30);
    auto unwrapped = TextLayout::PreferredSize(*font, russian, {});
    EXPECT_NEAR(unwrapped.y, lineHeight, 0.01f);
    // A box of exactly the measured size must hold the text on one line; a rounding difference
    // between measuring and laying out would wrap the last word.
    auto result = Lay(russian, {0, 0, unwrapped.x, unwrapped.y});
    EXPECT_TRUE(result.fits);
    ASSERT_EQ(result.lines.size(), 1u);
    EXPECT_NEAR(result.size.x, unwrapped.x, 0.01f);

    auto wrapped = TextLayout::PreferredSize(*font, russian, {}, 300);
    EXPECT_LE(wrapped.x, 300);
    EXPECT_GT(wrapped.y, 2 * lineHeight);
    // The first line takes lineHeight and each further one a baseline step, so the count is
    // (height - lineHeight) / step + 1: with 40 for both, a height of 120 gives 80 / 40 + 1 = 3.
    // The step comes from a forced break, which needs no box.
    EXPECT_EQ(Lay(russian, {0, 0, 300, 1000}).lines.size(),
              static_cast<size_t>(std::nearbyint((wrapped.y - lineHeight) / (Lay("a\nb", {}).lines[0].baseline -
                                                                             Lay("a\nb", {}).lines[1].baseline)) +
                                  1));
}

TEST_F(TextLayoutTest, AMissingCharacterKeepsItsPlaceAndTheRestGoesOn) {
    std::vector<std::string> warnings;
    // The sink writes to a local vector by reference, so it has to be removed before the vector
    // goes out of scope.
    int sink = Log::AddSink([&](LogLevel level, std::string_view message) {
        if (level == LogLevel::Warning) warnings.emplace_back(message);
    });
    auto result = Lay("a★b", {0, 0, 400, 100});
    Log::RemoveSink(sink);
    ASSERT_EQ(warnings.size(), 1u);  // the star alone is missing, and it is reported once
    EXPECT_NE(warnings[0].find("U+2605"), std::string::npos) << warnings[0];
    // The star has no quad, but its bytes stay in the line and its width stays in the size, so the
    // b does not slide up to the a.
    EXPECT_EQ(result.quads.size(), 2u);
    EXPECT_EQ(LineTexts("a★b", result)[0], "a★b");
    EXPECT_GT(result.size.x, TextLayout::PreferredSize(*font, "ab", {}).x + 5);
}

TEST_F(TextLayoutTest, AGrowingAtlasKeepsQuadsOnTheirGlyphs) {
    // A deliberately small atlas: pages 256 wide that start 32 high and may grow to 256, so a few
    // large sizes force both growth and further pages.
    font = Font::Load({*Font::Find(Font::DefaultRegular, "assets")},
                      {.width = 256, .initialHeight = 32, .maxHeight = 256});
    ASSERT_TRUE(font);
    TextLayoutResult result;
    uint32_t generation = font->Atlas().Generation();
    for (float size : {30.0f, 44.0f, 60.0f, 80.0f}) {
        TextSettings settings;
        settings.fontSize = size;
        result = Lay(paragraph, {0, 0, 1000, 1000}, settings);
        // Growing a page changes what a uv stands for. The result must carry the generation after
        // its last glyph was added, or its quads would point at the wrong texels.
        EXPECT_EQ(result.atlasGeneration, font->Atlas().Generation());
    }
    EXPECT_GT(font->Atlas().Pages().size(), 1u);
    EXPECT_GT(font->Atlas().Generation(), generation);
    // Each quad's uv rectangle still frames its glyph: ink inside, and an empty border just outside.
    for (const auto& quad : result.quads) {
        const AtlasPage& page = font->Atlas().Pages()[quad.page];
        int x0 = static_cast<int>(std::nearbyint(quad.uvTopLeft.x * page.Width()));
        int y0 = static_cast<int>(std::nearbyint(quad.uvTopLeft.y * page.Height()));
        int x1 = static_cast<int>(std::nearbyint(quad.uvBottomRight.x * page.Width()));
        int y1 = static_cast<int>(std::nearbyint(quad.uvBottomRight.y * page.Height()));
        // The scan below reads one texel beyond the glyph on all sides, so these must lie on the
        // page.
        ASSERT_TRUE(x0 >= 1 && y0 >= 1 && x1 < page.Width() && y1 < page.Height());
        int ink = 0, border = 0;
        for (int y = y0 - 1; y <= y1; ++y)
            for (int x = x0 - 1; x <= x1; ++x) {
                // The loops run one texel past the rectangle: for x0 = 10 and x1 = 14 they visit 9
                // to 14, of which 10 to 13 are inside. Ink in the border would bleed into the
                // glyph under linear filtering.
                bool inside = x >= x0 && x < x1 && y >= y0 && y < y1;
                (inside ? ink : border) += page.Pixels()[y * page.Width() + x];
            }
        EXPECT_GT(ink, 0);
        EXPECT_EQ(border, 0);
    }

    // The same text at a window size of the same bucket adds nothing to the atlas.
    uint32_t version = font->Atlas().Pages().back().Version();
    TextSettings settings;
    settings.fontSize = 80;
    // Asks for 80 * 1.01 = 80.8 pixels, close enough to 80 to use the glyphs already there. The
    // layout is run for its effect on the atlas, so its result is dropped.
    settings.pixelScale = 1.01f;
    Lay(paragraph, {0, 0, 1000, 1000}, settings);
    EXPECT_EQ(font->Atlas().Pages().back().Version(), version);
}

TEST_F(TextLayoutTest, RendersAParagraphOfLatinAndCyrillicSharpAndEvenlySpaced) {
    TextPalette palette{{"amber", Color::Bytes(242, 169, 59)}};
    for (float scale : {1.0f, 0.5f, 0.375f}) {
        TextSettings settings;
        settings.pixelScale = scale;
        settings.palette = &palette;
        const TextBox box{20, 20, 1000, 400};
        auto result = Lay(paragraph, box, settings);
        // The box of 1000 by 400 with a margin of 20 around it, in pixels: at 0.375 that is 390 by
        // 165.
        Canvas canvas(static_cast<int>(1040 * scale), static_cast<int>(440 * scale));
        canvas.Draw(result, font->Atlas(), scale);
        auto file = std::filesystem::temp_directory_path() / fmt::format("dravik-text-{}.png", scale);
        canvas.Save(file);
        // Comes after the picture is saved, so a failure here still leaves something to look at.
        ASSERT_EQ(result.lines.size(), 3u);

        // Sharp: where the glyphs are rasterised at exactly the shown size, every texel lands on one pixel.
        int pixelSize = Font::PixelSize(settings.fontSize * scale);
        // Elsewhere the glyphs are scaled from a nearby raster size, and their edges need not fall
        // on whole pixels.
        if (pixelSize == settings.fontSize * scale) {
            for (const auto& quad : result.quads)
                for (float v : {quad.min.x, quad.min.y, quad.max.x, quad.max.y})
                    ASSERT_FLOAT_EQ(v * scale, std::nearbyint(v * scale)) << file;
        }
        // Evenly spaced lines, and glyphs in reading order.
        EXPECT_NEAR(result.lines[0].baseline - result.lines[1].baseline,
                    result.lines[1].baseline - result.lines[2].baseline, 1.01f / scale);
        // Starts at the line's second quad to compare it with the one before; lines with no quads
        // or a single one are passed over.
        for (const auto& line : result.lines)
            for (size_t q = line.firstQuad + 1; q < line.firstQuad + line.quadCount; ++q)
                EXPECT_GT(result.quads[q].min.x, result.quads[q - 1].min.x);
    }
}

TEST_F(TextLayoutTest, DegenerateInputGivesFiniteQuadsAndNoCrash) {
    struct Case {
        std::string text;
        TextBox box;
        float fontSize, pixelScale;
        TextOverflow overflow;
    };
    // Covers an empty text, boxes of zero and negative size, sizes that are not finite, a pixel
    // scale of zero and a text of control characters. The bytes in the fifth case are not valid
    // UTF-8: C3 lacks its continuation, FF and FE do not occur in UTF-8, and E2 82 is a three-byte
    // character cut short.
    const Case cases[] = {
        {"", {0, 0, 100, 100}, 36, 1, TextOverflow::Ellipsis},
        {"abc", {0, 0, 0, 0}, 36, 1, TextOverflow::Shrink},
        {"abc def", {0, 0, -5, -5}, 36, 1, TextOverflow::Ellipsis},
        {"abc", {0, 0, 100, 100}, NAN, INFINITY, TextOverflow::Shrink},
        {"\xC3\x28 \xFF\xFE \xE2\x82", {0, 0, 100, 100}, 36, 0, TextOverflow::Overflow},
        {"\n\n\t\r\n", {0, 0, 100, 10}, 36, 1, TextOverflow::Ellipsis},
    };
    for (const auto& c : cases) {
        TextSettings settings;
        settings.fontSize = c.fontSize;
        settings.pixelScale = c.pixelScale;
        settings.overflow = c.overflow;
        auto result = Lay(c.text, c.box, settings);
        EXPECT_FALSE(result.lines.empty());
        EXPECT_TRUE(std::isfinite(result.size.x) && std::isfinite(result.size.y));
        for (const auto& quad : result.quads)
            EXPECT_TRUE(std::isfinite(quad.min.x) && std::isfinite(quad.max.y)) << c.text;
        // An offset past the end would make the substr in LineTexts throw or show the wrong bytes.
        for (const auto& line : result.lines) EXPECT_LE(line.end, c.text.size());
    }
}
