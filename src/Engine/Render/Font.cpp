/*
 * Measures and rasterises glyphs through FreeType and caches advances, pair adjustments and
 * finished glyphs per face. Loading starts the library, opens the regular face, then the optional
 * bold one, and hands both to the new Font. From then on a request picks its face by style, turns
 * characters into glyph indices, and goes to FreeType or the parsed kern table only when the cache
 * has no entry. Measures come from font units divided by the em; bitmaps are drawn at a set pixel
 * size and copied into the atlas.
 */
#include "Engine/Render/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H

#include <cmath>
#include <system_error>
#include <unordered_map>
#include <vector>

#include "Engine/Core/Log.h"

namespace {

// Where Debian's font package installs Play, the fallback when the assets do not carry it.
const std::filesystem::path systemFontFolder = "/usr/share/fonts/truetype/play";

// The size fills the high 32 bits and the index the low 32, so no two combinations collide.
uint64_t GlyphKey(uint32_t index, int pixelSize) { return (uint64_t(pixelSize) << 32) | index; }

// Order matters: the pair (A, V) has its own entry, apart from (V, A).
uint64_t PairKey(uint32_t left, uint32_t right) { return (uint64_t(left) << 32) | right; }

// The face's glyph for a character. A no-break space the face lacks (Play has none) takes the plain space's glyph:
// it looks the same and only line breaking tells them apart.
uint32_t CharIndex(FT_Face face, char32_t c) {
    uint32_t index = FT_Get_Char_Index(face, c);
    if (index == 0 && (c == 0x00A0 || c == 0x2007 || c == 0x202F)) index = FT_Get_Char_Index(face, U' ');
    return index;
}

// Pair adjustments from a 'kern' table in the layout that FreeType leaves unread (version 1.0, as Play ships it):
// pair lists (format 0) and class grids (format 2), summed. Font files come from outside, so every read is checked.
class KernTable {
public:
    // Reads past the end give 0, so a table too short for its version number fails the first test
    // and stays empty.
    explicit KernTable(std::vector<uint8_t> bytes) : data(std::move(bytes)) {
        if (U32(0) != 0x00010000) return;
        size_t count = U32(4), at = 8;
        for (size_t i = 0; i < count && at + 8 <= data.size(); ++i) {
            size_t length = U32(at);
            uint16_t coverage = U16(at + 4);
            // A length below the 8-byte header would stall the walk, and one past the end would
            // let a subtable claim bytes that are not there. Either ends the parse, keeping the
            // subtables found so far.
            if (length < 8 || at + length > data.size()) break;
            // Vertical, cross-stream and variation subtables do not move letters apart along a line.
            int format = coverage & 0xFF;
            if ((coverage & 0xE000) == 0 && (format == 0 || format == 2)) subtables.push_back({at, length, format});
            at += length;
        }
    }

    bool Empty() const { return subtables.empty(); }

    // The adjustment in font units.
    int Value(uint32_t left, uint32_t right) const {
        int sum = 0;
        for (const auto& sub : subtables)
            sum += sub.format == 0 ? PairValue(sub, left, right) : ClassValue(sub, left, right);
        return sum;
    }

private:
    struct Subtable {
        size_t start = 0, length = 0;
        int format = 0;
    };

    // Big-endian, and 0 beyond the data. The bytes FF EC read as 65516 here and as -20 through
    // S16.
    uint16_t U16(size_t at) const { return at + 2 <= data.size() ? uint16_t(data[at] << 8 | data[at + 1]) : 0; }
    uint32_t U32(size_t at) const { return uint32_t(U16(at)) << 16 | U16(at + 2); }
    int16_t S16(size_t at) const { return static_cast<int16_t>(U16(at)); }

    // Sorted pairs of glyph indices: a binary search.
    int PairValue(const Subtable& sub, uint32_t left, uint32_t right) const {
        // Keeps the subtraction below from wrapping around: the pair list starts 16 bytes in.
        if (sub.length < 16) return 0;
        size_t pairs = sub.start + 16, count = U16(sub.start + 8);
        // The stated count is cut to the 6-byte records that fit: a subtable of 40 bytes holds at
        // most (40 - 16) / 6 = 4.
        count = std::min(count, (sub.length - 16) / 6);
        // A record opens with the left and right indices, 16 bits each, so one 32-bit read
        // compares both at once, in the order the list is sorted by.
        uint32_t key = left << 16 | right;
        size_t low = 0, high = count;
        while (low < high) {
            size_t middle = (low + high) / 2;
            uint32_t at = U32(pairs + middle * 6);
            if (at == key) return S16(pairs + middle * 6 + 4);
            at < key ? low = middle + 1 : high = middle;
        }
        return 0;
    }

    // Class tables give byte offsets from the subtable's start, a row's for the left glyph and a column's for the
    // right one; their sum is where the adjustment is.
    int ClassValue(const Subtable& sub, uint32_t left, uint32_t right) const {
        // A class table holds its first glyph, a glyph count, then one 16-bit offset per glyph.
        // With first 10 and count 5 it covers glyphs 10 to 14; others have no class and so no
        // adjustment.
        auto classOf = [&](size_t tableOffset, uint32_t glyph) -> std::optional<size_t> {
            size_t table = sub.start + tableOffset;
            uint32_t first = U16(table), count = U16(table + 2);
            if (glyph < first || glyph >= first + count) return std::nullopt;
            return U16(table + 4 + 2 * size_t(glyph - first));
        };
        auto row = classOf(U16(sub.start + 10), left), column = classOf(U16(sub.start + 12), right);
        // The 2 is the size of the value itself: offsets 40 and 6 read bytes 46 and 47, so the
        // subtable must be at least 48 long.
        if (!row || !column || *row + *column + 2 > sub.length) return 0;
        return S16(sub.start + *row + *column);
    }

    std::vector<uint8_t> data;
    std::vector<Subtable> subtables;
};

}  // namespace

// One FreeType face with the glyphs and pairs already measured. Lookups only: nothing iterates these maps.
struct Face {
    FT_Face face = nullptr;
    // The pixel size last set on the face; 0 until the first glyph is drawn.
    int currentSize = 0;
    std::unordered_map<uint64_t, GlyphInfo> glyphs;
    std::unordered_map<uint64_t, float> kerning;   // ems, by glyph pair
    std::unordered_map<uint32_t, float> advances;  // ems, by glyph
    // Font units per em, the divisor that turns the face's own measures into ems.
    float em = 1;
    std::optional<KernTable> kernTable;  // when FreeType cannot read the face's own

    ~Face() {
        if (face) FT_Done_Face(face);
    }

    bool SetSize(int pixelSize) {
        if (currentSize == pixelSize) return true;
        // A width of 0 means the same as the height. On failure currentSize keeps its value, so
        // the next request tries again.
        if (FT_Set_Pixel_Sizes(face, 0, pixelSize) != 0) return false;
        currentSize = pixelSize;
        return true;
    }
};

struct Font::Faces {
    FT_Library library = nullptr;
    std::unique_ptr<Face> regular, bold;

    // The faces must go before the library, because FT_Done_FreeType also destroys faces still
    // open and FT_Done_Face would then run on a dead one. Members are destroyed only after this
    // body, hence the explicit resets.
    ~Faces() {
        regular.reset();
        bold.reset();
        if (library) FT_Done_FreeType(library);
    }

    // Relies on regular being set, which Load ensures before it builds a Font.
    Face& Of(FontStyle style) { return style == FontStyle::Bold && bold ? *bold : *regular; }

    std::unique_ptr<Face> Open(const std::filesystem::path& path) {
        auto result = std::make_unique<Face>();
        if (FT_New_Face(library, path.c_str(), 0, &result->face) != 0) {
            result->face = nullptr;
            return nullptr;
        }
        // Every measure is divided by the em, so a face without one is refused; returning drops
        // result, which closes the face.
        if (!FT_IS_SCALABLE(result->face) || result->face->units_per_EM == 0) return nullptr;
        result->em = result->face->units_per_EM;
        FT_ULong length = 0;
        // With a null buffer and a length of 0, FreeType only reports the table's size; the second
        // call fills the bytes.
        if (!FT_HAS_KERNING(result->face) && FT_Load_Sfnt_Table(result->face, TTAG_kern, 0, nullptr, &length) == 0) {
            std::vector<uint8_t> bytes(length);
            if (FT_Load_Sfnt_Table(result->face, TTAG_kern, 0, bytes.data(), &length) == 0) {
                KernTable table(std::move(bytes));
                if (!table.Empty()) result->kernTable = std::move(table);
            }
        }
        return result;
    }
};

std::unique_ptr<Font> Font::Load(const FontFiles& files, AtlasSettings atlas) {
    auto faces = std::make_unique<Faces>();
    if (FT_Init_FreeType(&faces->library) != 0) {
        Log::Error("[Font] FreeType could not start");
        return nullptr;
    }
    faces->regular = faces->Open(files.regular);
    if (!faces->regular) {
        Log::Error("[Font] Cannot read the font {}", files.regular.string());
        return nullptr;
    }
    if (!files.bold.empty()) {
        faces->bold = faces->Open(files.bold);
        if (!faces->bold)
            Log::Warning("[Font] Cannot read the bold font {}; bold text uses the regular face", files.bold.string());
    }
    // The constructor is private, out of reach of std::make_unique.
    return std::unique_ptr<Font>(new Font(std::move(faces), atlas));
}

std::unique_ptr<Font> Font::LoadDefault(const std::filesystem::path& assets, AtlasSettings atlas) {
    auto regular = Find(DefaultRegular, assets);
    if (!regular) {
        Log::Error("[Font] {} is neither in {} nor installed", DefaultRegular, (assets / "Fonts").string());
        return nullptr;
    }
    // A bold file that is not found becomes an empty path, which Load skips without a warning.
    return Load({*regular, Find(DefaultBold, assets).value_or(std::filesystem::path{})}, atlas);
}

std::optional<std::filesystem::path> Font::Find(std::string_view fileName, const std::filesystem::path& assets) {
    std::error_code error;
    for (const auto& folder : {assets / "Fonts", systemFontFolder}) {
        auto path = folder / fileName;
        // The overload with an error code returns false for a missing folder instead of throwing.
        if (std::filesystem::is_regular_file(path, error)) return path;
    }
    return std::nullopt;
}

int Font::PixelSize(float shownPixels) {
    if (!(shownPixels >= 1)) return 1;  // also NaN
    // Capped before the cast, since converting a float too large for int is undefined.
    shownPixels = std::min(shownPixels, 2048.0f);
    int exact = static_cast<int>(std::nearbyint(shownPixels));
    if (exact < 32) return exact;
    // A step of 1/16 of the octave's start: 2 from 32, 4 from 64, 8 from 128.
    int step = 1;
    while (step * 32 <= exact) step *= 2;
    // For 150 the step is 8, and 150 / 8 = 18.75 rounds to 19, giving 152.
    return static_cast<int>(std::nearbyint(shownPixels / step)) * step;
}

Font::Font(std::unique_ptr<Faces> faces, AtlasSettings atlas) : faces(std::move(faces)), atlas(atlas) {}

// Defined here because Faces is incomplete in the header and unique_ptr needs the whole type to
// delete it.
Font::~Font() = default;

bool Font::HasBold() const { return faces->bold != nullptr; }

bool Font::HasGlyph(char32_t c, FontStyle style) const { return CharIndex(faces->Of(style).face, c) != 0; }

FontMetrics Font::Metrics(FontStyle style) const {
    const Face& face = faces->Of(style);
    return {face.face->ascender / face.em, face.face->descender / face.em, face.face->height / face.em};
}

uint32_t Font::IndexOf(char32_t c, FontStyle style) {
    Face& face = faces->Of(style);
    uint32_t index = CharIndex(face.face, c);
    // The set is shared by both styles, so a character missing from both faces is logged for the
    // first one asked.
    if (index == 0 && missing.insert(c).second)
        Log::Warning("[Font] {} has no glyph for U+{:04X}", face.face->family_name, static_cast<uint32_t>(c));
    return index;
}

float Font::Advance(char32_t c, FontStyle style) {
    Face& face = faces->Of(style);
    uint32_t index = IndexOf(c, style);
    auto [it, added] = face.advances.try_emplace(index, 0.0f);
    if (added) {
        FT_Fixed advance = 0;
        // FT_LOAD_NO_SCALE gives the advance in font units. If the call fails, the 0 stays cached.
        if (FT_Get_Advance(face.face, index, FT_LOAD_NO_SCALE, &advance) == 0) it->second = advance / face.em;
    }
    return it->second;
}

float Font::Kerning(char32_t left, char32_t right, FontStyle style) {
    Face& face = faces->Of(style);
    if (!FT_HAS_KERNING(face.face) && !face.kernTable) return 0;
    // Uses CharIndex rather than IndexOf, so asking for a pair never logs a missing character.
    uint32_t a = CharIndex(face.face, left), b = CharIndex(face.face, right);
    if (a == 0 || b == 0) return 0;
    auto [it, added] = face.kerning.try_emplace(PairKey(a, b), 0.0f);
    if (!added) return it->second;
    // Open fills kernTable only when FreeType reports no kerning, so the two sources never add up.
    if (face.kernTable) {
        it->second = face.kernTable->Value(a, b) / face.em;
    } else {
        FT_Vector delta{};
        if (FT_Get_Kerning(face.face, a, b, FT_KERNING_UNSCALED, &delta) == 0) it->second = delta.x / face.em;
    }
    return it->second;
}

const GlyphInfo& Font::Glyph(char32_t c, FontStyle style, int pixelSize) {
    Face& face = faces->Of(style);
    uint32_t index = IndexOf(c, style);
    // The entry exists before anything is drawn, so a glyph that fails below stays cached as a
    // blank and is neither retried nor logged again. Returned references survive later insertions,
    // as unordered_map does not move its elements.
    auto [it, added] = face.glyphs.try_emplace(GlyphKey(index, pixelSize));
    GlyphInfo& glyph = it->second;
    if (!added) return glyph;
    glyph.index = index;
    // Light hinting snaps only vertically, so stems stay crisp while the unhinted advances keep spacing even.
    if (!face.SetSize(pixelSize) || FT_Load_Glyph(face.face, index, FT_LOAD_TARGET_LIGHT) != 0 ||
        FT_Render_Glyph(face.face->glyph, FT_RENDER_MODE_LIGHT) != 0) {
        Log::Warning("[Font] Cannot draw U+{:04X} at {} pixels", static_cast<uint32_t>(c), pixelSize);
        return glyph;
    }
    FT_GlyphSlot slot = face.face->glyph;
    // A 16.16 fixed-point number of pixels: 819200 / 65536 = 12.5.
    glyph.advance = slot->linearHoriAdvance / 65536.0f;
    glyph.left = slot->bitmap_left;
    glyph.top = slot->bitmap_top;
    const FT_Bitmap& bitmap = slot->bitmap;
    // Blanks leave here with their advance set but no slot.
    if (bitmap.width == 0 || bitmap.rows == 0 || bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) return glyph;

    int width = static_cast<int>(bitmap.width), height = static_cast<int>(bitmap.rows);
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height);
    for (int row = 0; row < height; ++row) {
        // Rows in FreeType's buffer lie pitch bytes apart, which can be more than the width, while
        // the atlas expects them packed tightly.
        const uint8_t* source = bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch;
        std::copy(source, source + width, pixels.begin() + static_cast<ptrdiff_t>(row) * width);
    }
    glyph.slot = atlas.Add(width, height, pixels);
    if (!glyph.slot) {
        Log::Warning("[Font] U+{:04X} at {} pixels does not fit an atlas page", static_cast<uint32_t>(c), pixelSize);
        return glyph;
    }
    // Set only once the bitmap has a slot, so a nonzero size implies there is something to draw.
    glyph.width = width;
    glyph.height = height;
    return glyph;
}
