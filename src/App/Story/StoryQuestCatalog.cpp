/*
 * Binds the fields of the story's content records to their JSON keys. Each Describe chains pairs
 * of key and member, and the records nest: reading a quest catalogue descends into its quests and
 * from there into their costs, conversation lines and rewards.
 */
#include "App/Story/StoryQuestCatalog.h"

#include <nlohmann/json.hpp>

#include "Vantle/Json/JsonRecord.h"

void StoryLine::Describe(JsonFields& fields) { fields("speaker", speaker)("text", text); }

void StoryCost::Describe(JsonFields& fields) { fields("resource", resource)("amount", amount); }

void StoryReward::Describe(JsonFields& fields) {
    fields("resource", resource)("module", module)("kit", kit)("multiplier", multiplier)("fixedAmount", fixedAmount)(
        "bits", bits)("amount", amount);
}

void StoryQuestDefinition::Describe(JsonFields& fields) {
    // The keys must match the content document word for word; a key renamed only here leaves its
    // field at the default.
    fields("id", id)("title", title)("description", description)("giver", giver)("condition", condition)(
        "prerequisite", prerequisite)("discovery", discovery)("moduleLineId", moduleLineId)("targetId", targetId)(
        "prerequisites", prerequisites)("moduleLineIds", moduleLineIds)("amount", amount)("unlockLevel", unlockLevel)(
        "retired", retired)("costs", costs)("offer", offer)("finish", finish)("rewards", rewards);
}

void StoryQuestCatalog::Describe(JsonFields& fields) { fields("quests", quests)("encounters", encounters); }

void StoryCharacter::Describe(JsonFields& fields) {
    fields("id", id)("name", name)("portrait", portrait)("model", model)("voice", voice);
}

void StoryCharacterCatalog::Describe(JsonFields& fields) { fields("characters", characters); }
