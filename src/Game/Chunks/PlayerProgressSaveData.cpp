/*
 * Converts progress sections to and from JSON and gathers the running game's state into one save
 * record. Sections kept as raw JSON pass through uninterpreted, while kill bonuses use one key
 * list for both directions. The snapshot copies from whichever sources are present and leaves the
 * record's defaults for the rest.
 */
#include "Game/Chunks/PlayerProgressSaveData.h"

#include <nlohmann/json.hpp>

#include "Engine/Core/Clock.h"

bool SaveSection::operator==(const SaveSection& other) const {
    // An absent section equals only another absent one, not one holding JSON null; past this line
    // both pointers can be dereferenced.
    if (!node || !other.node) return node == other.node;
    return *node == *other.node;
}

void JsonValue<SaveSection>::Read(const JsonNode& node, SaveSection& v) {
    // A copy, so the section does not depend on the document it was read from.
    v.node = std::make_shared<const JsonNode>(node);
}

void JsonValue<SaveSection>::Write(JsonNode& out, const SaveSection& v) { out = v.node ? *v.node : JsonNode(); }

namespace {

template <class Bonuses>
void DescribeBonuses(JsonFields& f, Bonuses& b) {
    f("maxHp", b.maxHp)("hpRegen", b.hpRegen)("thresherPower", b.thresherPower)("drillPower", b.drillPower)(
        "sawPower", b.sawPower)("laserTurret", b.laserTurret)("missileTurret", b.missileTurret)("droneDamage",
                                                                                                b.droneDamage);
}

}  // namespace

void JsonValue<KillBonusesSaveData>::Read(const JsonNode& node, KillBonusesSaveData& v) {
    if (!node.is_object()) return;
    JsonFields fields(node);
    DescribeBonuses(fields, v);
}

// Every stat is written, zeros too, so the section always has its eight keys.
void JsonValue<KillBonusesSaveData>::Write(JsonNode& out, const KillBonusesSaveData& v) {
    out = JsonNode::object();
    JsonFields fields(out);
    // The shared key list takes a mutable reference because reading fills the bonuses; the cast
    // lets a const value go through it.
    DescribeBonuses(fields, const_cast<KillBonusesSaveData&>(v));
}

namespace DravikProgressSnapshot {

PlayerProgressSaveData Create(Vec2 logicalPosition, const ProgressSnapshotSources& sources, bool ufoRepaired) {
    PlayerProgressSaveData record;
    record.logicalX = logicalPosition.x;
    record.logicalZ = logicalPosition.y;
    // The flat position's y is the world's z.
    record.chassisTier = 1;
    if (sources.loadout) {
        record.moduleTiers = sources.loadout->moduleTiers;
        record.chassisTier = sources.loadout->chassisTier;
    }
    // A health whose maximum is not yet known counts as full rather than dividing by zero.
    if (sources.health && sources.health->max > 0)
        record.currentHpFraction = sources.health->current / sources.health->max;
    if (const auto* kills = sources.killProgression) {
        record.totalEnemiesKilled = kills->totalEnemiesKilled;
        record.bonuses = kills->Bonuses();
    }
    record.constructionSites = sources.constructionSites;
    if (const auto* bosses = sources.bossProgression)
        record.defeatedBossIds.emplace(bosses->DefeatedBossIds().begin(), bosses->DefeatedBossIds().end());
    // As with the bosses above, emplace sets the list even when it is empty, so a record made
    // without the service stays distinct from one with nothing opened.
    if (const auto* passages = sources.wallPassageProgression)
        record.openedWallPassageIds.emplace(passages->OpenedPassageIds().begin(), passages->OpenedPassageIds().end());
    if (sources.population) record.currentPopulation = *sources.population;
    record.baseLoadouts = sources.baseLoadouts;
    record.lastProductionTickUtcTicks = Clock::UtcTicks();
    record.ufoRepaired = ufoRepaired;
    return record;
}

}  // namespace DravikProgressSnapshot
