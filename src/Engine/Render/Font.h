// A font family (a regular and a bold face) whose glyphs are rasterised on first use into a shared GlyphAtlas.
// Glyphs are made at the pixel size actually shown, rounded to a few sizes per octave (PixelSize), so text stays
// sharp at any window size and resizing the window reuses what is already in the atlas. Coverage bitmaps rather than
// distance fields: at interface sizes a hinted bitmap at the shown size keeps stems crisp where a distance field
// rounds corners and softens small text, and the renderer needs no special shader.
// Rule: measures (Metrics, Advance, Kerning) are in ems and scale exactly with the font size, so text can be laid
// out at any size without rasterising anything; only Glyph is in pixels of the rasterised size.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "Engine/Render/GlyphAtlas.h"

enum class FontStyle { Regular, Bold };

// One glyph at one size. The bitmap sits `left` pixels right of the pen and reaches `top` pixels above the baseline.
struct GlyphInfo {
    uint32_t index = 0;             // in its face; 0 is the face's missing glyph
    float advance = 0;              // how far the pen moves, unhinted so spacing stays even
    int left = 0, top = 0;          // bitmap offset from the pen, y up
    int width = 0, height = 0;      // of the bitmap; zero for blanks such as a space
    std::optional<AtlasSlot> slot;  // where the bitmap is; absent for blanks
};

// Vertical measures of a face in ems, y up: the descender is negative.
struct FontMetrics {
    float ascender = 0, descender = 0, lineHeight = 0;
};

// Where the game's font files are and what they are called.
struct FontFiles {
    std::filesystem::path regular, bold;  // bold may be empty: bold text then uses the regular face
};

class Font {
public:
    // The game's font, Play: looked for in the assets' Fonts folder first, then where the system package puts it.
    static constexpr std::string_view DefaultRegular = "Play-Regular.ttf";
    static constexpr std::string_view DefaultBold = "Play-Bold.ttf";

    // Loads both faces; null (with a logged error) when the regular face cannot be read.
    static std::unique_ptr<Font> Load(const FontFiles& files, AtlasSettings atlas = {});
    // Loads Play from the assets folder or the system.
    static std::unique_ptr<Font> LoadDefault(const std::filesystem::path& assets, AtlasSettings atlas = {});
    // A font file from the assets' Fonts folder or, failing that, from the system's fonts of the package.
    static std::optional<std::filesystem::path> Find(std::string_view fileName, const std::filesystem::path& assets);

    // The size in whole pixels that text shown at `shownPixels` is rasterised at: exact below 32, then 16 steps per
    // octave, so a glyph is at most about 3% larger or smaller on screen than in the atlas.
    static int PixelSize(float shownPixels);

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Ascender, descender and line height of the face.
    FontMetrics Metrics(FontStyle style) const;
    // How far the pen moves after the character, in ems.
    float Advance(char32_t c, FontStyle style);
    // The pair adjustment to add to the left character's advance, in ems.
    float Kerning(char32_t left, char32_t right, FontStyle style);
    // The glyph at a pixel size, rasterised into the atlas on first use. A character the face lacks is reported
    // once and takes the place of the face's missing glyph (blank in Play).
    const GlyphInfo& Glyph(char32_t c, FontStyle style, int pixelSize);
    // Whether the face has a glyph for the character (a no-break space counts when the face has a space).
    bool HasGlyph(char32_t c, FontStyle style = FontStyle::Regular) const;
    // Whether a bold face was loaded; without one, bold text is set in the regular face.
    bool HasBold() const;

    // Where the glyphs are, for the renderer to upload.
    GlyphAtlas& Atlas() { return atlas; }

private:
    struct Faces;
    Font(std::unique_ptr<Faces> faces, AtlasSettings atlas);

    // The face's index of the character; reports a missing one the first time.
    uint32_t IndexOf(char32_t c, FontStyle style);

    std::unique_ptr<Faces> faces;
    GlyphAtlas atlas;
    std::set<char32_t> missing;  // the characters reported already, so that each is logged once
};
