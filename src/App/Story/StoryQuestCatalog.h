// The story's content: the quests of the document "StoryQuests" with their conversations, costs and rewards, and
// the story characters of "StoryCharacters". Both are read once, when the story quest feature initialises.
// Rule: a missing key leaves its field at the default below (none for texts and lists, 0 for numbers unless given);
// document order of the quests decides every rule that takes the first matching quest.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Vantle/Core/Collections/OrderedMap.h"

class JsonFields;

// One line of a conversation. "Driver" is the player's side.
struct StoryLine {
    std::string speaker;  // id of the speaking character
    std::string text;     // localisation key of the line

    void Describe(JsonFields& fields);
};

// One material of a "materials" goal, spent on submission; entries with amount <= 0 are skipped.
struct StoryCost {
    std::string resource;  // a resource type name
    int32_t amount = 0;

    void Describe(JsonFields& fields);
};

// One reward. Its kind, in this order: a module line, else build kits, else bits >= 1, else a resource.
struct StoryReward {
    std::string resource;
    std::string module;       // one free first tier of a line the player does not own yet
    std::string kit;          // a building line whose build kits are granted
    float multiplier = 0;     // for a resource without fixedAmount: factor on the market's level-scaled amount
    int32_t fixedAmount = 0;  // for a resource: the amount when above 0
    int32_t bits = 0;
    int32_t amount = 1;  // number of build kits

    void Describe(JsonFields& fields);
};

struct StoryQuestDefinition {
    std::string id;
    std::string title;         // localisation key
    std::string description;   // localisation key
    std::string giver;         // character who offers and takes the quest; its story site has the same id
    std::string condition;     // goal keyword
    std::string prerequisite;  // read only when `prerequisites` is empty
    std::string discovery;     // a site kind that must have been found by proximity first
    std::string moduleLineId;
    std::string targetId;  // "kill_type": enemy id or id prefix; "kill_boss": boss id
    std::vector<std::string> prerequisites;
    std::vector<std::string> moduleLineIds;  // building lines of "building"
    int32_t amount = 1;
    int32_t unlockLevel = 0;  // lowest vehicle level; 0 for none
    // A quest the story no longer offers, kept so that a save holding it open goes on with it: it never unlocks
    // anew, and as a prerequisite it waits only for the saves that hold it open.
    bool retired = false;
    std::vector<StoryCost> costs;
    std::vector<StoryLine> offer;
    std::vector<StoryLine> finish;
    std::vector<StoryReward> rewards;

    void Describe(JsonFields& fields);
};

struct StoryQuestCatalog {
    std::vector<StoryQuestDefinition> quests;
    // Lines for inspected sites, by site kind, or for "wreck" and "artifact" the kind and the inspection's number.
    OrderedMap<std::string, std::vector<StoryLine>> encounters;

    void Describe(JsonFields& fields);
};

struct StoryCharacter {
    std::string id;
    std::string name;      // localisation key of the display name
    std::string portrait;  // address of the portrait's object template
    std::string model;
    std::string voice;  // the interface sound played as each of the character's lines appears

    void Describe(JsonFields& fields);
};

struct StoryCharacterCatalog {
    std::vector<StoryCharacter> characters;

    void Describe(JsonFields& fields);
};
