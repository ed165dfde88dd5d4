// Turns one notebook quest's condition into a progress pair and a completion flag, from three inputs only: a
// snapshot of the running game (QuestWorldSnapshot), the notebook's saved flags and the game inventory's amounts.
// Rule: nothing here fails; every absent input counts as 0 or false, and the target is always 1 or more, so a quest
// with bad content is simply never complete.
#pragma once

#include <string>

#include "App/Data/FeatureSections.h"
#include "App/Data/StaticAppData.h"
#include "GameCore/QuestWorldSnapshot.h"

class IGameInventoryFeature;

class IQuestConditionEvaluator {
public:
    virtual ~IQuestConditionEvaluator() = default;
    // Sets current 0, target 1, complete false, then evaluates the quest; a null world is an absent world.
    virtual void Evaluate(const QuestTemplate* quest, const QuestWorldSnapshot* world,
                          const NotebookProgressData* progress, int& current, int& target, bool& complete) const = 0;
    // Called each time the notebook adopts a whole new snapshot; may set progress->hasUpgradedAny, never clears it.
    virtual void OnWorldReconciled(const QuestWorldSnapshot* world, NotebookProgressData* progress) const = 0;
};

// The game's evaluator: the condition ids of QuestConditionId, matched exactly.
class DravikQuestConditionEvaluator : public IQuestConditionEvaluator {
public:
    // The inventory feature may be none; its inventory is taken at every read.
    explicit DravikQuestConditionEvaluator(const IGameInventoryFeature* gameInventory) : gameInventory(gameInventory) {}

    void Evaluate(const QuestTemplate* quest, const QuestWorldSnapshot* world, const NotebookProgressData* progress,
                  int& current, int& target, bool& complete) const override;
    void OnWorldReconciled(const QuestWorldSnapshot* world, NotebookProgressData* progress) const override;

    // The player has upgraded something: the chassis past tier 1, a line past tier 1, or a line owned that is not
    // one of the starting set.
    static bool HasAnyUpgrade(const QuestWorldSnapshot* world);
    // Whether one of the opened passages belongs to the class ("inner", "snow", "desert").
    enum class PassageClass { Inner, Snow, Desert };
    static bool HasOpenedPassage(const QuestWorldSnapshot* world, PassageClass passageClass);
    // Some base has buildings and every one of them is at its line's top tier.
    static bool HasFullyUpgradedBase(const QuestWorldSnapshot* world);

private:
    // The largest amount held over the nine resources; 0 without an inventory.
    int LargestResourceAmount() const;
    // The amount held of a resource named exactly as a GameResourceType member; 0 for any other id.
    int ResourceAmount(const std::string& resourceId) const;

    const IGameInventoryFeature* const gameInventory;
};
