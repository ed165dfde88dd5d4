/*
 * Tests the vehicle's breakdown effect, engine sound and dust effect, with fakes that write down
 * the calls made to them. The breakdown tests build a loadout from modules and a chassis that
 * appear at once, play the effect, run it past its end and compare the pieces with their rest
 * pose. The sound test steers, kills and revives a vehicle and reads the list of sounds. The dust
 * tests move the world's origin or change the biome under the vehicle and look at the particle
 * emitters.
 */
#include <gtest/gtest.h>

#include <deque>

#include "Engine/Core/Random.h"
#include "Engine/Input/InputActions.h"
#include "Engine/Render/SceneRendering.h"
#include "Engine/Scene/SceneFixture.h"
#include "Engine/Scene/SceneObject.h"
#include "Game/Common/HeroHealth.h"
#include "Game/Common/PooledParticleEffect.h"
#include "Game/Common/PooledParticleEffectProbe.h"
#include "Game/Dravik/DravikBreakdownEffect.h"
#include "Game/Dravik/DravikController.h"
#include "Game/Dravik/DravikDustEffect.h"
#include "Game/Dravik/DravikEngineAudio.h"
#include "Game/Dravik/DravikInstanceStore.h"
#include "Game/Dravik/DravikLoadout.h"
#include "Game/WorldGen/BiomeField.h"
#include "Game/WorldGen/WorldOrigin.h"
#include "Game/WorldGen/WorldPositionAnchor.h"
#include "Game/WorldGen/ZoneWallField.h"
#include "GameCore/GameSounds.h"
#include "LogGuard.h"
#include "ShippedInput.h"
#include "Vantle/Engine/Ui/TestJoystick.h"
#include "Vantle/Engine/ViewsPool.h"

// The tests' view of the breakdown effect: whether it holds the chassis' look.
struct DravikBreakdownEffectProbe {
    static bool ChassisCaptured(const DravikBreakdownEffect& o) { return o.chassisCaptured; }
};

// The tests' view of the engine sound: the loop that plays.
struct DravikEngineAudioProbe {
    static const std::optional<std::string>& ActiveLoopId(const DravikEngineAudio& o) { return o.activeLoopId; }
};

namespace {

// One-shot sounds are logged by their bare id and loops with start or stop in front, so one list
// shows the order of all three. The largest number of loops at once catches an overlap even if it
// is over by the time a test looks.
struct Sounds : IGameSounds {
    std::vector<std::string> calls;
    std::vector<std::string> loops;  // playing now
    size_t mostLoopsAtOnce = 0;
    void PlayWorldSound(const std::string& id, Vec3) override { calls.push_back(id); }
    void StartLoopingWorldSound(const std::string& id, SceneObject*) override {
        calls.push_back("start " + id);
        loops.push_back(id);
        mostLoopsAtOnce = std::max(mostLoopsAtOnce, loops.size());
    }
    void StopLoopingWorldSound(const std::string& id) override {
        calls.push_back("stop " + id);
        std::erase(loops, id);
    }
};

// Hands out bare objects: the particle component that a test finds on one was put there by the
// code under test. Release notes the address and leaves the object in the scene.
struct Pool : IViewsPool {
    std::vector<std::string> taken, released;
    std::vector<SceneObject*> made;
    SceneObject* Take(const std::string& address) override {
        taken.push_back(address);
        return made.emplace_back(SceneObject::Create("Explosion"));
    }
    void Release(const std::string& address, SceneObject*) override { released.push_back(address); }
    void Dispose() override {}
};

class PlainModule : public Component, public IDravikModule {
public:
    const ModuleDefinition* Definition() const override { return definition.get(); }
    void Bind(std::shared_ptr<const ModuleDefinition> d) override { definition = std::move(d); }
    void OnInstalled(const DravikModuleContext&) override {}
    void OnRemoved() override {}
    std::shared_ptr<const ModuleDefinition> definition;
};

// Module and chassis instances appear at once; the chassis carries wheels, one nested and one inactive.
struct Instances : IDravikInstanceStore {
    bool withChassis = true;
    // Calls done before it returns, so whoever asks must be ready for the result inside the call,
    // and no frame is needed for the vehicle to be complete.
    void InstantiateAsync(const std::string& address, SceneObject& parent,
                          std::function<void(SceneObject*)> done) override {
        if (address == "chassis" && !withChassis) return done(nullptr);
        SceneObject* o = SceneObject::Create(address, &parent);
        if (address == "module") o->AddComponent<PlainModule>();
        // The names try out the wheel search: case does not matter, inactive and nested objects
        // count, and Whee_l is the near miss that must be left alone.
        if (address == "chassis") {
            SceneObject::Create("FrontWheel_L", o);
            SceneObject::Create("WHEEL_R", o)->SetActive(false);
            SceneObject* axle = SceneObject::Create("Axle", o);
            axle->SetLocalPosition({0, 0.3f, -1});
            SceneObject::Create("rearWheelHub", axle)->SetLocalPosition({0.8f, 0, 0});
            SceneObject::Create("Whee_l", o);
        }
        done(o);
    }
    void Release(SceneObject* instance) override { SceneObject::Destroy(instance); }
};

std::shared_ptr<ModuleDefinition> Tier() {
    auto d = std::make_shared<ModuleDefinition>();
    d->tier = 1;
    d->modulePrefab = "module";
    return d;
}

class Breakdown : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        // A fixed seed makes the scatter repeatable; the checks are on ranges, not on exact
        // landing points.
        Random::Shared().Seed(7);
        for (const std::string& id : DravikLoadout::DefaultStartingLineIds) {
            ModuleLine line;
            line.lineId = id;
            line.tiers = {Tier()};
            registry.lines->push_back(line);
        }
        chassis.tiers = std::vector<ChassisTierData>(1);
        (*chassis.tiers)[0].chassisPrefab = "chassis";
        (*chassis.tiers)[0].slots = std::vector<SlotDefinition>{};
        for (const char* id : {"a", "b", "c", "d"})
            (*chassis.tiers)[0].slots->push_back({id, DravikLoadout::DefaultStartingLineIds});
        dravik = SceneObject::Create("Dravik", SceneObject::Create("World"));
        dravik->SetPosition({10, 0, 10});
    }
    // A test that changes instances has to do so before this call, because attaching creates the
    // modules and the chassis on the spot.
    DravikBreakdownEffect& Attach() {
        loadout = DravikLoadout::CreateDefault(&registry, &chassis);
        DravikModuleContext context;
        context.loadout = loadout.get();
        loadout->AttachToDravik(*dravik, context, &registry, instances);
        auto& effect = dravik->AddComponent<DravikBreakdownEffect>();
        effect.Init(loadout.get(), &pool, DravikBreakdownEffect::DefaultExplosionPrefabId, &sounds);
        return effect;
    }

    ModuleRegistry registry{.lines = std::vector<ModuleLine>{}};
    ChassisConfig chassis;
    Instances instances;
    Pool pool;
    Sounds sounds;
    SceneObject* dravik = nullptr;
    // Declared last and so destroyed first, while the registry, chassis data and instance store it
    // was given still exist.
    std::unique_ptr<DravikLoadout> loadout;
};

// Ignores height, so the flight arc and the drop to the ground do not count towards the scatter
// radius.
float HorizontalDistance(Vec3 a, Vec3 b) { return glm::length(Vec2{a.x - b.x, a.z - b.z}); }

}  // namespace

TEST_F(Breakdown, PiecesFlyOutLandAroundTheVehicleAndGoBackOnReset) {
    auto& effect = Attach();
    auto modules = loadout->InstalledModuleTransforms();
    ASSERT_EQ(modules.size(), 4u);
    // One module sits right above the centre: it still flies off sideways.
    modules[0]->SetPosition(dravik->Position() + Vec3{0.05f, 1, 0});
    SceneObject* chassisVisual = loadout->ChassisVisualTransform();
    ASSERT_TRUE(chassisVisual);
    Quat chassisRest = chassisVisual->LocalRotation();

    effect.Play();
    // The pieces are there as soon as Play returns, before a frame has run, and the wheels come in
    // hierarchy order.
    std::vector<std::string> wheels;
    for (const auto& piece : effect.Pieces())
        if (piece.isWheel) wheels.push_back(piece.transform->Name());
    EXPECT_EQ(wheels, (std::vector<std::string>{"FrontWheel_L", "WHEEL_R", "rearWheelHub"}));
    EXPECT_EQ(effect.Pieces().size(), 7u);
    EXPECT_TRUE(DravikBreakdownEffectProbe::ChassisCaptured(effect));
    EXPECT_EQ(sounds.calls, (std::vector<std::string>{"DravikDeath"}));
    EXPECT_EQ(pool.taken, (std::vector<std::string>{DravikBreakdownEffect::DefaultExplosionPrefabId}));
    // The blast is a pooled effect that is playing, so an origin shift carries it with the world.
    ASSERT_EQ(pool.made.size(), 1u);
    auto* blast = pool.made[0]->GetComponent<PooledParticleEffect>();
    ASSERT_TRUE(blast);
    EXPECT_TRUE(PooledParticleEffectProbe::IsPlaying(*blast));
    EXPECT_EQ(pool.made[0]->Position(), dravik->Position());

    Frames(3);
    // Early on the pieces are in the air, above where they will land.
    for (const auto& piece : effect.Pieces()) EXPECT_GT(piece.transform->LocalPosition().y, piece.originalLocalPos.y);
    // 23 frames in all, about 0.77 s at 1/30 s each: the blast has gone back to the pool and the
    // pieces have landed.
    Frames(20);
    EXPECT_EQ(pool.released.size(), 1u);
    // The scatter is over: the pieces lie still where they landed.
    std::vector<Vec3> landed;
    for (const auto& piece : effect.Pieces()) landed.push_back(piece.transform->LocalPosition());
    Frames(5);
    for (size_t i = 0; i < landed.size(); ++i) EXPECT_EQ(effect.Pieces()[i].transform->LocalPosition(), landed[i]);
    for (const auto& piece : effect.Pieces()) {
        Vec3 now = piece.transform->LocalPosition(), rest = piece.originalLocalPos;
        float radius =
            piece.isWheel ? DravikBreakdownEffect::wheelScatterRadius : DravikBreakdownEffect::moduleScatterRadius;
        // Half the radius is the least distance, so even the module that started above the centre
        // ends up well to the side.
        EXPECT_GE(HorizontalDistance(now, rest), radius / 2 - 1e-4f) << piece.transform->Name();
        EXPECT_LE(HorizontalDistance(now, rest), radius + 1e-4f) << piece.transform->Name();
        EXPECT_GE(rest.y - now.y, 0.2f - 1e-4f);
        EXPECT_LE(rest.y - now.y, 0.4f + 1e-4f);
        EXPECT_LE(Math::Angle(piece.transform->LocalRotation(), piece.originalLocalRot), 35.0f);
    }
    float tilt = Math::Angle(chassisVisual->LocalRotation(), chassisRest);
    EXPECT_GE(tilt, 8 - 0.01f);
    EXPECT_LE(tilt, 18 + 0.01f);

    // Copied first, because ResetPieces empties the list that holds the rest positions.
    std::vector<std::pair<Ref<SceneObject>, Vec3>> rests;
    for (const auto& piece : effect.Pieces()) rests.push_back({piece.transform, piece.originalLocalPos});
    effect.ResetPieces();
    for (auto& [object, rest] : rests) EXPECT_EQ(object->LocalPosition(), rest);
    EXPECT_LT(Math::Angle(chassisVisual->LocalRotation(), chassisRest), 0.01f);
    EXPECT_TRUE(effect.Pieces().empty());
    EXPECT_FALSE(DravikBreakdownEffectProbe::ChassisCaptured(effect));
}

TEST_F(Breakdown, WithoutAChassisVisualOnlyTheModulesScatter) {
    instances.withChassis = false;
    ExpectLoggedError("chassis");
    auto& effect = Attach();
    effect.Play();
    EXPECT_EQ(effect.Pieces().size(), 4u);
    EXPECT_FALSE(DravikBreakdownEffectProbe::ChassisCaptured(effect));
    Frames(25);
    std::vector<Vec3> rests;
    for (const auto& piece : effect.Pieces()) {
        EXPECT_NE(piece.transform->LocalPosition(), piece.originalLocalPos);
        rests.push_back(piece.originalLocalPos);
    }
    auto modules = loadout->InstalledModuleTransforms();
    effect.ResetPieces();
    // Pairs module i with rest i, which holds as long as the effect lists its pieces in the order
    // of InstalledModuleTransforms.
    for (size_t i = 0; i < modules.size(); ++i) EXPECT_EQ(modules[i]->LocalPosition(), rests[i]);
}

TEST_F(Breakdown, TheArcPeaksEarlyAndTheMoveEndsAtItsTarget) {
    // Both curves run over a time from 0 to 1. The arc is the height, back at 0 on landing, and
    // peaks at 0.15; the easing has covered over 80 percent of the way by 0.3, so a piece shoots
    // out and then slows down.
    EXPECT_FLOAT_EQ(DravikBreakdownEffect::Arc(0), 0);
    EXPECT_FLOAT_EQ(DravikBreakdownEffect::Arc(0.15f), 1);
    EXPECT_FLOAT_EQ(DravikBreakdownEffect::Arc(1), 0);
    EXPECT_FLOAT_EQ(DravikBreakdownEffect::Eased(0), 0);
    EXPECT_FLOAT_EQ(DravikBreakdownEffect::Eased(1), 1);
    EXPECT_GT(DravikBreakdownEffect::Eased(0.3f), 0.8f);
}

namespace {

class EngineSound : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        BindShippedInput();
        SceneObject* vehicle = SceneObject::Create("Dravik");
        anchor = &vehicle->AddComponent<WorldPositionAnchor>();
        anchor->Bind(origin);
        anchor->SetLogicalPosition({500, 0, 500});
        health = &vehicle->AddComponent<HeroHealth>();
        controller = &vehicle->AddComponent<DravikController>();
        controller->Init(
            {&config, anchor, &InputActions::Map("Player"), nullptr, nullptr, nullptr, health, stick.Get()});
        audio = &vehicle->AddComponent<DravikEngineAudio>();
        audio->Init(controller, health, &sounds);
    }
    void TearDown() override {
        SceneTest::TearDown();
        InputActions::Find("Player/Move")->Enable();  // a destroyed controller switches it off
    }

    WorldConfig config;
    WorldOriginService origin{config, {500, 500}};
    WorldPositionAnchor* anchor = nullptr;
    HeroHealth* health = nullptr;
    DravikController* controller = nullptr;
    DravikEngineAudio* audio = nullptr;
    TestJoystick stick;
    Sounds sounds;
};

}  // namespace

TEST_F(EngineSound, StartsAfterEachSpawnAndSwitchesLoopsWithoutOverlap) {
    Frames(2);
    // The start sound and the idle loop are each played once over the two frames, not once a
    // frame.
    EXPECT_EQ(sounds.calls, (std::vector<std::string>{"Vehicle_Start", "start Vehicle_Idle_Loop"}));
    sounds.calls.clear();

    stick.Hold({0, -1});  // straight behind: it turns on the spot before it drives
    Frames(1);
    // The vehicle has hardly any speed yet, so the switch to the moving loop follows the steering
    // and not the speed.
    EXPECT_LT(glm::length(controller->CurrentVelocity()), 0.5f);
    // The order matters: stopping first is what keeps two loops from sounding together.
    EXPECT_EQ(sounds.calls, (std::vector<std::string>{"stop Vehicle_Idle_Loop", "start Vehicle_Moving_Loop"}));
    Frames(30);
    stick.Hold({0, 0});
    Frames(30);
    EXPECT_EQ(DravikEngineAudioProbe::ActiveLoopId(*audio), std::optional<std::string>{"Vehicle_Idle_Loop"});
    EXPECT_EQ(sounds.mostLoopsAtOnce, 1u);

    sounds.calls.clear();
    health->TakeDamage(1000);
    Frames(3);
    // One stop in three frames: a dead vehicle's loop is ended once and not again each frame.
    EXPECT_EQ(sounds.calls, (std::vector<std::string>{"stop Vehicle_Idle_Loop"}));
    EXPECT_FALSE(DravikEngineAudioProbe::ActiveLoopId(*audio));
    health->ResetHp(0.1f);
    Frames(1);
    // The list was not cleared after the death, so its stop still leads; the revival brings the
    // start sound and a new idle loop in one frame.
    EXPECT_EQ(sounds.calls,
              (std::vector<std::string>{"stop Vehicle_Idle_Loop", "Vehicle_Start", "start Vehicle_Idle_Loop"}));

    // The loop ends inside this call: no frame runs before the check.
    audio->SetEnabled(false);
    EXPECT_TRUE(sounds.loops.empty());
}

namespace {

class Dust : public SceneTest {
protected:
    // The ground emitter starts on an inactive object, and the sand emitter gets its name after
    // creation; the exhaust has neither dust name and must stay untouched. A test calls Init on
    // the dust effect itself, with or without a biome field.
    void SetUp() override {
        SceneTest::SetUp();
        vehicle = SceneObject::Create("Dravik");
        anchor = &vehicle->AddComponent<WorldPositionAnchor>();
        anchor->Bind(origin);
        anchor->SetLogicalPosition({500, 0, 500});
        SceneObject* ground = SceneObject::Create(DravikDustEffect::GroundDustName, vehicle);
        groundDust = &ground->AddComponent<ParticleEmitter>();
        ground->SetActive(false);
        sandDust = &SceneObject::Create("Fx", vehicle)->AddComponent<ParticleEmitter>();
        sandDust->Object().SetName(DravikDustEffect::SandDustName);
        other = &SceneObject::Create("Exhaust", vehicle)->AddComponent<ParticleEmitter>();
        dust = &vehicle->AddComponent<DravikDustEffect>();
    }

    WorldConfig config;
    WorldOriginService origin{config, {500, 500}};
    SceneObject* vehicle = nullptr;
    WorldPositionAnchor* anchor = nullptr;
    ParticleEmitter* groundDust = nullptr;
    ParticleEmitter* sandDust = nullptr;
    ParticleEmitter* other = nullptr;
    DravikDustEffect* dust = nullptr;
};

}  // namespace

TEST_F(Dust, AnOriginShiftMovesTheTrailWithTheWorldAndKeepsEachEmissionAsItWas) {
    dust->Init(anchor, nullptr, nullptr, &origin);
    sandDust->Emit(3);
    sandDust->Play();
    other->Emit(2);
    groundDust->Stop();
    std::vector<Vec3> before;
    for (const Particle& p : sandDust->Particles()) before.push_back(p.position);
    Vec3 otherBefore = other->Particles()[0].position;

    anchor->SetLogicalPosition({500 + 400, 0, 500});  // far enough for the origin to follow
    origin.UpdateFocus(*anchor);
    ASSERT_NE(origin.originLogicalPosition, (Vec2{500, 500}));
    // Scene positions are logical positions minus the origin, so the trail moves by old minus new.
    // Were the new origin at x = 900, the shift would be -400 and a particle at x = 1 would go to
    // -399.
    float shift = 500 - origin.originLogicalPosition.x;
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_NEAR(sandDust->Particles()[i].position.x, before[i].x + shift, 1e-3f);
    EXPECT_EQ(other->Particles()[0].position, otherBefore);  // not a dust emitter
    EXPECT_TRUE(sandDust->IsPlaying());
    EXPECT_FALSE(groundDust->IsPlaying());

    // Has to leave the trail as it is: the particles keep their places and the emitter goes on
    // playing.
    dust->SuppressTeleportBurst();
    EXPECT_NEAR(sandDust->Particles()[0].position.x, before[0].x + shift, 1e-3f);
    EXPECT_TRUE(sandDust->IsPlaying());
}

TEST_F(Dust, TheBiomeUnderTheVehicleChoosesTheDustTwiceASecond) {
    ZoneWallField walls{config};
    std::vector<PlacedZone> zones;
    BiomeField biomes{config, &zones, &walls};
    dust->Init(anchor, &biomes, nullptr, &origin);
    sandDust->Stop();
    struct Case {
        BiomeType biome;
        bool ground, sand;
    };
    // Desert raises sand, Earth raises ground dust, and Snow and Lava raise neither, so the step
    // from Earth to Snow also checks that a playing emitter is stopped.
    for (Case c : {Case{BiomeType::Desert, false, true}, Case{BiomeType::Earth, true, false},
                   Case{BiomeType::Snow, false, false}, Case{BiomeType::Lava, false, false}}) {
        // The patch decides the biome at the vehicle's spot, and it is taken away at the end of
        // the round so that the next one is not laid over it.
        biomes.AddResourceGroundPatch({500, 500}, c.biome);
        // One check interval per case: 15 steps of 1/30 s make half a second.
        Frames(15, 0.5f / 15);
        EXPECT_EQ(groundDust->IsPlaying(), c.ground) << static_cast<int>(c.biome);
        EXPECT_EQ(sandDust->IsPlaying(), c.sand) << static_cast<int>(c.biome);
        // Choosing no dust stops the emitter and leaves its object active, though it was inactive
        // in SetUp.
        EXPECT_TRUE(groundDust->Object().ActiveSelf());
        biomes.RemoveLastResourceGroundPatch();
    }
}
