// The baked models as the game sees them: loaded by the engine's own reader.
#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>

#include "../Engine/Render/ModelNodes.h"
#include "Engine/Render/ModelData.h"

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened gives an empty buffer, so it is also left to LoadModel to judge.
std::optional<ModelData> LoadBaked(const fs::path& file, std::string& error) {
    std::ifstream stream(file, std::ios::binary);
    std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
    return LoadModel(bytes, error);
}

}  // namespace

TEST(BakedModels, EveryModelLoadsInTheEngine) {
    int loaded = 0;
    for (auto& entry : fs::recursive_directory_iterator(fs::path(DRAVIK_BAKED_ASSETS) / "Models")) {
        if (entry.path().extension() != ".glb") continue;
        std::string error;
        EXPECT_TRUE(LoadBaked(entry.path(), error)) << entry.path().filename() << ": " << error;
        ++loaded;
    }
    // Without a minimum, an empty folder would pass with nothing checked.
    EXPECT_GE(loaded, 5);
}

TEST(BakedModels, TheVehicleFacesForwardWithItsLeftWheelsOnTheLeft) {
    std::string error;
    auto model = LoadBaked(fs::path(DRAVIK_BAKED_ASSETS) / "Models/Vehicle/Dravik.glb", error);
    ASSERT_TRUE(model) << error;
    auto at = [&](const char* name) {
        int node = model->FindNode(name);
        EXPECT_GE(node, 0) << name;
        // A missing node has already failed the check above; the zero vector keeps index -1 out of
        // NodeToRoot and lets the other names be tested. Column 3 of the matrix is the
        // translation.
        return node < 0 ? Vec3(0) : Vec3(NodeToRoot(*model, node)[3]);
    };
    // Left is -x, right is +x and forward is +z; the half unit margin also catches wheels that
    // collapse onto the centre line.
    for (auto* left : {"wheel_fl", "wheel_ml", "wheel_rl"}) EXPECT_LT(at(left).x, -0.5f) << left;
    for (auto* right : {"wheel_fr", "wheel_mr", "wheel_rr"}) EXPECT_GT(at(right).x, 0.5f) << right;
    EXPECT_GT(at("wheel_fl").z, at("wheel_rl").z);
    EXPECT_GT(at("drill_anchor").z, at("wheel_fl").z);
}
