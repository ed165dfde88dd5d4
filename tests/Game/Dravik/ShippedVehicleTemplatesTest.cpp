// The shipped vehicle, chassis and module templates load through the real loader and carry what the loadout needs.
#include <gtest/gtest.h>

#include "Engine/Assets/AssetPaths.h"
#include "Engine/Scene/SceneFixture.h"
#include "Engine/Scene/SceneObject.h"
#include "Game/Common/GameAssetPaths.h"
#include "Game/Dravik/DravikController.h"
#include "Game/Dravik/DravikModule.h"
#include "Game/Dravik/ModuleRegistry.h"
#include "Game/Dravik/ZoneHarvestModule.h"
#include "Game/Progression/ShippedContent.h"
#include "Game/Resources/ResourcePickupCollector.h"
#include "Game/TheGame.h"
#include "Game/WorldGen/WorldPositionAnchor.h"
#include "GameCore/AddressedTemplateLoader.h"
#include "LogGuard.h"

namespace {

// Points the asset root at the baked assets and loads both shipped catalogs, so each test can walk
// every record and instantiate the template it names. The root is shared static state, which is
// why the old value is kept and put back.
class ShippedVehicle : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        previous = AssetPaths::Root();
        AssetPaths::SetRoot(DRAVIK_BAKED_ASSETS);
        FolderBalanceResources resources(ShippedAssetsFolder());
        modules = ModuleRegistryJsonLoader().LoadOrDefault(resources, ShippedPath("ModuleRegistry"), std::nullopt);
        chassis = ChassisConfigJsonLoader().LoadOrDefault(resources, ShippedPath("ChassisConfig"), std::nullopt);
        // A failed ASSERT in SetUp keeps the test body from running, so the tests may dereference
        // the catalogs and their lists freely.
        ASSERT_TRUE(modules && modules->lines);
        ASSERT_TRUE(chassis && chassis->tiers);
    }
    void TearDown() override {
        // Loaded templates are released while the root still points at the folder they came from;
        // only then does the old root return, and the scene goes last.
        AddressedTemplateLoader::ReleaseAll();
        AssetPaths::SetRoot(previous);
        SceneTest::TearDown();
    }
    // Gives null when the template fails to load, so a test can ASSERT on the result and report
    // the address instead of crashing.
    static SceneObject* Instance(const std::string& address) {
        auto templ = AddressedTemplateLoader::Load(address);
        return templ ? templ->Instantiate(nullptr) : nullptr;
    }

    std::filesystem::path previous;
    std::optional<ModuleRegistry> modules;
    std::optional<ChassisConfig> chassis;
};

}  // namespace

TEST_F(ShippedVehicle, TheVehicleTemplateCarriesItsAnchorControllerAndPickup) {
    SceneObject* dravik = Instance(GameAssetPaths::Dravik);
    ASSERT_TRUE(dravik);
    EXPECT_TRUE(dravik->GetComponent<WorldPositionAnchor>());
    EXPECT_TRUE(dravik->GetComponent<DravikController>());
    EXPECT_TRUE(dravik->GetComponent<ResourcePickupCollector>());
    EXPECT_TRUE(Instance(GameAssetPaths::DravikExplosionFx));
}

TEST_F(ShippedVehicle, EveryModuleTierHasATemplateWhoseModuleTakesItsRecord) {
    for (const ModuleLine& line : *modules->lines)
        for (int tier = 1; tier <= line.MaxTier(); ++tier) {
            // Bind takes a shared record, hence the shared lookup here instead of the plain
            // pointer from TierDefinition.
            auto record = line.SharedTierDefinition(tier);
            SceneObject* instance = Instance(record->modulePrefab);
            ASSERT_TRUE(instance) << record->modulePrefab;
            auto* module = instance->GetComponent<IDravikModule>();
            ASSERT_TRUE(module) << record->modulePrefab;
            // A module may throw when the record is of the wrong kind, so this catches a prefab
            // paired with a tier of another module type.
            EXPECT_NO_THROW(module->Bind(record)) << record->modulePrefab;
            SceneObject::Destroy(instance);
        }
    Frames(1);
}

TEST_F(ShippedVehicle, EveryChassisHasAnUnscaledRootWithAnAnchorForEachSlotAndLowHarvestAnchors) {
    for (size_t i = 0; i < chassis->tiers->size(); ++i) {
        const ChassisTierData& tier = (*chassis->tiers)[i];
        SceneObject* instance = Instance(tier.chassisPrefab);
        ASSERT_TRUE(instance) << tier.chassisPrefab;
        // Slot anchors are children of this root, so a scale other than 1 would stretch their
        // offsets and whatever is mounted on them. It also keeps the local heights checked below
        // in plain scene units.
        EXPECT_EQ(instance->LocalScale(), Vec3(1)) << tier.chassisPrefab;
        auto* anchors = instance->GetComponent<ChassisSlotAnchors>();
        ASSERT_TRUE(anchors) << tier.chassisPrefab;
        ASSERT_TRUE(tier.slots);
        for (const SlotDefinition& slot : *tier.slots) {
            SceneObject* anchor = anchors->Find(slot.slotId);
            ASSERT_TRUE(anchor) << tier.chassisPrefab << " " << slot.slotId;
            // The anchor must be a direct child of the root; under a nested node its LocalPosition
            // would be relative to that node and the limits below would mean something else.
            EXPECT_EQ(anchor->Parent(), instance) << slot.slotId;
            // One slot can accept several lines, so a single harvest line among them is enough to
            // hold the slot to the height limit.
            bool harvest =
                slot.Accepts("thresher") || slot.Accepts("drill") || slot.Accepts("saw") || slot.Accepts("magnet");
            if (harvest) {
                EXPECT_LE(anchor->LocalPosition().y, 2) << tier.chassisPrefab << " " << slot.slotId;
            }
            // The thresher has a further demand: its anchor must lie ahead of the root's centre,
            // on the positive z side.
            if (slot.Accepts("thresher")) {
                EXPECT_GT(anchor->LocalPosition().z, 0) << tier.chassisPrefab;
            }
        }
        SceneObject::Destroy(instance);
    }
    Frames(1);
}
