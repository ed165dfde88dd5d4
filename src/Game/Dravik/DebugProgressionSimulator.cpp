/*
 * Plays a miniature economy on scratch tiers and a scratch inventory until the target level is
 * reached. Each pass derives the level from the tiers, lets PlayStep add resources and kill
 * bonuses for it, then calls TryBuyCheapestAffordable until nothing more can be bought, which
 * raises the level the next pass sees. EnergyBudgetOk vets a candidate before its price is
 * compared. The real services are written only after the loop.
 */
#include "Game/Dravik/DebugProgressionSimulator.h"

#include <algorithm>
#include <cmath>

#include "Game/Dravik/DravikLoadout.h"
#include "Game/Dravik/ModuleRegistry.h"
#include "Game/Progression/GameBalanceConfig.h"
#include "Game/Progression/KillBonusStatCatalog.h"
#include "Game/Progression/ProgressionServices.h"
#include "Game/WorldGen/WorldConfig.h"
#include "GameCore/GameInventory.h"

namespace DebugProgressionSimulator {

namespace {

// Ties go to the even neighbour under the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
int RoundHalfEven(float value) { return static_cast<int>(std::nearbyint(value)); }

// The level is the chassis tier plus all line tiers, so the starting set of four lines and a
// chassis at tier 1 is level 5.
int SimulatedLevel(const OrderedMap<std::string, int>& lineTiers, int chassisTier) {
    int level = chassisTier;
    for (const auto& [line, tier] : lineTiers) level += tier;
    return std::max(1, level);
}

std::string TypeName(GameResourceType type) { return std::string(ResourceTypeName(type).value_or("")); }

// Plays one step of farming and guardian kills; false when the balance has no row for the level or nothing is
// visible, which ends the simulation.
bool PlayStep(const GameBalanceConfig& balance, int level, int farmedSpots, int guardianKills,
              const OrderedMap<std::string, int>& lineTiers, GameInventory& inventory,
              OrderedMap<KillBonusStat, float>& bonusTotals, OrderedMap<KillBonusStat, int>& killCounts) {
    // Ten levels share one balance row: level 9 uses index 0, level 25 uses index 2 (world tier
    // 3), and from level 90 on the last index stays in use.
    int tierIndex = std::clamp(level / 10, 0, 9);
    int worldTier = tierIndex + 1;
    if (tierIndex >= static_cast<int>(balance.resourceTiers.size()) || !balance.resourceTiers[tierIndex]) return false;
    const ResourceBalanceTier& row = *balance.resourceTiers[tierIndex];
    std::vector<GameResourceType> visible;
    for (GameResourceType type : AllTypes)
        if (ResourceCatalog::TypeTier(type) <= row.maxVisibleResourceTypeTier) visible.push_back(type);
    if (visible.empty()) return false;

    auto size = static_cast<ResourceSize>(ResourceCatalog::EffectiveSize(3, worldTier));
    auto [pieces, amountPerPiece] = balance.GetResourceYield(size);
    float meanPoints = (MinPointsPerSpot + MaxPointsPerSpot) * 0.5f;
    for (GameResourceType type : visible) {
        // The step's whole yield is split evenly over the visible types. With 10 spots, 2 pieces
        // of 1 unit and the mean of 4.5 points, 90 units over 3 types give 30 each.
        float share = static_cast<float>(farmedSpots) *
                      (static_cast<float>(pieces) * meanPoints * static_cast<float>(amountPerPiece)) /
                      static_cast<float>(visible.size());
        int amount = RoundHalfEven(share);
        if (amount > 0) inventory.Add(TypeName(type), amount);
    }

    auto hasLine = [&](const std::string& lineId) { return lineTiers.Contains(lineId); };
    const auto& floors = balance.enemyLevelFloorByWorldTier;
    for (int i = 0; i < guardianKills; ++i) {
        // Guardians take the visible types in turn, so the kills spread evenly and the result does
        // not depend on chance here.
        GameResourceType guardian = visible[i % visible.size()];
        int floorIndex = std::min(tierIndex, 9);
        // Without a floor table, or with one too short for this tier, the world tier itself serves
        // as the floor.
        int levelFloor = floors && floorIndex < static_cast<int>(floors->size()) ? (*floors)[floorIndex] : worldTier;
        int enemyLevel = ResourceCatalog::EnemyLevel(guardian, 3, levelFloor);
        KillBonusStat stat = KillBonusStatCatalog::PickEligible(hasLine);
        bonusTotals[stat] += balance.GetKillBonusAmount(stat, enemyLevel, true);
        // Totals and counts are updated together, so both maps hold the same stats when they are
        // handed over.
        killCounts[stat] += 1;
    }
    return true;
}

}  // namespace

// Units of different types weigh the same: 5 of one and 3 of another make 8.
int TotalCost(const ResourceCosts& costs) {
    int total = 0;
    for (const auto& [type, amount] : costs.NonZeroAmounts())
        if (amount > 0) total += amount;
    return total;
}

// Adds up energy twice, once as things stand and once with the upgrade swapped in, then compares
// the two balances. A line without a tier adds nothing to the current sums, but its first module
// counts in the projected ones.
bool EnergyBudgetOk(const ModuleRegistry& modules, const ChassisConfig* chassis,
                    const OrderedMap<std::string, int>& lineTiers, int chassisTier,
                    const std::optional<std::string>& lineId, const ModuleDefinition* next, int projectedChassisTier) {
    float currentOutput = 0, currentCost = 0, projectedOutput = 0, projectedCost = 0;
    if (modules.lines) {
        for (const ModuleLine& line : *modules.lines) {
            const int* tier = lineTiers.Find(line.lineId);
            const ModuleDefinition* current = tier ? line.TierDefinition(*tier) : nullptr;
            // Only the line being upgraded differs between the two sums; a chassis upgrade passes
            // no line and keeps every module as it is.
            const ModuleDefinition* projected = lineId && line.lineId == *lineId ? next : current;
            if (current) currentOutput += current->energyOutput, currentCost += current->energyCost;
            if (projected) projectedOutput += projected->energyOutput, projectedCost += projected->energyCost;
        }
    }
    float projectedChassisCost = 0;
    if (chassis) {
        if (const ChassisTierData* data = chassis->TierData(chassisTier)) currentCost += data->energyCost;
        if (const ChassisTierData* data = chassis->TierData(projectedChassisTier))
            projectedChassisCost = data->energyCost;
    }
    // The current balance is capped at zero, so a surplus of 5 may shrink to 0 but not to -1,
    // while a deficit of 3 allows any result from -3 upwards.
    return std::min(currentOutput - currentCost, 0.0f) <= projectedOutput - (projectedCost + projectedChassisCost);
}

bool TryBuyCheapestAffordable(const ModuleRegistry& modules, const ChassisConfig* chassis,
                              OrderedMap<std::string, int>& lineTiers, int& chassisTier, GameInventory& inventory) {
    const ModuleLine* bestLine = nullptr;
    const ModuleDefinition* bestDefinition = nullptr;
    int bestTier = 0;
    // Starting at the largest int lets the chassis compete on the same comparison when no module
    // qualified.
    int bestTotal = std::numeric_limits<int>::max();
    if (modules.lines) {
        for (const ModuleLine& line : *modules.lines) {
            const int* tier = lineTiers.Find(line.lineId);
            // A line not yet owned counts as tier 0, so its first purchase is tier 1.
            int nextTier = (tier ? *tier : 0) + 1;
            const ModuleDefinition* next = line.TierDefinition(nextTier);
            if (!next || !inventory.CanAfford(next->upgradeCost)) continue;
            if (!EnergyBudgetOk(modules, chassis, lineTiers, chassisTier, line.lineId, next, chassisTier)) continue;
            int total = TotalCost(next->upgradeCost);
            // The strict comparison keeps the earlier line when two cost the same.
            if (total < bestTotal) bestLine = &line, bestDefinition = next, bestTier = nextTier, bestTotal = total;
        }
    }
    if (chassis) {
        const ChassisTierData* next = chassis->TierData(chassisTier + 1);
        if (next && inventory.CanAfford(next->upgradeCost) &&
            EnergyBudgetOk(modules, chassis, lineTiers, chassisTier, std::nullopt, nullptr, chassisTier + 1) &&
            TotalCost(next->upgradeCost) < bestTotal) {
            // CanAfford has just passed on this same inventory with nothing spent in between, so
            // the result is not checked; the same holds for the module purchase below.
            inventory.TrySpend(next->upgradeCost);
            ++chassisTier;
            return true;
        }
    }
    if (!bestLine) return false;
    inventory.TrySpend(bestDefinition->upgradeCost);
    // The tier that was looked up, not the definition's own field: a mislabelled definition would otherwise
    // leave the line where it was and the shopping loop would buy it forever.
    lineTiers.Set(bestLine->lineId, bestTier);
    return true;
}

void SimulateToLevel(const ModuleRegistry& modules, const ChassisConfig* chassis, const GameBalanceConfig& balance,
                     const WorldConfig& world, PersistentProgressionService& killProgression,
                     IGameInventory& realInventory, DravikLoadout& realLoadout, int targetLevel) {
    OrderedMap<std::string, int> lineTiers;
    for (const char* line : {"thresher", "engine", "generator", "radar"}) lineTiers.Set(line, 1);
    int chassisTier = 1;
    GameInventory inventory;
    OrderedMap<KillBonusStat, float> bonusTotals;
    OrderedMap<KillBonusStat, int> killCounts;

    // At least one spot is farmed even in a sparse world. With 40 candidate spots, 8 are farmed
    // and 4.8 guardians round to 5.
    int farmedSpots = std::max(1, RoundHalfEven(static_cast<float>(world.candidateSpotsPerChunk) * CollectionRate));
    int guardianKills = RoundHalfEven(static_cast<float>(farmedSpots) * GuardianChance);
    // The step limit ends a run in which the income never buys enough to reach the target.
    for (int step = 0; step < MaxSteps; ++step) {
        int level = SimulatedLevel(lineTiers, chassisTier);
        // The level is tested once per step, before farming, so the purchases of the last step may
        // carry it past the target. A target at or below the starting level skips the loop, and
        // the starting tiers are still applied.
        if (level >= targetLevel) break;
        if (!PlayStep(balance, level, farmedSpots, guardianKills, lineTiers, inventory, bonusTotals, killCounts)) break;
        // Each purchase changes both the stock and the energy balance, so the search starts afresh
        // until it finds nothing.
        while (TryBuyCheapestAffordable(modules, chassis, lineTiers, chassisTier, inventory)) {
        }
    }

    for (const auto& [stat, total] : bonusTotals) killProgression.RegisterKillsBatch(stat, total, killCounts[stat]);
    realLoadout.DebugApplyTiers(lineTiers, chassisTier, &modules);
    for (GameResourceType type : AllTypes) {
        int left = inventory.GetAmount(TypeName(type));
        if (left > 0) realInventory.Add(TypeName(type), left);
    }
}

}  // namespace DebugProgressionSimulator
