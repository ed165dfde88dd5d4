// The play balance of a session: resource visibility per world tier, enemy level multipliers and floors, aggro
// radii, source-enemy chances, harvest yields, respawn timing, the colonist curve and the kill-bonus amounts.
// Read once at start from the "GameBalanceConfig" document.
// Rule: an array key that is missing from the document leaves the array absent, and every lookup over it then gives
// its neutral result (multipliers 1, floor = world tier, chance 0, yield 1 x 1, kill-bonus fraction 0).
#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "Game/Progression/KillBonusStat.h"
#include "GameCore/JsonConfigLoader.h"
#include "GameCore/ResourceCatalog.h"

struct ResourceBalanceTier {
    int maxVisibleResourceTypeTier = 1;
};

struct GameBalanceConfig {
    std::vector<std::optional<ResourceBalanceTier>> resourceTiers = std::vector<std::optional<ResourceBalanceTier>>(10);
    std::optional<std::vector<float>> enemyLevelHpMultiplier =
        std::vector<float>{1, 2, 4, 8, 16, 32, 64, 128, 512, 2048};
    std::optional<std::vector<float>> enemyLevelDamageMultiplier =
        std::vector<float>{1, 2, 4, 8, 16, 32, 64, 128, 512, 2048};
    std::optional<std::vector<int>> enemyLevelFloorByWorldTier = std::vector<int>{1, 2, 3, 4, 5, 6, 8, 9, 10, 10};
    float enemyAggroRadiusBase = 7;
    float enemyAggroRadiusPerLevel = 0.7f;
    float enemyDeaggroRadiusMultiplier = 1.5f;
    std::optional<std::vector<float>> sourceSpawnChanceByResourceSize =
        std::vector<float>{0.05f, 0.15f, 0.25f, 0.35f, 0.45f, 0.55f, 0.65f, 0.75f, 0.85f, 0.95f};
    float respawnHpFraction = 0.1f;
    float respawnDelaySeconds = 3;
    float respawnFadeDuration = 0.5f;
    float nearBaseGuardianLevelEaseRadius = 150;
    std::optional<std::vector<int>> resourcePiecesBySize = std::vector<int>{3, 4, 5, 6, 7, 8, 9, 10, 12, 14};
    std::optional<std::vector<int>> resourceAmountPerPieceBySize =
        std::vector<int>{2, 5, 12, 20, 40, 80, 120, 180, 240, 300};
    int colonistCountAtMinPopulation = 5;
    int colonistCountAtMaxPopulation = 20;
    int minPopulationForColonistScaling = 10;
    int maxPopulationForColonistScaling = 100;
    float maxHpKillBonusScale = 275;
    float hpRegenKillBonusScale = 5.5f;
    float thresherPowerKillBonusScale = 29;
    float drillPowerKillBonusScale = 20;
    float sawPowerKillBonusScale = 20;
    float laserTurretKillBonusScale = 13.9f;
    float missileTurretKillBonusScale = 23.1f;
    float droneDamageKillBonusScale = 13.9f;
    std::optional<std::vector<float>> killBonusAmountFractionByLevel =
        std::vector<float>{0.0034f, 0.0057f, 0.0097f, 0.0165f, 0.0267f, 0.0485f, 0.0889f, 0.1641f, 0.6095f, 2.2755f};
    float killBonusBigMultiplier = 2;
    std::optional<std::vector<float>> attackKillBonusLevelMultiplier = std::vector<float>(10, 1.0f);

    // The row of a world tier (1-based); none outside the table or for an empty slot.
    std::optional<ResourceBalanceTier> GetResourceTier(int worldTier) const;
    // The lowest enemy level of a world tier; the tier itself without a matching entry.
    int GetEnemyLevelFloor(int worldTier) const;
    // (hit points, damage) multipliers of a level, clamped to 1..10.
    std::pair<float, float> GetEnemyLevelMultipliers(int level) const;
    float GetEnemyAggroRadius(int level) const;
    float GetSourceSpawnChance(ResourceSize size) const;
    // (pieces, amount per piece) of a finished harvest.
    std::pair<int, int> GetResourceYield(ResourceSize size) const;
    // The stat's scale; 0 outside the enumeration.
    float GetKillBonusScale(KillBonusStat stat) const;
    // The rounded grant of a kill of that level.
    float GetKillBonusAmount(KillBonusStat stat, int level, bool isBig) const;
    // Max HP to steps of 1, 5 or 50 (at least 1); every other stat up to the next tenth (at least 0.1).
    static float RoundKillBonusGrant(KillBonusStat stat, float raw);
    int GetColonistTargetCount(int population) const;
};

class GameBalanceConfigJsonLoader : public JsonConfigLoader<GameBalanceConfig> {
public:
    std::optional<GameBalanceConfig> Parse(const JsonNode& root) override;
    std::string_view Name() const override { return "GameBalanceConfigJsonLoader"; }
};
