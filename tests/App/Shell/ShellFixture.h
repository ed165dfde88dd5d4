// A scene with an asset folder, the shared feature with a real asset provider, a silent mixer and preferences in
// a file of the test's own: what the shell's features need to run outside the application. BootWithWindows adds
// the framework's root objects and the shared window templates of the source tree, with English texts.
#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "../../Vantle/Engine/AppFixture.h"
#include "App/Features/AppFeatureProvider.h"
#include "Engine/Assets/TemplateFields.h"
#include "Engine/Audio/SoundManager.h"
#include "Engine/Audio/Wav.h"
#include "Engine/Localization/Localization.h"
#include "Engine/Storage/Preferences/Preferences.h"
#include "GameCore/GameplayPause.h"
#include "GameCore/Loc.h"
#include "Vantle/Engine/AddressedAssetProvider.h"

class ShellTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        GameplayPause::Reset();
        Time::SetScale(1);
        Preferences::Shared().DeleteAll();
        ASSERT_TRUE(Preferences::Shared().Open(folder / "prefs.json").Ok());
        assets = std::make_shared<AddressedAssetProvider>();
        root = SceneObject::Create("Features");
        registry = std::make_unique<AppFeatureProvider>(root);
        registry->AddFeature<AppFeature>(false).Initialize(SharedServices());
    }
    void TearDown() override {
        registry->Dispose();
        registry.reset();
        assets->Dispose();
        Frames();
        Loc::SetService(nullptr);
        GameplayPause::Reset();
        Time::SetScale(1);
        Preferences::Shared().DeleteAll();
        AppTest::TearDown();
    }

    // The shared services of the test's AppFeature: the asset provider; a test of views adds templates and a pool.
    virtual AppFeature::Services SharedServices() { return {assets, nullptr, nullptr, nullptr}; }
    // A silent clip of the given length.
    void WriteClip(const std::string& address, float seconds) {
        WavData wav;
        wav.samples.assign(size_t(seconds * wav.sampleRate), 0);
        auto bytes = EncodeWav(wav);
        Write(address, std::string(bytes.begin(), bytes.end()));
    }

    // Copies a file or a whole folder of the source assets into the test's asset folder.
    void CopySource(const std::string& path) {
        std::filesystem::path from = std::filesystem::path(DRAVIK_SOURCE_ASSETS) / path;
        if (std::filesystem::is_directory(from)) {
            for (auto& entry : std::filesystem::recursive_directory_iterator(from))
                if (entry.is_regular_file())
                    CopySource((std::filesystem::path(path) / std::filesystem::relative(entry.path(), from)).string());
            return;
        }
        std::ifstream in(from);
        std::stringstream text;
        text << in.rdbuf();
        Write(path, text.str());
    }

    // The framework's roots, the shared templates and the shell's windows, and English texts through Loc.
    void BootWithWindows() {
        for (const char* path : {"Ui", "App/UI", "Palette.json", "Localization"}) CopySource(path);
        for (const char* sprite : {"Ui/Panel.png", "Ui/Button.png", "Ui/ButtonAmber.png"}) WriteSprite(sprite, 96, 96);
        WriteSprite("Ui/Badge.png", 48, 48);
        ASSERT_TRUE(localization.Load(folder / "Localization", Preferences::Shared()).Ok());
        Loc::SetService(&localization);
        Boot();
    }

    // A key or controller button going down or up, delivered as the next frame's input.
    static void Press(PlatformEvent event) {
        std::vector<PlatformEvent> events{std::move(event)};
        Input::BeginFrame(events, {540, 960});
        Frames(1);
        Input::BeginFrame({}, {540, 960});
    }

    SceneObject* root = nullptr;
    std::shared_ptr<AddressedAssetProvider> assets;
    std::unique_ptr<AppFeatureProvider> registry;
    Localization localization;
};
