/*
 * Reads the zone catalog from JSON into optional fields and defaults, and looks entries up by id.
 * Parsing goes from the list to each zone and from there to its construction site, without
 * rejecting the document for a missing or mistyped section.
 */
#include "Game/WorldGen/ZoneCatalog.h"

#include <nlohmann/json.hpp>

#include <array>

#include "GameCore/ResourceCostsJsonUtil.h"

namespace {

// A value that is not a string gives none instead of an empty text, so the two stay
// distinguishable.
std::optional<std::string> OptionalText(const JsonNode* node, std::string_view key) {
    const JsonNode* value = JsonUtils::GetNode(node, key);
    if (!JsonUtils::IsString(value)) return std::nullopt;
    return JsonUtils::ToString(value, "");
}

ConstructionSiteConfig ReadConstruction(const JsonNode* node) {
    ConstructionSiteConfig site;
    // Anything but a list leaves the site with no stages.
    if (const JsonNode* stages = JsonUtils::GetNode(node, "stages"); JsonUtils::IsList(stages)) {
        for (const auto& stage : *stages)
            site.stages.push_back({OptionalText(&stage, "stageName"),
                                   ResourceCostsJsonUtil::Parse(JsonUtils::GetNode(&stage, "cost")),
                                   OptionalText(&stage, "stagePrefab")});
    }
    // The current member value is passed as the fallback, so the defaults live only in the
    // struct's initialisers.
    site.displayName = JsonUtils::GetString(node, "displayName", site.displayName);
    site.interactRadius = JsonUtils::GetFloat(node, "interactRadius", site.interactRadius);
    site.becomesActiveBase = JsonUtils::GetBool(node, "becomesActiveBase", site.becomesActiveBase);
    if (const JsonNode* set = JsonUtils::GetNode(node, "buildingSet"); JsonUtils::IsObject(set)) {
        site.buildingSet = BaseBuildingSetConfig{JsonUtils::GetStringList(set, "buildingLineIds", false),
                                                 JsonUtils::GetStringList(set, "startingLineIds", false)};
    }
    return site;
}

ZoneDefinition ReadZone(const JsonNode* node) {
    ZoneDefinition zone;
    zone.id = OptionalText(node, "id");
    zone.zoneType = JsonUtils::ParseEnum(JsonUtils::GetNode(node, "zoneType"), ZoneType::Outpost);
    zone.radius = JsonUtils::GetFloat(node, "radius", zone.radius);
    zone.placed = JsonUtils::GetBool(node, "placed", zone.placed);
    zone.minDistanceFromOtherZones =
        JsonUtils::GetFloat(node, "minDistanceFromOtherZones", zone.minDistanceFromOtherZones);
    zone.spawnPrefab = OptionalText(node, "spawnPrefab");
    zone.keepNaturalBiome = JsonUtils::GetBool(node, "keepNaturalBiome", zone.keepNaturalBiome);
    zone.descriptionPlaceholder = OptionalText(node, "descriptionPlaceholder");
    zone.requiredBossId = OptionalText(node, "requiredBossId");
    zone.showOnMap = JsonUtils::GetBool(node, "showOnMap", zone.showOnMap);
    // Only an object makes the zone a construction site; the spawner skips zones that have one.
    if (const JsonNode* construction = JsonUtils::GetNode(node, "construction"); JsonUtils::IsObject(construction))
        zone.construction = ReadConstruction(construction);
    return zone;
}

}  // namespace

std::optional<ZoneCatalog> ZoneCatalogJsonLoader::Parse(const JsonNode& root) {
    ZoneCatalog catalog;
    // The list exists even when the document has none, so a parsed catalog holds an empty list
    // rather than no list.
    catalog.zoneTypes.emplace();
    if (const JsonNode* zones = JsonUtils::GetNode(&root, "zoneTypes"); JsonUtils::IsList(zones)) {
        for (const auto& entry : *zones) {
            // A malformed entry keeps its slot as none, because the placer derives seeds from the
            // index and dropping it would renumber the zones behind it.
            if (JsonUtils::IsObject(&entry))
                catalog.zoneTypes->push_back(ReadZone(&entry));
            else
                catalog.zoneTypes->push_back(std::nullopt);
        }
    }
    return catalog;
}

std::string_view ZoneTypeName(ZoneType type) {
    static constexpr std::array<std::string_view, 3> names{"Outpost", "Mine", "Ufo"};
    int value = static_cast<int>(type);
    // The range check keeps a value cast from outside the enum from reading past the table; it
    // yields an empty name.
    return value >= 0 && value < 3 ? names[value] : std::string_view{};
}

// Empty slots and entries without an id are passed over. The result points into this catalog's own
// list, so it must not outlive it.
const ZoneDefinition* ZoneCatalog::Find(std::string_view id) const {
    if (!zoneTypes) return nullptr;
    for (const auto& entry : *zoneTypes)
        if (entry && entry->id && *entry->id == id) return &*entry;
    return nullptr;
}
