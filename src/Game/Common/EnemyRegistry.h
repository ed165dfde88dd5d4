// Every kind of enemy is one record of the "EnemyRegistry" document: deposit guards, bosses, lair guards and the
// others (the alien ship, units that a dying roamer leaves). Definitions are shared and read-only after loading.
// Rule: id comparisons are exact; a list absent from the document is empty, and the first match in list order wins.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Engine/Core/Math.h"
#include "GameCore/JsonConfigLoader.h"
#include "GameCore/ResourceCatalog.h"

struct DravikFixedEncounter;

struct EnemyDefinition {
    std::string enemyId;
    std::string displayName;
    GameResourceType resourceType = GameResourceType::Iron;
    bool isBig = false;
    float maxHp = 30;
    float moveSpeed = 4;
    float damage = 5;
    float aggroRadius = 12;
    float attackRange = 3;
    float attackRate = 1;
    bool isFlying = false;
    float aimHeight = 1.7f;
    float collisionRadius = 0.5f;
    bool immuneToLava = false;
    float hudHeight = 3;
    GameResourceType dropType = GameResourceType::Iron;
    ResourceSize dropSize = ResourceSize::Size1;
    int dropCount = 1;
    std::string prefabId;
    std::string bossId;
    std::string zoneId;
    int bossLevel = 10;
    bool grantsModuleUpgrade = false;
    std::string rewardModuleLineId;
    bool isRoamer = false;
    bool sinkOnDeath = false;
    std::string roamerDeathSpawnEnemyId;
    int roamerDeathSpawnMinCount = 2;
    int roamerDeathSpawnMaxCount = 3;
    float roamerHarvestPower = 5;
};

struct EnemyRegistry {
    std::vector<EnemyDefinition> enemies;
    std::vector<EnemyDefinition> bosses;
    std::vector<EnemyDefinition> lairEnemies;
    std::vector<EnemyDefinition> otherEnemies;

    const EnemyDefinition* Find(GameResourceType resourceType, bool isBig) const;
    const EnemyDefinition* FindBoss(const std::string& bossId) const;
    const EnemyDefinition* FindLairEnemy(const std::string& enemyId) const;
    const EnemyDefinition* FindOther(const std::string& enemyId) const;
    // Searches the guards, then the bosses, the lair guards and the others; null for an empty id.
    const EnemyDefinition* FindByEnemyId(const std::string& enemyId) const;
};

class EnemyRegistryJsonLoader : public JsonConfigLoader<EnemyRegistry> {
public:
    std::optional<EnemyRegistry> Parse(const JsonNode& root) override;
    std::string_view Name() const override { return "EnemyRegistryJsonLoader"; }
};

namespace EnemyDefinitionJsonUtil {
// One record from its node; none for a missing node. Unknown resource or size names keep the default with a warning.
std::optional<EnemyDefinition> Parse(const JsonNode* node);
}  // namespace EnemyDefinitionJsonUtil

// Families of enemy kinds, derived from the enemy id and template key each time they are needed.
namespace EnemyFamilyId {
inline constexpr std::string_view Golem = "golem";
inline constexpr std::string_view Lava = "lava";
inline constexpr std::string_view Robot = "robot";
inline constexpr std::string_view AlienShip = "alien_ship";
inline constexpr std::string_view Alien = "alien";

std::optional<std::string> Resolve(const std::string& enemyId, const std::string& templateKey);
bool IsAlienKind(const std::optional<std::string>& family);
}  // namespace EnemyFamilyId
