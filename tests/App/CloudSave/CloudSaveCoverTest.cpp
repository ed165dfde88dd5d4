// The cover card's content: the level from the tiers, the resources held in their order, and the play time text;
// and the card's resource rows, taken from the views pool.
#include <gtest/gtest.h>

#include "../../Game/UI/SetupWindowsFixture.h"
#include "App/CloudSave/CloudSaveCover.h"
#include "Engine/Assets/AssetPaths.h"
#include "Engine/Localization/Localization.h"
#include "Engine/Storage/Preferences/Preferences.h"
#include "Game/Common/PlayerProgressSaveData.h"
#include "Game/UI/HudPanels.h"
#include "GameCore/Loc.h"
#include "TempFolder.h"

TEST(CloudSaveCoverDataTest, TheLevelIsTheChassisPlusTheModuleTiersAndOnlyHeldResourcesShowInOrder) {
    // Without a record the level is 1, not 0, and a negative play time counts as 0.
    EXPECT_EQ(CloudSaveCoverData::From(nullptr, nullptr, -5).dravikLevel, 1);
    EXPECT_EQ(CloudSaveCoverData::From(nullptr, nullptr, -5).playTimeSeconds, 0);

    PlayerProgressSaveData bare;
    bare.chassisTier = 0;
    EXPECT_EQ(CloudSaveCoverData::From(&bare, nullptr, 0).dravikLevel, 1);

    PlayerProgressSaveData record;
    // Only positive tiers add to the chassis: 3 + 2 gives 5. Were the -1 counted, the level would
    // be 4. The tier map is optional and has to be assigned before it is filled.
    record.chassisTier = 3;
    record.moduleTiers = OrderedMap<std::string, int32_t>{};
    (*record.moduleTiers)["Drill"] = 2;
    (*record.moduleTiers)["Saw"] = 0;
    (*record.moduleTiers)["Radar"] = -1;
    // Food goes in before Gold but comes out after it, so the order is the card's own and not the
    // map's. Iron, at 0, is dropped.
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
    // The service is a global pointer to a local object, so it is cleared again before the test
    // returns.
    Loc::SetService(&localization);
    struct Case {
        float seconds;
        const char* text;
    };
    // 3599.4 s still counts as minutes and seconds, and its fraction does not show. 90000 s is 25
    // h, with no step up to days. 249 s is 4 min and 9 s, where only the seconds are padded.
    for (Case c : {Case{3599.4f, "59 min 59 s"}, Case{3600, "1 h 00 min"}, Case{90000, "25 h 00 min"},
                   Case{-3, "0 min 00 s"}, Case{249, "4 min 09 s"}})
        EXPECT_EQ(CloudSaveCoverData::FormatPlayTime(c.seconds), c.text) << c.seconds;
    Loc::SetService(nullptr);
}

namespace {

class CoverCardRows : public SetupWindowsTest {
protected:
    // The card built in code under a canvas of its own.
    CloudSaveCoverView& Card() {
        SceneObject* canvas = MakeCanvas("CoverCanvas");
        return *CloudSaveCoverView::BuildDefault(canvas);
    }
    // Counts only active children that carry a resource panel, so rows that were released or
    // hidden do not appear, and gives each as its type's name and its value.
    static std::vector<std::string> Rows(CloudSaveCoverView& card) {
        std::vector<std::string> rows;
        for (SceneObject* row : card.resourcesContainer->Object().Children())
            if (auto* panel = row->GetComponent<ResourceItemPanel>(); panel && row->ActiveSelf())
                rows.push_back(std::string(*ResourceTypeName(panel->Type())) + " " + panel->valueText->Text());
        return rows;
    }
};

}  // namespace

TEST_F(CoverCardRows, HeldResourcesArePooledRowsInOrderThatGoBackAfterwardsAndNoPoolShowsNone) {
    CloudSaveCoverView& card = Card();
    CloudSaveCoverData data;
    data.resources = {{GameResourceType::Gold, 5}, {GameResourceType::Food, 12}};
    card.Bind(&data, pool.get());
    EXPECT_EQ(Rows(card), (std::vector<std::string>{"Gold 5", "Food 12"}));
    EXPECT_FALSE(card.emptyResourcesText->Object().ActiveSelf());
    EXPECT_EQ(card.resourcesContainer->Object().LocalScale(), Vec3(CloudSaveCoverView::ResourcesScale));

    card.ReleaseResources();
    EXPECT_TRUE(Rows(card).empty()) << "the rows went back to the pool";
    // Two rows, not four: binding again after a release must not add to earlier rows.
    card.Bind(&data, pool.get());
    EXPECT_EQ(Rows(card).size(), 2u) << "and come out of it again";

    // Binding without a pool also has to give back the rows of the previous bind.
    card.Bind(&data, nullptr);
    EXPECT_TRUE(Rows(card).empty());
    card.Bind(nullptr, pool.get());
    EXPECT_TRUE(Rows(card).empty());
    EXPECT_TRUE(card.emptyResourcesText->Object().ActiveSelf());
}
