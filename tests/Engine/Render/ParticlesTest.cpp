/*
 * Drives particle buffers directly with fixed seeds, and an emitter through the scene fixture, to
 * check the cap, the change over a particle's life, repeatable emission and independence from the
 * shared random generator.
 */
#include <gtest/gtest.h>

#include "Engine/Render/Particles.h"
#include "Engine/Render/SceneRendering.h"
#include "Engine/Scene/SceneFixture.h"
#include "Engine/Scene/SceneObject.h"

TEST(Particles, EmitUpToTheCapAndFadeAndGrowOverTheirLife) {
    ParticleBuffer buffer;
    buffer.settings.maxParticles = 10;
    buffer.settings.lifetimeMin = buffer.settings.lifetimeMax = 1;
    // Without jitter, gravity or drag, the size at birth is exactly startSize and the velocity
    // stays constant, so the later position can be computed.
    buffer.settings.sizeJitter = 0;
    buffer.settings.gravity = {};
    buffer.settings.drag = 0;
    Random random(1);
    buffer.Emit(25, {0, 1, 0}, random);
    EXPECT_EQ(buffer.particles.size(), 10u);
    const Particle& first = buffer.particles[0];
    EXPECT_EQ(buffer.ColorOf(first), buffer.settings.startColor);
    EXPECT_EQ(buffer.SizeOf(first), buffer.settings.startSize);
    // Copied by value, because Update moves the particle that first refers to.
    Vec3 start = first.position;
    buffer.Update(0.5f);
    const Particle& moved = buffer.particles[0];
    EXPECT_NEAR(glm::distance(moved.position, start + moved.velocity * 0.5f), 0, 1e-4f);
    EXPECT_GT(moved.velocity.y, 0);  // emitted around +y
    EXPECT_NEAR(buffer.ColorOf(moved).a, (buffer.settings.startColor.a + buffer.settings.endColor.a) / 2, 1e-4f);
    // The age now equals the lifetime of 1, and a particle is already gone at that age.
    buffer.Update(0.5f);
    EXPECT_TRUE(buffer.Empty());
}

TEST(Particles, TheSameSeedEmitsTheSameParticles) {
    ParticleBuffer a, b;
    Random ra(42), rb(42);
    a.Emit(5, {}, ra);
    b.Emit(5, {}, rb);
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(a.particles[i].velocity, b.particles[i].velocity);
}

using ParticleEmitters = SceneTest;

// Play's draws come from the shared generator, so an effect must not take from it: adding smoke to a model would
// otherwise change how a seeded game plays.
TEST_F(ParticleEmitters, EmittingLeavesTheSharedGeneratorAlone) {
    auto& emitter = SceneObject::Create("Smoke")->AddComponent<ParticleEmitter>();
    Random::Shared().Seed(7);
    uint32_t expected = Random::Shared().NextUInt();
    // Seeded again, so even one number taken by Emit would make the next draw differ from
    // expected.
    Random::Shared().Seed(7);
    emitter.Emit(20);
    EXPECT_EQ(Random::Shared().NextUInt(), expected);
}
