/*
 * Turns the JSON of the module lines and chassis tiers into typed records and answers lookups by
 * line id, tier and slot. Loading runs from the root down: lines, then their tiers, then one
 * definition whose "type" text picks the record class. A missing key keeps the default written in
 * the struct, so the data needs to name only what differs. Lookups return null or false for an
 * unknown id or tier instead of failing, and callers have to check for that.
 */
#include "Game/Dravik/ModuleRegistry.h"

#include <nlohmann/json.hpp>

#include <algorithm>

#include "Engine/Core/Log.h"
#include "GameCore/ResourceCostsJsonUtil.h"

// The raw pointer is borrowed from the line, which must outlive its use; a caller that keeps the
// record takes the shared one.
const ModuleDefinition* ModuleLine::TierDefinition(int tier) const { return SharedTierDefinition(tier).get(); }

std::shared_ptr<const ModuleDefinition> ModuleLine::SharedTierDefinition(int tier) const {
    // Without a tier list MaxTier is 0, so this test also guards the dereference below. With three
    // tiers, 1 to 3 pass and map to elements 0 to 2.
    if (tier < 1 || tier > MaxTier()) return nullptr;
    return (*tiers)[static_cast<size_t>(tier - 1)];
}

// The comparison is exact, and for duplicate ids the earlier line wins. The result points into the
// vector, so it holds only while the lines are neither changed nor moved away.
const ModuleLine* ModuleRegistry::Find(const std::string& lineId) const {
    if (!lines) return nullptr;
    for (const auto& line : *lines)
        if (line.lineId == lineId) return &line;
    return nullptr;
}

// A slot without a list accepts nothing, the same as one with an empty list; there is no entry
// that means "any line".
bool SlotDefinition::Accepts(const std::string& lineId) const {
    return allowedModuleLineIds &&
           std::find(allowedModuleLineIds->begin(), allowedModuleLineIds->end(), lineId) != allowedModuleLineIds->end();
}

const ChassisTierData* ChassisConfig::TierData(int tier) const {
    if (tier < 1 || tier > MaxTier()) return nullptr;
    // The address lies inside the tier vector, so adding or replacing tiers invalidates it.
    return &(*tiers)[static_cast<size_t>(tier - 1)];
}

namespace {

// The three overloads pass the field's present value as the fallback, which is how the struct's
// initial values become the defaults. The record must therefore be constructed before it is read
// into.
void Read(const JsonNode& n, const char* key, float& field) { field = JsonUtils::GetFloat(&n, key, field); }
void Read(const JsonNode& n, const char* key, int& field) { field = JsonUtils::GetInt(&n, key, field); }
void Read(const JsonNode& n, const char* key, std::string& field) { field = JsonUtils::GetString(&n, key, field); }

// Creates a record of kind T with its defaults, lets fill read the fields of that kind, and
// returns it as the base type. The fields common to the kinds are left to ParseDefinition.
template <class T, class Fill>
std::shared_ptr<ModuleDefinition> Make(const JsonNode& n, Fill fill) {
    auto d = std::make_shared<T>();
    fill(n, *d);
    return d;
}

}  // namespace

std::optional<ModuleRegistry> ModuleRegistryJsonLoader::Parse(const JsonNode& root) {
    ModuleRegistry registry;
    // The list is set even when "lines" is missing or not a list; it is then empty, and Find
    // returns null for every id.
    registry.lines = ParseLines(JsonUtils::GetNode(&root, "lines"));
    return registry;
}

std::vector<ModuleLine> ModuleRegistryJsonLoader::ParseLines(const JsonNode* lines) {
    std::vector<ModuleLine> result;
    if (!JsonUtils::IsList(lines)) return result;
    for (const JsonNode& n : *lines) {
        ModuleLine line;
        line.lineId = JsonUtils::GetString(&n, "lineId");
        line.displayName = JsonUtils::GetString(&n, "displayName");
        line.description = JsonUtils::GetString(&n, "description");
        line.mandatory = JsonUtils::GetBool(&n, "mandatory", false);
        // Without a proper list the optional stays unset, which MaxTier reports as 0, just like an
        // empty list.
        if (const JsonNode* tiers = JsonUtils::GetNode(&n, "tiers"); JsonUtils::IsList(tiers))
            line.tiers = ParseTiers(tiers);
        result.push_back(std::move(line));
    }
    return result;
}

std::vector<std::shared_ptr<const ModuleDefinition>> ModuleRegistryJsonLoader::ParseTiers(const JsonNode* tiers) {
    std::vector<std::shared_ptr<const ModuleDefinition>> result;
    if (!JsonUtils::IsList(tiers)) return result;
    // The place in the list decides which tier a lookup finds; the "tier" number in the record is
    // not consulted. Reordering the JSON therefore renumbers the tiers.
    for (const JsonNode& n : *tiers) result.push_back(ParseDefinition(n));
    return result;
}

// Works in two stages: the type text selects the class and its own fields, then the common fields
// are read for whichever class came out. A new kind needs a branch here, or its own fields are
// lost with the base record.
std::shared_ptr<ModuleDefinition> ModuleRegistryJsonLoader::ParseDefinition(const JsonNode& n) {
    std::string type = JsonUtils::GetString(&n, "type");
    std::shared_ptr<ModuleDefinition> d;
    if (type == "Harvest") {
        d = Make<HarvestModuleDefinition>(n, [](const JsonNode& j, HarvestModuleDefinition& h) {
            Read(j, "power", h.power), Read(j, "statMultiplier", h.statMultiplier), Read(j, "zoneWidth", h.zoneWidth);
            Read(j, "zoneDepth", h.zoneDepth), Read(j, "extraForwardOffset", h.extraForwardOffset);
        });
    } else if (type == "LaserTurret") {
        d = Make<LaserTurretModuleDefinition>(n, [](const JsonNode& j, LaserTurretModuleDefinition& l) {
            Read(j, "damage", l.damage), Read(j, "cooldown", l.cooldown), Read(j, "range", l.range);
            Read(j, "statMultiplier", l.statMultiplier);
        });
    } else if (type == "MissileTurret") {
        d = Make<MissileTurretModuleDefinition>(n, [](const JsonNode& j, MissileTurretModuleDefinition& m) {
            Read(j, "damage", m.damage), Read(j, "splashRadius", m.splashRadius), Read(j, "cooldown", m.cooldown);
            Read(j, "range", m.range), Read(j, "statMultiplier", m.statMultiplier), Read(j, "arcHeight", m.arcHeight);
            Read(j, "flightSeconds", m.flightSeconds), Read(j, "missilePrefab", m.missilePrefab);
        });
    } else if (type == "DronePad") {
        d = Make<DronePadModuleDefinition>(n, [](const JsonNode& j, DronePadModuleDefinition& p) {
            Read(j, "droneCount", p.droneCount), Read(j, "damage", p.damage), Read(j, "cooldown", p.cooldown);
            Read(j, "range", p.range), Read(j, "statMultiplier", p.statMultiplier);
            Read(j, "orbitRadius", p.orbitRadius), Read(j, "orbitSpeed", p.orbitSpeed);
            Read(j, "engagementRadius", p.engagementRadius), Read(j, "dronePrefab", p.dronePrefab);
        });
    } else if (type == "Magnet") {
        d = Make<MagnetModuleDefinition>(n, [](const JsonNode& j, MagnetModuleDefinition& m) {
            Read(j, "radius", m.radius), Read(j, "minPullSpeed", m.minPullSpeed);
            Read(j, "maxPullSpeed", m.maxPullSpeed);
        });
    } else if (type == "Engine") {
        d = Make<EngineModuleDefinition>(
            n, [](const JsonNode& j, EngineModuleDefinition& e) { Read(j, "speedMultiplier", e.speedMultiplier); });
    } else if (type == "Radar") {
        d = Make<RadarModuleDefinition>(
            n, [](const JsonNode& j, RadarModuleDefinition& r) { Read(j, "visionRadius", r.visionRadius); });
    } else if (type == "Repair") {
        d = Make<RepairModuleDefinition>(n, [](const JsonNode& j, RepairModuleDefinition& r) {
            Read(j, "healPerSecond", r.healPerSecond), Read(j, "statMultiplier", r.statMultiplier);
        });
    } else {
        // A missing type and "Base" are legitimate ways to ask for the plain record, so only
        // another unknown text is logged. The tier is still kept, which leaves the later ones at
        // their numbers.
        if (!type.empty() && type != "Base")
            Log::Write(LogLevel::Warning, "[ModuleRegistryJsonLoader] Unknown module definition type '" + type +
                                              "' - falling back to base ModuleDefinition.");
        d = std::make_shared<ModuleDefinition>();
    }
    // Done after the branches, so that the typed kinds and the plain record share one reading of
    // these fields.
    Read(n, "tier", d->tier);
    Read(n, "modulePrefab", d->modulePrefab);
    Read(n, "energyCost", d->energyCost);
    Read(n, "energyOutput", d->energyOutput);
    d->upgradeCost = ResourceCostsJsonUtil::Parse(JsonUtils::GetNode(&n, "upgradeCost"));
    return d;
}

std::optional<ChassisConfig> ChassisConfigJsonLoader::Parse(const JsonNode& root) {
    ChassisConfig config;
    // Replaces the ten default tiers of a new ChassisConfig with an empty list; without this the
    // parsed tiers would be appended behind them, and the first would become tier 11.
    config.tiers.emplace();
    if (const JsonNode* tiers = JsonUtils::GetNode(&root, "tiers"); JsonUtils::IsList(tiers))
        for (const JsonNode& n : *tiers) config.tiers->push_back(ParseTier(n));
    return config;
}

ChassisTierData ChassisConfigJsonLoader::ParseTier(const JsonNode& n) {
    ChassisTierData t;
    if (const JsonNode* slots = JsonUtils::GetNode(&n, "slots"); JsonUtils::IsList(slots)) {
        // The list is created only if the JSON has one, so a tier without "slots" stays
        // distinguishable from a tier with no slots in it.
        t.slots.emplace();
        for (const JsonNode& s : *slots) {
            SlotDefinition slot;
            slot.slotId = JsonUtils::GetString(&s, "slotId");
            slot.allowedModuleLineIds = JsonUtils::GetStringList(JsonUtils::GetNode(&s, "allowedModuleLineIds"));
            t.slots->push_back(std::move(slot));
        }
    }
    Read(n, "gridSize", t.gridSize);
    Read(n, "radius", t.radius);
    Read(n, "pickupRadius", t.pickupRadius);
    Read(n, "maxHp", t.maxHp);
    Read(n, "statMultiplier", t.statMultiplier);
    Read(n, "energyCost", t.energyCost);
    Read(n, "chassisPrefab", t.chassisPrefab);
    t.upgradeCost = ResourceCostsJsonUtil::Parse(JsonUtils::GetNode(&n, "upgradeCost"));
    return t;
}
