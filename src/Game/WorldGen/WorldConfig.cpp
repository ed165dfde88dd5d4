/*
 * Turns biome names into values, looks up a biome's driving modifier and bundles the cooldown
 * fields into one record.
 */
#include "Game/WorldGen/WorldConfig.h"

#include <array>

namespace {
// In BiomeType's order, because ParseBiomeType casts the index: "Snow" sits at 2 and gives
// BiomeType::Snow.
constexpr std::array<std::string_view, 4> biomeNames{"Earth", "Desert", "Snow", "Lava"};
}

std::optional<BiomeType> ParseBiomeType(std::string_view name) {
    for (int i = 0; i < 4; ++i)
        if (biomeNames[i] == name) return static_cast<BiomeType>(i);
    return std::nullopt;
}

BiomeMovementModifier WorldConfig::GetBiomeMovementModifier(BiomeType biome) const {
    for (const auto& entry : biomeMovementModifiers)
        if (entry.biome == biome) return entry;
    return {biome, 1, 1, 120};
}

CooldownSettings WorldConfig::Cooldowns() const {
    // Passed by position, so swapping two of these floats would still compile.
    return {cooldownMinMinutes, cooldownMaxMinutes, cooldownRoundBand1Minutes, cooldownRoundBand2Minutes,
            cooldownRoundStep1, cooldownRoundStep2, cooldownRoundStep3};
}
