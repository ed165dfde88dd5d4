// The named places of the world and their kinds, from the "ZoneCatalog" balance document, and the construction
// sites that some of them carry.
// Rule: some ids have fixed meanings: "MainOutpost", "FarOutpostA", "FarOutpostB", "Mine", "Ufo", "WorldBossLair"N.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "Engine/Core/Math.h"
#include "GameCore/JsonConfigLoader.h"
#include "GameCore/ResourceCatalog.h"
#include "Vantle/Core/EnumUtils.h"

enum class ZoneType { Outpost = 0, Mine, Ufo };
constexpr auto DescribeEnum(ZoneType) {
    return std::array{EnumEntry{ZoneType::Outpost, "Outpost"}, EnumEntry{ZoneType::Mine, "Mine"},
                      EnumEntry{ZoneType::Ufo, "Ufo"}};
}

std::string_view ZoneTypeName(ZoneType type);

struct ConstructionStageData {
    std::optional<std::string> stageName;
    ResourceCosts cost;
    std::optional<std::string> stagePrefab;
};

struct BaseBuildingSetConfig {
    std::optional<std::vector<std::string>> buildingLineIds;
    std::optional<std::vector<std::string>> startingLineIds;
};

struct ConstructionSiteConfig {
    std::vector<ConstructionStageData> stages;
    std::string displayName = "ui/construction/site";
    float interactRadius = 10;
    bool becomesActiveBase = true;
    std::optional<BaseBuildingSetConfig> buildingSet;

    // The number of entries, the starting state included.
    int StageCount() const { return static_cast<int>(stages.size()); }
    // The entry at the index, or none outside 0 .. StageCount - 1.
    const ConstructionStageData* Stage(int index) const {
        return index >= 0 && index < StageCount() ? &stages[static_cast<size_t>(index)] : nullptr;
    }
};

struct ZoneDefinition {
    std::optional<std::string> id;
    ZoneType zoneType = ZoneType::Outpost;
    float radius = 30;
    bool placed = true;
    float minDistanceFromOtherZones = 200;
    std::optional<std::string> spawnPrefab;
    bool keepNaturalBiome = false;
    std::optional<std::string> descriptionPlaceholder;
    std::optional<ConstructionSiteConfig> construction;
    std::optional<std::string> requiredBossId;
    bool showOnMap = true;
};

struct ZoneCatalog {
    // In document order; an entry may be none.
    std::optional<std::vector<std::optional<ZoneDefinition>>> zoneTypes;

    // The first entry with the id, exactly.
    const ZoneDefinition* Find(std::string_view id) const;
};

struct PlacedZone {
    std::string id;
    ZoneType type = ZoneType::Outpost;
    Vec2 position{0, 0};
    float radius = 0;
    bool keepNaturalBiome = false;
};

// Reads the "ZoneCatalog" document; every key of an entry is optional.
class ZoneCatalogJsonLoader : public JsonConfigLoader<ZoneCatalog> {
public:
    std::optional<ZoneCatalog> Parse(const JsonNode& root) override;
    std::string_view Name() const override { return "ZoneCatalogJsonLoader"; }
};
