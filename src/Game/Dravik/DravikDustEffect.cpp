/*
 * A timer samples the biome under the anchor and switches the named emitters found below the
 * vehicle to match. Separately, origin shifts and teleports go through a shared restart that keeps
 * each emitter's playing state. The emitters are looked up afresh each time, so objects attached
 * or removed in between are accounted for.
 */
#include "Game/Dravik/DravikDustEffect.h"

#include "Engine/Render/SceneRendering.h"
#include "Engine/Scene/SceneObject.h"
#include "Engine/Scene/Time.h"
#include "Game/WorldGen/BiomeField.h"
#include "Game/WorldGen/WorldOrigin.h"
#include "Game/WorldGen/WorldPositionAnchor.h"

REGISTER_COMPONENT(DravikDustEffect);

namespace {

// Matches exact names, which leaves other particle emitters below the vehicle untouched.
bool IsDust(const ParticleEmitter& emitter) {
    const std::string& name = emitter.Object().Name();
    return name == DravikDustEffect::GroundDustName || name == DravikDustEffect::SandDustName;
}

// Wakes the emitter's object when it sleeps and changes the emission only when it differs.
void SetEmitting(ParticleEmitter& emitter, bool emitting) {
    if (!emitter.Object().ActiveSelf()) emitter.Object().SetActive(true);
    if (emitter.IsPlaying() == emitting) return;
    if (emitting)
        emitter.Play();
    else
        emitter.Stop();
}

}  // namespace

void DravikDustEffect::Init(WorldPositionAnchor* anchorValue, const BiomeField* biomes, const MountainField* mountains,
                            IWorldOrigin* originValue) {
    anchor = anchorValue;
    biomeField = biomes;
    mountainField = mountains;
    // A repeated Init gives up the earlier subscription first; otherwise one shift would move the
    // particles twice. An id of -1 means not subscribed.
    if (origin && originSubscription >= 0) origin->UnsubscribeOriginShifted(originSubscription);
    origin = originValue;
    originSubscription = -1;
    if (origin) originSubscription = origin->SubscribeOriginShifted([this](Vec3 delta) { OnOriginShifted(delta); });
}

void DravikDustEffect::OnDestroy() {
    // The subscribed callback captures this object, so it must not outlive it.
    if (origin && originSubscription >= 0) origin->UnsubscribeOriginShifted(originSubscription);
    origin = nullptr;
    originSubscription = -1;
}

// Returns the shared buffer, which the next call refills; use the result before calling again.
const std::vector<ParticleEmitter*>& DravikDustEffect::DustSystems() {
    particleSystemsBuffer = Object().GetComponentsInChildren<ParticleEmitter>(true);
    std::erase_if(particleSystemsBuffer, [](ParticleEmitter* e) { return !IsDust(*e); });
    return particleSystemsBuffer;
}

void DravikDustEffect::OnFrame() {
    if (!anchor || !biomeField) return;
    timer += Time::Delta();
    // Catches up after a long frame: 1.2 s on the timer runs two checks and leaves 0.2.
    while (timer >= CheckInterval) {
        timer -= CheckInterval;
        Vec3 logical = anchor->LogicalPosition();
        BiomeType biome = biomeField->SampleVisible({logical.x, logical.z}, mountainField);
        for (ParticleEmitter* emitter : DustSystems()) {
            bool ground = emitter->Object().Name() == GroundDustName;
            SetEmitting(*emitter, ground ? biome == BiomeType::Earth : biome == BiomeType::Desert);
        }
    }
}

void DravikDustEffect::OnOriginShifted(Vec3 delta) { Restart(delta); }

void DravikDustEffect::SuppressTeleportBurst() { Restart(Vec3{0}); }

// Stops and replays each dust emitter with its emission as it was; the live particles are moved by the delta so
// that the trail keeps its place in the world.
void DravikDustEffect::Restart(Vec3 delta) {
    for (ParticleEmitter* emitter : DustSystems()) {
        // Read before Stop, which would otherwise hide whether the emitter has to be started
        // again.
        bool emitting = emitter->IsPlaying();
        emitter->Stop();
        if (delta != Vec3{0})
            for (Particle& particle : emitter->Particles()) particle.position += delta;
        if (emitting) emitter->Play();
    }
}
