/*
 * Checks the rules a story catalogue has to keep against facts about the world. Small quest
 * documents are put together as text, parsed into a catalogue and given to
 * StoryContentChecks::Check with hand-made facts, and the problems it returns are compared or
 * searched. The last test reads the facts from the shipped assets instead.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Dev/StoryContentChecks.h"
#include "Engine/Assets/AssetPaths.h"
#include "Vantle/Json/JsonRecord.h"

namespace {

// A tiny world just large enough for the quests below, independent of the shipped content. The
// cases lean on its values: 2000 of Iron is the limit that a cost of 2001 breaks.
StoryWorldFacts Facts() {
    StoryWorldFacts facts;
    facts.characters = {"Mechanic", "Chief", "Driver"};
    facts.moduleLines = {"drill", "saw"};
    facts.buildingLines = {"ore_storage"};
    facts.bossIds = {"world_boss_01"};
    facts.spawnedEnemyIds = {"iron_golem_big"};
    facts.storage = {{"Iron", 2000}};
    return facts;
}

// The five named inspection quests, each with its kind's largest goal.
std::string Named(const std::string& more) {
    // The text passed in lands inside the quests list, so it starts with a comma, or with a
    // bracket that closes the list to add other members. The closing brackets are put on here.
    return R"({"quests": [
        {"id": "survey_wreck", "giver": "Chief", "condition": "wreck3"},
        {"id": "read_marks", "giver": "Chief", "condition": "artifact3"},
        {"id": "leave_memorial", "giver": "Chief", "condition": "memorial"},
        {"id": "equip_outpost", "giver": "Chief", "condition": "base"},
        {"id": "signal_in_the_ice", "giver": "Chief", "condition": "ufo"})" +
           more + "]}";
}

std::vector<std::string> Problems(const std::string& document) {
    auto catalog = JsonRecord::FromText<StoryQuestCatalog>(document);
    // A document that cannot be parsed fails the test by itself, apart from the story problems
    // that are returned.
    EXPECT_TRUE(catalog);
    return StoryContentChecks::Check(*catalog, Facts());
}

}  // namespace

TEST(StoryContentChecks, ASoundStoryHasNoProblems) {
    // Each quest stays just inside a rule. Quest b waits for a, so the two kill counts are not
    // open together; iron_golem is accepted although the world's id is iron_golem_big; the cost
    // equals the storage of 2000; and d comes after survey_wreck.
    EXPECT_EQ(Problems(Named(R"(,
        {"id": "a", "giver": "Mechanic", "condition": "kills", "offer": [{"speaker": "Driver", "text": "x"}]},
        {"id": "b", "giver": "Mechanic", "condition": "kills", "prerequisite": "a"},
        {"id": "c", "giver": "Mechanic", "condition": "kill_type", "targetId": "iron_golem",
         "costs": [{"resource": "Iron", "amount": 2000}], "rewards": [{"module": "drill"}, {"bits": 3}]},
        {"id": "d", "giver": "Mechanic", "condition": "wreck1", "prerequisite": "survey_wreck"})")),
              std::vector<std::string>{});
}

TEST(StoryContentChecks, EachBrokenRuleIsNamed) {
    struct Case {
        const char* quests;
        const char* problem;
    };
    // Each entry goes behind the five named quests. The two combat tests collide even with
    // different module lines, and an artifact goal of 4 is above what read_marks counts. The last
    // entry closes the quests list, adds the encounters and opens a list x, so that the brackets
    // Named puts on still match.
    const Case cases[] = {
        {R"(, {"id": "a", "giver": "Mechanic", "condition": "kills"}, {"id": "b", "giver": "Chief", "condition": "kills"})",
         "quest b can be open together with a"},
        {R"(, {"id": "a", "giver": "Mechanic", "condition": "combat_test", "moduleLineId": "drill"},
              {"id": "b", "giver": "Chief", "condition": "combat_test", "moduleLineId": "saw"})",
         "quest b can be open together with a"},
        {R"(, {"id": "a", "giver": "Mechanic", "condition": "kill_type", "targetId": "alien"})",
         "which the world never spawns"},
        {R"(, {"id": "a", "giver": "Mechanic", "condition": "kill_boss", "targetId": "boss_01"})", "unknown boss"},
        {R"(, {"id": "a", "giver": "Mechanic", "condition": "materials", "costs": [{"resource": "Iron", "amount": 2001}]})",
         "more than the first storage holds"},
        {R"(, {"id": "a", "giver": "Mechanic", "condition": "upgrade", "rewards": [{"module": "laser"}]})",
         "unknown module line \"laser\""},
        {R"(, {"id": "a", "giver": "Mechanic", "condition": "upgrade", "prerequisite": "b"},
              {"id": "b", "giver": "Mechanic", "condition": "upgrade", "prerequisite": "a"})",
         "waits for itself"},
        {R"(, {"id": "a", "giver": "Mechanic", "condition": "artifact", "amount": 4})", "more than read_marks counts"},
        {R"(, {"id": "a", "giver": "Mechanic", "condition": "upgrade", "offer": [{"speaker": "Stranger", "text": "x"}]})",
         "who is no story character"},
        {R"(], "encounters": {"wreck1": [{"speaker": "Chief", "text": "x"}]}, "x": [)", "has encounter lines"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> problems = Problems(Named(c.quests));
        // One match is enough, as a broken quest may well raise other problems too.
        bool found = std::any_of(problems.begin(), problems.end(),
                                 [&](const std::string& p) { return p.find(c.problem) != std::string::npos; });
        EXPECT_TRUE(found) << c.problem;
    }

    // A wreck quest that the named one waits for could never count its wreck.
    auto problems = Problems(R"({"quests": [
        {"id": "first", "giver": "Chief", "condition": "wreck1"},
        {"id": "survey_wreck", "giver": "Chief", "condition": "wreck3", "prerequisite": "first"}]})");
    // This document is written out in full because Named already holds a survey_wreck without a
    // prerequisite. The quest first waits for one wreck but has to be finished before survey_wreck
    // opens.
    EXPECT_TRUE(std::any_of(problems.begin(), problems.end(), [](const std::string& p) {
        return p.find("quest first needs a wreck inspection but comes before survey_wreck") != std::string::npos;
    }));
}

TEST(StoryContentChecks, TheShippedFactsKnowTheWorld) {
    // The facts are read from the shipped assets, so the root must be set before the call.
    AssetPaths::SetRoot(AssetPaths::DefaultRoot());
    StoryWorldFacts facts = StoryContentChecks::ReadShippedFacts();
    EXPECT_TRUE(facts.moduleLines.count("drill"));
    EXPECT_TRUE(facts.bossIds.count("world_boss_08"));
    // The same amount as in the hand-made facts above; if the shipped storage changes, this line
    // fails.
    EXPECT_EQ(facts.storage["Iron"], 2000);
    EXPECT_EQ(facts.storage["Water"], 1000);
    // A list and not a set, so the id is counted; one or more will do.
    EXPECT_TRUE(std::count(facts.spawnedEnemyIds.begin(), facts.spawnedEnemyIds.end(), "copper_golem_big"));
    // Asks only that texts were read at all, so rewording the story does not break the test.
    EXPECT_FALSE(facts.texts.empty());
}
