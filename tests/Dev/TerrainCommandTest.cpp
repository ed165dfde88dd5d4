/*
 * Runs the dev program's terrain command in-process, parses the JSON it prints and checks the map
 * for fixed seeds. The helper builds an argument list like a command line's, captures stdout
 * around the call and hands back the parsed document for the test to index by row and column.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>

#include "Dev/Command.h"

namespace {

// Climbs from the running executable's folder towards the root until a parent holds the world
// config, so the test does not depend on the working directory. Falls back to a relative path.
std::string AssetsFolder() {
    auto folder = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    for (; !folder.empty() && folder != folder.root_path(); folder = folder.parent_path())
        if (std::filesystem::exists(folder / "assets/Balance/Dravik/WorldConfig.json"))
            return (folder / "assets").string();
    return "assets";
}

nlohmann::json Terrain(const char* seed) {
    std::string assets = AssetsFolder();
    std::vector<std::string> args{"dravik-dev", "terrain", "--seed", seed, "--assets", assets};
    std::vector<char*> argv;
    // The pointers lead into the strings of args, so args must stay alive and unchanged until the
    // command returns.
    for (auto& arg : args) argv.push_back(arg.data());
    testing::internal::CaptureStdout();
    int status = RunDevCommands(static_cast<int>(argv.size()), argv.data());
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, 0);
    return nlohmann::json::parse(out);
}

}  // namespace

TEST(TerrainCommand, PrintsEveryCornerRowOfMountainsAndBiomesForTheSeed) {
    auto world = Terrain("12345");
    ASSERT_EQ(world["mountains"].size(), 128u);
    ASSERT_EQ(world["biomes"].size(), 128u);
    for (const auto& row : world["mountains"]) {
        ASSERT_EQ(row.get<std::string>().size(), 128u);
        EXPECT_EQ(row.get<std::string>().find_first_not_of("01"), std::string::npos);
    }
    for (const auto& row : world["biomes"])
        EXPECT_EQ(row.get<std::string>().find_first_not_of("0123"), std::string::npos);
    // The centre corner is never mountain; the snow belt lies along the south edge.
    EXPECT_EQ(world["mountains"][64].get<std::string>()[64], '0');
    EXPECT_EQ(world["biomes"][2].get<std::string>()[64], '2');
    // The same seed must give the same map, and another seed other mountains.
    EXPECT_EQ(Terrain("12345"), world);
    EXPECT_NE(Terrain("777")["mountains"], world["mountains"]);
}
