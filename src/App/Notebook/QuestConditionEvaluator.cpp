/*
 * Matches the quest's condition id against a chain of branches, each of which writes a current and
 * a target; a shared tail then completes the quest when current reaches target. Yes-or-no
 * conditions give 0 or 1 against the default target 1, while counted ones set a target of their
 * own. The helpers scan the inventory or the snapshot and answer 0 or false when it is absent. No
 * result is kept between calls. OnWorldReconciled writes the upgrade flag into the saved progress,
 * and the UpgradeAny branch reads that flag beside the live snapshot.
 */
#include "App/Notebook/QuestConditionEvaluator.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "App/Common/GameInventoryFeature.h"
#include "Game/Dravik/DravikLoadout.h"
#include "Game/WorldGen/ZoneWallField.h"

namespace {

bool Contains(const std::vector<std::string>& list, const std::string& value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

int Flag(bool value) { return value ? 1 : 0; }

// quest.amount when it is 2 or more, else 1.
int AmountTarget(const QuestTemplate& quest) { return quest.amount >= 2 ? quest.amount : 1; }

// Rounded down, kept inside int.
int Floor(float value) {
    // The negated test also catches NaN, which then fails value < 0 and gives 0. Negatives round
    // away from zero, so -1.5 gives -2.
    if (!(value > 0)) return value < 0 ? static_cast<int>(std::max(std::floor(value), -2147483648.0f)) : 0;
    // As a float the bound is 2147483648, so everything from there up is clamped before the cast,
    // which would be undefined for it.
    return value >= 2147483647.0f ? 2147483647 : static_cast<int>(std::floor(value));
}

// Snow and Desert cannot overlap: Snow needs EvenSpread on the north or south face, Desert needs a
// DesertWedge slot or the east or west face. An outer north passage with a DesertWedge slot is
// therefore Desert.
bool InClass(const WallPassageDefinition& row, DravikQuestConditionEvaluator::PassageClass passageClass) {
    using Class = DravikQuestConditionEvaluator::PassageClass;
    switch (passageClass) {
        case Class::Inner: return row.ring == WallRing::Inner;
        case Class::Snow:
            return row.ring == WallRing::Outer && (row.face == WallFace::North || row.face == WallFace::South) &&
                   row.slotKind == WallPassageSlotKind::EvenSpread;
        // The ring test covers both alternatives in the brackets, so an inner passage on the east
        // face is not Desert.
        case Class::Desert:
            return row.ring == WallRing::Outer && (row.slotKind == WallPassageSlotKind::DesertWedge ||
                                                   row.face == WallFace::East || row.face == WallFace::West);
    }
    return false;
}

}  // namespace

// Takes the maximum, not the sum: 40 of one resource and 70 of another give 70.
int DravikQuestConditionEvaluator::LargestResourceAmount() const {
    const IGameInventory* inventory = gameInventory ? gameInventory->Inventory() : nullptr;
    if (!inventory) return 0;
    int largest = 0;
    for (int i = 0; i < GameResourceTypeCount; ++i) {
        std::string name(*ResourceTypeName(static_cast<GameResourceType>(i)));
        largest = std::max(largest, inventory->GetAmount(name));
    }
    return largest;
}

// The id is parsed first, so an unknown name never reaches the inventory.
int DravikQuestConditionEvaluator::ResourceAmount(const std::string& resourceId) const {
    if (!ParseResourceType(resourceId)) return 0;
    const IGameInventory* inventory = gameInventory ? gameInventory->Inventory() : nullptr;
    return inventory ? inventory->GetAmount(resourceId) : 0;
}

bool DravikQuestConditionEvaluator::HasAnyUpgrade(const QuestWorldSnapshot* world) {
    if (!world) return false;
    if (world->chassisTier >= 2) return true;
    for (const auto& [lineId, tier] : world->moduleTiers) {
        // Tier 0 or less means not owned. Without this skip, an unowned line outside the starting
        // set would pass the last test and count as an upgrade.
        if (tier <= 0) continue;
        if (tier >= 2) return true;
        if (!DravikLoadout::IsDefaultStartingLine(lineId)) return true;
    }
    return false;
}

bool DravikQuestConditionEvaluator::HasOpenedPassage(const QuestWorldSnapshot* world, PassageClass passageClass) {
    if (!world) return false;
    for (int id : world->openedWallPassageIds) {
        auto row = std::find_if(WallPassageCatalog::All.begin(), WallPassageCatalog::All.end(),
                                [id](const WallPassageDefinition& definition) { return definition.id == id; });
        // An id without a catalogue row is passed over and the search goes on with the next one.
        if (row != WallPassageCatalog::All.end() && InClass(*row, passageClass)) return true;
    }
    return false;
}

bool DravikQuestConditionEvaluator::HasFullyUpgradedBase(const QuestWorldSnapshot* world) {
    if (!world) return false;
    for (const auto& base : world->baseLoadoutTiers) {
        // all_of is true for an empty range, so a base without buildings would otherwise count as
        // fully upgraded.
        if (base.Empty()) continue;
        bool full = std::all_of(base.begin(), base.end(), [world](const auto& entry) {
            // A building whose line has no known top tier keeps its base from being full.
            const int* max = world->baseBuildingLineMaxTiers.Find(entry.first);
            return max && entry.second >= *max;
        });
        if (full) return true;
    }
    return false;
}

void DravikQuestConditionEvaluator::Evaluate(const QuestTemplate* quest, const QuestWorldSnapshot* world,
                                             const NotebookProgressData* progress, int& current, int& target,
                                             bool& complete) const {
    // The outputs are set before any return, so a null quest or an unknown condition id still
    // leaves the caller with 0 of 1, incomplete.
    current = 0;
    target = 1;
    complete = false;
    if (!quest) return;
    const std::string_view condition = quest->condition;

    if (condition == "Unimplemented") {
        return;
    } else if (condition == "HarvestAny") {
        current = Flag(LargestResourceAmount() > 0);
    } else if (condition == "HarvestResource") {
        current = Flag(ResourceAmount(quest->resourceId) > 0);
    } else if (condition == "HarvestOneTypeTotal") {
        // One resource type has to reach the amount alone; different types are not added together.
        current = LargestResourceAmount();
        target = AmountTarget(*quest);
    } else if (condition == "KillAnyEnemy") {
        current = Flag(world && world->totalEnemiesKilled > 0);
    } else if (condition == "KillEnemyFamily") {
        current = Flag(progress && Contains(progress->killedFamilies, quest->enemyFamily));
    } else if (condition == "DieAndRespawn") {
        current = Flag(progress && progress->hasDiedAndRespawned);
    } else if (condition == "UpgradeAny") {
        current = Flag((progress && progress->hasUpgradedAny) || HasAnyUpgrade(world));
    } else if (condition == "ModulesInstalled") {
        if (world)
            for (const std::string& lineId : quest->moduleLineIds) {
                const int* tier = world->moduleTiers.Find(lineId);
                if (tier && *tier > 0) ++current;
            }
        // The target is set even without a world, so three listed lines show 0 of 3. An empty list
        // gives 0, which the tail raises to 1.
        target = static_cast<int>(quest->moduleLineIds.size());
    } else if (condition == "OwnAllModuleLines") {
        if (world) {
            for (const auto& entry : world->lineMaxTiers) {
                const int* tier = world->moduleTiers.Find(entry.first);
                if (tier && *tier > 0) ++current;
            }
            target = static_cast<int>(world->lineMaxTiers.Size());
        }
    } else if (condition == "OpenInnerPassage") {
        current = Flag(HasOpenedPassage(world, PassageClass::Inner));
    } else if (condition == "OpenSnowPassage") {
        current = Flag(HasOpenedPassage(world, PassageClass::Snow));
    } else if (condition == "OpenDesertPassage") {
        current = Flag(HasOpenedPassage(world, PassageClass::Desert));
    } else if (condition == "KillAnyBoss") {
        current = Flag(world && !world->defeatedBossIds.empty());
    } else if (condition == "KillBoss") {
        current = Flag(world && Contains(world->defeatedBossIds, quest->bossId));
    } else if (condition == "CompleteConstruction") {
        current = Flag(world && Contains(world->completedConstructionSiteIds, quest->siteId));
    } else if (condition == "MaxDravik") {
        // The chassis counts as one item beside the module lines. With four lines, three of them
        // at the top, and the chassis at its top tier, the result is 4 of 5.
        if (world) {
            // The test for a positive maximum keeps a snapshot with no chassis data, 0 of 0, from
            // counting as maxed.
            if (world->chassisMaxTier > 0 && world->chassisTier >= world->chassisMaxTier) ++current;
            for (const auto& [lineId, max] : world->lineMaxTiers) {
                const int* tier = world->moduleTiers.Find(lineId);
                if (tier && *tier >= max) ++current;
            }
            target = static_cast<int>(world->lineMaxTiers.Size()) + 1;
        }
    } else if (condition == "MaxHpReached") {
        // Rounding down means the goal must really be reached: 99.9 against 100 gives 99 and stays
        // incomplete.
        current = world ? Floor(world->maxHp) : 0;
        target = AmountTarget(*quest);
    } else if (condition == "BuildingTierReached") {
        // The best single base counts: tiers 2 and 4 of the same line in two bases give 4, not 6.
        if (world && !quest->buildingLineId.empty())
            for (const auto& base : world->baseLoadoutTiers)
                if (const int* tier = base.Find(quest->buildingLineId)) current = std::max(current, *tier);
        target = AmountTarget(*quest);
    } else if (condition == "PopulationReached") {
        current = world ? Floor(world->totalPopulation) : 0;
        target = AmountTarget(*quest);
    } else if (condition == "BaseFullyUpgraded") {
        current = Flag(HasFullyUpgradedBase(world));
    } else if (condition == "CompleteBattlePass") {
        current = Flag(progress && progress->hasCompletedBattlePass);
    } else if (condition == "MarketPurchaseAny") {
        current = Flag(progress && progress->hasPurchasedFromMarket);
    }

    // Without this, a target of 0 would make 0 >= 0 true and complete a quest that has nothing to
    // count.
    if (target <= 0) target = 1;
    complete = current >= target;
}

void DravikQuestConditionEvaluator::OnWorldReconciled(const QuestWorldSnapshot* world,
                                                      NotebookProgressData* progress) const {
    if (!progress) return;
    // The flag is only ever raised here, so UpgradeAny stays complete even if a later snapshot no
    // longer shows the upgrade.
    if (HasAnyUpgrade(world)) progress->hasUpgradedAny = true;
}
