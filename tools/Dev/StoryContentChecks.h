// The rules the story's quests must keep that the game itself never checks: a broken rule shows only in play, as
// a quest that can never be finished or a reward that never comes.
// Rule: the facts are read from the shipped balance and texts; a test may hand in its own.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "App/Story/StoryQuestCatalog.h"

struct StoryWorldFacts {
    std::set<std::string> characters;          // speaker and giver ids
    std::set<std::string> moduleLines;         // module line ids of the vehicle
    std::set<std::string> buildingLines;       // building line ids of the bases
    std::set<std::string> bossIds;             // canonical boss ids
    std::vector<std::string> spawnedEnemyIds;  // enemies the fixed layout places
    std::map<std::string, int> storage;        // resource type name -> the smallest capacity that can hold it
    std::set<std::string> texts;               // English translation keys
};

namespace StoryContentChecks {

// The facts of the shipped assets; none of a document that is missing.
StoryWorldFacts ReadShippedFacts();
// Every broken rule, one line each, naming the quest.
std::vector<std::string> Check(const StoryQuestCatalog& catalog, const StoryWorldFacts& facts);

}  // namespace StoryContentChecks
