// A scene with an asset folder of its own, filled by the test.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "../Scene/SceneFixture.h"
#include "Engine/Assets/AssetPaths.h"
#include "Engine/Assets/AssetStore.h"

// Points the asset root at a temporary folder named after the test, so a test sees just the files
// it writes. A derived SetUp calls this one before Write.
class AssetTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        folder = std::filesystem::temp_directory_path() /
                 ("dravik-assets-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an interrupted earlier run may have left under the same name.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        previousRoot = AssetPaths::Root();
        AssetPaths::SetRoot(folder);
        AssetStore::Reset();
        AssetStore::Install();
    }
    // Ends the scene before the assets it used, then puts the old root back for later tests.
    void TearDown() override {
        SceneTest::TearDown();
        AssetStore::Reset();
        AssetPaths::SetRoot(previousRoot);
        std::filesystem::remove_all(folder);
    }

    // Replaces an existing file; the address includes the extension.
    void Write(const std::string& address, const std::string& text) {
        auto file = folder / address;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }

    std::filesystem::path folder;
    std::filesystem::path previousRoot;
};
