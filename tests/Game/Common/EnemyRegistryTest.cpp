/*
 * Checks enemy records parsed from JSON text, the rules that sort an enemy into a family, and the
 * shipped balance data. The first two tests use small inline inputs. The last loads the enemy
 * registry, the fixed world and the zone catalog from the shipped assets folder and compares them
 * by boss id, so changing a boss in one of these files needs the matching change in the others.
 */
#include <gtest/gtest.h>

#include <set>

#include "../Progression/ShippedContent.h"
#include "Game/Common/EnemyRegistry.h"
#include "Game/WorldGen/FixedWorldBalance.h"
#include "Game/WorldGen/ZoneCatalog.h"

TEST(EnemyRegistry, AnEmptyRecordHasTheDefaultsAndLookupsTakeTheFirstMatch) {
    auto r = EnemyRegistryJsonLoader().Parse(*JsonUtils::Parse(R"({
        "enemies": [{}, {"enemyId": "b", "maxHp": 99}, {"enemyId": "x"}],
        "otherEnemies": [{"enemyId": "x", "maxHp": 1}]})"));
    const EnemyDefinition& d = r->enemies[0];
    EXPECT_EQ(d.maxHp, 30);
    EXPECT_EQ(d.aimHeight, 1.7f);
    EXPECT_EQ(d.roamerDeathSpawnMaxCount, 3);
    EXPECT_EQ(d.dropSize, ResourceSize::Size1);
    // The three records leave the queried fields at their defaults, so they match equally and the
    // first in the list is returned.
    EXPECT_EQ(r->Find(GameResourceType::Iron, false), &r->enemies[0]);
    EXPECT_EQ(r->FindByEnemyId("x"), &r->enemies[2]);
    // The id x stands in two lists. FindByEnemyId gave the one in enemies, while the 1 hit point
    // here shows that FindOther reads otherEnemies.
    EXPECT_EQ(r->FindOther("x")->maxHp, 1);
    EXPECT_FALSE(r->FindByEnemyId(""));
    EXPECT_FALSE(r->FindBoss("b"));
}

TEST(EnemyFamilyId, RulesApplyInOrder) {
    struct Case {
        const char *id, *key;
        std::optional<std::string> family;
    } cases[] = {{"lava_iron_golem_big", "", "lava"}, {"iron_golem_small", "MetalRobot", "golem"},
                 {"golem", "", std::nullopt},         {"x", "Prefabs/MetalRobot.prefab", "robot"},
                 {"alien_ship", "", "alien_ship"},    {"alien", "", "alien"},
                 {"alien_scout", "", std::nullopt}};
    // The first case holds both lava and golem and gives lava, so lava is tried first. The second
    // gives golem despite a robot key, so the id outranks the key.
    for (const auto& c : cases) EXPECT_EQ(EnemyFamilyId::Resolve(c.id, c.key), c.family) << c.id;
    EXPECT_TRUE(EnemyFamilyId::IsAlienKind("alien_ship"));
    EXPECT_FALSE(EnemyFamilyId::IsAlienKind("alien_scout"));
}

TEST(EnemyRegistry, TheShippedRegistryGuardsEveryPlacedResourceAndAgreesWithTheWorldsBosses) {
    FolderBalanceResources resources(ShippedAssetsFolder());
    auto r = EnemyRegistryJsonLoader().LoadOrDefault(resources, ShippedPath("EnemyRegistry"), std::nullopt);
    auto fixed =
        DravikFixedWorldBalanceJsonLoader().LoadOrDefault(resources, ShippedPath("FixedWorldBalance"), std::nullopt);
    auto zones = ZoneCatalogJsonLoader().LoadOrDefault(resources, ShippedPath("ZoneCatalog"), std::nullopt);
    // The loops below dereference these results, so a failed load has to end the test here.
    ASSERT_TRUE(r && fixed && zones);
    for (int t = 0; t < 8; ++t) {
        EXPECT_TRUE(r->Find(static_cast<GameResourceType>(t), true)) << t;
        EXPECT_TRUE(r->Find(static_cast<GameResourceType>(t), false)) << t;
    }
    std::set<std::string> families;
    for (const auto* list : {&r->enemies, &r->bosses, &r->lairEnemies, &r->otherEnemies})
        for (const auto& d : *list)
            if (auto f = EnemyFamilyId::Resolve(d.enemyId, d.prefabId)) families.insert(*f);
    for (const char* f : {"golem", "lava", "robot", "alien", "alien_ship"}) EXPECT_TRUE(families.contains(f)) << f;
    ASSERT_TRUE(r->FindOther("alien_ship"));
    ASSERT_EQ(r->bosses.size(), 10u);
    for (const auto& boss : *fixed->bosses) {
        const EnemyDefinition* d = r->FindBoss(boss.bossId);
        ASSERT_TRUE(d) << boss.bossId;
        EXPECT_EQ(d->maxHp, boss.hp);
        EXPECT_EQ(d->rewardModuleLineId, boss.rewardLineId.value_or(""));
        EXPECT_EQ(d->grantsModuleUpgrade, boss.rewardLineId.has_value());
        // One zone that names the boss and carries the id the registry expects is enough. Null
        // zone entries are skipped.
        bool zoneAgrees = false;
        for (const auto& z : *zones->zoneTypes)
            zoneAgrees |= z && z->id == d->zoneId && z->requiredBossId == boss.bossId;
        EXPECT_TRUE(zoneAgrees) << boss.bossId;
    }
}
