// A CPU particle buffer: particles are emitted, moved and aged here, then drawn as camera-facing quads whose
// colour and size follow their life.
// Rule: Update with the frame's time step (0 while paused); emission draws only from the Random it is given.
#pragma once

#include <vector>

#include "Engine/Core/Math.h"
#include "Engine/Core/Random.h"

struct Particle {
    Vec3 position{};
    Vec3 velocity{};
    float age = 0;
    float lifetime = 1;
    float size = 1;  // a factor on the settings' sizes
};

struct ParticleSettings {
    float lifetimeMin = 0.6f, lifetimeMax = 1.2f;
    float speedMin = 1, speedMax = 3;
    Vec3 direction = Math::Up;  // emission is spread around this
    float spread = 0.6f;        // 0 straight along direction, 1 any direction of the half sphere, 2 any at all
    float radius = 0;           // emitted from a sphere of this radius around the position
    Vec3 gravity{0, -2, 0};
    float drag = 1;  // fraction of velocity lost per second
    float startSize = 0.5f, endSize = 1.5f;
    float sizeJitter = 0.3f;  // each particle's size is scaled by 1 +- this
    Color startColor{1, 1, 1, 0.8f};
    Color endColor{1, 1, 1, 0};
    int maxParticles = 512;
};

class ParticleBuffer {
public:
    ParticleSettings settings;
    std::vector<Particle> particles;

    // Adds up to count particles at position (fewer when the buffer is full).
    void Emit(int count, Vec3 position, Random& random);
    // Ages and moves every particle and drops the ones whose life is over.
    void Update(float deltaTime);
    // A particle's colour and size now, from its age.
    Color ColorOf(const Particle& particle) const;
    float SizeOf(const Particle& particle) const;
    bool Empty() const { return particles.empty(); }
};
