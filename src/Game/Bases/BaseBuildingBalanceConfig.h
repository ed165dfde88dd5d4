// The three numbers that base production, population growth and building decay share ("BaseBuildingBalanceConfig").
#pragma once

#include "GameCore/JsonConfigLoader.h"

struct BaseBuildingBalanceConfig {
    float offlineProductionHours = 8;    // longest closed time for which food is caught up
    float populationGrowthPerHour = 12;  // before the VIP bonus
    float buildingHpDecayPerHour = 2;    // lost by every functional building per hour of play
};

class BaseBuildingBalanceConfigJsonLoader : public JsonConfigLoader<BaseBuildingBalanceConfig> {
public:
    std::optional<BaseBuildingBalanceConfig> Parse(const JsonNode& root) override;
    std::string_view Name() const override { return "BaseBuildingBalanceConfigJsonLoader"; }
};
