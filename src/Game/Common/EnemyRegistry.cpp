/*
 * Turns the enemy document into four lists of definitions and answers lookups over them by linear
 * search. The loader reads each list entry through EnemyDefinitionJsonUtil::Parse, which starts
 * from a default record and overwrites the fields its node gives, so a partial entry still yields
 * a full record. The lookups return pointers into the registry's own vectors, so a result holds
 * only while the registry lives and its lists stay unchanged. The family functions at the end work
 * from the id and template key alone, without the registry.
 */
#include "Game/Common/EnemyRegistry.h"

#include <nlohmann/json.hpp>

#include "Vantle/Core/DebugUtils.h"

namespace {

const EnemyDefinition* First(const std::vector<EnemyDefinition>& list, auto matches) {
    for (const auto& d : list)
        if (matches(d)) return &d;
    return nullptr;
}

// A missing node gives Iron whatever the fallback is; the fallback serves empty text and unknown
// names. A number is cast straight to the enum without a name lookup.
GameResourceType ReadType(const JsonNode* node, GameResourceType fallback) {
    if (!node) return GameResourceType::Iron;
    if (JsonUtils::IsNumber(node)) return static_cast<GameResourceType>(JsonUtils::ToInt(node, 0));
    std::string text = JsonUtils::EnumText(node);
    if (text.empty()) return fallback;
    if (auto type = ParseResourceType(text)) return *type;
    DebugUtils::LogWarning("JsonUtils.ToEnum<GameResourceType> unknown value: " + text);
    return fallback;
}

ResourceSize ReadSize(const JsonNode* node, ResourceSize fallback) {
    if (!node) return ResourceSize::Size1;
    if (JsonUtils::IsNumber(node)) return static_cast<ResourceSize>(JsonUtils::ToInt(node, 0));
    std::string text = JsonUtils::EnumText(node);
    if (text.empty()) return fallback;
    // Names count from 1 and enum values from 0, so "Size3" matches at i = 2, while "Size11"
    // matches nothing and ends in the warning.
    for (int i = 0; i < 10; ++i)
        if (text == "Size" + std::to_string(i + 1)) return static_cast<ResourceSize>(i);
    DebugUtils::LogWarning("JsonUtils.ToEnum<ResourceSize> unknown value: " + text);
    return fallback;
}

}  // namespace

// Both the resource and the flag must match: a big guard that has no record gives null, not the
// small one.
const EnemyDefinition* EnemyRegistry::Find(GameResourceType resourceType, bool isBig) const {
    return First(enemies, [&](const EnemyDefinition& d) { return d.resourceType == resourceType && d.isBig == isBig; });
}

const EnemyDefinition* EnemyRegistry::FindBoss(const std::string& bossId) const {
    return First(bosses, [&](const EnemyDefinition& d) { return d.bossId == bossId; });
}

const EnemyDefinition* EnemyRegistry::FindLairEnemy(const std::string& enemyId) const {
    return First(lairEnemies, [&](const EnemyDefinition& d) { return d.enemyId == enemyId; });
}

const EnemyDefinition* EnemyRegistry::FindOther(const std::string& enemyId) const {
    return First(otherEnemies, [&](const EnemyDefinition& d) { return d.enemyId == enemyId; });
}

const EnemyDefinition* EnemyRegistry::FindByEnemyId(const std::string& enemyId) const {
    // A record whose node omits "enemyId" keeps an empty one, so without this check an empty id
    // could match it.
    if (enemyId.empty()) return nullptr;
    auto same = [&](const EnemyDefinition& d) { return d.enemyId == enemyId; };
    for (const auto* list : {&enemies, &bosses, &lairEnemies, &otherEnemies})
        if (const auto* found = First(*list, same)) return found;
    return nullptr;
}

std::optional<EnemyRegistry> EnemyRegistryJsonLoader::Parse(const JsonNode& root) {
    EnemyRegistry registry;
    auto read = [&](const char* key, std::vector<EnemyDefinition>& list) {
        const JsonNode* node = JsonUtils::GetNode(&root, key);
        // Iterating a JSON object visits its values, so a list may also be written as an object,
        // whose keys are ignored. The check is needed because a lone string or number would
        // iterate as one element.
        if (!node || !(node->is_array() || node->is_object())) return;
        for (const JsonNode& child : *node)
            if (auto d = EnemyDefinitionJsonUtil::Parse(&child)) list.push_back(std::move(*d));
    };
    read("enemies", registry.enemies);
    read("bosses", registry.bosses);
    read("lairEnemies", registry.lairEnemies);
    read("otherEnemies", registry.otherEnemies);
    return registry;
}

std::optional<EnemyDefinition> EnemyDefinitionJsonUtil::Parse(const JsonNode* n) {
    if (!n) return std::nullopt;
    EnemyDefinition d;
    // Each helper passes the field's present value as the default, so a record without "maxHp"
    // keeps the 30 set in EnemyDefinition.
    auto text = [&](const char* key, std::string& f) { f = JsonUtils::GetString(n, key, f); };
    auto flag = [&](const char* key, bool& f) { f = JsonUtils::GetBool(n, key, f); };
    auto real = [&](const char* key, float& f) { f = JsonUtils::GetFloat(n, key, f); };
    auto whole = [&](const char* key, int& f) { f = JsonUtils::GetInt(n, key, f); };
    text("enemyId", d.enemyId);
    text("displayName", d.displayName);
    d.resourceType = ReadType(JsonUtils::GetNode(n, "resourceType"), GameResourceType::Iron);
    flag("isBig", d.isBig);
    real("maxHp", d.maxHp);
    real("moveSpeed", d.moveSpeed);
    real("damage", d.damage);
    real("aggroRadius", d.aggroRadius);
    real("attackRange", d.attackRange);
    real("attackRate", d.attackRate);
    flag("isFlying", d.isFlying);
    real("aimHeight", d.aimHeight);
    real("collisionRadius", d.collisionRadius);
    flag("immuneToLava", d.immuneToLava);
    real("hudHeight", d.hudHeight);
    d.dropType = ReadType(JsonUtils::GetNode(n, "dropType"), GameResourceType::Iron);
    d.dropSize = ReadSize(JsonUtils::GetNode(n, "dropSize"), ResourceSize::Size1);
    whole("dropCount", d.dropCount);
    text("prefabId", d.prefabId);
    text("bossId", d.bossId);
    text("zoneId", d.zoneId);
    whole("bossLevel", d.bossLevel);
    flag("grantsModuleUpgrade", d.grantsModuleUpgrade);
    text("rewardModuleLineId", d.rewardModuleLineId);
    flag("isRoamer", d.isRoamer);
    flag("sinkOnDeath", d.sinkOnDeath);
    text("roamerDeathSpawnEnemyId", d.roamerDeathSpawnEnemyId);
    whole("roamerDeathSpawnMinCount", d.roamerDeathSpawnMinCount);
    whole("roamerDeathSpawnMaxCount", d.roamerDeathSpawnMaxCount);
    real("roamerHarvestPower", d.roamerHarvestPower);
    return d;
}

namespace EnemyFamilyId {

// The first matching test wins, so their order matters: "lava_golem_big" fits the first two and is
// Lava. The golem test needs both underscores, so "iron_golem" falls through to the template key.
// Alien ids must match whole, and only after the robot test has failed.
std::optional<std::string> Resolve(const std::string& enemyId, const std::string& templateKey) {
    if (enemyId.starts_with("lava_")) return std::string(Lava);
    if (enemyId.find("_golem_") != std::string::npos) return std::string(Golem);
    if (templateKey.find("MetalRobot") != std::string::npos) return std::string(Robot);
    if (enemyId == AlienShip) return std::string(AlienShip);
    if (enemyId == Alien) return std::string(Alien);
    return std::nullopt;
}

bool IsAlienKind(const std::optional<std::string>& family) {
    return family && (*family == AlienShip || *family == Alien);
}

}  // namespace EnemyFamilyId
