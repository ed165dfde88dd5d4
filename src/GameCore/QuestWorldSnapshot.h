// What the quests see of the running game at one moment: module and chassis tiers, bosses, passages, finished
// construction sites, kills, hit points and the bases. The session fills it and hands it to the progress sink's
// Reconcile; the quest evaluator only reads it.
// Rule: a missing source gives empty maps and lists and zero counts, never an error.
#pragma once

#include <string>
#include <vector>

#include "Vantle/Core/Collections/OrderedMap.h"

struct QuestWorldSnapshot {
    OrderedMap<std::string, int> moduleTiers;  // line id -> current tier (0 when not owned), registry order
    std::vector<std::string> installedLineIds;
    int chassisTier = 1;
    int chassisMaxTier = 0;
    OrderedMap<std::string, int> lineMaxTiers;
    std::vector<std::string> defeatedBossIds;
    std::vector<int> openedWallPassageIds;
    std::vector<std::string> completedConstructionSiteIds;
    int totalEnemiesKilled = 0;
    float maxHp = 0;
    std::vector<OrderedMap<std::string, int>> baseLoadoutTiers;  // one per base, building line id -> tier
    OrderedMap<std::string, int> baseBuildingLineMaxTiers;
    float totalPopulation = 0;
};
