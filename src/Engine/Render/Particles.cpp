/*
 * Simulates particles on the CPU: Emit appends them, Update moves and ages them and removes the
 * expired, and ColorOf and SizeOf derive a particle's look from its age as a share of its
 * lifetime. All read the current settings, so changing those also affects living particles.
 */
#include "Engine/Render/Particles.h"

#include <algorithm>

void ParticleBuffer::Emit(int count, Vec3 position, Random& random) {
    // With 510 of 512 places taken, a count of 5 adds 2.
    for (int i = 0; i < count && int(particles.size()) < settings.maxParticles; ++i) {
        // A random unit vector, pulled toward the direction as spread narrows.
        float z = random.Range(-1.0f, 1.0f), angle = random.Range(0.0f, 2 * Math::Pi);
        // Uniform z and angle spread points evenly over the sphere; the max keeps rounding from
        // giving a negative root.
        float r = std::sqrt(std::max(0.0f, 1 - z * z));
        Vec3 randomDirection{r * std::cos(angle), r * std::sin(angle), z};
        Vec3 direction = glm::length(settings.direction) > 0 ? glm::normalize(settings.direction) : Math::Up;
        // Up to a spread of 1, directions pointing backward are flipped into the forward half.
        if (glm::dot(randomDirection, direction) < 0 && settings.spread <= 1) randomDirection = -randomDirection;
        float t = std::clamp(settings.spread, 0.0f, 1.0f);
        Vec3 mixed = direction * (1 - t) + randomDirection * t;
        Vec3 velocity = (glm::length(mixed) > 0 ? glm::normalize(mixed) : direction) *
                        random.Range(settings.speedMin, settings.speedMax);
        Particle particle;
        particle.position = position + randomDirection * settings.radius * random.Value();
        particle.velocity = velocity;
        // The floor keeps the divisions by lifetime below from dividing by zero.
        particle.lifetime = std::max(0.01f, random.Range(settings.lifetimeMin, settings.lifetimeMax));
        particle.size = 1 + random.Range(-settings.sizeJitter, settings.sizeJitter);
        particles.push_back(particle);
    }
}

void ParticleBuffer::Update(float deltaTime) {
    // Drag 1 over 0.1 s keeps 0.9 of the velocity; without the floor a long step would reverse it.
    float keep = std::max(0.0f, 1 - settings.drag * deltaTime);
    for (Particle& particle : particles) {
        particle.age += deltaTime;
        particle.velocity = (particle.velocity + settings.gravity * deltaTime) * keep;
        particle.position += particle.velocity * deltaTime;
    }
    std::erase_if(particles, [](const Particle& particle) { return particle.age >= particle.lifetime; });
}

Color ParticleBuffer::ColorOf(const Particle& particle) const {
    return Color::Lerp(settings.startColor, settings.endColor, particle.age / particle.lifetime);
}

float ParticleBuffer::SizeOf(const Particle& particle) const {
    return Math::Lerp(settings.startSize, settings.endSize, particle.age / particle.lifetime) * particle.size;
}
