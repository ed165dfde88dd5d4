/*
 * Turns balance numbers into market amounts, prices and deal terms. A level is placed between two
 * anchors, the amount and common price are interpolated there, and the price is then multiplied by
 * rarity. Dividing price by amount gives the value per unit on which daily deals are built. The
 * two loaders fill the same structs from JSON, mostly keeping the built-in numbers for absent
 * keys.
 */
#include "App/Market/MarketConfig.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "Engine/Core/Random.h"
#include "Game/Progression/KillBonusStatCatalog.h"
#include "Vantle/Core/RandomUtils.h"

// A type not listed here falls to Rare, and so to the highest price multiplier.
ResourceRarity MarketConfig::RarityOf(GameResourceType type) {
    switch (type) {
        case GameResourceType::Iron:
        case GameResourceType::Sapphire: return ResourceRarity::Common;
        case GameResourceType::Copper:
        case GameResourceType::Ruby:
        case GameResourceType::Water: return ResourceRarity::Uncommon;
        default: return ResourceRarity::Rare;
    }
}

int MarketConfig::RarityPriceMultiplier(ResourceRarity rarity) {
    switch (rarity) {
        case ResourceRarity::Uncommon: return 2;
        case ResourceRarity::Rare: return 4;
        default: return 1;
    }
}

int MarketConfig::GetResourceAmount(int dravikLevel) const { return Interpolate(dravikLevel, amountByTier); }

// Interpolation rounds before the multiplier applies. With the built-in numbers, level 30 gives 48
// for a common pack, so Ruby costs 96 and a rare type 192.
int MarketConfig::GetResourcePrice(int dravikLevel, GameResourceType type) const {
    return Interpolate(dravikLevel, commonBitsPriceByTier) * RarityPriceMultiplier(RarityOf(type));
}

int MarketConfig::Interpolate(int level, const std::optional<std::vector<int>>& values) const {
    if (!values || values->empty()) return 0;
    // Checked on each lookup that has values, because the loop below indexes both arrays with the
    // same i.
    if (!dravikLevelAnchors || dravikLevelAnchors->size() != values->size())
        throw std::logic_error("Market level anchors must match value arrays.");
    const std::vector<int>& anchors = *dravikLevelAnchors;
    const std::vector<int>& v = *values;
    if (level <= anchors[0]) return v[0];
    // Stops at the first anchor at or above the level, so anchors must ascend. Level 30 lies
    // between 21 and 44: t = 9/23, and the amount is 1200 + 1200 * 0.391, rounded to 1670.
    for (size_t i = 1; i < anchors.size(); ++i) {
        if (anchors[i] < level) continue;
        float span = static_cast<float>(anchors[i] - anchors[i - 1]);
        float t = span != 0 ? static_cast<float>(level - anchors[i - 1]) / span : 1.0f;
        t = std::clamp(t, 0.0f, 1.0f);
        float value = static_cast<float>(v[i] - v[i - 1]) * t + static_cast<float>(v[i - 1]);
        return static_cast<int>(std::nearbyint(value));
    }
    return v.back();
}

float DailyDealsConfig::GetPerUnitBits(const MarketConfig* market, int dravikLevel, GameResourceType type) {
    if (!market) return 0;
    int amount = market->GetResourceAmount(dravikLevel);
    // Also guards the division below.
    if (amount <= 0) return 0;
    return static_cast<float>(market->GetResourcePrice(dravikLevel, type)) / static_cast<float>(amount);
}

float DailyDealsConfig::RollGenerosity(Random& random) const {
    float unit = static_cast<float>(std::clamp(RandomUtils::UnitDouble(random), 0.0, 1.0));
    return dealGenerosityMin + (dealGenerosityMax - dealGenerosityMin) * unit;
}

float DailyDealsConfig::ComputeKillBonusPercentForBitsValue(KillBonusStat stat, float bitsValue) const {
    int weight = KillBonusStatCatalog::Weight(stat);
    // Keeps the divisor below positive.
    if (weight < 1 || bitsPerKillBonusPercentWeightPoint <= 0) return killBonusPercentMin;
    // With weight 2 and 4 bits per point the divisor is 800, so 40 bits give 0.05, while 20 bits
    // give 0.025 and are raised to 0.03.
    float p = bitsValue / (static_cast<float>(weight) * 100.0f * bitsPerKillBonusPercentWeightPoint);
    if (p < killBonusPercentMin) return killBonusPercentMin;
    if (p > killBonusPercentMax) return killBonusPercentMax;
    return p;
}

std::optional<MarketConfig> MarketConfigJsonLoader::Parse(const JsonNode& root) {
    MarketConfig config;
    auto anchors = JsonUtils::GetIntList(JsonUtils::GetNode(&root, "dravikLevelAnchors"));
    if (anchors) config.dravikLevelAnchors = std::move(anchors);
    // Unlike the anchors, this list and the next are assigned as read: an empty result replaces
    // the built-in list, and lookups then give 0.
    config.amountByTier = JsonUtils::GetIntList(JsonUtils::GetNode(&root, "amountByTier"));
    config.commonBitsPriceByTier = JsonUtils::GetIntList(JsonUtils::GetNode(&root, "commonBitsPriceByTier"));
    config.freeOfferCooldownHours = JsonUtils::GetFloat(&root, "freeOfferCooldownHours", 4);
    config.freeOfferAmountMultiplier = JsonUtils::GetFloat(&root, "freeOfferAmountMultiplier", 0.25f);
    return config;
}

std::optional<DailyDealsConfig> DailyDealsConfigJsonLoader::Parse(const JsonNode& root) {
    DailyDealsConfig config;
    config.slotCount = JsonUtils::GetInt(&root, "slotCount", config.slotCount);
    // The field's current value is the fallback, so an absent key keeps the struct's default.
    auto read = [&root](const char* key, float& field) { field = JsonUtils::GetFloat(&root, key, field); };
    read("refreshCooldownHours", config.refreshCooldownHours);
    read("killBonusSlotChance", config.killBonusSlotChance);
    read("costAmountMultiplier", config.costAmountMultiplier);
    read("dealGenerosityMin", config.dealGenerosityMin);
    read("dealGenerosityMax", config.dealGenerosityMax);
    read("killBonusPercentMin", config.killBonusPercentMin);
    read("killBonusPercentMax", config.killBonusPercentMax);
    read("bitsPerKillBonusPercentWeightPoint", config.bitsPerKillBonusPercentWeightPoint);
    return config;
}
