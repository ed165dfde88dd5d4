/*
 * Checks the text formatter against a table of patterns and expected results, then against
 * malformed patterns, decimal marks and dates. Apply returns an empty result when a pattern cannot
 * be used, while ApplyOr gives back the raw pattern, so a caller always has something to show. The
 * expected strings are exact: a change in rounding, grouping or sign handling shows up as a failed
 * row.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Engine/Core/Format.h"

namespace {

// One row: a pattern, the single argument it is applied to, and the exact text wanted.
struct Case {
    const char* pattern;
    FormatArg arg;
    const char* expected;
};

}  // namespace

TEST(TextFormat, FormatsNumbersLikeTheTableSays) {
    // Rounding works on the decimal digits, not on the stored binary value. 2.35f is stored as
    // about 2.3499999, which would round to 2.3; taken to seven digits first it is 2.35 and gives
    // 2.4. The double 1.005 gives 1.01 in the same way. A value that rounds to zero loses its
    // minus sign, and a trailing comma divides by 1000: 1234567 becomes 1,235.
    const Case cases[] = {
        // Seven significant digits of a float, then half away from zero.
        {"{0:0.#}", 2.35f, "2.4"},
        {"{0:0.#}", 2.25f, "2.3"},
        {"{0:0.#}", -2.35f, "-2.4"},
        {"{0:0.#}", 2.0f, "2"},
        {"{0:0.#}", 1234.0, "1234"},
        {"{0:0.#}", 12.3, "12.3"},
        {"{0:0.#}", 0.04f, "0"},
        {"{0:0.#}", -0.04f, "0"},
        {"{0:0.##}", 1.005, "1.01"},
        {"{0:0.###}", 0.1f, "0.1"},
        {"{0:0.00}", 3.14159f, "3.14"},
        {"{0:0.00}", 2.0f, "2.00"},
        {"{0:0}", 2.5f, "3"},
        {"{0:0}", -2.5, "-3"},
        {"{0:00}", 5, "05"},
        {"{0:00}", 123, "123"},
        {"{0:#}", 0, ""},
        {"{0:#.##}", 0.5, ".5"},
        {"{0:#,##0}", 1234567, "1,234,567"},
        {"{0:#,##0.0}", -1234.56, "-1,234.6"},
        {"{0:#,0,}", 1234567, "1,235"},
        {"{0:0.#%}", 0.123f, "12.3%"},
        {"{0:0 'kg'}", 7, "7 kg"},
        {"{0:0\\#}", 7, "7#"},
        {"{0:+0.#;-0.#;zero}", 1.25, "+1.3"},
        {"{0:+0.#;-0.#;zero}", -1.25, "-1.3"},
        {"{0:+0.#;-0.#;zero}", 0, "zero"},
        {"{0:00-00}", 1234, "12-34"},
        // Standard forms.
        {"{0:F2}", 2.345f, "2.35"},
        {"{0:F1}", 12, "12.0"},
        {"{0:F0}", 0.5, "1"},
        {"{0:N0}", 1234567.5, "1,234,568"},
        {"{0:N}", 1234.5f, "1,234.50"},
        {"{0:D2}", 5, "05"},
        {"{0:D3}", -5, "-005"},
        {"{0:P0}", 0.05f, "5%"},
        {"{0:P1}", 0.1234, "12.3%"},
        {"{0:g}", 1.5, "1.5"},
        {"{0:G3}", 12345.0, "1.23E+04"},
        {"{0:R}", 0.1f, "0.1"},
        // The plain form.
        {"{0}", 0.1f, "0.1"},
        {"{0}", 1.0f / 3, "0.3333333"},
        {"{0}", 1.0 / 3, "0.333333333333333"},
        {"{0}", 1e20f, "1E+20"},
        {"{0}", 0.0001f, "0.0001"},
        {"{0}", 0.00001f, "1E-05"},
        {"{0}", -42, "-42"},
        {"{0}", INT64_MIN, "-9223372036854775808"},
        {"{0}", UINT64_MAX, "18446744073709551615"},
        {"{0}", true, "True"},
        {"{0:0.#}", false, "False"},
        {"{0:0.#}", "text", "text"},
        {"{0}", INFINITY, "Infinity"},
        {"{0:0.#}", -INFINITY, "-Infinity"},
        {"{0}", std::nan(""), "NaN"},
        {"[{0,5}|{0,-5}]", 42, "[   42|42   ]"},
        {"{{{0}}}", 1, "{1}"},
    };
    for (const auto& c : cases) {
        auto text = TextFormat::Apply(c.pattern, std::span(&c.arg, 1));
        // Stops the test on an empty result, because the next line reads through it.
        ASSERT_TRUE(text) << c.pattern << " -> " << c.expected;
        EXPECT_EQ(*text, c.expected) << c.pattern;
    }
}

TEST(TextFormat, AMalformedPatternFailsSoTheCallerCanShowTheRawText) {
    // Some of these are well formed but do not fit the one float argument: {1} asks for a second
    // argument, and D2 is for whole numbers, as the rows with 5 and -5 above show.
    const char* bad[] = {"{0",     "{1}",        "{}",    "{a}",        "x}",         "{0:D2}",
                         "{0:X4}", "{0:0.0E+0}", "{0,x}", "{0,100000}", "{0:0 'open}"};
    const FormatArg arg(2.5f);
    for (const char* pattern : bad) EXPECT_FALSE(TextFormat::Apply(pattern, std::span(&arg, 1))) << pattern;
    EXPECT_EQ(TextFormat::ApplyOr("Level {1}", 3), "Level {1}");
    EXPECT_EQ(TextFormat::ApplyOr("{0}:{1:D2}", 4, 5), "4:05");
    EXPECT_EQ(TextFormat::ApplyOr("+{0:0.#} {1}", 1.25f, std::string("hp")), "+1.3 hp");
}

// A language's decimal mark replaces the point of every number, and of nothing else: the pattern's own text and a
// text argument keep theirs.
TEST(TextFormat, ADecimalMarkWritesTheNumbersOnly) {
    const FormatArg args[] = {FormatArg(604.66f), FormatArg(std::string("v1.2")), FormatArg(3), FormatArg(0.5)};
    // The point after the first field is pattern text and the one in v1.2 is argument text, so
    // both stay, while 604.7 and 0.50 get the comma.
    EXPECT_EQ(TextFormat::ApplyWithDecimalMark("{0:0.#}. {1} {2} {3:F2}", args, ","), "604,7. v1.2 3 0,50");
    EXPECT_EQ(TextFormat::ApplyWithDecimalMark("{0:0.#}", args, "."), "604.7");
}

TEST(TextFormat, DatesFillTheirFieldsAndRefuseNames) {
    const FormatDate when{638501634051230000};  // 2024-05-01 12:30:05.123
    EXPECT_EQ(TextFormat::ApplyOr("[{0:HH:mm:ss}]", when), "[12:30:05]");
    EXPECT_EQ(TextFormat::ApplyOr("export_{0:yyyyMMdd_HHmmss}.zip", when), "export_20240501_123005.zip");
    EXPECT_EQ(TextFormat::ApplyOr("save {0:g}", when), "save 05/01/2024 12:30");
    EXPECT_EQ(TextFormat::ApplyOr("{0}", when), "05/01/2024 12:30:05");
    EXPECT_EQ(TextFormat::ApplyOr("{0:s}", when), "2024-05-01T12:30:05");
    // On the 12-hour clock the hour after noon is written 12, not 0.
    EXPECT_EQ(TextFormat::ApplyOr("{0:h:mm tt, d.M.yy fff}", when), "12:30 PM, 1.5.24 123");
    // dddd asks for a weekday's name and q is no known form. Both give an empty result instead of
    // partly filled text.
    EXPECT_FALSE(TextFormat::Apply("{0:dddd}", when));
    EXPECT_FALSE(TextFormat::Apply("{0:q}", when));
}
