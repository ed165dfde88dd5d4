/*
 * Checks the unit HUD and the pooled particle effects on live scene objects. The helpers build by
 * hand the object tree that a HUD template gives, while a fake pool builds effects on request and
 * counts what is taken and given back. Each test drives the public calls and then reads widgets,
 * particles or pool counts. Stepping frames is part of the checks, because a finished effect goes
 * back to its pool in a later frame and not at the moment its particles end.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "../../Engine/Scene/SceneFixture.h"
#include "Engine/Render/SceneRendering.h"
#include "Engine/Scene/SceneObject.h"
#include "FakeViewsPool.h"
#include "Game/Common/PooledParticleEffect.h"
#include "Game/UI/HudPanels.h"
#include "Game/UI/UnitHud.h"
#include "LogGuard.h"
#include "UnitHudProbe.h"

namespace {

Label& MakeLabel(SceneObject* parent, const char* name) {
    SceneObject* o = SceneObject::Create(name, parent);
    o->AddComponent<RectTransform>();
    return o->AddComponent<Label>();
}

// The unit HUD as its template builds it: the bar with its text and the two bonus panels.
UnitHud& MakeUnitHud() {
    SceneObject* o = SceneObject::Create("UnitHud");
    o->AddComponent<RectTransform>();
    SceneObject* bar = SceneObject::Create("HpBar", o);
    bar->AddComponent<RectTransform>();
    bar->AddComponent<Slider>();
    MakeLabel(bar, "ValueText");
    // The names matter: the bonus test looks up "BonusPanel" by name and expects SetBonus to fill
    // that one.
    for (const char* name : {"BonusPanel", "BonusPanel2"}) {
        SceneObject* p = SceneObject::Create(name, o);
        p->AddComponent<RectTransform>();
        auto& panel = p->AddComponent<BonusPanel>();
        panel.iconContainer = &SceneObject::Create("Icon", p)->AddComponent<RectTransform>();
        panel.valueText = &MakeLabel(p, "Value");
    }
    // UnitHud is added last, once its children exist. Nothing here hands it the bar, the text or
    // the panels, yet the tests read them through it, so it has to find them in the tree below it.
    return o->AddComponent<UnitHud>();
}

using UnitHudTest = SceneTest;

}  // namespace

TEST_F(UnitHudTest, TheBarMovesWithEveryHitButTheTextOnlyWithTheWholeHitPointsRoundedUp) {
    UnitHud& hud = MakeUnitHud();
    SceneObject* enemy = SceneObject::Create("Enemy");
    hud.Set(enemy, {0, 3, 0}, 250);
    EXPECT_FLOAT_EQ(UnitHudProbe::HpBar(hud)->Value(), 1);
    EXPECT_EQ(UnitHudProbe::ValueText(hud)->Text(), "250");
    hud.SetHp(249.2f);
    // 249.2 rounds up to 250, so the text stays as it was while the bar already falls to 249.2 /
    // 250 = 0.9968.
    EXPECT_EQ(UnitHudProbe::ValueText(hud)->Text(), "250");
    EXPECT_NEAR(UnitHudProbe::HpBar(hud)->Value(), 249.2f / 250, 1e-6f);
    // Hit points below zero count as zero: the bar must not go negative and the text must not read
    // "-5".
    hud.SetHp(-5);
    EXPECT_FLOAT_EQ(UnitHudProbe::HpBar(hud)->Value(), 0);
    EXPECT_EQ(UnitHudProbe::ValueText(hud)->Text(), "0");
    hud.Set(enemy, {0, 3, 0}, 0);  // a unit without hit points shows an empty bar
    // The share of hit points would be 0 / 0 here, which is NaN for floats and would fail this
    // comparison.
    EXPECT_FLOAT_EQ(UnitHudProbe::HpBar(hud)->Value(), 0);
}

TEST_F(UnitHudTest, TheBonusPanelsShowOnlyARealBonusAndGiveTheirIconsBack) {
    UnitHud& hud = MakeUnitHud();
    FakeViewsPool pool;
    hud.SetBonus(&pool, KillBonusStat::DrillPower, 1.5f);
    auto* killBonus = hud.Object().Find("BonusPanel")->GetComponent<BonusPanel>();
    EXPECT_TRUE(killBonus->Object().ActiveSelf());
    EXPECT_EQ(killBonus->valueText->Text(), "+1.5");
    // A bonus of zero is no bonus, so the panel that was just shown has to hide again.
    hud.SetBonus(&pool, KillBonusStat::DrillPower, 0);
    EXPECT_FALSE(killBonus->Object().ActiveSelf());

    hud.SetModuleUpgradeBonus(&pool, std::string("magnet"));
    EXPECT_TRUE(UnitHudProbe::ModuleUpgradePanel(hud)->Object().ActiveSelf());
    EXPECT_EQ(UnitHudProbe::ModuleUpgradePanel(hud)->valueText->Text(), "ui/upgrade_fx/plus_tier");
    // The id "magnet" leads to the icon at this address; one instance is now out of the pool and
    // must be given back by the HUD.
    EXPECT_EQ(pool.Outstanding("Game/ParamIcons/Magnet.prefab"), 1);
    hud.ReleaseBonusIcon();
    EXPECT_EQ(pool.Outstanding("Game/ParamIcons/Magnet.prefab"), 0);
    hud.SetModuleUpgradeBonus(&pool, std::string());
    EXPECT_FALSE(UnitHudProbe::ModuleUpgradePanel(hud)->Object().ActiveSelf());
}

TEST_F(UnitHudTest, OneShotEffectsGoBackWhenTheirParticlesAreGoneWhileAttachedOnesWaitToBeStopped) {
    FakeViewsPool pool;
    pool.make = [](const std::string& address) {
        SceneObject* o = SceneObject::Create(address);
        // The emitter sits on a child and not on the effect's root, so an effect that looked only
        // at its own object would miss it.
        SceneObject* sparks = SceneObject::Create("Sparks", o);
        sparks->AddComponent<ParticleEmitter>();
        return o;
    };
    SceneObject* host = SceneObject::Create("Host");
    PooledParticleEffect::SpawnAndPlay(&pool, "Boom", {1, 2, 3}, nullptr, 1);
    PooledParticleEffect* attached = PooledParticleEffect::AttachAndPlay(&pool, "Sparks", host, {0, 1, 0});
    ASSERT_TRUE(attached);
    EXPECT_EQ(attached->Object().LocalPosition(), (Vec3{0, 1, 0}));
    // Stopping the emitters directly, behind the effect's back, leaves it without particles. That
    // is enough to send a one-shot effect back, as "Boom" shows below, but not an attached one.
    for (ParticleEmitter* e : attached->Object().GetComponentsInChildren<ParticleEmitter>()) e->Stop(true);
    Frames(1);
    EXPECT_EQ(pool.Outstanding("Sparks"), 1);  // stays until its caller stops it

    EXPECT_EQ(pool.Outstanding("Boom"), 1);  // the explosion still burns
    // SpawnAndPlay's result is not used here, so the explosion is found by name, which works
    // because the fake pool names each object after its address.
    SceneObject* boom = Scene::Find("Boom");
    ASSERT_TRUE(boom);
    EXPECT_EQ(boom->Position(), (Vec3{1, 2, 3}));
    for (ParticleEmitter* e : boom->GetComponentsInChildren<ParticleEmitter>()) e->Stop(true);
    Frames(1);
    EXPECT_EQ(pool.Outstanding("Boom"), 0);  // finished: back in the next frame
    // The effect leaves its host at once, so that it can outlive it, and is back in the pool after
    // the next frame.
    attached->StopEmittingAndRelease();
    EXPECT_EQ(attached->Object().Parent(), nullptr);
    Frames(1);
    EXPECT_EQ(pool.Outstanding("Sparks"), 0);
    // The pointer is still usable because the pool keeps the object. Counting a second return
    // would let the pool hand one object to two callers.
    attached->ReleaseToPool();  // a second release does nothing
    EXPECT_EQ(pool.released["Sparks"], 1);
    attached->StopEmittingAndRelease();  // nor does stopping one that does not play
    EXPECT_EQ(pool.released["Sparks"], 1);
    // Without a pool the result is null, so callers have to check it before use.
    EXPECT_FALSE(PooledParticleEffect::AttachAndPlay(nullptr, "Sparks", host, {0, 0, 0}));

    // An effect whose template cannot be built plays nothing and takes no frame down with it.
    FakeViewsPool missing;
    missing.make = [](const std::string& address) -> SceneObject* {
        throw std::runtime_error("Failed to load prefab for pool: " + address);
    };
    // Both calls swallow the pool's exception; only the attaching one reports the failure, through
    // a null result.
    EXPECT_NO_THROW(PooledParticleEffect::SpawnAndPlay(&missing, "Gone", {0, 0, 0}, nullptr, 1));
    EXPECT_FALSE(PooledParticleEffect::AttachAndPlay(&missing, "Gone", host, {0, 0, 0}));
}

TEST_F(UnitHudTest, AnOriginShiftMovesTheParticlesOfPlayingEffectsAndTheEffectsThatHangFree) {
    FakeViewsPool pool;
    pool.make = [](const std::string& address) {
        SceneObject* o = SceneObject::Create(address);
        o->AddComponent<ParticleEmitter>();
        return o;
    };
    SceneObject* host = SceneObject::Create("Host");
    PooledParticleEffect* attached = PooledParticleEffect::AttachAndPlay(&pool, "Sparks", host, {0, 1, 0});
    PooledParticleEffect* fading = PooledParticleEffect::AttachAndPlay(&pool, "Dust", host, {2, 0, 0});
    PooledParticleEffect* gone = PooledParticleEffect::AttachAndPlay(&pool, "Smoke", nullptr, {5, 0, 0});
    ASSERT_TRUE(attached && fading && gone);
    // The emitters need a few frames to have live particles, which the assertions and front()
    // below rely on.
    Frames(3);
    // These two end differently: "Dust" comes off its host but still plays out its particles,
    // while "Smoke" goes straight back to the pool.
    fading->StopEmittingAndRelease();
    gone->ReleaseToPool();
    auto* sparks = attached->Object().GetComponent<ParticleEmitter>();
    auto* dust = fading->Object().GetComponent<ParticleEmitter>();
    ASSERT_FALSE(sparks->Particles().empty());
    ASSERT_FALSE(dust->Particles().empty());
    // Copied by value, because the shift changes the particles in place.
    Vec3 spark = sparks->Particles().front().position, mote = dust->Particles().front().position;

    Vec3 shift{-64, 0, 32};
    PooledParticleEffect::ShiftAll(shift);
    EXPECT_EQ(sparks->Particles().front().position, spark + shift);
    EXPECT_EQ(dust->Particles().front().position, mote + shift);
    EXPECT_EQ(attached->Object().LocalPosition(), (Vec3{0, 1, 0}));  // its parent moves it
    // Detached from its host, this effect has nothing else to move it, so the shift moves the
    // object itself: (2, 0, 0) becomes (-62, 0, 32).
    EXPECT_EQ(fading->Object().Position(), (Vec3{2, 0, 0}) + shift);
    EXPECT_EQ(gone->Object().Position(), (Vec3{5, 0, 0}));  // back in the pool: left alone

    // An effect on a host that is never shown goes with its host without ever having started: later shifts must
    // not reach it.
    SceneObject* hidden = SceneObject::Create("Hidden");
    hidden->SetActive(false);
    ASSERT_TRUE(PooledParticleEffect::AttachAndPlay(&pool, "Glow", hidden, {0, 0, 0}));
    // Destruction takes effect with the next frame, so the frame has to pass before the shift for
    // the effect to be truly gone.
    SceneObject::Destroy(hidden);
    Frames(1);
    // Read again, since the particle may have moved during the frame above.
    spark = sparks->Particles().front().position;
    PooledParticleEffect::ShiftAll(shift);
    EXPECT_EQ(sparks->Particles().front().position, spark + shift);
}

TEST_F(UnitHudTest, AnEffectScalesItsParticlesAwayFromOneAndTurnsOnlyTowardAPointBesideIt) {
    FakeViewsPool pool;
    pool.make = [](const std::string& address) {
        SceneObject* o = SceneObject::Create(address);
        o->AddComponent<ParticleEmitter>().Settings().startSize = 0.5f;
        return o;
    };
    PooledParticleEffect* effect = PooledParticleEffect::Take(&pool, "Fx", nullptr, {0, 0, 0}, false);
    ParticleEmitter* emitter = effect->Object().GetComponent<ParticleEmitter>();
    effect->SetScale(2);
    EXPECT_FLOAT_EQ(emitter->Settings().startSize, 1);
    EXPECT_EQ(effect->Object().LocalScale(), Vec3(2));
    // The scale is applied to the original size, not to the last one: 0.5 * 2 gives 1, and scale 1
    // gives 0.5 again. Multiplying step by step would have left it at 1.
    effect->SetScale(1);
    EXPECT_FLOAT_EQ(emitter->Settings().startSize, 0.5f);

    Quat before = effect->Object().Rotation();
    // A point straight above has no horizontal direction, so there is no yaw to take from it and
    // the rotation must stay as it is.
    effect->FaceYawTowards({0, 5, 0});  // straight above
    EXPECT_EQ(effect->Object().Rotation(), before);
    effect->FaceYawTowards({3, 0, 0});
    EXPECT_NEAR(effect->Object().Forward().x, 1, 1e-5f);
}
