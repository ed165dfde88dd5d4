/*
 * Checks that the baked content carries what the enemy and module code expects of it. The fixture
 * points the global asset root at the baked folder, so prefabs come from shipped data. Each test
 * then loads a registry through the balance resources, walks its definitions and compares them
 * with prefabs or localization files. The root and the asset store are shared state and are put
 * back after a test.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <set>

#include "../../Engine/Animation/AnimatorProbe.h"
#include "../Progression/ShippedContent.h"
#include "Engine/Animation/Animator.h"
#include "Engine/Assets/AssetPaths.h"
#include "Engine/Assets/AssetStore.h"
#include "Engine/Scene/SceneFixture.h"
#include "Engine/Scene/SceneObject.h"
#include "Game/Common/EnemyRegistry.h"
#include "Game/Common/GameAssetPaths.h"
#include "Game/Dravik/CombatModules.h"
#include "Game/Dravik/ModuleRegistry.h"
#include "Game/Enemies/AlienShip.h"
#include "Game/Enemies/CrashedUfo.h"
#include "Game/Enemies/EnemyView.h"
#include "Game/Enemies/SecondaryAttacks.h"
#include "LogGuard.h"
#include "Vantle/Json/JsonUtils.h"

namespace {

// The baked content as the game loads it.
class ShippedEnemies : public SceneTest {
protected:
    // The old root has to be read before SetRoot replaces it, or there would be nothing to go back
    // to. The store is installed once the new root is in place.
    void SetUp() override {
        SceneTest::SetUp();
        previousRoot = AssetPaths::Root();
        AssetPaths::SetRoot(DRAVIK_BAKED_ASSETS);
        AssetStore::Reset();
        AssetStore::Install();
    }
    // The scene goes down while the store is still installed. The old root returns last, so the
    // next test does not inherit the baked folder.
    void TearDown() override {
        SceneTest::TearDown();
        AssetStore::Reset();
        AssetPaths::SetRoot(previousRoot);
    }
    std::filesystem::path previousRoot;
};

}  // namespace

TEST_F(ShippedEnemies, EveryEnemyTemplateHasABodyAnAnimatedModelAndItsExtras) {
    FolderBalanceResources resources(ShippedAssetsFolder());
    auto registry = EnemyRegistryJsonLoader().LoadOrDefault(resources, ShippedPath("EnemyRegistry"), std::nullopt);
    ASSERT_TRUE(registry);
    int lasers = 0, casters = 0;
    for (const auto* list : {&registry->enemies, &registry->bosses, &registry->lairEnemies, &registry->otherEnemies})
        for (const EnemyDefinition& definition : *list) {
            // A failed ASSERT leaves the whole test, so later enemies go unchecked; the trace
            // tells which enemy was at fault.
            SCOPED_TRACE(definition.enemyId);
            SceneObject* enemy = AssetStore::Instantiate(definition.prefabId);
            ASSERT_NE(enemy, nullptr);
            EXPECT_NE(enemy->GetComponent<EnemyView>(), nullptr);
            auto* animator = enemy->GetComponentInChildren<Animator>(true);
            ASSERT_NE(animator, nullptr);
            EXPECT_TRUE(animator->HasParameter(Animator::StringToHash("Die")));
            // The alien ship needs its own behaviour component in place of the Speed and Attack
            // parameters; Die was already asked of it above.
            if (definition.enemyId == "alien_ship")
                EXPECT_NE(enemy->GetComponent<AlienShipBehavior>(), nullptr);
            else
                EXPECT_TRUE(animator->HasParameter(Animator::StringToHash("Speed")) &&
                            animator->HasParameter(Animator::StringToHash("Attack")));
            // Tracks refer to model parts by name. Each one must be found from the animator's
            // object, or the clip would have nothing to move there.
            for (const AnimatorState& state : AnimatorProbe::Controller(*animator)->states) {
                if (!state.clip) continue;
                for (const ClipTrack& track : state.clip->tracks)
                    EXPECT_NE(animator->Object().Find(track.part), nullptr) << state.name << " " << track.part;
            }

            lasers += enemy->GetComponent<EyeLaserAttack>() != nullptr;
            if (auto* cast = enemy->GetComponent<PlasmaCastAttack>()) {
                ++casters;
                SceneObject* shot = AssetStore::Instantiate(cast->projectilePrefab);
                ASSERT_NE(shot, nullptr);
                EXPECT_NE(shot->GetComponent<PlasmaProjectile>(), nullptr);
                SceneObject::Destroy(shot);
            }
            SceneObject::Destroy(enemy);
            Frames(1);
        }
    // Without these counts the checks on the optional attacks could pass simply because no enemy
    // had one.
    EXPECT_GT(lasers, 0);
    EXPECT_GT(casters, 0);
    // These addresses come from code or are written out here, not from a registry, so the loop
    // above would not notice them missing.
    for (const char* address : {GameAssetPaths::AlienShip, AlienShipBehavior::HarvestFx, MissileProjectile::ExplosionFx,
                                "Game/Prefabs/Zones/Ufo.prefab"})
        EXPECT_NE(AssetStore::Instantiate(address), nullptr) << address;
}

TEST_F(ShippedEnemies, EveryCombatModuleTierHasItsModuleAndItsProjectiles) {
    FolderBalanceResources resources(ShippedAssetsFolder());
    auto modules = ModuleRegistryJsonLoader().LoadOrDefault(resources, ShippedPath("ModuleRegistry"), std::nullopt);
    ASSERT_TRUE(modules);
    for (const char* lineId : {"laser_turret", "missile_turret", "drone_pad"}) {
        const ModuleLine* line = modules->Find(lineId);
        ASSERT_NE(line, nullptr) << lineId;
        // Tiers count from 1 and MaxTier is included: a line with MaxTier 3 is checked at 1, 2 and
        // 3.
        for (int tier = 1; tier <= line->MaxTier(); ++tier) {
            const ModuleDefinition* definition = line->TierDefinition(tier);
            SceneObject* module = AssetStore::Instantiate(definition->modulePrefab);
            ASSERT_NE(module, nullptr) << definition->modulePrefab;
            auto* component = module->GetComponent<IDravikModule>();
            ASSERT_NE(component, nullptr);
            component->Bind(line->SharedTierDefinition(tier));  // a record of another kind would throw
            // The kind of definition decides which further prefab is checked; one that is neither
            // missile nor drone passes with the module check alone.
            if (auto* missile = dynamic_cast<const MissileTurretModuleDefinition*>(definition)) {
                SceneObject* shot = AssetStore::Instantiate(missile->missilePrefab);
                EXPECT_TRUE(shot && shot->GetComponent<MissileProjectile>()) << missile->missilePrefab;
            }
            if (auto* pad = dynamic_cast<const DronePadModuleDefinition*>(definition)) {
                SceneObject* drone = AssetStore::Instantiate(pad->dronePrefab);
                EXPECT_TRUE(drone && drone->GetComponent<Drone>()) << pad->dronePrefab;
            }
        }
    }
}

TEST_F(ShippedEnemies, EveryEnemyNameAndTheUfoCardHaveEnglishTexts) {
    std::set<std::string> terms;
    // The keys of all files go into one set, so a text may live in any of them. A file that cannot
    // be opened or parsed adds nothing, and its keys then show up as missing below.
    for (const auto& file : std::filesystem::directory_iterator(ShippedAssetsFolder() / "Localization/en"))
        if (std::ifstream in(file.path()); in) {
            std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (auto parsed = JsonUtils::Parse(text))
                for (const auto& [key, value] : parsed->items()) terms.insert(key);
        }
    FolderBalanceResources resources(ShippedAssetsFolder());
    auto registry = EnemyRegistryJsonLoader().LoadOrDefault(resources, ShippedPath("EnemyRegistry"), std::nullopt);
    ASSERT_TRUE(registry);
    for (const auto* list : {&registry->enemies, &registry->bosses, &registry->lairEnemies, &registry->otherEnemies})
        for (const EnemyDefinition& definition : *list)
            EXPECT_TRUE(terms.contains(definition.displayName)) << definition.displayName;
    EXPECT_TRUE(terms.contains("ui/ufo/title") && terms.contains("ui/ufo/requirement_format"));
}
