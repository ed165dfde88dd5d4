#include <gtest/gtest.h>

#include "Engine/Scene/SceneFixture.h"
#include "Engine/Scene/SceneObject.h"
#include "FakeWorldQuery.h"
#include "Game/Bases/BasesFixture.h"
#include "Game/Bases/StorageCapacityService.h"
#include "Game/Common/HeroHealth.h"
#include "Game/Dravik/MagnetModule.h"
#include "Game/Dravik/SupportModules.h"
#include "Game/Progression/ProgressionServices.h"
#include "Game/Resources/LooseResourceView.h"
#include "GameCore/WorldEntityQuery.h"

namespace {

// Keeps the running product of all speed factors, starting at 1, so a factor that is applied but
// not divided out again stays visible in speed. Radius changes are ignored.
struct Tuning : IDravikControllerTuning {
    float speed = 1;
    void SetRadius(float) override {}
    void MultiplySpeedMultipliers(float f) override { speed *= f; }
    void DivideSpeedMultipliers(float f) override { speed /= f; }
};

template <class T>
std::shared_ptr<T> Record() {
    return std::make_shared<T>();
}

class SupportModule : public SceneTest {};

}  // namespace

TEST_F(SupportModule, TheRepairUnitHealsTierRatePlusKillBonusTimesItsMultiplierOnlyWhileAlive) {
    SceneObject* dravik = SceneObject::Create("Dravik");
    auto& health = dravik->AddComponent<HeroHealth>();
    auto& kills = dravik->AddComponent<PersistentProgressionService>();
    kills.Init(nullptr);
    kills.AddBonus(KillBonusStat::HpRegen, 1);
    auto& repair = SceneObject::Create("Repair", dravik)->AddComponent<RepairModule>();
    auto record = Record<RepairModuleDefinition>();
    record->healPerSecond = 2;
    record->statMultiplier = 1.5f;
    repair.Bind(record);
    health.TakeDamage(50);
    Frames(30);  // nothing before installation
    EXPECT_FLOAT_EQ(health.CurrentHp(), 50);

    repair.OnInstalled({.dravikHealth = &health, .killProgression = &kills});
    // The kill bonus is added to the tier rate before the multiplier applies: (2 + 1) * 1.5 = 4.5
    // per second. Multiplying first would give 4.
    EXPECT_FLOAT_EQ(repair.HealRate(), 4.5f);
    Frames(30);
    // One second at 4.5 takes 50 to 54.5.
    EXPECT_NEAR(health.CurrentHp(), 54.5f, 1e-3f);
    Frames(30 * 20);
    // Twenty more seconds would add 90, but healing stops at the maximum of 100.
    EXPECT_FLOAT_EQ(health.CurrentHp(), 100);

    // With health at zero the unit must not heal, or it would bring a dead vehicle back to life.
    health.TakeDamage(100);
    Frames(30);
    EXPECT_EQ(health.CurrentHp(), 0);
    // Back to a tenth of 100 health, so the vehicle is alive again and any healing after removal
    // would show as more than 10.
    health.ResetHp(0.1f);
    repair.OnRemoved();
    Frames(30);
    EXPECT_FLOAT_EQ(health.CurrentHp(), 10);
}

TEST_F(SupportModule, ReplacingAnEngineDividesTheOldFactorOutBeforeTheNewOneApplies) {
    Tuning tuning;
    DravikModuleContext context{.dravikController = &tuning};
    auto& first = SceneObject::Create("Engine1")->AddComponent<EngineModule>();
    auto slow = Record<EngineModuleDefinition>();
    slow->speedMultiplier = 1.2f;
    first.Bind(slow);
    first.OnInstalled(context);
    EXPECT_FLOAT_EQ(tuning.speed, 1.2f);

    auto& second = SceneObject::Create("Engine2")->AddComponent<EngineModule>();
    auto fast = Record<EngineModuleDefinition>();
    fast->speedMultiplier = 1.5f;
    second.Bind(fast);
    // Removal divides 1.2 out and brings the product back to 1, so the new engine yields 1.5. Were
    // the old factor left in, the result would be 1.8.
    first.OnRemoved();
    second.OnInstalled(context);
    EXPECT_FLOAT_EQ(tuning.speed, 1.5f);
    second.OnRemoved();
    // Dividing a second time would leave 1 / 1.5, about 0.67, and the vehicle would stay slow.
    second.OnRemoved();  // forgotten controller: a second removal changes nothing
    EXPECT_FLOAT_EQ(tuning.speed, 1);
}

TEST_F(SupportModule, SupportModulesRefuseATierRecordOfAnotherKindButTheGeneratorTakesAny) {
    SceneObject* o = SceneObject::Create("Modules");
    auto magnetRecord = Record<MagnetModuleDefinition>();
    // Bind throws on a record of the wrong kind, so a mismatch shows at binding and not later as
    // wrong numbers.
    EXPECT_THROW(o->AddComponent<RepairModule>().Bind(magnetRecord), std::bad_cast);
    EXPECT_THROW(o->AddComponent<EngineModule>().Bind(magnetRecord), std::bad_cast);
    EXPECT_THROW(o->AddComponent<RadarModule>().Bind(magnetRecord), std::bad_cast);
    auto radar = Record<RadarModuleDefinition>();
    auto& radarModule = o->AddComponent<RadarModule>();
    radarModule.Bind(radar);
    EXPECT_EQ(radarModule.Definition(), radar.get());
    auto& generator = o->AddComponent<GeneratorModule>();
    // The generator accepts even a magnet record and hands the same object back from Definition().
    generator.Bind(magnetRecord);
    EXPECT_EQ(generator.Definition(), magnetRecord.get());
}

namespace {

using LooseQuery = FakeWorldQuery;

// A magnet at the origin with radius 10, pulling from 1 m/s up to 11 m/s.
class Magnet : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        auto record = Record<MagnetModuleDefinition>();
        record->radius = 10, record->minPullSpeed = 1, record->maxPullSpeed = 11;
        magnet = &SceneObject::Create("Magnet")->AddComponent<MagnetModule>();
        magnet->Bind(record);
    }
    // Pieces join the query in the order they are created, and that order decides which of them
    // claims the storage room first. By default a piece is 4 iron and collectible.
    LooseResourceView* Piece(Vec3 at, int amount = 4, GameResourceType type = GameResourceType::Iron) {
        auto* piece = &SceneObject::Create("Piece")->AddComponent<LooseResourceView>();
        piece->Object().SetPosition(at);
        piece->resourceType = type, piece->amount = amount, piece->isCollectible = true;
        query.pieces.push_back(piece);
        return piece;
    }
    static float Dist(const LooseResourceView* piece) { return glm::length(piece->Object().Position()); }

    MagnetModule* magnet = nullptr;
    LooseQuery query;
};

}  // namespace

TEST_F(Magnet, PullsOnlyWhatStorageHasRoomForInListOrder) {
    BuildingRegistry registry = RegistryFrom(SmallRegistryText);
    TestLoadouts bases;
    bases.Add("A", registry, std::vector<std::string>{"ore_storage"});  // 100 iron
    StorageCapacityService storage;
    storage.AttachBaseBuildingService(&bases);
    TestInventory inventory;
    // Room for 5 iron remains. The first piece claims 4 of it, leaving 1, so the second piece of 4
    // no longer fits and must lie still.
    inventory.Set("Iron", 95);
    magnet->OnInstalled({.chunkStreaming = &query, .inventory = &inventory, .storageCapacity = &storage});

    LooseResourceView* first = Piece({5, 0, 0});
    LooseResourceView* second = Piece({0, 0, 5});
    // Starts above zero so that the reset for a piece that is not pulled can be seen.
    second->pullElapsed = 1;
    // Iron and copper are limited separately: 50 copper moves although hardly any iron would fit.
    LooseResourceView* copper = Piece({-5, 0, 0}, 50, GameResourceType::Copper);
    Frames(1);
    EXPECT_LT(Dist(first), 5);
    EXPECT_FLOAT_EQ(Dist(second), 5);
    EXPECT_EQ(second->pullElapsed, 0);
    EXPECT_LT(Dist(copper), 5);

    magnet->OnRemoved();
    Frames(1);
    EXPECT_FLOAT_EQ(Dist(second), 5);
}

TEST_F(Magnet, PullsWithinTheRadiusSpeedsUpAndStopsShortOfTheMagnet) {
    // No inventory or storage is given here, and the pieces are pulled without any limit on room.
    magnet->OnInstalled({.chunkStreaming = &query});
    // The radius of 10 includes its rim: a piece at exactly 10 moves, one at 10.01 does not.
    LooseResourceView* atRim = Piece({10, 0, 0});
    LooseResourceView* outside = Piece({10.01f, 0, 0});
    LooseResourceView* atMagnet = Piece({0.05f, 0, 0});
    LooseResourceView* busy = Piece({0, 0, 3});
    busy->isBeingCollected = true;
    LooseResourceView* lying = Piece({0, 0, -3});
    lying->isCollectible = false;

    Frames(1);
    EXPECT_NEAR(Dist(atRim), 10 - 1.0f / 30, 1e-3f);  // the first frame is at nearly the slowest speed
    EXPECT_FLOAT_EQ(Dist(outside), 10.01f);
    EXPECT_FLOAT_EQ(Dist(atMagnet), 0.05f);
    EXPECT_FLOAT_EQ(Dist(busy), 3);
    EXPECT_FLOAT_EQ(Dist(lying), 3);

    Frames(36);  // 1.2 s of pull: full speed
    float before = Dist(atRim);
    Frames(1);
    // At full speed a frame covers 11 / 30, about 0.37 m. The piece must still be farther away
    // than that when measured, or the stop near the magnet would cut the step short.
    EXPECT_NEAR(before - Dist(atRim), 11.0f / 30, 1e-3f);
    Frames(60);
    EXPECT_NEAR(Dist(atRim), 0.05f, 1e-4f);

    // A piece that leaves the radius starts slowly again.
    atRim->Object().SetPosition({20, 0, 0});
    Frames(1);
    EXPECT_EQ(atRim->pullElapsed, 0);
    atRim->Object().SetPosition({9, 0, 0});
    Frames(1);
    // A first step of 1/30 m from 9 m shows the slow start; had the old pull time survived, the
    // step would be about 0.37 m.
    EXPECT_NEAR(Dist(atRim), 9 - 1.0f / 30, 1e-3f);
}
