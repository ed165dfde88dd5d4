// The vocabulary of resources shared by the whole game: the nine types, the ten sizes, costs, and the static rules
// that tie types and sizes to tiers, guard levels, cooldowns, template paths, icons and names.
// Rule: sizes are carried as 0-based indexes (Size1 is 0); tiers count from 1.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "GameCore/KillBonusStat.h"

enum class GameResourceType { Iron = 0, Copper, Gold, Sapphire, Ruby, Emerald, Water, Volcanite, Food };
inline constexpr int GameResourceTypeCount = 9;

enum class ResourceSize { Size1 = 0, Size2, Size3, Size4, Size5, Size6, Size7, Size8, Size9, Size10 };

// A spot's category: deposits of three rarities and lairs.
enum class SpotCategory { Simple = 0, Rare, Epic, Lair };

// The member name of a type ("Iron"), which is also its inventory item id; none outside the enumeration.
std::optional<std::string_view> ResourceTypeName(GameResourceType type);
// The type of an exact member name ("Water"); none for any other text.
std::optional<GameResourceType> ParseResourceType(std::string_view name);

// Amounts of resources: either a map by inventory item id, or one amount per type.
struct ResourceCosts {
    // When present this is the whole cost, in document order; shared between copies and never changed.
    std::shared_ptr<const std::vector<std::pair<std::string, int>>> items;
    int iron = 0, copper = 0, gold = 0, sapphire = 0, ruby = 0, emerald = 0, water = 0, volcanite = 0, food = 0;

    // The amount of a type; Volcanite and values outside the enumeration read `volcanite`.
    int Amount(GameResourceType type) const;
    // A copy with the amount added to the type's field; `items` is carried over unchanged.
    ResourceCosts WithAdded(GameResourceType type, int amount) const;
    // Whether every per-type amount reaches the required one; `items` is not compared.
    bool Covers(const ResourceCosts& required) const;
    // The per-type amounts above 0, in type order.
    std::vector<std::pair<GameResourceType, int>> NonZeroAmounts() const;
    // The items with an amount of 1 or more when `items` is present, else the non-zero amounts by member name.
    std::vector<std::pair<std::string, int>> AllAmounts() const;

private:
    int& Field(GameResourceType type);
};

// A theme's override of a resource's name and template paths; empty texts override nothing.
struct ResourceThemeEntry {
    GameResourceType type = GameResourceType::Iron;
    std::string displayName;
    std::string iconTemplatePathOverride;
    std::string pointTemplatePathOverride;
    std::string looseTemplatePathOverride;
};

// A theme's override of a kill-bonus stat's name and icon; empty texts override nothing.
struct KillBonusThemeEntry {
    KillBonusStat stat = KillBonusStat::MaxHp;
    std::string displayName;
    std::string iconTemplatePathOverride;
};

struct ThemeCatalog {
    std::vector<ResourceThemeEntry> resources;
    std::vector<KillBonusThemeEntry> killBonusStats;

    // The first entry of the type; false and an empty entry when there is none.
    bool TryGetResource(GameResourceType type, ResourceThemeEntry& entry) const;
    // The first entry of the stat; false and an empty entry when there is none.
    bool TryGetKillBonusStat(KillBonusStat stat, KillBonusThemeEntry& entry) const;
};

// The deposit cooldown settings of the world configuration, in minutes.
struct CooldownSettings {
    float minMinutes = 5;
    float maxMinutes = 360;
    float roundBand1Minutes = 60;
    float roundBand2Minutes = 180;
    float roundStep1 = 5;
    float roundStep2 = 10;
    float roundStep3 = 30;
};

namespace ResourceCatalog {

inline constexpr float EpicTier1TrickleFraction = 0.35f;

// The theme consulted by the path and name lookups, or none; set by the play session at start.
void SetTheme(std::shared_ptr<const ThemeCatalog> theme);

int TypeTier(GameResourceType type);
bool IsCrystalFamily(GameResourceType type);
// clamp(placementTier + worldTier - 3, 1, 10) - 1.
int EffectiveSize(int placementTier, int worldTier);
int RarityIndex(GameResourceType type, int size);
int EnemyLevelTypeOffset(GameResourceType type);
int EnemyLevelLocalVariation(GameResourceType type, int placementTier);
int EnemyLevel(GameResourceType type, int placementTier, int levelFloor);
// The cooldown of an emptied deposit, in whole seconds.
int64_t CooldownSeconds(GameResourceType type, int size, const CooldownSettings& settings);
std::optional<SpotCategory> RollCategory(float roll, float lairChance, float simpleChance, float rareChance,
                                         float epicChance);
GameResourceType PrimaryTypeForCategory(GameResourceType family, SpotCategory category);
GameResourceType RollPointType(GameResourceType family, SpotCategory category, float tierRoll, float tier1Chance,
                               float tier2Chance, int maxVisibleTypeTier);
std::string PointTemplatePath(GameResourceType type, int size);
std::string LooseTemplatePath(GameResourceType type, int size);
std::string IconTemplatePath(GameResourceType type);
// The localisation key of a type's name (the theme's when it sets one).
std::string DisplayNameKey(GameResourceType type);
// The type's name through the given translation of keys.
std::string DisplayName(GameResourceType type, const std::function<std::string(const std::string&)>& translate);

}  // namespace ResourceCatalog

namespace ResourceCrackSounds {
inline constexpr std::string_view Ore = "CrackOre";
inline constexpr std::string_view Crystal = "CrackCrystal";
// The crack sound of a breaking point of the type.
std::string_view For(GameResourceType type);
}  // namespace ResourceCrackSounds
