// A fresh data folder with the save cipher, the parsers, the preferences and a virtual clock, for the tests of the
// user's saves. Storage faults are cleared afterwards.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "App/Data/CloudSavePaths.h"
#include "App/Data/JsonParserRegister.h"
#include "App/User/SimplerAES.h"
#include "Engine/Core/Clock.h"
#include "Engine/Scene/Scene.h"
#include "Engine/Storage/Preferences/Preferences.h"
#include "Engine/Storage/Storage.h"
#include "StorageFaults.h"
#include "TempFolder.h"
#include "Vantle/Engine/VantleBehaviour.h"

class SaveFixture : public testing::Test {
protected:
    void SetUp() override {
        Scene::Reset();
        VantleBehaviour::CleanupInstances();
        CloudSavePaths::SetDataFolder(folder.path);
        CloudSavePaths::SetCacheFolder({});
        auto cipher = SimplerAES::Create(SimplerAES::Bytes(32, 7), SimplerAES::Bytes(16, 3));
        SimplerAES::SetInstance(std::make_shared<SimplerAES>(*cipher));
        JsonParserRegister::RegisterClasses();
        ASSERT_TRUE(Preferences::Shared().Open(folder / "prefs.json"));
        Preferences::Shared().DeleteAll();
        Clock::UseVirtual(638'000'000'000'000'000);
    }

    void TearDown() override {
        Scene::Reset();
        Storage::ResetFaults();
        Clock::UseReal();
        Preferences::Shared().DeleteAll();
    }

    TempFolder folder;
};
