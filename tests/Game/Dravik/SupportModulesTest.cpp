#include <gtest/gtest.h>

#include "Engine/Scene/SceneFixture.h"
#include "Engine/Scene/SceneObject.h"
#include "Game/Dravik/HeroHealth.h"
#include "Game/Dravik/SupportModules.h"
#include "Game/Progression/ProgressionServices.h"

namespace {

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
    EXPECT_FLOAT_EQ(repair.HealRate(), 4.5f);
    Frames(30);
    EXPECT_NEAR(health.CurrentHp(), 54.5f, 1e-3f);
    Frames(30 * 20);
    EXPECT_FLOAT_EQ(health.CurrentHp(), 100);

    health.TakeDamage(100);
    Frames(30);
    EXPECT_EQ(health.CurrentHp(), 0);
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
    first.OnRemoved();
    second.OnInstalled(context);
    EXPECT_FLOAT_EQ(tuning.speed, 1.5f);
    second.OnRemoved();
    second.OnRemoved();  // forgotten controller: a second removal changes nothing
    EXPECT_FLOAT_EQ(tuning.speed, 1);
}

TEST_F(SupportModule, SupportModulesRefuseATierRecordOfAnotherKindButTheGeneratorTakesAny) {
    SceneObject* o = SceneObject::Create("Modules");
    auto magnetRecord = Record<MagnetModuleDefinition>();
    EXPECT_THROW(o->AddComponent<RepairModule>().Bind(magnetRecord), std::bad_cast);
    EXPECT_THROW(o->AddComponent<EngineModule>().Bind(magnetRecord), std::bad_cast);
    EXPECT_THROW(o->AddComponent<RadarModule>().Bind(magnetRecord), std::bad_cast);
    auto radar = Record<RadarModuleDefinition>();
    auto& radarModule = o->AddComponent<RadarModule>();
    radarModule.Bind(radar);
    EXPECT_EQ(radarModule.Definition(), radar.get());
    auto& generator = o->AddComponent<GeneratorModule>();
    generator.Bind(magnetRecord);
    EXPECT_EQ(generator.Definition(), magnetRecord.get());
}
