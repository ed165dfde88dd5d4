// The market's two balance documents: "MarketConfig" scales level-scaled resource offers and their "Bits" prices
// with the vehicle's level and times the free packs; "DailyDealsConfig" tunes the daily deals.
// Rule: value arrays must match the level anchors in length; a lookup over mismatched arrays throws.
#pragma once

#include <optional>
#include <vector>

#include "Game/Progression/KillBonusStat.h"
#include "GameCore/JsonConfigLoader.h"
#include "GameCore/ResourceCatalog.h"

class Random;

enum class ResourceRarity { Common = 0, Uncommon = 1, Rare = 2 };

struct MarketConfig {
    std::optional<std::vector<int>> dravikLevelAnchors = std::vector<int>{5, 21, 44, 80};
    std::optional<std::vector<int>> amountByTier = std::vector<int>{300, 1200, 2400, 4800};
    std::optional<std::vector<int>> commonBitsPriceByTier = std::vector<int>{25, 40, 60, 80};
    float freeOfferCooldownHours = 4;
    float freeOfferAmountMultiplier = 0.25f;

    static ResourceRarity RarityOf(GameResourceType type);
    static int RarityPriceMultiplier(ResourceRarity rarity);
    int GetResourceAmount(int dravikLevel) const;
    int GetResourcePrice(int dravikLevel, GameResourceType type) const;
    // The value at the level, linear between anchors, held flat outside them; 0 without values.
    int Interpolate(int level, const std::optional<std::vector<int>>& values) const;
};

struct DailyDealsConfig {
    int slotCount = 6;
    float refreshCooldownHours = 12;
    float killBonusSlotChance = 0.5f;
    float costAmountMultiplier = 0.5f;
    float dealGenerosityMin = 1.15f;
    float dealGenerosityMax = 1.35f;
    float killBonusPercentMin = 0.03f;
    float killBonusPercentMax = 0.08f;
    float bitsPerKillBonusPercentWeightPoint = 4;

    // The "Bits" value of one unit of the resource at the level; 0 without a market balance.
    static float GetPerUnitBits(const MarketConfig* market, int dravikLevel, GameResourceType type);
    float RollGenerosity(Random& random) const;
    float ComputeKillBonusPercentForBitsValue(KillBonusStat stat, float bitsValue) const;
};

class MarketConfigJsonLoader : public JsonConfigLoader<MarketConfig> {
public:
    std::optional<MarketConfig> Parse(const JsonNode& root) override;
    std::string_view Name() const override { return "MarketConfigJsonLoader"; }
};

class DailyDealsConfigJsonLoader : public JsonConfigLoader<DailyDealsConfig> {
public:
    std::optional<DailyDealsConfig> Parse(const JsonNode& root) override;
    std::string_view Name() const override { return "DailyDealsConfigJsonLoader"; }
};
