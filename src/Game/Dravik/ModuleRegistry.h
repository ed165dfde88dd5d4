// What can be mounted on the vehicle and what it is mounted on: the module lines with their tiers ("ModuleRegistry")
// and the chassis tiers with their slots ("ChassisConfig"). Read once at start; the catalogs hold no player state.
// Rule: tiers are 1-based; tier n is element n - 1, and tier 0, a negative tier or one beyond the list gives none.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "GameCore/JsonConfigLoader.h"
#include "GameCore/ResourceCatalog.h"

// One tier of a module line. The typed records below add what their kind of module reads.
struct ModuleDefinition {
    virtual ~ModuleDefinition() = default;
    int tier = 1;
    std::string modulePrefab;
    float energyCost = 0;
    float energyOutput = 0;
    ResourceCosts upgradeCost;
};

struct HarvestModuleDefinition : ModuleDefinition {
    float power = 15, statMultiplier = 1, zoneWidth = 5, zoneDepth = 3, extraForwardOffset = 1;
};
struct LaserTurretModuleDefinition : ModuleDefinition {
    float damage = 15, cooldown = 2, range = 8, statMultiplier = 1;
};
struct MissileTurretModuleDefinition : ModuleDefinition {
    float damage = 25, splashRadius = 2.5f, cooldown = 3, range = 10, statMultiplier = 1, arcHeight = 3,
          flightSeconds = 0.8f;
    std::string missilePrefab;
};
struct DronePadModuleDefinition : ModuleDefinition {
    int droneCount = 1;
    float damage = 6, cooldown = 1.8f, range = 8, statMultiplier = 1, orbitRadius = 3.5f, orbitSpeed = 60,
          engagementRadius = 1.2f;
    std::string dronePrefab;
};
struct MagnetModuleDefinition : ModuleDefinition {
    float radius = 12, minPullSpeed = 0.3f, maxPullSpeed = 18;
};
struct EngineModuleDefinition : ModuleDefinition {
    float speedMultiplier = 1;
};
struct RadarModuleDefinition : ModuleDefinition {
    float visionRadius = 90;
};
struct RepairModuleDefinition : ModuleDefinition {
    float healPerSecond = 1, statMultiplier = 1;
};

struct ModuleLine {
    std::string lineId;
    std::string displayName;
    std::string description;
    bool mandatory = false;
    std::optional<std::vector<std::shared_ptr<const ModuleDefinition>>> tiers;

    int MaxTier() const { return tiers ? static_cast<int>(tiers->size()) : 0; }
    // Element tier - 1, or null.
    const ModuleDefinition* TierDefinition(int tier) const;
    std::shared_ptr<const ModuleDefinition> SharedTierDefinition(int tier) const;
};

struct ModuleRegistry {
    std::optional<std::vector<ModuleLine>> lines;

    // The first line with exactly this id, or null.
    const ModuleLine* Find(const std::string& lineId) const;
};

struct SlotDefinition {
    std::string slotId;
    std::optional<std::vector<std::string>> allowedModuleLineIds;

    bool Accepts(const std::string& lineId) const;
};

struct ChassisTierData {
    int gridSize = 3;
    float radius = 1.5f;
    float pickupRadius = 2.5f;
    float maxHp = 300;
    float statMultiplier = 1;
    float energyCost = 0;
    std::string chassisPrefab;
    ResourceCosts upgradeCost;
    std::optional<std::vector<SlotDefinition>> slots;
};

struct ChassisConfig {
    std::optional<std::vector<ChassisTierData>> tiers = std::vector<ChassisTierData>(10);

    int MaxTier() const { return tiers ? static_cast<int>(tiers->size()) : 0; }
    const ChassisTierData* TierData(int tier) const;
};

class ModuleRegistryJsonLoader : public JsonConfigLoader<ModuleRegistry> {
public:
    std::optional<ModuleRegistry> Parse(const JsonNode& root) override;
    std::string_view Name() const override { return "ModuleRegistryJsonLoader"; }

    static std::vector<ModuleLine> ParseLines(const JsonNode* lines);
    static std::vector<std::shared_ptr<const ModuleDefinition>> ParseTiers(const JsonNode* tiers);
    static std::shared_ptr<ModuleDefinition> ParseDefinition(const JsonNode& tier);
};

class ChassisConfigJsonLoader : public JsonConfigLoader<ChassisConfig> {
public:
    std::optional<ChassisConfig> Parse(const JsonNode& root) override;
    std::string_view Name() const override { return "ChassisConfigJsonLoader"; }

    static ChassisTierData ParseTier(const JsonNode& tier);
};
