/*
 * Reads the base balance from JSON and works out population and storage figures from the current
 * loadouts on each call, so a changed building needs no refresh here. Population itself is stored:
 * Tick gathers frame time and passes it to Grow, which the offline catch-up uses too. Without
 * loadouts the sums are 0 and storage has no limit; without a VIP service the bonus is 0.
 */
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

#include "Game/Bases/BaseBuildingBalanceConfig.h"
#include "Game/Bases/BaseLoadout.h"
#include "Game/Bases/BaseLoadoutSource.h"
#include "Game/Bases/PopulationService.h"
#include "Game/Bases/StorageCapacityService.h"

std::optional<BaseBuildingBalanceConfig> BaseBuildingBalanceConfigJsonLoader::Parse(const JsonNode& root) {
    BaseBuildingBalanceConfig c;
    // The struct's own defaults are handed in as fallbacks.
    c.offlineProductionHours = JsonUtils::GetFloat(&root, "offlineProductionHours", c.offlineProductionHours);
    c.populationGrowthPerHour = JsonUtils::GetFloat(&root, "populationGrowthPerHour", c.populationGrowthPerHour);
    c.buildingHpDecayPerHour = JsonUtils::GetFloat(&root, "buildingHpDecayPerHour", c.buildingHpDecayPerHour);
    return c;
}

namespace {

template <class Value>
float SumOverFunctional(const IBaseLoadoutSource* bases, Value value) {
    float sum = 0;
    if (!bases) return sum;
    for (const auto& [siteId, loadout] : bases->Loadouts())
        for (const BuildingDefinition* d : loadout->FunctionalDefinitions()) sum += value(*d);
    return sum;
}

}  // namespace

float PopulationService::TotalPopulationCapacity() const {
    return SumOverFunctional(bases, [](const BuildingDefinition& d) { return d.populationCapacity; });
}

float PopulationService::TotalPopulationConsumption() const {
    return SumOverFunctional(bases, [](const BuildingDefinition& d) { return d.populationCost; });
}

float PopulationService::GrowthPerHour() const {
    float rate = balance ? balance->populationGrowthPerHour : 0;
    float bonus = vip ? vip->Current().populationGrowthBonusPercent : 0;
    // The bonus is a percentage on top: a rate of 10 with a bonus of 20 gives 12 per hour.
    return rate * (1 + bonus / 100);
}

bool PopulationService::CanReserve(float currentCost, float nextCost) const {
    float available = AvailablePopulation();
    // currentCost must already be part of the total consumption, so only the difference is taken.
    // With population 10 and consumption 8, going from cost 2 to 5 leaves -1, below the 2
    // available now, and is refused. With consumption 12, going from 5 to 4 leaves -1, better than
    // -2, and is allowed.
    float after = currentPopulation - TotalPopulationConsumption() - (nextCost - currentCost);
    return after >= 0 || after >= available;
}

void PopulationService::Tick(float deltaTime) {
    tickAccumulator += deltaTime;
    if (tickAccumulator < TickIntervalSeconds) return;
    // Uses all the gathered time, not just the interval, so no overshoot is lost.
    float seconds = tickAccumulator;
    tickAccumulator = 0;
    Grow(seconds);
}

void PopulationService::Grow(float seconds) {
    float rate = GrowthPerHour();
    if (!growthEnabled || seconds <= 0 || rate <= 0) return;
    float capacity = TotalPopulationCapacity();
    // Without this return, the min below would cut a population above capacity down to it.
    if (capacity <= currentPopulation) return;
    currentPopulation = std::min(capacity, currentPopulation + rate / 3600 * seconds);
}

std::optional<float> StorageCapacityService::GetCapacity(GameResourceType type) const {
    const std::string_view* lineId = nullptr;
    for (const auto& [id, types] : CategoryByLineId)
        if (std::ranges::find(types, type) != types.end()) {
            lineId = &id;
            break;
        }
    if (!lineId || !bases) return std::nullopt;
    float sum = 0;
    for (const auto& [siteId, loadout] : bases->Loadouts()) {
        if (!loadout->IsFunctional(*lineId)) continue;
        // The dereference relies on a functional line being present in Lines(). A building that is
        // not a storage definition adds nothing.
        auto* storage = dynamic_cast<const StorageDefinition*>(*loadout->Lines().Find(std::string(*lineId)));
        if (storage) sum += storage->capacity;
    }
    // A sum of 0 means no limit, not a full store.
    if (sum <= 0) return std::nullopt;
    float bonus = vip ? vip->Current().storageCapacityBonusPercent : 0;
    return sum * (1 + bonus / 100);
}

std::optional<float> StorageCapacityService::GetLineCapacity(std::string_view lineId) const {
    if (lineId.empty()) return std::nullopt;
    for (const auto& [id, types] : CategoryByLineId)
        if (id == lineId) return GetCapacity(types[0]);
    return std::nullopt;
}

float StorageCapacityService::GetRemaining(const IGameInventory& inventory, GameResourceType type) const {
    std::optional<float> capacity = GetCapacity(type);
    if (!capacity) return std::numeric_limits<float>::infinity();
    auto name = ResourceTypeName(type);
    float held = static_cast<float>(inventory.GetAmount(std::string(name ? *name : "")));
    // Holding 600 with a capacity of 500 gives 0, not -100.
    return std::max(0.0f, *capacity - held);
}
