/*
 * Bakes a small source tree in a temporary folder and judges the result by the returned summary
 * and the files in the output folder. The fixture writes two assets to copy and four sources to
 * convert, and the expected counts in the tests build on those numbers. Most tests then touch,
 * break or remove a source and bake, some of them twice with the same options to see what the
 * second run redoes.
 */
#include <gmock/gmock.h>

#include <chrono>

#include "Bake/Baker.h"
#include "Bake/SourceFiles.h"
#include "Bake/Svg.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* paletteJson = R"({"teal": "#1fa6a0", "hull": "#f2efe6"})";
constexpr const char* boxModel =
    R"({"parts": [{"name": "box", "shapes": [{"type": "box", "size": 1, "color": "teal"}]}]})";
constexpr const char* beep = R"({"layers": [{"wave": "sine", "frequency": 880, "duration": 0.05}]})";
constexpr const char* icon = R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" data-size="24x12">
  <rect width="16" height="16" fill="{palette:teal}"/></svg>)";

class Baking : public testing::Test {
protected:
    Baking() {
        WriteSource(folder, "assets/Palette.json", paletteJson);
        WriteSource(folder, "assets/Shaders/Flat.vert", "void main() {}");
        WriteSource(folder, "art/Models/Box.model.json", boxModel);
        // Has no shapes of its own, so a change to Box can reach it only through the include.
        WriteSource(folder, "art/Models/Crate.model.json",
                    R"({"parts": [{"name": "crate", "include": "Box.model.json"}]})");
        WriteSource(folder, "art/Audio/Beep.sound.json", beep);
        WriteSource(folder, "art/Icons/Dot.svg", icon);
        // In order: the sources to convert, the assets to copy, and the output folder.
        options = {folder.path / "art", folder.path / "assets", folder.path / "out"};
    }

    fs::path Out(const char* relative) { return folder.path / "out" / relative; }

    // Marks a file as changed after the last bake.
    void Touch(const fs::path& file) {
        // Five seconds ahead makes the file newer than outputs written a moment ago, even where
        // file times are coarse.
        fs::last_write_time(file, fs::file_time_type::clock::now() + std::chrono::seconds(5));
    }

    TempFolder folder;
    BakeOptions options;
};

// Reads the size from the PNG header: after the 8 byte signature and the 8 bytes of chunk length
// and type come width and height, each 4 bytes with the highest first. A file that cannot be
// opened leaves the buffer at zero and gives 0 by 0.
std::pair<uint32_t, uint32_t> PngSize(const fs::path& file) {
    std::ifstream stream(file, std::ios::binary);
    std::vector<uint8_t> head(24);
    stream.read(reinterpret_cast<char*>(head.data()), 24);
    auto big = [&](size_t at) {
        return static_cast<uint32_t>(head[at]) << 24 | head[at + 1] << 16 | head[at + 2] << 8 | head[at + 3];
    };
    return {big(16), big(20)};
}

}  // namespace

TEST_F(Baking, BakesEverySourceAndCopiesAssetsKeepingTheirFolders) {
    auto summary = BakeAll(options);
    EXPECT_THAT(summary.errors, testing::IsEmpty());
    // Two models, one sound and one icon are made; the palette and the shader are copied.
    EXPECT_EQ(summary.made, 4);
    EXPECT_EQ(summary.copied, 2);
    for (auto* file :
         {"Palette.json", "Shaders/Flat.vert", "Models/Box.glb", "Models/Crate.glb", "Audio/Beep.wav", "Icons/Dot.png"})
        EXPECT_TRUE(fs::is_regular_file(Out(file))) << file;
    // data-size decides, not the width and height of 16 in the same element.
    EXPECT_EQ(PngSize(Out("Icons/Dot.png")), std::make_pair(24u, 12u));
}

TEST_F(Baking, RedoesOnlyWhatIsOlderThanSomethingItIsMadeFrom) {
    BakeAll(options);
    auto again = BakeAll(options);
    EXPECT_EQ(again.made + again.copied, 0);
    // All four made and two copied files count as current.
    EXPECT_EQ(again.current, 6);

    // An include changes: the model that includes it is stale too.
    Touch(folder.path / "art/Models/Box.model.json");
    again = BakeAll(options);
    // Box itself and Crate, which includes it.
    EXPECT_EQ(again.made, 2);
    EXPECT_EQ(again.copied, 0);

    // The palette colours models and icons, and is itself copied; sounds do not care.
    Touch(folder.path / "assets/Palette.json");
    again = BakeAll(options);
    // Both models and the icon, but not the sound.
    EXPECT_EQ(again.made, 3);
    EXPECT_EQ(again.copied, 1);

    // Something the whole bake depends on, such as the baker itself.
    options.alsoDependsOn.push_back(WriteSource(folder, "tool", ""));
    Touch(options.alsoDependsOn.back());
    // A newer file in this list makes every output stale, copied ones included.
    EXPECT_EQ(BakeAll(options).current, 0);
}

TEST_F(Baking, RemovesOutputsWhoseSourceIsGoneButNothingItDidNotWrite) {
    BakeAll(options);
    WriteSource(folder, "out/Notes.txt", "kept");
    fs::remove(folder.path / "art/Audio/Beep.sound.json");
    fs::remove(folder.path / "assets/Shaders/Flat.vert");
    auto summary = BakeAll(options);
    // Counts the sound and the shader; the folder that disappears with the sound is not counted.
    EXPECT_EQ(summary.removed, 2);
    EXPECT_FALSE(fs::exists(Out("Audio/Beep.wav")));
    EXPECT_FALSE(fs::exists(Out("Audio")));  // Emptied folders go too.
    EXPECT_FALSE(fs::exists(Out("Shaders/Flat.vert")));
    EXPECT_TRUE(fs::exists(Out("Notes.txt")));
    EXPECT_TRUE(fs::exists(Out("Models/Box.glb")));
}

TEST_F(Baking, ABrokenSourceIsOneLineNamingFileAndKeyAndTheRestStillBakes) {
    WriteSource(folder, "art/Models/Bad.model.json",
                R"({"parts": [{"name": "x", "shapes": [{"type": "box", "size": 1, "color": "mauve"}]}]})");
    WriteSource(folder, "art/Icons/Bad.svg", "<svg fill=\"{palette:mauve}\"/>");
    WriteSource(folder, "art/Audio/Bad.sound.json", "{");
    auto summary = BakeAll(options);
    // Each message gives what its format can point to: a key path for the model, a line for the
    // SVG, and only the file for text that is not JSON. The order is left open.
    EXPECT_THAT(summary.errors,
                testing::UnorderedElementsAre(
                    "art/Audio/Bad.sound.json: not valid JSON",
                    "art/Icons/Bad.svg: line 1: no colour named \"mauve\" in the palette",
                    "art/Models/Bad.model.json: parts[0].shapes[0].color: no colour named \"mauve\" in the palette"));
    // The four good sources still bake, so a broken one does not stop the run.
    EXPECT_EQ(summary.made, 4);
    EXPECT_FALSE(fs::exists(Out("Models/Bad.glb")));
    // Still broken next time: a failure is never taken for an up-to-date output.
    EXPECT_EQ(BakeAll(options).errors.size(), 3u);
}

TEST_F(Baking, ABrokenPaletteFailsTheSourcesThatNeedIt) {
    WriteSource(folder, "assets/Palette.json", R"({"teal": "teal"})");
    auto summary = BakeAll(options);
    // Three sources use colours: the two models and the icon. The sound does not, so it still
    // comes out.
    ASSERT_EQ(summary.errors.size(), 3u);
    EXPECT_THAT(summary.errors[0], testing::StartsWith("assets/Palette.json: teal: expected \"#rrggbb\""));
    EXPECT_TRUE(fs::exists(Out("Audio/Beep.wav")));
}

TEST_F(Baking, RefusesAnOutputFolderInsideTheSources) {
    // Here the outputs would land among the files that a bake reads as sources.
    options.out = folder.path / "art" / "out";
    EXPECT_THAT(BakeAll(options).errors, testing::ElementsAre(testing::HasSubstr("must lie apart from the sources")));
}

// The name also starts with a dash, which a command-line tool could take for an option, and
// contains spaces, which must not split it into several arguments.
TEST_F(Baking, FileNamesReachTheConverterAsTheyAreWithoutAShell) {
    // Were this name handed to a shell, it would run a second command and create the marker file.
    WriteSource(folder, "art/Icons/-x; touch marker; .svg", icon);
    auto summary = BakeAll(options);
    EXPECT_THAT(summary.errors, testing::IsEmpty());
    EXPECT_TRUE(fs::is_regular_file(Out("Icons/-x; touch marker; .png")));
    // A relative path, so this looks in the working directory of the test run.
    EXPECT_FALSE(fs::exists("marker"));
}

TEST_F(Baking, AFailingConverterIsReportedAndLeavesNoOutput) {
    // The standard command that does nothing and exits with a failure status, so no real converter
    // is needed.
    options.svgConverter = "false";
    auto summary = BakeAll(options);
    EXPECT_THAT(summary.errors, testing::ElementsAre("art/Icons/Dot.svg: false failed"));
    EXPECT_FALSE(fs::exists(Out("Icons/Dot.png")));
    // The temporary file beside the output must be gone as well.
    EXPECT_FALSE(fs::exists(Out("Icons/Dot.png.tmp")));
}

TEST(SvgSize, ComesFromTheRootElementsDataSize) {
    // Neither the root's width nor a data-size on a child element counts; the result is then empty
    // and nothing is thrown.
    EXPECT_FALSE(SvgPixelSize(R"(<svg width="10"><g data-size="5"/></svg>)"));
    auto square = SvgPixelSize(R"(<svg data-size="64">)");
    ASSERT_TRUE(square);
    EXPECT_EQ(square->width, 64);
    EXPECT_EQ(square->height, 64);
    // A declaration before the root, other attributes and single quotes are all accepted, and the
    // second number is the height.
    EXPECT_EQ(SvgPixelSize(R"(<?xml?><svg x="1" data-size='96x48'>)")->height, 48);
    // A size that is present but unusable throws, unlike a missing one.
    EXPECT_ANY_THROW(SvgPixelSize(R"(<svg data-size="big">)"));
    EXPECT_ANY_THROW(SvgPixelSize(R"(<svg data-size="0">)"));
}
