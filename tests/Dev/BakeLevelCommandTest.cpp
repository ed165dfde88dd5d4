/*
 * Bakes the shipped quarry level and a handful of broken ones into a temporary folder, then judges
 * the command by its return code, its log and the files it leaves. The good run is read back
 * through its three outputs, the binary glTF, the placements JSON and the PNG, and repeated to
 * show that the layout does not change. A broken or absent input must give 1 and its own message,
 * and the broken ones must leave no output folder.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <tiny_gltf.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "Dev/BakeLevelCommand.h"
#include "LogGuard.h"

namespace fs = std::filesystem;

namespace {

// The shipped example, found from the test program in build/PRESET/bin of the source tree.
fs::path ExampleLevel() {
    fs::path program = fs::read_symlink("/proc/self/exe");
    // The first parent_path drops the program's name and leaves bin; the next three climb past
    // PRESET and build to the source root, whatever the working directory is.
    return program.parent_path().parent_path().parent_path().parent_path() / "art/Levels/Quarry.level.json";
}

// It shares its name with the command, and inside a test the plain name means this class, so the
// tests call ::BakeLevel.
class BakeLevel : public testing::Test {
protected:
    void SetUp() override {
        // The test's name and the process id keep apart tests that run at the same time in
        // separate processes.
        folder = fs::temp_directory_path() / fmt::format("bake-level-{}-{}",
                                                         testing::UnitTest::GetInstance()->current_test_info()->name(),
                                                         static_cast<long>(::getpid()));
        // Clears what an interrupted run with the same process id may have left; a folder that
        // does not exist is no error.
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    // Binary mode keeps the PNG's bytes as they are. A file that cannot be opened gives an empty
    // string, not an error.
    std::string ReadText(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    fs::path folder;
};

}  // namespace

TEST_F(BakeLevel, TheExampleBakesMeshesPlacementsZonesAndAPreview) {
    ASSERT_EQ(::BakeLevel(ExampleLevel(), folder), 0);

    tinygltf::Model model;
    tinygltf::TinyGLTF loader;
    std::string error, warning;
    ASSERT_TRUE(loader.LoadBinaryFromFile(&model, &error, &warning, (folder / "Quarry.glb").string())) << error;
    std::vector<std::string> names;
    for (const auto& node : model.nodes) names.push_back(node.name);
    EXPECT_EQ(names, (std::vector<std::string>{"Quarry floor", "Landing pad", "Meadow", "Meadow trigger"}));
    EXPECT_EQ(model.meshes[2].primitives.size(), 2u);  // fill and border tiles
    // Every ground normal points up, also after the change of handedness.
    for (const auto& mesh : model.meshes) {
        const auto& accessor = model.accessors[mesh.primitives[0].attributes.at("NORMAL")];
        // The normals are read as packed triples of floats from the start of the view, so this
        // holds while the view carries nothing else before or between them.
        const auto& view = model.bufferViews[accessor.bufferView];
        const auto* normals = reinterpret_cast<const float*>(model.buffers[0].data.data() + view.byteOffset);
        // Index i * 3 + 1 is the y part; above 0.9, a unit normal leans less than about 26 degrees
        // from straight up.
        for (size_t i = 0; i < accessor.count; ++i) EXPECT_GT(normals[i * 3 + 1], 0.9f) << mesh.name << " " << i;
    }
    EXPECT_EQ(model.materials[0].alphaMode, "BLEND");  // the quarry floor's ribbon fades out

    auto baked = nlohmann::json::parse(ReadText(folder / "Quarry.placements.json"));
    EXPECT_GT(baked["placements"].size(), 20u);
    std::set<std::string> placers;
    for (const auto& placed : baked["placements"]) placers.insert(placed["placer"].get<std::string>());
    EXPECT_EQ(placers, (std::set<std::string>{"Ridge boulders", "Grove shrubs"}));
    ASSERT_EQ(baked["probes"].size(), 2u);
    EXPECT_TRUE(baked["probes"][0]["accepted"].get<bool>());
    EXPECT_EQ(baked["probes"][1]["reason"], "No raycast hit on probe mesh");
    EXPECT_EQ(baked["zones"][0]["name"], "Landing pad");
    EXPECT_TRUE(baked["zones"][0]["ignoredByNavigation"].get<bool>());

    std::string png = ReadText(folder / "Quarry.png");
    ASSERT_GT(png.size(), 24u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
    // PNG stores numbers with the high byte first, the width at byte 16 and the height at 20. Each
    // char goes through uint8_t, as a negative one would spill its sign into the higher bits.
    // Bytes 0, 0, 3, 0 give 3 << 8 = 768.
    auto big = [&](size_t at) {
        return (static_cast<uint8_t>(png[at]) << 24) | (static_cast<uint8_t>(png[at + 1]) << 16) |
               (static_cast<uint8_t>(png[at + 2]) << 8) | static_cast<uint8_t>(png[at + 3]);
    };
    EXPECT_EQ(std::max(big(16), big(20)), 768u);

    // A second bake of the same file gives the same layout.
    std::string first = ReadText(folder / "Quarry.placements.json");
    ASSERT_EQ(::BakeLevel(ExampleLevel(), folder), 0);
    EXPECT_EQ(ReadText(folder / "Quarry.placements.json"), first);
}

TEST_F(BakeLevel, ABadFileNamesItsProblemAndWritesNothing) {
    // Each message leads to the exact spot, down to the array index and key. In the bow case the
    // lines from (0, 0) to (9, 9) and from (9, 0) to (0, 9) cross at (4.5, 4.5).
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"{ not json", "Broken.json: is not valid JSON"},
        {R"({"splines": [], "areaMeshes": [{"name": "A", "spline": "Missing"}]})",
         "areaMeshes[0].spline: no spline \"Missing\""},
        {R"({"splines": [{"name": "S", "knots": [[0, 0, 0], [1, 0, 0]], "colsed": true}]})",
         "splines[0].colsed: unknown key"},
        {R"({"splines": [{"name": "S", "closed": true, "knots": [[0, 0, 0], [9, 0, 9], [9, 0, 0], [0, 0, 9]]}],
             "areaMeshes": [{"name": "Bow", "spline": "S"}]})",
         "area mesh \"Bow\": Boundary polygon self-intersects."},
        {R"({"splines": [{"name": "S", "knots": [[0, 0, 0], [9, 0, 0]]}],
             "placers": [{"name": "P", "spline": "S", "settings": {"global": {"maxInstances": 1.5}}}]})",
         "placers[0].settings.global.maxInstances: expected a whole number"},
    };
    for (const auto& [text, message] : cases) {
        fs::path file = folder / "Broken.json";
        // The unnamed stream closes at the end of this statement, so the whole text is on disk
        // before the bake reads it.
        std::ofstream(file) << text;
        ExpectLoggedError(message);
        EXPECT_EQ(::BakeLevel(file, folder / "out"), 1) << text;
        EXPECT_TRUE(AllExpectedErrorsLogged()) << message;
        EXPECT_FALSE(fs::exists(folder / "out"));
    }
    ExpectLoggedError("Absent.json: cannot be read");
    EXPECT_EQ(::BakeLevel(folder / "Absent.json", folder / "out"), 1);
}
