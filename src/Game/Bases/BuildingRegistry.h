// The catalog of everything a base can build: lines (farm, generator, hab, radar, storage, turrets), each an ordered
// list of tiers that state cost, repair cost, electricity, population, hit points and the kind's own values.
// Rule: read once per play session and never changed; loadouts share its tier definitions by pointer.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "GameCore/JsonConfigLoader.h"
#include "GameCore/ResourceCatalog.h"

// One tier of a building line. Kinds with values of their own derive from it.
struct BuildingDefinition {
    virtual ~BuildingDefinition() = default;

    int tier = 1;
    float electricityCost = 0;
    float electricityOutput = 0;
    float populationCost = 0;
    float populationCapacity = 0;
    float maxHp = 100;
    ResourceCosts upgradeCost;
    ResourceCosts repairCost;
};

struct FarmDefinition : BuildingDefinition {
    float foodPerHour = 10;
};

struct GeneratorDefinition : BuildingDefinition {};

struct HabDefinition : BuildingDefinition {};

struct RadarBuildingDefinition : BuildingDefinition {
    float visionRadius = 60;
};

struct StorageDefinition : BuildingDefinition {
    float capacity = 0;
};

struct TurretDefinition : BuildingDefinition {
    float damage = 10;
    float cooldown = 2;
    float range = 10;
};

struct TurretMissileDefinition : BuildingDefinition {
    float damage = 25;
    float splashRadius = 2.5f;
    float cooldown = 3;
    float range = 10;
    float arcHeight = 3;
    float flightSeconds = 0.8f;
    std::optional<std::string> missileTemplate;
};

struct BuildingLine {
    std::optional<std::string> lineId;  // also the inventory id of the line's build kit
    std::optional<std::string> displayName;
    std::optional<std::string> description;
    std::optional<std::string> iconTemplatePath;
    std::optional<std::string> buildKitIconTemplatePath;
    bool mandatory = false;
    // Tier n is element n - 1; tier 0 means not built.
    std::vector<std::shared_ptr<const BuildingDefinition>> tiers;

    int MaxTier() const { return static_cast<int>(tiers.size()); }
    // The definition of a tier; null for tier 0 or less and beyond the last.
    const BuildingDefinition* TierDefinition(int tier) const;
};

struct BuildingRegistry {
    std::vector<BuildingLine> lines;  // in document order

    // The first line with exactly this id, or null.
    const BuildingLine* Find(std::string_view lineId) const;
};

// Reads the "BuildingRegistry" document. Numbers are taken as they stand; an unknown kind becomes a plain tier.
class BuildingRegistryJsonLoader : public JsonConfigLoader<BuildingRegistry> {
public:
    std::optional<BuildingRegistry> Parse(const JsonNode& root) override;
    std::string_view Name() const override { return "BuildingRegistryJsonLoader"; }
};
