/*
 * Turns the balance document into one settings object and answers lookups by level, world tier,
 * size and stat. Parsing starts from the built-in defaults: a missing number keeps its default,
 * while arrays are replaced outright. Lookups over the optional arrays share one bounds-checked
 * read, and each supplies its own fallback. Kill bonuses combine several of these lookups and are
 * rounded last.
 */
#include "Game/Progression/GameBalanceConfig.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

#include "Game/Progression/KillBonusStatCatalog.h"

namespace {

template <class T>
std::optional<T> Entry(const std::optional<std::vector<T>>& values, int index) {
    // The absent array is tested first, because the size may only be read from a present one. An
    // array shorter than the index counts as having no entry, so a short document list leads to
    // the caller's fallback.
    if (!values || index < 0 || index >= static_cast<int>(values->size())) return std::nullopt;
    return (*values)[static_cast<size_t>(index)];
}

// Levels are 1-based and rows 0-based: level 1 gives 0, level 0 also gives 0, and level 25 gives
// 9.
int LevelIndex(int level) { return std::clamp(level - 1, 0, 9); }

}  // namespace

std::optional<ResourceBalanceTier> GameBalanceConfig::GetResourceTier(int worldTier) const {
    if (worldTier < 1 || worldTier > static_cast<int>(resourceTiers.size())) return std::nullopt;
    return resourceTiers[static_cast<size_t>(worldTier - 1)];
}

int GameBalanceConfig::GetEnemyLevelFloor(int worldTier) const {
    // Only the index is clamped, not the fallback. With the default table tier 7 gives 8 and tier
    // 12 gives 10, but with no table tier 12 gives 12.
    return Entry(enemyLevelFloorByWorldTier, std::clamp(worldTier - 1, 0, 9)).value_or(worldTier);
}

std::pair<float, float> GameBalanceConfig::GetEnemyLevelMultipliers(int level) const {
    int i = LevelIndex(level);
    return {Entry(enemyLevelHpMultiplier, i).value_or(1.0f), Entry(enemyLevelDamageMultiplier, i).value_or(1.0f)};
}

float GameBalanceConfig::GetEnemyAggroRadius(int level) const {
    // Grows linearly with no upper level limit, unlike the multipliers. With the defaults, level 5
    // gives 7 + 0.7 x 4 = 9.8, and levels below 1 count as level 1.
    return enemyAggroRadiusBase + enemyAggroRadiusPerLevel * static_cast<float>(std::max(0, level - 1));
}

float GameBalanceConfig::GetSourceSpawnChance(ResourceSize size) const {
    return Entry(sourceSpawnChanceByResourceSize, static_cast<int>(size)).value_or(0.0f);
}

std::pair<int, int> GameBalanceConfig::GetResourceYield(ResourceSize size) const {
    int i = static_cast<int>(size);
    // Each half falls back on its own, so a document with only one of the two arrays still uses
    // that one.
    return {Entry(resourcePiecesBySize, i).value_or(1), Entry(resourceAmountPerPieceBySize, i).value_or(1)};
}

float GameBalanceConfig::GetKillBonusScale(KillBonusStat stat) const {
    switch (stat) {
        case KillBonusStat::MaxHp: return maxHpKillBonusScale;
        case KillBonusStat::HpRegen: return hpRegenKillBonusScale;
        case KillBonusStat::ThresherPower: return thresherPowerKillBonusScale;
        case KillBonusStat::DrillPower: return drillPowerKillBonusScale;
        case KillBonusStat::SawPower: return sawPowerKillBonusScale;
        case KillBonusStat::LaserTurret: return laserTurretKillBonusScale;
        case KillBonusStat::MissileTurret: return missileTurretKillBonusScale;
        case KillBonusStat::DroneDamage: return droneDamageKillBonusScale;
    }
    return 0;
}

// With the defaults, a level 1 MaxHp kill gives 0.0034 x 275 = 0.935, rounded to 1, and a big one
// 1.87, rounded to 2. The attack factor is applied before rounding, so the grant stays on its
// step. Even a fraction of 0 yields the minimum grant of the rounding.
float GameBalanceConfig::GetKillBonusAmount(KillBonusStat stat, int level, bool isBig) const {
    int i = LevelIndex(level);
    float fraction = Entry(killBonusAmountFractionByLevel, i).value_or(0.0f);
    float raw = fraction * GetKillBonusScale(stat) * (isBig ? killBonusBigMultiplier : 1.0f);
    if (KillBonusStatCatalog::IsAttackStat(stat))
        if (auto factor = Entry(attackKillBonusLevelMultiplier, i)) raw = raw * *factor;
    return RoundKillBonusGrant(stat, raw);
}

float GameBalanceConfig::RoundKillBonusGrant(KillBonusStat stat, float raw) {
    if (stat == KillBonusStat::MaxHp) {
        // The step follows the unrounded amount: 625.8 goes to 625 in steps of 5, and 1251.5 to
        // 1250 in steps of 50. Under the default rounding mode, halves go to the even multiple, so
        // 12.5 becomes 10.
        float step = raw < 10 ? 1.0f : raw < 1000 ? 5.0f : 50.0f;
        return std::max(1.0f, step * std::nearbyint(raw / step));
    }
    return std::max(0.1f, std::ceil(raw * 10.0f) / 10.0f);
}

int GameBalanceConfig::GetColonistTargetCount(int population) const {
    int min = minPopulationForColonistScaling, max = maxPopulationForColonistScaling;
    // An empty or reversed population range would divide by zero or flip the curve, so it gives
    // the lower count.
    if (max <= min) return colonistCountAtMinPopulation;
    // Populations outside the range stay at the end counts. With the defaults, 55 gives t = 0.5
    // and a value of 12.5, which rounds to the even 12.
    float t = std::clamp(static_cast<float>(population - min) / static_cast<float>(max - min), 0.0f, 1.0f);
    float value = static_cast<float>(colonistCountAtMinPopulation) +
                  t * static_cast<float>(colonistCountAtMaxPopulation - colonistCountAtMinPopulation);
    return static_cast<int>(std::nearbyint(value));
}

std::optional<GameBalanceConfig> GameBalanceConfigJsonLoader::Parse(const JsonNode& root) {
    GameBalanceConfig c;
    const JsonNode* r = &root;
    auto floats = [&](const char* key) { return JsonUtils::GetFloatList(JsonUtils::GetNode(r, key)); };
    auto ints = [&](const char* key) {
        auto list = JsonUtils::GetIntList(JsonUtils::GetNode(r, key));
        return list ? std::optional<std::vector<int>>(std::vector<int>(list->begin(), list->end())) : std::nullopt;
    };
    // The field's present value is passed as the fallback, so the defaults in the struct are the
    // only place where they are written.
    auto real = [&](const char* key, float& field) { field = JsonUtils::GetFloat(r, key, field); };
    auto whole = [&](const char* key, int& field) { field = JsonUtils::GetInt(r, key, field); };

    // Drops the ten empty default slots. The list's position is the world tier, so the first
    // element serves tier 1, and without a list no tier has a row.
    c.resourceTiers.clear();
    if (const JsonNode* tiers = JsonUtils::GetNode(r, "resourceTiers"); JsonUtils::IsList(tiers))
        for (const JsonNode& tier : *tiers)
            c.resourceTiers.push_back(ResourceBalanceTier{JsonUtils::GetInt(&tier, "maxVisibleResourceTypeTier", 1)});
    c.enemyLevelHpMultiplier = floats("enemyLevelHpMultiplier");
    c.enemyLevelDamageMultiplier = floats("enemyLevelDamageMultiplier");
    c.enemyLevelFloorByWorldTier = ints("enemyLevelFloorByWorldTier");
    real("enemyAggroRadiusBase", c.enemyAggroRadiusBase);
    real("enemyAggroRadiusPerLevel", c.enemyAggroRadiusPerLevel);
    real("enemyDeaggroRadiusMultiplier", c.enemyDeaggroRadiusMultiplier);
    c.sourceSpawnChanceByResourceSize = floats("sourceSpawnChanceByResourceSize");
    real("respawnHpFraction", c.respawnHpFraction);
    real("respawnDelaySeconds", c.respawnDelaySeconds);
    real("respawnFadeDuration", c.respawnFadeDuration);
    real("nearBaseGuardianLevelEaseRadius", c.nearBaseGuardianLevelEaseRadius);
    c.resourcePiecesBySize = ints("resourcePiecesBySize");
    c.resourceAmountPerPieceBySize = ints("resourceAmountPerPieceBySize");
    whole("colonistCountAtMinPopulation", c.colonistCountAtMinPopulation);
    whole("colonistCountAtMaxPopulation", c.colonistCountAtMaxPopulation);
    whole("minPopulationForColonistScaling", c.minPopulationForColonistScaling);
    whole("maxPopulationForColonistScaling", c.maxPopulationForColonistScaling);
    real("maxHpKillBonusScale", c.maxHpKillBonusScale);
    real("hpRegenKillBonusScale", c.hpRegenKillBonusScale);
    real("thresherPowerKillBonusScale", c.thresherPowerKillBonusScale);
    real("drillPowerKillBonusScale", c.drillPowerKillBonusScale);
    real("sawPowerKillBonusScale", c.sawPowerKillBonusScale);
    real("laserTurretKillBonusScale", c.laserTurretKillBonusScale);
    real("missileTurretKillBonusScale", c.missileTurretKillBonusScale);
    real("droneDamageKillBonusScale", c.droneDamageKillBonusScale);
    c.killBonusAmountFractionByLevel = floats("killBonusAmountFractionByLevel");
    real("killBonusBigMultiplier", c.killBonusBigMultiplier);
    c.attackKillBonusLevelMultiplier = floats("attackKillBonusLevelMultiplier");
    return c;
}
