// Small stand-ins for the play session that the bases tests share: an inventory, a registry built from text and
// a fixed set of loadouts.
#pragma once

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>

#include "Game/Bases/BaseLoadout.h"
#include "Game/Bases/BaseLoadoutSource.h"
#include "Game/Bases/BuildingRegistry.h"
#include "Game/Common/PlayContracts.h"

// The real inventory, with a way to set an amount outright.
class TestInventory : public GameInventory {
public:
    void Set(const std::string& id, int amount) {
        Reset(id);
        Add(id, amount);
    }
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
