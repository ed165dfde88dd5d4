// The small pieces of the start-up: the configuration's content paths, the critical preload list, the version
// label, the static content, the game inventory's section and the composite progress sink.
#include <gtest/gtest.h>

#include "App/AppVersion.h"
#include "App/Data/FeatureSections.h"
#include "App/Data/UserProgressData.h"
#include "App/Data/AppConfig.h"
#include "App/Shell/AppVersionPanel.h"
#include "App/Shell/GameInventoryFeature.h"
#include "App/Shell/StaticDataFeature.h"
#include "App/Shell/TemplatePathApp.h"
#include "Engine/Assets/AssetPaths.h"
#include "ShellFixture.h"

TEST(AppConfigTest, ContentPathsFallBackToContentWithoutAConfigurationOrARoot) {
    AppConfig empty;
    // Cleared by hand, so that the case does not depend on the root a new AppConfig starts with.
    empty.contentResourcesRoot.clear();
    AppConfig custom;
    custom.contentResourcesRoot = "Meta";
    EXPECT_EQ(AppConfigExtensions::ContentPath(nullptr, "Market"), "Content/Market");
    EXPECT_EQ(AppConfigExtensions::ContentPath(&empty, "Market"), "Content/Market");
    EXPECT_EQ(AppConfigExtensions::ContentPath(&custom, "Market"), "Meta/Market");
}

TEST(AppConfigTest, TheShippedConfigurationLoadsThroughTheSettingsReader) {
    // The asset root is shared by the whole process and other tests point it at their own folders,
    // so it is set back before the configuration is read.
    AssetPaths::SetRoot(AssetPaths::DefaultRoot());
    auto config = AppConfig::LoadDefault();
    ASSERT_TRUE(config);
    EXPECT_EQ(config->gameConfig.balanceResourcesRoot, "Balance/Dravik");
    EXPECT_EQ(config->contentResourcesRoot, "Content");
}

TEST(TemplatePathAppTest, TheCriticalPreloadIsTheEightFixedAddressesThenTheRewardPopupWhenItResolves) {
    // A null template registry is accepted and gives just the fixed addresses.
    auto fixed = TemplatePathApp::BuildPreloadCritical(nullptr);
    // Stops the test on a wrong size, since front and back of an empty list are undefined.
    ASSERT_EQ(fixed.size(), 8u);
    EXPECT_EQ(fixed.front(), "DebugConsole");
    EXPECT_EQ(fixed.back(), "App/UI/LoadingSplash");

    UiTemplateConfig registry;
    // A registry that lacks the popup's entry gives the same list as none at all: nothing blank is
    // appended in its place.
    EXPECT_EQ(TemplatePathApp::BuildPreloadCritical(&registry), fixed);
    UiTemplateConfig withPopup;
    // The entry is found by its name, and its address, not the name, goes to the end of the list
    // as the ninth item.
    withPopup.entries.push_back({"RewardPopup", "App/Rewards/RewardPopup"});
    auto all = TemplatePathApp::BuildPreloadCritical(&withPopup);
    ASSERT_EQ(all.size(), 9u);
    EXPECT_EQ(all.back(), "App/Rewards/RewardPopup");
}

TEST(AppVersionTest, TheLabelShowsTheVersionThenTheBuildNumber) {
    // The build number follows the last dot directly: build 42 would read v.1.0.0.42.
    EXPECT_EQ(AppVersionPanel::LabelText(), std::string("v.1.0.0.") + AppBuildNumber);
}

class ShellPieces : public ShellTest {};

TEST_F(ShellPieces, StaticContentIsBuiltOnceHoweverManyPassesRunAndIsGoneAfterDisposal) {
    int builds = 0;
    // The loader is static and outlives the test, while its lambda refers to the local counter. It
    // must be taken out again at the end, or a later build of the content would write to a dead
    // variable.
    MockStaticAppData::SetLoader(MockStaticAppData::ContentPart::Unlocks, [&builds](StaticAppData&) { ++builds; });
    auto& content = registry->AddFeature<StaticDataFeature>(false);
    // The first pass builds the content and the two after it must find it in place.
    for (int pass = 0; pass < 3; ++pass) registry->InitializeFeatures();
    EXPECT_EQ(builds, 1);
    EXPECT_NE(content.staticAppData(), nullptr);
    content.Dispose();
    EXPECT_EQ(content.staticAppData(), nullptr);
    MockStaticAppData::SetLoader(MockStaticAppData::ContentPart::Unlocks, nullptr);
}

TEST_F(ShellPieces, TheInventoryIsReplacedAtLoadDropsEmptyItemsAndSavesWhatItHolds) {
    auto& feature = registry->AddFeature<GameInventoryFeature>(false);
    registry->InitializeFeatures();
    // Kept for comparison by address. Loading swaps the object, so code that holds an inventory
    // from before a load has to ask the feature for it again.
    IGameInventory* before = feature.Inventory();
    ASSERT_NE(before, nullptr);

    UserProgressData record;
    auto section = std::make_shared<GameInventoryProgressData>();
    section->type = FeatureId::GameInventory;
    // The map is optional and must be given a value before it is filled; the check further down
    // likewise tests the section first and then its map.
    section->items = IntMap{};
    (*section->items)["Iron"] = 12;
    (*section->items)["Gold"] = 0;
    (*section->items)["Drill"] = 1;
    record.SetFeatureProgressData(FeatureId::GameInventory, section);
    feature.LoadData(record);
    EXPECT_NE(feature.Inventory(), before);
    EXPECT_EQ(feature.Inventory()->GetAmount("Iron"), 12);
    // An amount of zero is dropped altogether, not kept as an entry with nothing in it.
    EXPECT_FALSE(feature.Inventory()->Items().Contains("Gold"));

    UserProgressData saved;
    feature.SaveData(saved);
    auto written = saved.GetFeatureProgressData<GameInventoryProgressData>(FeatureId::GameInventory);
    ASSERT_TRUE(written && written->items);
    // Iron and Drill: the Gold dropped at loading does not come back through the save.
    EXPECT_EQ(written->items->Size(), 2u);
    EXPECT_EQ(*written->items->Find("Drill"), 1);

    // A profile without the section starts empty.
    feature.LoadData(UserProgressData{});
    EXPECT_TRUE(feature.Inventory()->Items().Empty());

    // Disposed, it forgets the inventory; the object itself lives until the component is freed, since the
    // session's views still let go of it while the same batch is destroyed.
    IGameInventory* held = feature.Inventory();
    // A mark to read back after the disposal, showing that the held object keeps its contents.
    held->Add("Iron", 1);
    feature.Dispose();
    EXPECT_EQ(feature.Inventory(), nullptr);
    EXPECT_EQ(held->GetAmount("Iron"), 1);
}

namespace {

// A sink that writes each report as name:what into a journal shared by several sinks, which makes
// their order relative to each other visible. It only points to the journal, which must outlive
// it.
struct JournalSink : IGameProgressSink {
    JournalSink(std::string name, std::vector<std::string>& journal) : name(std::move(name)), journal(&journal) {}
    std::string name;
    std::vector<std::string>* journal = nullptr;
    bool throws = false;
    void Note(const std::string& what) {
        // Written before the throw, so the journal also shows that a failing sink was reached.
        journal->push_back(name + ":" + what);
        if (throws) throw std::runtime_error("sink broke");
    }
    void OnResourceCollected(GameResourceType, int amount) override { Note("res" + std::to_string(amount)); }
    void OnEnemyKilled(const std::string& id, const std::string&, const std::string&) override { Note("kill" + id); }
    void OnDravikRespawned() override { Note("respawn"); }
    void OnModuleUpgraded(const std::string& line, int) override { Note("up" + line); }
    void OnModulePurchased(const std::string& line, int) override { Note("buy" + line); }
    void OnLoadoutChanged() override { Note("loadout"); }
    void OnWallPassageOpened(int) override { Note("passage"); }
    void OnBossDefeated(const std::string&) override { Note("boss"); }
    void OnConstructionSiteCompleted(const std::string&) override { Note("site"); }
    void OnMaxHpChanged(float) override { Note("hp"); }
    void Reconcile(const QuestWorldSnapshot&) override { Note("reconcile"); }
};

}  // namespace

TEST(CompositeGameProgressSinkTest, ForwardsToThePresentSinksInOrderAndAThrowStopsThatReport) {
    std::vector<std::string> journal;
    JournalSink notebook("notebook", journal);
    JournalSink vip("vip", journal);
    JournalSink story("story", journal);

    // Absent sinks are left out when the composite is built, so a report to an empty one simply
    // does nothing.
    CompositeGameProgressSink none({nullptr, nullptr, nullptr});
    EXPECT_TRUE(none.Sinks().empty());
    none.OnDravikRespawned();

    CompositeGameProgressSink composite({&notebook, nullptr, &story});
    composite.OnResourceCollected(GameResourceType::Iron, 3);
    composite.OnModuleUpgraded("Drill", 2);
    // Each report reaches every sink before the next report begins, and the gap in the middle does
    // not disturb the order.
    EXPECT_EQ(journal, (std::vector<std::string>{"notebook:res3", "story:res3", "notebook:upDrill", "story:upDrill"}));

    journal.clear();
    // The failing sink stands in the middle, so the journal shows both sides of it: notebook has
    // already been told, story never is.
    vip.throws = true;
    CompositeGameProgressSink breaking({&notebook, &vip, &story});
    // The exception reaches the caller of the report; the composite neither swallows it nor goes
    // on to the remaining sinks.
    EXPECT_THROW(breaking.OnLoadoutChanged(), std::runtime_error);
    EXPECT_EQ(journal, (std::vector<std::string>{"notebook:loadout", "vip:loadout"}));
}
