/*
 * Exercises font lookup, loading, character coverage and rasterising on real font files, along
 * with the rounding of shown sizes to raster sizes. The tests that need a loaded font each load
 * their own, so glyphs cached and warnings given in one test do not affect the next. Where
 * warnings are counted, a log sink is attached around the calls and removed before the counts are
 * checked, since it captures a local counter by reference. The coverage test takes its characters
 * from the localization files, so a new translation is checked without editing this code.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <map>
#include <set>

#include "Engine/Core/CodePoints.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Utf8.h"
#include "Engine/Render/Font.h"
#include "Engine/Storage/Storage.h"
#include "LogGuard.h"

TEST(Font, RasterisesAtAFewSizesPerOctaveSoNoGlyphIsScaledByMoreThanHalfAPixelOrThreePercent) {
    struct Case {
        float shown;
        int expected;
    };
    // Sizes are whole up to 32 and coarser above: 33.2 goes to 34, 67 to 68 and 150 to 152. 33 and
    // 37 each lie midway between two even sizes and go to 32 and 36. Tiny and NaN input still
    // gives 1, a size that can be rasterised.
    const Case cases[] = {{0.2f, 1}, {13.5f, 14}, {18.36f, 18}, {31.4f, 31}, {33, 32},   {33.2f, 34},
                          {36, 36},  {37, 36},    {64, 64},     {67, 68},    {150, 152}, {NAN, 1}};
    for (const auto& c : cases) EXPECT_EQ(Font::PixelSize(c.shown), c.expected) << c.shown;

    int previous = 0;
    for (float shown = 1; shown < 600; shown += 0.25f) {
        int size = Font::PixelSize(shown);
        ASSERT_GE(size, previous) << shown;
        // The half pixel rules below 16 and the thirty-second above it: at 33 the limit is about
        // 1.03, and the size 32 is 1 away.
        ASSERT_LE(std::abs(size - shown), std::max(0.5f, shown / 32)) << shown;
        previous = size;
    }
}

TEST(Font, CoversGermanAndRussianAndHasAnEllipsis) {
    auto font = Font::LoadDefault("assets");
    ASSERT_TRUE(font);
    ASSERT_TRUE(font->HasBold());
    const std::string alphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyzÄÖÜäöüß0123456789.,:;!?%+-()"
        "АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдеёжзийклмнопрстуфхцчшщъыьэюя…«»—";
    // The alphabet is UTF-8, where a Cyrillic letter takes two bytes, so it is walked by code
    // point and not by char.
    for (char32_t c : CodePointsOf(alphabet)) {
        EXPECT_TRUE(font->HasGlyph(c, FontStyle::Regular)) << std::hex << uint32_t(c);
        EXPECT_TRUE(font->HasGlyph(c, FontStyle::Bold)) << std::hex << uint32_t(c);
    }
    EXPECT_FALSE(font->HasGlyph(0x2605));  // no stars: the interface uses icons
    // French spacing and grouped thousands use a no-break space; Play lacks one, so the plain space's glyph stands in
    // and nothing is reported missing.
    int warnings = 0;
    // Counts warnings of any text, so an unrelated one raised by the two calls below fails the
    // test too.
    int sink = Log::AddSink([&](LogLevel level, std::string_view) { warnings += level == LogLevel::Warning; });
    EXPECT_TRUE(font->HasGlyph(0x00A0));
    EXPECT_FLOAT_EQ(font->Advance(0x00A0, FontStyle::Regular), font->Advance(U' ', FontStyle::Regular));
    Log::RemoveSink(sink);
    EXPECT_EQ(warnings, 0);
}

TEST(Font, HasEveryCharacterOfEveryShippedLanguageInBothFaces) {
    auto font = Font::LoadDefault("assets");
    ASSERT_TRUE(font);
    // Each character the font lacks, with one text that uses it.
    std::map<char32_t, std::string> lacking;
    std::set<std::string> languages;
    for (const auto& folder :
         std::filesystem::directory_iterator(std::filesystem::path(DRAVIK_SOURCE_ASSETS) / "Localization")) {
        if (!folder.is_directory()) continue;
        for (const auto& file : std::filesystem::directory_iterator(folder.path())) {
            // With exceptions turned off, malformed JSON parses to a discarded value, which the
            // object check then reports with the file's path.
            auto terms = nlohmann::json::parse(*Storage::ReadText(file.path()), nullptr, false);
            ASSERT_TRUE(terms.is_object()) << file.path();
            languages.insert(folder.path().filename().string());
            for (auto& [term, text] : terms.items()) {
                // Every value must be a string, as get throws on any other type. Line breaks are
                // let through because they need no glyph.
                for (char32_t c : CodePointsOf(text.get<std::string>()))
                    if (c != U'\n' && (!font->HasGlyph(c, FontStyle::Regular) || !font->HasGlyph(c, FontStyle::Bold)))
                        lacking.try_emplace(c, folder.path().filename().string() + " " + term);
            }
        }
    }
    // Guards against passing on an empty or misplaced folder. A language counts only once one of
    // its files has parsed.
    EXPECT_GE(languages.size(), 7u);
    // ADD_FAILURE does not stop the test, so one run lists every lacking character.
    for (auto& [c, where] : lacking) ADD_FAILURE() << "U+" << std::hex << uint32_t(c) << " in " << where;
}

TEST(Font, ReportsAMissingCharacterOnceAndDrawsItsBox) {
    auto font = Font::LoadDefault("assets");
    ASSERT_TRUE(font);
    int warnings = 0;
    int sink = Log::AddSink([&](LogLevel level, std::string_view message) {
        if (level == LogLevel::Warning && message.find("U+2605") != std::string_view::npos) ++warnings;
    });
    font->Advance(0x2605, FontStyle::Regular);
    // Together with the Advance call above, this makes three requests for the same character,
    // which must share one warning.
    const GlyphInfo& first = font->Glyph(0x2605, FontStyle::Regular, 36);
    const GlyphInfo& again = font->Glyph(0x2605, FontStyle::Regular, 36);
    Log::RemoveSink(sink);
    EXPECT_EQ(warnings, 1);
    // Index 0 is the glyph a font file reserves for characters it lacks.
    EXPECT_EQ(first.index, 0u);
    EXPECT_EQ(&first, &again);
}

TEST(Font, RasterisesAGlyphOnceAtEachSize) {
    auto font = Font::LoadDefault("assets");
    ASSERT_TRUE(font);
    const GlyphInfo& a = font->Glyph(U'Ж', FontStyle::Regular, 36);
    ASSERT_TRUE(a.slot);
    EXPECT_GT(a.width, 10);
    uint32_t version = font->Atlas().Pages()[0].Version();
    EXPECT_EQ(&font->Glyph(U'Ж', FontStyle::Regular, 36), &a);
    EXPECT_EQ(font->Atlas().Pages()[0].Version(), version);
    // The reference a is read again after this call, so adding a glyph to the cache must not move
    // the ones already there.
    const GlyphInfo& larger = font->Glyph(U'Ж', FontStyle::Regular, 72);
    EXPECT_GT(larger.width, a.width);
    EXPECT_NE(font->Atlas().Pages()[0].Version(), version);
}

TEST(Font, LooksInTheAssetsBeforeTheSystemAndFailsCleanlyOnABrokenFile) {
    auto assets = std::filesystem::temp_directory_path() / "dravik-font-test";
    std::filesystem::remove_all(assets);
    std::filesystem::create_directories(assets / "Fonts");
    // The new Fonts folder is still empty, so this match comes from elsewhere and supplies a real
    // font to copy in.
    auto system = Font::Find(Font::DefaultRegular, assets);
    ASSERT_TRUE(system);
    std::filesystem::copy_file(*system, assets / "Fonts" / Font::DefaultRegular);
    EXPECT_EQ(Font::Find(Font::DefaultRegular, assets), assets / "Fonts" / Font::DefaultRegular);
    EXPECT_FALSE(Font::Find("Nothing.ttf", assets));

    // The temporary stream closes at the end of this statement, so the text is on disk before Load
    // reads it.
    std::ofstream(assets / "Fonts" / "Broken.ttf") << "not a font";
    ExpectLoggedError("Cannot read the font");
    EXPECT_FALSE(Font::Load({assets / "Fonts" / "Broken.ttf"}));
    std::filesystem::remove_all(assets);
}
