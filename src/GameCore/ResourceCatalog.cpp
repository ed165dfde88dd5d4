/*
 * Answers questions about resource types by switching on the type or indexing tables by its
 * enumeration value, so those tables must keep the enumeration's order. The spot rules build on
 * each other: a category is rolled first, then a type is picked from the family by tier, and tier
 * and size together set rarity and cooldown. Path and name lookups ask the shared theme first and
 * fall back to built-in text. That theme is the only state kept here; the rest depends on the
 * arguments alone.
 */
#include "GameCore/ResourceCatalog.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Indexed by enumeration value. These names also form item ids and template paths, so changing one
// changes all of those lookups.
constexpr std::array<std::string_view, GameResourceTypeCount> typeNames{
    "Iron", "Copper", "Gold", "Sapphire", "Ruby", "Emerald", "Water", "Volcanite", "Food"};

bool InRange(GameResourceType type) {
    int value = static_cast<int>(type);
    return value >= 0 && value < GameResourceTypeCount;
}

// Created on first use, so it is ready whatever the order of static initialisation.
std::shared_ptr<const ThemeCatalog>& Theme() {
    static std::shared_ptr<const ThemeCatalog> theme;
    return theme;
}

std::optional<ResourceThemeEntry> ThemeEntry(GameResourceType type) {
    ResourceThemeEntry entry;
    // The entry is returned as a copy, so it stays usable after the theme is replaced.
    if (Theme() && Theme()->TryGetResource(type, entry)) return entry;
    return std::nullopt;
}

// Types 0..6 have their own deposit; Volcanite, Food and anything else use the volcanite one.
std::string BasePath(GameResourceType type, std::string_view kind) {
    int value = static_cast<int>(type);
    std::string_view name = value >= 0 && value <= 6 ? typeNames[value] : typeNames[7];
    return "Game/Prefabs/ResourceEntities/" + std::string(kind) + std::string(name) + ".prefab";
}

// Ten logical sizes share five visual ones: indexes up to 1 use the base path, larger ones a "_SizeN" suffix.
std::string SizedPath(std::string base, int size) {
    if (size <= 1) return base;
    // Integer division pairs the indexes: 2 and 3 give "_Size2", 4 and 5 give "_Size3", 8 and 9
    // give "_Size5".
    std::string suffix = "_Size" + std::to_string(size / 2 + 1);
    auto dot = base.rfind('.');
    if (dot == std::string::npos) return base + suffix;
    // The suffix goes before the extension: "DepositIron.prefab" at index 4 becomes
    // "DepositIron_Size3.prefab".
    return base.insert(dot, suffix);
}

}  // namespace

std::optional<std::string_view> ResourceTypeName(GameResourceType type) {
    if (!InRange(type)) return std::nullopt;
    return typeNames[static_cast<int>(type)];
}

std::optional<GameResourceType> ParseResourceType(std::string_view name) {
    // The match is exact and case-sensitive, so "iron" finds nothing.
    for (int i = 0; i < GameResourceTypeCount; ++i)
        if (typeNames[i] == name) return static_cast<GameResourceType>(i);
    return std::nullopt;
}

int& ResourceCosts::Field(GameResourceType type) {
    switch (type) {
        case GameResourceType::Iron: return iron;
        case GameResourceType::Copper: return copper;
        case GameResourceType::Gold: return gold;
        case GameResourceType::Sapphire: return sapphire;
        case GameResourceType::Ruby: return ruby;
        case GameResourceType::Emerald: return emerald;
        case GameResourceType::Water: return water;
        case GameResourceType::Food: return food;
        // Reads and writes for values outside the enumeration land here too.
        default: return volcanite;
    }
}

// Field only picks a member and the value is copied out, so the const object is not written to.
int ResourceCosts::Amount(GameResourceType type) const { return const_cast<ResourceCosts*>(this)->Field(type); }

ResourceCosts ResourceCosts::WithAdded(GameResourceType type, int amount) const {
    ResourceCosts copy = *this;
    copy.Field(type) += amount;
    return copy;
}

bool ResourceCosts::Covers(const ResourceCosts& required) const {
    for (int i = 0; i < GameResourceTypeCount; ++i) {
        auto type = static_cast<GameResourceType>(i);
        if (Amount(type) < required.Amount(type)) return false;
    }
    return true;
}

std::vector<std::pair<GameResourceType, int>> ResourceCosts::NonZeroAmounts() const {
    std::vector<std::pair<GameResourceType, int>> result;
    for (int i = 0; i < GameResourceTypeCount; ++i) {
        auto type = static_cast<GameResourceType>(i);
        // Negative amounts are dropped along with zeros.
        if (Amount(type) > 0) result.emplace_back(type, Amount(type));
    }
    return result;
}

std::vector<std::pair<std::string, int>> ResourceCosts::AllAmounts() const {
    std::vector<std::pair<std::string, int>> result;
    // Presence decides, not content: an empty list gives an empty result even when the per-type
    // fields hold amounts.
    if (items) {
        for (const auto& [id, amount] : *items)
            if (amount >= 1) result.emplace_back(id, amount);
        return result;
    }
    // The name can be dereferenced unchecked because NonZeroAmounts yields only types inside the
    // enumeration.
    for (auto [type, amount] : NonZeroAmounts()) result.emplace_back(std::string(*ResourceTypeName(type)), amount);
    return result;
}

bool ThemeCatalog::TryGetResource(GameResourceType type, ResourceThemeEntry& entry) const {
    for (const auto& candidate : resources) {
        if (candidate.type == type) {
            entry = candidate;
            return true;
        }
    }
    // The caller's entry is overwritten on failure as well, so nothing from an earlier lookup
    // lingers.
    entry = {};
    return false;
}

bool ThemeCatalog::TryGetKillBonusStat(KillBonusStat stat, KillBonusThemeEntry& entry) const {
    for (const auto& candidate : killBonusStats) {
        if (candidate.stat == stat) {
            entry = candidate;
            return true;
        }
    }
    entry = {};
    return false;
}

namespace ResourceCatalog {

// Null removes the theme, and lookups return to the built-in paths and keys.
void SetTheme(std::shared_ptr<const ThemeCatalog> theme) { Theme() = std::move(theme); }

int TypeTier(GameResourceType type) {
    switch (type) {
        case GameResourceType::Iron:
        case GameResourceType::Sapphire:
        case GameResourceType::Water: return 1;
        case GameResourceType::Copper:
        case GameResourceType::Ruby: return 2;
        // Gold, Emerald, Volcanite and Food, as well as values outside the enumeration.
        default: return 3;
    }
}

bool IsCrystalFamily(GameResourceType type) {
    int value = static_cast<int>(type);
    // Sapphire, Ruby and Emerald, by position in the enumeration. Water is not part of the family,
    // although its crack sound is the crystal one.
    return value >= 3 && value <= 5;
}

// Clamping to sizes 1..10 before subtracting keeps the index within 0..9: placement tier 4 in
// world tier 2 gives 3, so index 2.
int EffectiveSize(int placementTier, int worldTier) { return std::clamp(placementTier + worldTier - 3, 1, 10) - 1; }

// Ranks tier first, then size, without overlap: tier 1 at index 0 is 1, tier 2 at index 0 is 11
// and tier 3 at index 9 is 30.
int RarityIndex(GameResourceType type, int size) { return size + 10 * TypeTier(type) - 9; }

int EnemyLevelTypeOffset(GameResourceType type) {
    switch (type) {
        case GameResourceType::Copper:
        case GameResourceType::Ruby:
        case GameResourceType::Water: return 1;
        case GameResourceType::Gold:
        case GameResourceType::Emerald:
        case GameResourceType::Volcanite: return 2;
        default: return 0;
    }
}

int EnemyLevelLocalVariation(GameResourceType type, int placementTier) {
    // Two placement tiers make one level step, and the type's offset shifts where the step falls.
    // Gold at placement tier 4 gives (4 + 2 - 1) / 2 = 2.
    return std::clamp((placementTier + EnemyLevelTypeOffset(type) - 1) / 2, 0, 3);
}

int EnemyLevel(GameResourceType type, int placementTier, int levelFloor) {
    // The variation is added on top of the floor, then capped: a floor of 9 with a variation of 2
    // gives 10.
    return std::clamp(levelFloor + EnemyLevelLocalVariation(type, placementTier), 1, 10);
}

int64_t CooldownSeconds(GameResourceType type, int size, const CooldownSettings& settings) {
    // The same ranking as RarityIndex but counted from 0, so it runs 0..29 and dividing by 29
    // reaches both ends of the minute range.
    int rarity = 10 * TypeTier(type) + size - 10;
    float minutes = settings.minMinutes + (settings.maxMinutes - settings.minMinutes) * rarity / 29.0f;
    // The unrounded minutes choose the step. With the default settings, Copper at index 4 has
    // rarity 14 and about 176.4 minutes, which takes the step of 10 and becomes 180 minutes, or
    // 10800 seconds.
    float step = minutes < settings.roundBand1Minutes   ? settings.roundStep1
                 : minutes < settings.roundBand2Minutes ? settings.roundStep2
                                                        : settings.roundStep3;
    // The step is a divisor, so no configured step may be zero. Exact halves go to the even count
    // in the default rounding mode.
    float steps = std::nearbyint(minutes / step);
    return static_cast<int64_t>(step * steps * 60.0f);
}

std::optional<SpotCategory> RollCategory(float roll, float lairChance, float simpleChance, float rareChance,
                                         float epicChance) {
    // The chances are laid end to end, lair first, and the roll falls into one band. With chances
    // 0.1, 0.4, 0.3 and 0.15 the bounds are 0.1, 0.5, 0.8 and 0.95, so 0.85 is Epic and 0.97 gives
    // no category.
    if (roll < lairChance) return SpotCategory::Lair;
    if (roll < lairChance + simpleChance) return SpotCategory::Simple;
    if (roll < lairChance + simpleChance + rareChance) return SpotCategory::Rare;
    if (roll < lairChance + simpleChance + rareChance + epicChance) return SpotCategory::Epic;
    return std::nullopt;
}

namespace {

GameResourceType TierType(GameResourceType family, int tier) {
    // Only Iron names the ore family; any other value is taken as crystals, even Copper or Gold.
    bool ores = family == GameResourceType::Iron;
    if (tier == 1) return ores ? GameResourceType::Iron : GameResourceType::Sapphire;
    if (tier == 2) return ores ? GameResourceType::Copper : GameResourceType::Ruby;
    return ores ? GameResourceType::Gold : GameResourceType::Emerald;
}

}  // namespace

GameResourceType PrimaryTypeForCategory(GameResourceType family, SpotCategory category) {
    // Water and Volcanite have no tiers to choose from, so the category does not matter.
    if (family == GameResourceType::Water || family == GameResourceType::Volcanite) return family;
    switch (category) {
        case SpotCategory::Simple: return TierType(family, 1);
        case SpotCategory::Rare: return TierType(family, 2);
        // Epic and Lair both lead with the top tier.
        default: return TierType(family, 3);
    }
}

GameResourceType RollPointType(GameResourceType family, SpotCategory category, float tierRoll, float tier1Chance,
                               float tier2Chance, int maxVisibleTypeTier) {
    if (family == GameResourceType::Water || family == GameResourceType::Volcanite) return family;
    float t1 = tier1Chance, t2 = tier2Chance;
    // Tier 3 takes what the other two chances leave. This is worked out before tier 1 is cut
    // below, so the cut does not enlarge the tier 3 weight itself.
    float t3 = category == SpotCategory::Simple ? 0.0f : std::max(0.0f, 1.0f - t1 - t2);
    if (category == SpotCategory::Epic || category == SpotCategory::Lair) t1 *= EpicTier1TrickleFraction;
    // Tiers above the visible limit lose their weight, and the visible ones share the whole roll.
    float v1 = maxVisibleTypeTier >= 1 ? t1 : 0.0f;
    float v2 = maxVisibleTypeTier >= 2 ? t2 : 0.0f;
    float v3 = maxVisibleTypeTier >= 3 ? t3 : 0.0f;
    float total;
    if (v1 + v2 + v3 > 0) {
        t1 = v1, t2 = v2, t3 = v3;
        total = v1 + v2 + v3;
    } else {
        // When hiding would leave no weight at all, the limit is ignored and the full weights are
        // used.
        total = t1 + t2 + t3;
    }
    // For example, a Simple spot with both chances at 0.
    if (total <= 0) return PrimaryTypeForCategory(family, category);
    // Scaling the roll spares normalising the weights. An Epic spot with chances 0.4 and 0.35, all
    // tiers visible, has weights 0.14, 0.35 and 0.25, total 0.74; a roll of 0.5 gives 0.37, which
    // is past 0.14 but below 0.49, so tier 2.
    float x = total * tierRoll;
    if (x < t1) return TierType(family, 1);
    if (x < t1 + t2) return TierType(family, 2);
    return TierType(family, 3);
}

std::string PointTemplatePath(GameResourceType type, int size) {
    auto entry = ThemeEntry(type);
    std::string base = entry && !entry->pointTemplatePathOverride.empty() ? entry->pointTemplatePathOverride
                                                                          : BasePath(type, "Deposit");
    // A theme's override is a base path as well: it receives the size suffix just like the
    // built-in one.
    return SizedPath(std::move(base), size);
}

std::string LooseTemplatePath(GameResourceType type, int size) {
    auto entry = ThemeEntry(type);
    std::string base = entry && !entry->looseTemplatePathOverride.empty() ? entry->looseTemplatePathOverride
                                                                          : BasePath(type, "Pickable");
    return SizedPath(std::move(base), size);
}

std::string IconTemplatePath(GameResourceType type) {
    auto entry = ThemeEntry(type);
    if (entry && !entry->iconTemplatePathOverride.empty()) return entry->iconTemplatePathOverride;
    auto name = ResourceTypeName(type);
    // Food has its own icon here, while its deposit and pickable templates borrow those of
    // Volcanite.
    return "Game/ResourceIcons/" + std::string(name ? *name : typeNames[7]) + ".prefab";
}

std::string DisplayNameKey(GameResourceType type) {
    auto entry = ThemeEntry(type);
    // The theme's text is returned as a key, so DisplayName still passes it through the
    // translation.
    if (entry && !entry->displayName.empty()) return entry->displayName;
    static constexpr std::array<std::string_view, GameResourceTypeCount> keys{
        "iron", "copper", "gold", "sapphire", "ruby", "emerald", "water", "volcanite", "food"};
    int value = static_cast<int>(type);
    std::string_view key = value >= 0 && value <= 8 ? keys[value] : keys[7];
    return "content/resource/" + std::string(key) + "/name";
}

std::string DisplayName(GameResourceType type, const std::function<std::string(const std::string&)>& translate) {
    // The function must hold a target; calling an empty std::function throws.
    return translate(DisplayNameKey(type));
}

}  // namespace ResourceCatalog

namespace ResourceCrackSounds {

std::string_view For(GameResourceType type) {
    switch (type) {
        case GameResourceType::Sapphire:
        case GameResourceType::Ruby:
        case GameResourceType::Emerald:
        case GameResourceType::Water: return Crystal;
        // Volcanite and Food sound like ore, as do values outside the enumeration.
        default: return Ore;
    }
}

}  // namespace ResourceCrackSounds
