// The cover card's content: the level from the tiers, the resources held in their order, and the play time text.
#include <gtest/gtest.h>

#include "App/CloudSave/CloudSaveCover.h"
#include "Engine/Assets/AssetPaths.h"
#include "Engine/Localization/Localization.h"
#include "Engine/Storage/Preferences/Preferences.h"
#include "Game/Chunks/PlayerProgressSaveData.h"
#include "GameCore/Loc.h"
#include "TempFolder.h"

TEST(CloudSaveCoverDataTest, TheLevelIsTheChassisPlusTheModuleTiersAndOnlyHeldResourcesShowInOrder) {
    EXPECT_EQ(CloudSaveCoverData::From(nullptr, nullptr, -5).dravikLevel, 1);
    EXPECT_EQ(CloudSaveCoverData::From(nullptr, nullptr, -5).playTimeSeconds, 0);

    PlayerProgressSaveData bare;
    bare.chassisTier = 0;
    EXPECT_EQ(CloudSaveCoverData::From(&bare, nullptr, 0).dravikLevel, 1);

    PlayerProgressSaveData record;
    record.chassisTier = 3;
    record.moduleTiers = OrderedMap<std::string, int32_t>{};
    (*record.moduleTiers)["Drill"] = 2;
    (*record.moduleTiers)["Saw"] = 0;
    (*record.moduleTiers)["Radar"] = -1;
    OrderedMap<std::string, int> held;
    held["Food"] = 12;
    held["Iron"] = 0;
    held["Gold"] = 5;
    auto data = CloudSaveCoverData::From(&record, &held, 10);
    EXPECT_EQ(data.dravikLevel, 5);
    ASSERT_EQ(data.resources.size(), 2u);
    EXPECT_EQ(data.resources[0], std::make_pair(GameResourceType::Gold, 5));
    EXPECT_EQ(data.resources[1], std::make_pair(GameResourceType::Food, 12));
}

TEST(CloudSaveCoverDataTest, PlayTimeShowsMinutesAndSecondsUnderAnHourAndHoursAndMinutesFromThere) {
    TempFolder folder;
    Preferences preferences;
    ASSERT_TRUE(preferences.Open(folder / "prefs.json").Ok());
    Localization localization;
    ASSERT_TRUE(localization.Load(AssetPaths::DefaultRoot() / "Localization", preferences).Ok());
    Loc::SetService(&localization);
    struct Case {
        float seconds;
        const char* text;
    };
    for (Case c : {Case{3599.4f, "59 min 59 s"}, Case{3600, "1 h 00 min"}, Case{90000, "25 h 00 min"},
                   Case{-3, "0 min 00 s"}, Case{249, "4 min 09 s"}})
        EXPECT_EQ(CloudSaveCoverData::FormatPlayTime(c.seconds), c.text) << c.seconds;
    Loc::SetService(nullptr);
}
