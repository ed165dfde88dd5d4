/*
 * Checks UTF-8 decoding and encoding, the handling of malformed bytes, and cutting a text to a
 * limit counted in UTF-16 units. CodePointsOf drives the decoder over whole texts, so a wrong step
 * length shows up as wrong or extra code points.
 */
#include <gtest/gtest.h>

#include "Engine/Core/CodePoints.h"
#include "Engine/Core/Utf8.h"

TEST(Utf8, DecodesEveryLengthAndEncodesItBack) {
    std::string text = "aß€😀Ж";
    auto codePoints = CodePointsOf(text);
    // The characters take 1, 2, 3, 4 and 2 bytes, which covers each encoded length.
    EXPECT_EQ(codePoints, (std::vector<char32_t>{U'a', 0xDF, 0x20AC, 0x1F600, 0x416}));
    std::string encoded;
    for (char32_t c : codePoints) Utf8::Append(encoded, c);
    EXPECT_EQ(encoded, text);
}

TEST(Utf8, InvalidBytesBecomeOneReplacementEachAndDecodingGoesOn) {
    struct Case {
        std::string bytes;
        std::vector<char32_t> expected;
    };
    // One replacement stands for one bad byte, not for a whole broken sequence: E2 82 before x
    // gives two. Decoding resumes at the very next byte, so the x survives.
    const Case cases[] = {
        {"\x80x", {Utf8::Replacement, U'x'}},                                         // lone continuation
        {"\xC3", {Utf8::Replacement}},                                                // cut off at the end
        {"\xE2\x82x", {Utf8::Replacement, Utf8::Replacement, U'x'}},                  // cut off before a letter
        {"\xC0\xAF", {Utf8::Replacement, Utf8::Replacement}},                         // overlong slash
        {"\xED\xA0\x80", {Utf8::Replacement, Utf8::Replacement, Utf8::Replacement}},  // surrogate
        {"\xF4\x90\x80\x80", std::vector<char32_t>(4, Utf8::Replacement)},            // beyond U+10FFFF
        {"\xFFz", {Utf8::Replacement, U'z'}},
    };
    for (const auto& c : cases) EXPECT_EQ(CodePointsOf(c.bytes), c.expected) << c.bytes;
}

TEST(Utf8, CountsUtf16UnitsAndTruncatesOnlyBetweenCodePoints) {
    EXPECT_EQ(Utf8::Utf16Length(""), 0u);
    EXPECT_EQ(Utf8::Utf16Length("Grüße"), 5u);
    EXPECT_EQ(Utf8::Utf16Length("Привет"), 6u);
    EXPECT_EQ(Utf8::Utf16Length("a😀"), 3u);

    struct Case {
        std::string_view text;
        size_t maxUnits;
        std::string_view expected;
    };
    // The emoji takes two units. With a limit of 2, a uses one and the emoji no longer fits, so
    // the result is a alone, one unit short of the limit.
    const Case cases[] = {
        {"Привет", 3, "При"}, {"Привет", 6, "Привет"}, {"Привет", 99, "Привет"},
        {"a😀b", 1, "a"},      {"a😀b", 2, "a"},         {"a😀b", 3, "a😀"},
        {"😀", 1, ""},         {"abc", 0, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Utf8::TruncateUtf16(c.text, c.maxUnits), c.expected) << c.text << " to " << c.maxUnits;
}

TEST(Utf8, AppendingASurrogateOrAnOutOfRangeValueWritesTheReplacement) {
    std::string out;
    Utf8::Append(out, 0xD800);
    // The highest code point is 0x10FFFF, so this is the first value out of range.
    Utf8::Append(out, 0x110000);
    EXPECT_EQ(out, "\uFFFD\uFFFD");
}
