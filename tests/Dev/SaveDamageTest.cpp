#include <gtest/gtest.h>

#include "Dev/SaveDamage.h"

namespace {

using namespace SaveDamage;

const Json Profile = Json::parse(R"({
  "version": "1.0.0",
  "features": {
    "Game": {"logicalX": 446.5, "moduleTiers": {"engine": 2, "drill": 1}, "type": "Game"},
    "Unlocks": {"features": ["Market", "Vip"], "type": "Unlocks"},
    "Rewards": {"pendingRewards": [], "type": "Rewards"},
    "StoryQuests": {"awarded": {"first": [{"resource": "Bits", "amount": 10}]}, "type": "StoryQuests"}
  }
})");

}  // namespace

TEST(SaveDamage, EveryDamageOfEveryValueChangesThatValueAloneAndSaysWhatItDid) {
    std::vector<Target> targets = Targets(Profile);
    ASSERT_EQ(targets.size(), 23u);
    std::set<Kind> seen;
    Random random(1);
    for (const Target& target : targets) {
        for (Kind kind : target.kinds) {
            SCOPED_TRACE(target.path.to_string() + " " + std::string(Name(kind)));
            seen.insert(kind);
            Damage damage = Apply(Profile, target, kind, random);
            EXPECT_EQ(damage.description.rfind(target.path.to_string() + ": " + std::string(Name(kind)), 0), 0u)
                << damage.description;
            std::set<std::string> changed = Differences(Profile, damage.document);
            ASSERT_FALSE(changed.empty());
            for (const std::string& path : changed)
                EXPECT_TRUE(Within(path, target.path.to_string()) ||
                            (damage.renamedTo && Within(path, damage.renamedTo->to_string())) ||
                            Within(target.path.to_string(), path))
                    << path;
        }
    }
    EXPECT_EQ(seen.size(), static_cast<size_t>(KindCount)) << "every kind of damage fits some value";
}

TEST(SaveDamage, ALossIsAnyValueOutsideTheDamageThatChangedAndAListKeepsItsOtherEntries) {
    Random random(1);
    auto damage = [&](const char* path, Kind kind) { return Apply(Profile, Target{Path(path), {kind}}, kind, random); };
    Json written = Profile;

    // The damaged value may change, and so may what every start changes by itself; nothing else.
    Damage position = damage("/features/Game/logicalX", Kind::NanText);
    written["features"]["Game"]["logicalX"] = 0;
    EXPECT_TRUE(Losses(Profile, written, position, {}).empty());
    written["features"]["Game"]["moduleTiers"]["drill"] = 0;
    auto losses = Losses(Profile, written, position, {});
    ASSERT_EQ(losses.size(), 1u);
    EXPECT_EQ(losses[0], "/features/Game/moduleTiers/drill: was 1, now 0");
    EXPECT_TRUE(Losses(Profile, written, position, {"/features/Game/moduleTiers/drill"}).empty());

    // A foreign entry may go again, but the list's own entries must stay; a damaged entry may go itself.
    Damage foreign = damage("/features/Unlocks/features", Kind::ForeignEntry);
    Json kept = Profile;
    EXPECT_TRUE(Losses(Profile, kept, foreign, {}).empty());
    Json emptied = Profile;
    emptied["features"]["Unlocks"]["features"] = Json::array();
    ASSERT_EQ(Losses(Profile, emptied, foreign, {}).size(), 1u);
    Damage entry = damage("/features/Unlocks/features/1", Kind::Null);
    Json oneGone = Profile;
    oneGone["features"]["Unlocks"]["features"] = Json::array({"Market"});
    EXPECT_TRUE(Losses(Profile, oneGone, entry, {}).empty());
    EXPECT_EQ(Losses(Profile, emptied, entry, {}).size(), 1u);

    // A section gone is a loss of each of its values.
    Json sectionGone = Profile;
    sectionGone["features"].erase("StoryQuests");
    EXPECT_EQ(Losses(Profile, sectionGone, position, {}).size(), 2u);
}

TEST(SaveDamage, AValueWrittenBackOtherwiseThanItWasDamagedCountsAsRepaired) {
    Random random(1);
    auto damage = [&](const char* path, Kind kind) { return Apply(Profile, Target{Path(path), {kind}}, kind, random); };
    Damage wrong = damage("/features/Game/moduleTiers/engine", Kind::WrongType);
    EXPECT_FALSE(Repaired(wrong.document, wrong)) << "carried through as it was";
    EXPECT_TRUE(Repaired(Profile, wrong)) << "read as its default or kept from elsewhere";
    Json dropped = Profile;
    dropped["features"]["Game"]["moduleTiers"].erase("engine");
    EXPECT_TRUE(Repaired(dropped, wrong));

    // An entry added is judged on its list.
    Damage doubled = damage("/features/Unlocks/features", Kind::DuplicateEntry);
    EXPECT_TRUE(Repaired(Profile, doubled));
    EXPECT_FALSE(Repaired(doubled.document, doubled));
    // An absent value reads as any value a save leaves out, so there is nothing to keep.
    EXPECT_FALSE(Repaired(Profile, damage("/features/Game/logicalX", Kind::Delete)));
    EXPECT_FALSE(Repaired(Profile, damage("/features/Game/moduleTiers", Kind::UnknownName)));
}
