#include "App/Data/GameProgressData.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>

#include "Game/Bases/BaseLoadout.h"

namespace {

const std::pair<const char*, float GameProgressKillBonuses::*> bonusFields[] = {
    {"maxHp", &GameProgressKillBonuses::maxHp},
    {"hpRegen", &GameProgressKillBonuses::hpRegen},
    {"thresherPower", &GameProgressKillBonuses::thresherPower},
    {"drillPower", &GameProgressKillBonuses::drillPower},
    {"sawPower", &GameProgressKillBonuses::sawPower},
    {"laserTurret", &GameProgressKillBonuses::laserTurret},
    {"missileTurret", &GameProgressKillBonuses::missileTurret},
    {"droneDamage", &GameProgressKillBonuses::droneDamage},
};

template <class V>
std::optional<OrderedMap<std::string, V>> NoneIfEmpty(std::optional<OrderedMap<std::string, V>> map) {
    if (map && map->Empty()) return std::nullopt;
    return map;
}

// A map of nested records; an entry that is not an object is kept unread. The entries whose read mended a value go
// into `mended`, by their place in the section.
template <class Nested>
auto ReadNestedMap(const SaveReader& in, std::string_view name, std::set<std::string>& mended) {
    std::optional<OrderedMap<std::string, std::shared_ptr<Nested>>> map;
    const JsonNode* node = in.Get(name);
    if (!node) return map;
    if (!node->is_object()) {
        in.Repaired(name, "not a map");
        return map;
    }
    SaveReader entries = in.Child(name);
    for (const auto& [key, value] : node->items()) {
        (void)entries.Get(key);  // read by its key, whatever it holds
        if (!value.is_object()) {
            in.Keep(name, value, &key);
            continue;
        }
        if (!map) map.emplace();
        const size_t repairs = in.Repairs();
        map->Set(key, Nested::ParseFromJson(entries.Child(key)));
        if (in.Repairs() > repairs) mended.insert((JsonNode::json_pointer() / std::string(name) / key).to_string());
    }
    return map;
}

template <class Nested>
void WriteNestedMap(JsonNode& out, std::string_view name,
                    const std::optional<OrderedMap<std::string, std::shared_ptr<Nested>>>& map) {
    if (!map) return;
    JsonNode object = JsonNode::object();
    for (const auto& [key, value] : *map) object[key] = value ? value->ToJson() : JsonNode();
    out[std::string(name)] = std::move(object);
}

template <class Nested>
auto CloneNestedMap(const std::optional<OrderedMap<std::string, std::shared_ptr<Nested>>>& map) {
    std::optional<OrderedMap<std::string, std::shared_ptr<Nested>>> copy;
    if (!map) return copy;
    copy.emplace();
    for (const auto& [key, value] : *map) copy->Set(key, value ? value->Clone() : nullptr);
    return copy;
}

// A value the session did not take, as it is carried: as it was read, mends made, so that no later start reads it
// into a repair again; but a number as it stands where the read took it so (the digits a float does not hold), and
// within an object each member so.
JsonNode AsCarried(const JsonNode& stands, const JsonNode& read) {
    if (stands.is_object() && read.is_object()) {
        JsonNode carried = read;
        for (auto& [key, value] : carried.items())
            if (auto was = stands.find(key); was != stands.end()) value = AsCarried(*was, value);
        return carried;
    }
    const bool tookAsItStands = stands.is_number() && read.is_number() &&
                                (stands == read || (stands.is_number_float() && read.is_number_float() &&
                                                    static_cast<float>(stands.get<double>()) == read.get<float>()));
    return tookAsItStands ? stands : read;
}

}  // namespace

std::shared_ptr<GameProgressKillBonuses> GameProgressKillBonuses::ParseFromJson(const SaveReader& in) {
    if (!in.Node()) return nullptr;
    auto bonuses = std::make_shared<GameProgressKillBonuses>();
    for (const auto& [name, field] : bonusFields) (*bonuses).*field = in.Float(name, 0);
    return bonuses;
}

std::shared_ptr<GameProgressKillBonuses> GameProgressKillBonuses::FromGameSnapshot(const KillBonusesSaveData& b) {
    return std::make_shared<GameProgressKillBonuses>(GameProgressKillBonuses{
        b.maxHp, b.hpRegen, b.thresherPower, b.drillPower, b.sawPower, b.laserTurret, b.missileTurret, b.droneDamage});
}

KillBonusesSaveData GameProgressKillBonuses::ToGameSnapshot() const {
    return {maxHp, hpRegen, thresherPower, drillPower, sawPower, laserTurret, missileTurret, droneDamage};
}

JsonNode GameProgressKillBonuses::ToJson() const {
    JsonNode out = JsonNode::object();
    for (const auto& [name, field] : bonusFields) SaveJson::PutFloat(out, name, this->*field);
    return out;
}

std::shared_ptr<GameProgressConstructionSite> GameProgressConstructionSite::ParseFromJson(const SaveReader& in) {
    if (!in.Node()) return nullptr;
    auto site = std::make_shared<GameProgressConstructionSite>();
    site->stageIndex = in.Int("stageIndex", 0);
    site->deposited = in.IntMapOf("deposited");
    return site;
}

std::shared_ptr<GameProgressConstructionSite> GameProgressConstructionSite::FromGameSnapshot(
    const ConstructionSiteSaveData& site) {
    return std::make_shared<GameProgressConstructionSite>(
        GameProgressConstructionSite{site.stageIndex, site.deposited});
}

ConstructionSiteSaveData GameProgressConstructionSite::ToGameSnapshot() const { return {stageIndex, deposited}; }

JsonNode GameProgressConstructionSite::ToJson() const {
    JsonNode out = JsonNode::object();
    SaveJson::PutInt(out, "stageIndex", stageIndex);
    SaveJson::PutIntMap(out, "deposited", deposited);
    return out;
}

std::shared_ptr<GameProgressBaseLoadout> GameProgressBaseLoadout::ParseFromJson(const SaveReader& in) {
    if (!in.Node()) return nullptr;
    auto loadout = std::make_shared<GameProgressBaseLoadout>();
    // A building under an older save's id beside its current id is one an older build carried back beside what play
    // made of the building under the current id: that entry is passed over in either map, damaged or not, and the
    // current id's stands, before or after it.
    auto olderBeside = [&in](std::string_view name) {
        SaveReader::Keys keys;
        if (const JsonNode* map = in.Get(name); JsonUtils::IsObject(map))
            for (const auto& [key, entry] : map->items())
                if (std::string_view id = BaseLoadout::CurrentLineId(key); id != key && map->contains(id))
                    keys.insert(key);
        return keys;
    };
    // As a line's tier: one below 1 is a tier its building lacks, which the base reads as the first, and so is one
    // that is no whole number.
    loadout->tiers = in.IntMapOr("tiers", 1, olderBeside("tiers"));
    loadout->hp = in.FloatMapOf("hp", olderBeside("hp"));
    return loadout;
}

std::shared_ptr<GameProgressBaseLoadout> GameProgressBaseLoadout::FromGameSnapshot(const BaseLoadoutSaveData& loadout) {
    return std::make_shared<GameProgressBaseLoadout>(GameProgressBaseLoadout{loadout.tiers, loadout.hp});
}

BaseLoadoutSaveData GameProgressBaseLoadout::ToGameSnapshot() const { return {tiers, hp}; }

JsonNode GameProgressBaseLoadout::ToJson() const {
    JsonNode out = JsonNode::object();
    SaveJson::PutIntMap(out, "tiers", tiers);
    SaveJson::PutFloatMap(out, "hp", hp);
    return out;
}

std::shared_ptr<FeatureProgressData> GameProgressData::MakeClone() const {
    auto copy = std::make_shared<GameProgressData>(*this);
    if (bossRewards) copy->bossRewards = std::make_shared<JsonNode>(*bossRewards);
    if (bonuses) copy->bonuses = bonuses->Clone();
    copy->constructionSites = CloneNestedMap(constructionSites);
    copy->baseLoadouts = CloneNestedMap(baseLoadouts);
    return copy;
}

void GameProgressData::CopyPropertiesTo(FeatureProgressData& target) const {
    if (auto* game = dynamic_cast<GameProgressData*>(&target)) {
        *game = static_cast<const GameProgressData&>(*MakeClone());
        return;
    }
    FeatureProgressData::CopyPropertiesTo(target);
}

void GameProgressData::WriteMembers(JsonNode& out) const {
    SaveJson::PutFloat(out, "logicalX", logicalX);
    SaveJson::PutFloat(out, "logicalZ", logicalZ);
    SaveJson::PutIntMap(out, "moduleTiers", moduleTiers);
    SaveJson::PutInt(out, "chassisTier", chassisTier);
    SaveJson::PutFloat(out, "currentHpFraction", currentHpFraction);
    SaveJson::PutInt(out, "totalEnemiesKilled", totalEnemiesKilled);
    if (bossRewards) out["bossRewards"] = *bossRewards;
    if (bonuses) out["bonuses"] = bonuses->ToJson();
    WriteNestedMap(out, "constructionSites", constructionSites);
    SaveJson::PutTextList(out, "defeatedBossIds", defeatedBossIds);
    SaveJson::PutIntList(out, "openedWallPassageIds", openedWallPassageIds);
    SaveJson::PutFloat(out, "currentPopulation", currentPopulation);
    WriteNestedMap(out, "baseLoadouts", baseLoadouts);
    SaveJson::PutInt(out, "lastProductionTickUtcTicks", lastProductionTickUtcTicks);
    SaveJson::PutBool(out, "ufoRepaired", ufoRepaired);
}

std::shared_ptr<GameProgressData> GameProgressData::ParseFromJson(const SaveReader& in) {
    if (!in.Node()) return nullptr;
    auto game = std::make_shared<GameProgressData>();
    game->asRead = std::make_shared<const JsonNode>(*in.Node());
    if (const JsonNode* type = in.Get("type"); type && type->is_string()) game->type = type->get<std::string>();
    game->logicalX = in.Float("logicalX", 0);
    game->logicalZ = in.Float("logicalZ", 0);
    // Tiers count from 1; an unsaved chassis tier (0) is its first. A line's tier is read as it was saved, one below 1
    // too: the loadout reads a tier its line lacks as the line's first, and the start notes it. One that is no whole
    // number is read as the first here, so the line stays with the vehicle.
    game->moduleTiers = in.IntMapOr("moduleTiers", 1);
    game->chassisTier = in.Int("chassisTier", 0);
    if (game->chassisTier < 0) {
        in.Repaired("chassisTier", fmt::format("{} is below 0", game->chassisTier));
        game->chassisTier = 0;
    }
    game->currentHpFraction = in.Float("currentHpFraction", 1);
    if (game->currentHpFraction < 0 || game->currentHpFraction > 1) {
        in.Repaired("currentHpFraction", fmt::format("{} is outside 0 to 1", game->currentHpFraction));
        game->currentHpFraction = 1;
    }
    game->totalEnemiesKilled = in.Int("totalEnemiesKilled", 0);
    if (const JsonNode* boss = in.Get("bossRewards")) {
        if (boss->is_object()) {
            game->bossRewards = std::make_shared<JsonNode>(*boss);
            // The ids read one by one: a list of another kind is noted, an entry that is not an id is kept.
            if (auto ids = in.Child("bossRewards").IdSet("settledBossIds"))
                (*game->bossRewards)["settledBossIds"] = *ids;
            else
                game->bossRewards->erase("settledBossIds");
        } else
            in.Repaired("bossRewards", "not an object");
    }
    if (const JsonNode* bonuses = in.Get("bonuses"); bonuses && !bonuses->is_object())
        in.Repaired("bonuses", "not an object");
    else
        game->bonuses = GameProgressKillBonuses::ParseFromJson(in.Child("bonuses"));
    game->constructionSites =
        NoneIfEmpty(ReadNestedMap<GameProgressConstructionSite>(in, "constructionSites", game->mendedOnRead));
    game->defeatedBossIds = in.TextList("defeatedBossIds", false);
    game->openedWallPassageIds = in.IntList("openedWallPassageIds");
    game->currentPopulation = in.Float("currentPopulation", 10);
    if (game->currentPopulation < 0) {
        in.Repaired("currentPopulation", fmt::format("{} is below 0", game->currentPopulation));
        game->currentPopulation = 10;
    }
    game->baseLoadouts = NoneIfEmpty(ReadNestedMap<GameProgressBaseLoadout>(in, "baseLoadouts", game->mendedOnRead));
    game->lastProductionTickUtcTicks = in.Long("lastProductionTickUtcTicks", 0);
    game->ufoRepaired = in.Bool("ufoRepaired", false);
    return game;
}

std::vector<std::pair<std::string, std::vector<std::string>>> GameProgressData::KeepUntaken(
    const PlayerProgressSaveData& taken) {
    if (!asRead) return {};
    JsonNode took = JsonNode::object();
    FromGameSnapshot(taken)->WriteMembers(took);
    JsonNode carried = kept ? *kept : JsonNode::object();
    std::vector<std::pair<std::string, std::vector<std::string>>> fields;
    // The record as it was read: a key whose value its reader refused (a tier below the least, left out) was read and
    // mended, and is not carried back beside the mend.
    JsonNode read = JsonNode::object();
    WriteMembers(read);
    // Every key of the map that the session's own map lacks; a base's building under the id an older save gave it
    // was taken under its current id.
    auto keep = [&](const JsonNode& map, const JsonNode& own, const JsonNode::json_pointer& at,
                    const std::string& field, bool buildings) {
        const JsonNode* readMap = read.contains(at) ? &read.at(at) : nullptr;
        std::vector<std::string> keys;
        for (const auto& [key, entry] : map.items()) {
            const bool taken =
                own.contains(key) || (buildings && own.contains(std::string(BaseLoadout::CurrentLineId(key))));
            if (!taken && JsonUtils::IsObject(readMap) && readMap->contains(key)) {
                // A site or base whose read mended nothing is carried whole, members no read asked for too; any
                // other entry as read (a tier that was no whole number, an object too, is carried as the first: its
                // bytes as they were are kept aside), a number the read took as it stands as it stands.
                const bool whole = entry.is_structured() && readMap->at(key).is_structured() &&
                                   !mendedOnRead.contains((at / key).to_string());
                carried[at.to_string()][key] = whole ? entry : AsCarried(entry, readMap->at(key));
                keys.push_back(key);
            }
        }
        if (!keys.empty()) fields.emplace_back(field, std::move(keys));
    };
    // A map the session does not write at all (a service it lacks) says nothing of the ids in it. Within an entry it
    // took, the maps the entry holds (a site's deposits, a base's buildings) are looked into the same way.
    for (const char* name : {"constructionSites", "baseLoadouts", "moduleTiers"}) {
        const JsonNode* map = JsonUtils::GetNode(asRead.get(), name);
        if (!JsonUtils::IsObject(map) || !took.contains(name) || !took[name].is_object()) continue;
        JsonNode::json_pointer at = JsonNode::json_pointer() / name;
        keep(*map, took[name], at, name, false);
        for (const auto& [id, entry] : map->items()) {
            if (!entry.is_object() || !took[name].contains(id) || !took[name][id].is_object()) continue;
            for (const auto& [member, inner] : entry.items())
                if (inner.is_object() && took[name][id].contains(member) && took[name][id][member].is_object())
                    keep(inner, took[name][id][member], at / id / member, fmt::format("{}.{}.{}", name, id, member),
                         std::string_view(name) == "baseLoadouts");
        }
    }
    if (!fields.empty()) kept = std::make_shared<const JsonNode>(std::move(carried));
    return fields;
}

std::vector<std::string> GameProgressData::TiersTakenOtherwise(const PlayerProgressSaveData& taken) const {
    JsonNode took = JsonNode::object(), read = JsonNode::object();
    FromGameSnapshot(taken)->WriteMembers(took);
    WriteMembers(read);
    std::vector<std::string> lines;
    // A base's building may be saved under an older id (the read passed over one beside its current id): its tier is
    // named as saved.
    auto compare = [&](const JsonNode* had, const JsonNode* has, const std::string& field, bool buildings) {
        if (!JsonUtils::IsObject(had) || !JsonUtils::IsObject(has)) return;
        OrderedMap<std::string, std::pair<std::string, const JsonNode*>> byId;
        for (const auto& [key, tier] : had->items())
            byId.Set(buildings ? std::string(BaseLoadout::CurrentLineId(key)) : key, {key, &tier});
        for (const auto& [id, saved] : byId)
            if (auto own = has->find(id); own != has->end() && *own != *saved.second)
                lines.push_back(fmt::format("{}.{} is tier {}, which its line lacks; read as tier {}", field,
                                            saved.first, saved.second->dump(), own->dump()));
    };
    compare(JsonUtils::GetNode(&read, "moduleTiers"), JsonUtils::GetNode(&took, "moduleTiers"),
            "features.Game.moduleTiers", false);
    // An unsaved chassis tier (0) is the first. One the chassis table lacks is read as the first, and so is any tier
    // beside no line tiers, where the vehicle starts with the first loadout.
    if (int had = std::max(1, chassisTier); had != taken.chassisTier)
        lines.push_back(fmt::format("features.Game.chassisTier is tier {}, {}; read as tier {}", had,
                                    moduleTiers ? "which the chassis lacks" : "beside no line tiers",
                                    taken.chassisTier));
    if (const JsonNode* bases = JsonUtils::GetNode(&read, "baseLoadouts"); JsonUtils::IsObject(bases))
        for (const auto& [id, base] : bases->items())
            compare(JsonUtils::GetNode(&base, "tiers"),
                    JsonUtils::GetNode(JsonUtils::GetNode(JsonUtils::GetNode(&took, "baseLoadouts"), id), "tiers"),
                    fmt::format("features.Game.baseLoadouts.{}.tiers", id), true);
    return lines;
}

std::shared_ptr<GameProgressData> GameProgressData::FromGameSnapshot(const PlayerProgressSaveData& s) {
    auto game = std::make_shared<GameProgressData>();
    game->logicalX = s.logicalX;
    game->logicalZ = s.logicalZ;
    game->moduleTiers = s.moduleTiers;
    game->chassisTier = s.chassisTier;
    game->currentHpFraction = s.currentHpFraction;
    game->totalEnemiesKilled = s.totalEnemiesKilled;
    if (s.bossRewards) {
        auto boss = std::make_shared<JsonNode>(JsonNode::object());
        (*boss)["settledBossIds"] = s.bossRewards->settledBossIds;
        game->bossRewards = boss;
    }
    if (s.bonuses) game->bonuses = GameProgressKillBonuses::FromGameSnapshot(*s.bonuses);
    if (s.constructionSites) {
        game->constructionSites.emplace();
        for (const auto& [id, site] : *s.constructionSites)
            game->constructionSites->Set(id, site ? GameProgressConstructionSite::FromGameSnapshot(*site) : nullptr);
    }
    game->defeatedBossIds = s.defeatedBossIds;
    game->openedWallPassageIds = s.openedWallPassageIds;
    game->currentPopulation = s.currentPopulation;
    if (s.baseLoadouts) {
        game->baseLoadouts.emplace();
        for (const auto& [id, loadout] : *s.baseLoadouts)
            game->baseLoadouts->Set(id, loadout ? GameProgressBaseLoadout::FromGameSnapshot(*loadout) : nullptr);
    }
    game->lastProductionTickUtcTicks = s.lastProductionTickUtcTicks;
    game->ufoRepaired = s.ufoRepaired;
    return game;
}

PlayerProgressSaveData GameProgressData::ToGameSnapshot() const {
    PlayerProgressSaveData s;
    s.logicalX = logicalX;
    s.logicalZ = logicalZ;
    s.moduleTiers = moduleTiers;
    s.chassisTier = chassisTier;
    s.currentHpFraction = currentHpFraction;
    s.totalEnemiesKilled = totalEnemiesKilled;
    if (bossRewards) {
        DravikBossRewardSaveData boss;
        const JsonNode* ids = JsonUtils::GetNode(bossRewards.get(), "settledBossIds");
        if (auto list = JsonUtils::GetStringList(ids)) boss.settledBossIds = std::move(*list);
        s.bossRewards = std::move(boss);
    }
    if (bonuses) s.bonuses = bonuses->ToGameSnapshot();
    if (constructionSites) {
        s.constructionSites.emplace();
        for (const auto& [id, site] : *constructionSites)
            s.constructionSites->Set(id, site ? std::optional(site->ToGameSnapshot()) : std::nullopt);
    }
    s.defeatedBossIds = defeatedBossIds;
    s.openedWallPassageIds = openedWallPassageIds;
    s.currentPopulation = currentPopulation;
    if (baseLoadouts) {
        s.baseLoadouts.emplace();
        for (const auto& [id, loadout] : *baseLoadouts)
            s.baseLoadouts->Set(id, loadout ? std::optional(loadout->ToGameSnapshot()) : std::nullopt);
    }
    s.lastProductionTickUtcTicks = lastProductionTickUtcTicks;
    s.ufoRepaired = ufoRepaired;
    return s;
}
