// A scene with an asset folder, the shared feature with a real asset provider, a silent mixer and preferences in
// a file of the test's own: what the shell's features need to run outside the application.
#pragma once

#include <memory>
#include <string>

#include "../../Engine/Ui/UiFixture.h"
#include "App/Features/AppFeatureProvider.h"
#include "Engine/Audio/SoundManager.h"
#include "Engine/Audio/Wav.h"
#include "Engine/Storage/Preferences/Preferences.h"
#include "GameCore/GameplayPause.h"
#include "Vantle/Engine/AddressedAssetProvider.h"

class ShellTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        GameplayPause::Reset();
        Time::SetScale(1);
        Preferences::Shared().DeleteAll();
        ASSERT_TRUE(Preferences::Shared().Open(folder / "prefs.json").Ok());
        assets = std::make_shared<AddressedAssetProvider>();
        root = SceneObject::Create("App");
        registry = std::make_unique<AppFeatureProvider>(root);
        registry->AddFeature<AppFeature>(false).Initialize(AppFeature::Services{assets, nullptr, nullptr, nullptr});
    }
    void TearDown() override {
        registry->Dispose();
        registry.reset();
        assets->Dispose();
        Frames();
        GameplayPause::Reset();
        Time::SetScale(1);
        Preferences::Shared().DeleteAll();
        UiTest::TearDown();
    }

    // A silent clip of the given length.
    void WriteClip(const std::string& address, float seconds) {
        WavData wav;
        wav.samples.assign(size_t(seconds * wav.sampleRate), 0);
        auto bytes = EncodeWav(wav);
        Write(address, std::string(bytes.begin(), bytes.end()));
    }

    SceneObject* root = nullptr;
    std::shared_ptr<AddressedAssetProvider> assets;
    std::unique_ptr<AppFeatureProvider> registry;
};
