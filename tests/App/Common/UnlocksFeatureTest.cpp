/*
 * Checks how unlock requirements are evaluated and how the unlocks feature opens, announces, saves
 * and restores feature ids. Small builders make requirement trees and saved sections, and the
 * fixture wires up the features, with a requirement table of the test's own if it gives one. Each
 * test calls Make, then LoadData, and compares the ids heard from unlock events with what the
 * feature reports or saves. The table loader is static and outlives a test, so teardown puts the
 * usual one back.
 */
#include <gtest/gtest.h>

#include "App/Common/RequirementChecker.h"
#include "App/Common/StaticDataFeature.h"
#include "App/Common/UnlocksFeature.h"
#include "App/Data/FeatureSections.h"
#include "App/Shell/GameFeature.h"
#include "App/Shell/ShellFixture.h"
#include "App/User/UserProgressFeature.h"
#include "Vantle/Core/Events/SimpleEvent.h"

namespace {

RequirementPtr Level(int value) {
    auto requirement = std::make_shared<DravikLevelReached_RequirementData>();
    requirement->level = value;
    return requirement;
}
RequirementPtr Unlocked(const std::string& id) {
    auto requirement = std::make_shared<FeatureUnlocked_RequirementData>();
    requirement->featureId = id;
    return requirement;
}
RequirementPtr Impossible() { return std::make_shared<Impossible_RequirementData>(); }
RequirementPtr AllOf(std::vector<RequirementPtr> items) {
    auto requirement = std::make_shared<Composite_RequirementData>();
    requirement->items = std::move(items);
    return requirement;
}

// An absent list and an empty one are different inputs: std::nullopt gives a section whose
// features have no value, and a save after loading it must again have none.
UserProgressData Saved(std::optional<std::vector<std::string>> ids) {
    UserProgressData data;
    auto section = std::make_shared<UnlocksProgressData>();
    section->type = FeatureId::Unlocks;
    section->features = std::move(ids);
    data.SetFeatureProgressData(FeatureId::Unlocks, section);
    return data;
}

// The features the checker needs; the game feature has no session, so the vehicle level reads 1.
class Unlocks : public ShellTest {
protected:
    void TearDown() override {
        // Make may have put in a test's own table. Without this reset a later test that calls
        // Make() with no table would read the entries left by this one.
        MockStaticAppData::SetLoader(MockStaticAppData::ContentPart::Unlocks,
                                     DravikFeatureUnlockContent::InitFeatureRequirements);
        ShellTest::TearDown();
    }
    UnlocksFeature& Make(std::function<void(StaticAppData&)> table = nullptr) {
        if (table) MockStaticAppData::SetLoader(MockStaticAppData::ContentPart::Unlocks, std::move(table));
        registry->AddFeature<StaticDataFeature>(false);
        auto& unlocks = registry->AddFeature<UnlocksFeature>(false);
        registry->AddFeature<GameFeature>(false);
        registry->InitializeFeatures();
        // The listener is added before any LoadData call, so ids that open during a load are
        // collected as well as later ones.
        unlocks.Events()->AddListener(int32_t(UnlocksEventType::FeatureUnlocked),
                                      EventDelegate(this, nullptr, [this](const IEvent& event) {
                                          heard.push_back(event.As<SimpleEvent<std::string>>()->value);
                                      }));
        return unlocks;
    }
    // Ids in the order their events arrived, repeats included, so comparing the whole vector also
    // shows that nothing was announced twice.
    std::vector<std::string> heard;
};

}  // namespace

// Market is the one id in the loaded section, so Unlocked("Market") holds and Unlocked("Vip") does
// not. A null requirement and an empty composite hold; a composite fails if one item does, as
// level 1 with an impossible item shows.
TEST_F(Unlocks, TheCheckerEvaluatesEveryKindItKnowsAndThrowsOnTheOthers) {
    auto& unlocks = Make();
    unlocks.LoadData(Saved(std::vector<std::string>{"Market"}));
    struct Case {
        RequirementPtr requirement;
        bool holds;
    };
    auto tier = std::make_shared<ModuleTierReached_RequirementData>();
    tier->tier = 2;
    auto module = std::make_shared<ModuleUpgradeAvailable_RequirementData>();
    module->lineId = "Drill";
    std::vector<Case> cases = {
        {nullptr, true},
        {AllOf({}), true},
        {AllOf({Level(1), Unlocked("Market")}), true},
        {AllOf({Level(1), Impossible()}), false},
        {Unlocked("Vip"), false},
        {Level(2), false},  // no session: level 1
        {tier, false},
        {module, false},
        {std::make_shared<ChassisUpgradeAvailable_RequirementData>(), false},
        {std::make_shared<BattlePassPremiumAvailable_RequirementData>(), true},
    };
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(RequirementChecker::Check(cases[i].requirement, *registry), cases[i].holds) << "case " << i;
    EXPECT_THROW(RequirementChecker::Check(std::make_shared<HasResource_RequirementData>(), *registry),
                 std::logic_error);
    try {
        RequirementChecker::Check(std::make_shared<HasPurchase_RequirementData>(), *registry);
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "Unknown requirement type: HasPurchase");
    }

    // Only items that have a text add a line. A level requirement gives an empty string, so the
    // middle item leaves no blank line and the two texts are joined by one newline.
    EXPECT_EQ(RequirementChecker::GetText(AllOf({Impossible(), Level(3), Impossible()}).get(), *registry),
              "ui/requirements/impossible\nui/requirements/impossible");
    EXPECT_EQ(RequirementChecker::GetText(Level(3).get(), *registry), "");
}

TEST_F(Unlocks, WaitingFeaturesOpenInTableOrderAndAChainOpensInsideTheEventOfItsLink) {
    // At level 1 only First holds on its own, although Chained stands before it in the table.
    // Later needs level 6, and Gated needs an id that has no entry here and is opened by hand
    // further down.
    auto& unlocks = Make([](StaticAppData& data) {
        data.featureRequirements.Set("Chained", Unlocked("First"));
        data.featureRequirements.Set("First", Level(1));
        data.featureRequirements.Set("Never", Impossible());
        data.featureRequirements.Set("Later", Level(6));
        data.featureRequirements.Set("Gated", Unlocked("Outside"));
    });
    unlocks.LoadData(UserProgressData{});
    // "First" opens at its task's start; "Chained" waited for it and opens inside that very event.
    EXPECT_EQ(heard, (std::vector<std::string>{"First", "Chained"}));
    EXPECT_TRUE(unlocks.IsFeatureUnlocked("Chained"));
    EXPECT_FALSE(unlocks.IsFeatureUnlocked("Later"));
    unlocks.CheckFeatureRequirements();
    EXPECT_EQ(heard, (std::vector<std::string>{"First", "Chained"}));  // nothing opens twice

    UserProgressData saved;
    unlocks.SaveData(saved);
    EXPECT_EQ(*saved.GetFeatureProgressData<UnlocksProgressData>(FeatureId::Unlocks)->features,
              (std::vector<std::string>{"First", "Chained"}));
    // The rest wait for the rest of the run: one whose requirement comes true later opens then.
    unlocks.SetAppFeatureUnlocked("Outside");
    // An id without a table entry can be opened directly. Its own event comes before that of
    // Gated, which depended on it.
    EXPECT_EQ(heard, (std::vector<std::string>{"First", "Chained", "Outside", "Gated"}));
    EXPECT_FALSE(unlocks.IsFeatureUnlocked("Never"));
}

TEST_F(Unlocks, SavedIdsStayOpenUnlessImpossibleAndUnknownOnesAreWrittenBack) {
    auto& unlocks = Make();
    // Three cases in one list: DailyTasks has an entry that can't be met and is closed, Bases has
    // one that is merely not reached and stays open, and OldFeature has no entry at all.
    unlocks.LoadData(Saved(std::vector<std::string>{"DailyTasks", "Bases", "OldFeature"}));
    EXPECT_TRUE(heard.empty());  // nothing is announced at load
    EXPECT_FALSE(unlocks.IsFeatureUnlocked("DailyTasks"));
    EXPECT_TRUE(unlocks.IsFeatureUnlocked("Bases"));  // its level 10 is not reached, yet it stays open
    EXPECT_FALSE(unlocks.IsFeatureUnlocked("Market"));
    // Every table entry but the open "Bases" is closed, "DailyTasks" among them.
    for (const auto& [id, requirement] : *unlocks.FeatureRequirements())
        EXPECT_EQ(unlocks.IsFeatureUnlocked(id), id == "Bases") << id;

    UserProgressData saved;
    unlocks.SaveData(saved);
    // Being closed at load does not take DailyTasks off the saved list: all three ids go back in
    // their order.
    EXPECT_EQ(*saved.GetFeatureProgressData<UnlocksProgressData>(FeatureId::Unlocks)->features,
              (std::vector<std::string>{"DailyTasks", "Bases", "OldFeature"}));

    unlocks.LoadData(Saved(std::nullopt));
    unlocks.SaveData(saved);
    EXPECT_FALSE(saved.GetFeatureProgressData<UnlocksProgressData>(FeatureId::Unlocks)->features.has_value());
}

TEST_F(Unlocks, AnUnlockMarksTheProgressChangedButNotWhileItLoads) {
    // This must be registered before Make, which initializes the features the registry holds at
    // that point.
    auto& progress = registry->AddFeature<UserProgressFeature>(false);
    auto& unlocks = Make();
    unlocks.LoadData(UserProgressData{});
    progress.ResetChangedFlag();
    progress.isLoading = true;
    unlocks.SetAppFeatureUnlocked("Market");
    EXPECT_FALSE(progress.isChanged);
    // During a load the id opens silently, with no event and no changed flag. It is not announced
    // afterwards either: the last check finds only Vip.
    EXPECT_TRUE(heard.empty());
    EXPECT_TRUE(unlocks.IsFeatureUnlocked("Market"));
    progress.isLoading = false;
    unlocks.SetAppFeatureUnlocked("Vip");
    unlocks.SetAppFeatureUnlocked("Vip");
    EXPECT_TRUE(progress.isChanged);
    EXPECT_FALSE(progress.hasImportantChange);
    EXPECT_EQ(heard, (std::vector<std::string>{"Vip"}));
}
