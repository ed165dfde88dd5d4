/*
 * Parses small JSON palettes and checks the text and vertex colours that come out of them, along
 * with the message of each BakeError. Failures go through ErrorOf, which turns a throw into text
 * that can be matched.
 */
#include <gmock/gmock.h>

#include "Bake/BakeError.h"
#include "Bake/Palette.h"

namespace {

// The upper-case digits of panel come back in lower case from Substitute.
const Palette palette = Palette::Parse(R"({"teal": "#1fa6a0", "panel": "#2A323D"})");

std::string ErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const BakeError& error) {
        return error.what();
    }
    // An action that wrongly succeeds yields this text, which fails the substring match.
    return "no error";
}

}  // namespace

TEST(Palette, SubstitutesEveryTokenAndLeavesOtherBracesAlone) {
    EXPECT_EQ(palette.Substitute(R"(<rect fill="{palette:teal}" stroke="{palette:panel}"/>{x})"),
              R"(<rect fill="#1fa6a0" stroke="#2a323d"/>{x})");
    EXPECT_EQ(palette.Substitute("no tokens"), "no tokens");
}

TEST(Palette, AnUnknownOrUnclosedTokenNamesItsLine) {
    EXPECT_THAT(ErrorOf([] { palette.Substitute("a\n{palette:tael}"); }),
                testing::HasSubstr("line 2: no colour named \"tael\""));
    EXPECT_THAT(ErrorOf([] { palette.Substitute("{palette:teal"); }), testing::HasSubstr("line 1: unclosed"));
}

TEST(Palette, AMalformedEntryNamesItsKey) {
    EXPECT_THAT(ErrorOf([] { Palette::Parse(R"({"ok": "#000000", "bad": "#12345"})"); }), testing::HasSubstr("bad:"));
    EXPECT_THAT(ErrorOf([] { Palette::Parse(R"({"sp ace": "#000000"})"); }), testing::HasSubstr("sp ace:"));
    EXPECT_THAT(ErrorOf([] { Palette::Parse("{"); }), testing::HasSubstr("not valid JSON"));
}

TEST(Palette, VertexColoursAreThePalettesOwnValues) {
    auto colors = Palette::Parse(R"({"ground": "#ad5c0c"})");
    // Compared exactly: 0xad, 0x5c and 0x0c are 173, 92 and 12, so no gamma conversion may happen.
    EXPECT_EQ(colors.Vertex("ground") * 255.0f, glm::vec3(173, 92, 12));
    EXPECT_THROW(colors.Vertex("teal"), BakeError);
}
