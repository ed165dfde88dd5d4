// Small stand-ins for the play session that the bases tests share: an inventory, a registry built from text and
// a fixed set of loadouts.
#pragma once

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <string>

#include "Game/Bases/BaseLoadout.h"
#include "Game/Bases/BaseLoadoutSource.h"
#include "Game/Bases/BuildingRegistry.h"
#include "Game/Bases/PlayContracts.h"

class TestInventory : public IGameInventory {
public:
    int GetAmount(std::string_view id) const override {
        auto it = items.find(std::string(id));
        return it == items.end() ? 0 : it->second;
    }
    void Add(std::string_view id, int amount) override {
        if (amount <= 0) return;
        items[std::string(id)] += amount;
        onChanged.Raise();
    }
    bool CanAfford(const ResourceCosts& costs) const override {
        for (const auto& [id, amount] : costs.AllAmounts())
            if (amount > 0 && GetAmount(id) < amount) return false;
        return true;
    }
    bool TrySpend(const ResourceCosts& costs) override {
        if (!CanAfford(costs)) return false;
        for (const auto& [id, amount] : costs.AllAmounts()) items[id] -= amount;
        onChanged.Raise();
        return true;
    }
    int SpendUpTo(std::string_view id, int amount) override {
        int taken = std::min(amount, GetAmount(id));
        if (taken <= 0) return 0;
        items[std::string(id)] -= taken;
        onChanged.Raise();
        return taken;
    }

    std::map<std::string, int> items;
};

inline BuildingRegistry RegistryFrom(const std::string& text) {
    return *BuildingRegistryJsonLoader().Parse(nlohmann::ordered_json::parse(text));
}

// Generator 10 out, hab 20 rooms, a farm, an ore store and a consumer line, two tiers where it matters.
inline const char* SmallRegistryText = R"({"lines": [
  {"lineId": "generator", "mandatory": true, "tiers": [
    {"type": "Generator", "tier": 1, "electricityOutput": 10, "maxHp": 100},
    {"type": "Generator", "tier": 2, "electricityOutput": 20, "maxHp": 100, "upgradeCost": {"iron": 50}}]},
  {"lineId": "hab", "mandatory": true, "tiers": [
    {"type": "Hab", "tier": 1, "populationCapacity": 30, "maxHp": 100}]},
  {"lineId": "farm", "tiers": [
    {"type": "Farm", "tier": 1, "foodPerHour": 10, "electricityCost": 2, "populationCost": 2,
     "upgradeCost": {"iron": 10}, "repairCost": {"iron": 5}}]},
  {"lineId": "ore_storage", "tiers": [
    {"type": "Storage", "tier": 1, "capacity": 100, "upgradeCost": {"iron": 20}}]},
  {"lineId": "supply_depot", "tiers": [
    {"type": "Storage", "tier": 1, "capacity": 50}]},
  {"lineId": "pump", "tiers": [
    {"type": "Generator", "tier": 1, "electricityCost": 12},
    {"type": "Generator", "tier": 2, "electricityCost": 11}]}
]})";

// Loadouts held by the test, as the base building service would hold them.
class TestLoadouts : public IBaseLoadoutSource {
public:
    const OrderedMap<std::string, std::unique_ptr<BaseLoadout>>& Loadouts() const override { return map; }
    BaseLoadout& Add(const std::string& siteId, const BuildingRegistry& registry,
                     std::optional<std::vector<std::string>> starting) {
        map.Set(siteId, std::make_unique<BaseLoadout>(BaseLoadout::CreateDefault(siteId, &registry, starting)));
        return **map.Find(siteId);
    }

    OrderedMap<std::string, std::unique_ptr<BaseLoadout>> map;
};
