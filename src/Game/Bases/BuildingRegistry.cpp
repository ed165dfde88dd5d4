/*
 * Turns a parsed JSON document into the catalog of building lines and answers lookups in it. Parse
 * walks "lines", ReadLine walks the "tiers" of a line, and ReadDefinition writes the shared keys
 * into the object that MakeKind has chosen by "type". Numbers fall back to the member defaults of
 * the structs. The position in the list, not the "tier" key, decides which definition
 * TierDefinition returns.
 */
#include "Game/Bases/BuildingRegistry.h"

#include <nlohmann/json.hpp>

#include "GameCore/ResourceCostsJsonUtil.h"
#include "Vantle/Core/DebugUtils.h"

const BuildingDefinition* BuildingLine::TierDefinition(int tier) const {
    // Tiers count from 1, the vector from 0: with three tiers, 1 to 3 give elements 0 to 2, while
    // 0 and 4 give null.
    if (tier <= 0 || tier > MaxTier()) return nullptr;
    return tiers[tier - 1].get();
}

const BuildingLine* BuildingRegistry::Find(std::string_view lineId) const {
    // A line without an id is passed over, and of two lines with the same id the later one is
    // never returned. The result points into the vector, so adding lines afterwards can invalidate
    // it.
    for (const BuildingLine& line : lines)
        if (line.lineId && *line.lineId == lineId) return &line;
    return nullptr;
}

namespace {

std::optional<std::string> OptionalText(const JsonNode* node, std::string_view key) {
    const JsonNode* value = JsonUtils::GetNode(node, key);
    // A value of another type counts as absent, so a caller can tell "not given" from a text that
    // is given but empty.
    if (!JsonUtils::IsString(value)) return std::nullopt;
    return JsonUtils::ToString(value, "");
}

float Float(const JsonNode* node, std::string_view key, float fallback) {
    return JsonUtils::GetFloat(node, key, fallback);
}

// The kind named by "type", with its own keys read; a plain tier for any other name.
std::shared_ptr<BuildingDefinition> MakeKind(const JsonNode* node) {
    std::string type = JsonUtils::GetString(node, "type", "");
    if (type == "Storage") {
        auto d = std::make_shared<StorageDefinition>();
        d->capacity = Float(node, "capacity", d->capacity);
        return d;
    }
    if (type == "Hab") return std::make_shared<HabDefinition>();
    if (type == "Radar") {
        auto d = std::make_shared<RadarBuildingDefinition>();
        d->visionRadius = Float(node, "visionRadius", d->visionRadius);
        return d;
    }
    if (type == "Turret") {
        auto d = std::make_shared<TurretDefinition>();
        d->damage = Float(node, "damage", d->damage);
        d->cooldown = Float(node, "cooldown", d->cooldown);
        d->range = Float(node, "range", d->range);
        return d;
    }
    if (type == "TurretMissile") {
        auto d = std::make_shared<TurretMissileDefinition>();
        d->damage = Float(node, "damage", d->damage);
        d->splashRadius = Float(node, "splashRadius", d->splashRadius);
        d->cooldown = Float(node, "cooldown", d->cooldown);
        d->range = Float(node, "range", d->range);
        d->arcHeight = Float(node, "arcHeight", d->arcHeight);
        d->flightSeconds = Float(node, "flightSeconds", d->flightSeconds);
        d->missileTemplate = OptionalText(node, "missilePrefab");
        return d;
    }
    if (type == "Farm") {
        auto d = std::make_shared<FarmDefinition>();
        d->foodPerHour = Float(node, "foodPerHour", d->foodPerHour);
        return d;
    }
    if (type == "Generator") return std::make_shared<GeneratorDefinition>();
    // The tier still takes its place in the list; dropping it would move each later tier down by
    // one number.
    DebugUtils::LogWarning("[BuildingRegistryJsonLoader] Unknown building definition type '" + type +
                           "' - falling back to base BuildingDefinition.");
    return std::make_shared<BuildingDefinition>();
}

std::shared_ptr<const BuildingDefinition> ReadDefinition(const JsonNode* node) {
    // The kind has to be made first, because the shared keys below are written into that same
    // object, which stays the derived type behind the base pointer.
    std::shared_ptr<BuildingDefinition> d = MakeKind(node);
    d->tier = JsonUtils::GetInt(node, "tier", d->tier);
    d->electricityCost = Float(node, "electricityCost", d->electricityCost);
    d->electricityOutput = Float(node, "electricityOutput", d->electricityOutput);
    d->populationCost = Float(node, "populationCost", d->populationCost);
    d->populationCapacity = Float(node, "populationCapacity", d->populationCapacity);
    d->maxHp = Float(node, "maxHp", d->maxHp);
    d->upgradeCost = ResourceCostsJsonUtil::Parse(JsonUtils::GetNode(node, "upgradeCost"));
    d->repairCost = ResourceCostsJsonUtil::Parse(JsonUtils::GetNode(node, "repairCost"));
    return d;
}

BuildingLine ReadLine(const JsonNode* node) {
    BuildingLine line;
    line.lineId = OptionalText(node, "lineId");
    line.displayName = OptionalText(node, "displayName");
    line.description = OptionalText(node, "description");
    line.iconTemplatePath = OptionalText(node, "iconPrefabPath");
    line.buildKitIconTemplatePath = OptionalText(node, "buildKitIconPrefabPath");
    line.mandatory = JsonUtils::GetBool(node, "mandatory", false);
    // Without a list the line has no tiers, so MaxTier is 0 and TierDefinition returns null for
    // every number.
    if (const JsonNode* tiers = JsonUtils::GetNode(node, "tiers"); JsonUtils::IsList(tiers))
        for (const JsonNode& tier : *tiers) line.tiers.push_back(ReadDefinition(&tier));
    return line;
}

}  // namespace

std::optional<BuildingRegistry> BuildingRegistryJsonLoader::Parse(const JsonNode& root) {
    BuildingRegistry registry;
    // A document without "lines" gives an empty registry, not nullopt.
    if (const JsonNode* lines = JsonUtils::GetNode(&root, "lines"); JsonUtils::IsList(lines))
        for (const JsonNode& line : *lines) registry.lines.push_back(ReadLine(&line));
    return registry;
}
