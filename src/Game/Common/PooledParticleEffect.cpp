/*
 * Runs particle effects on pooled scene objects. Take fetches and places an instance, Play
 * restarts its emitters and enters it in a static list of playing effects, and ReleaseToPool takes
 * it off that list and hands the object back. OnFrame makes that release by itself once
 * autoRelease is set and no emitter is alive. ShiftAll and ReleaseAllPlaying walk the same list,
 * so playing changes only through SetPlaying, which keeps flag and list in step.
 */
#include "Game/Common/PooledParticleEffect.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "Engine/Core/Log.h"
#include "Engine/Scene/SceneObject.h"
#include "Vantle/Engine/ViewsPool.h"

REGISTER_COMPONENT(PooledParticleEffect);

PooledParticleEffect* PooledParticleEffect::Take(IViewsPool* viewsPool, const std::string& templateId,
                                                 SceneObject* parent, Vec3 position, bool useLocalPosition) {
    if (!viewsPool) return nullptr;
    SceneObject* instance = nullptr;
    try {
        instance = viewsPool->Take(templateId);
    } catch (const std::exception& error) {
        // A missing effect is not worth a frame of play.
        Log::Warning("PooledParticleEffect: {} is missing: {}", templateId, error.what());
        return nullptr;
    }
    if (!instance) return nullptr;
    instance->SetParent(parent, false);
    if (useLocalPosition) {
        instance->SetLocalPosition(position);
        instance->SetLocalRotation(Quat(1, 0, 0, 0));
        instance->SetLocalScale(Vec3(1));
    } else {
        instance->SetPosition(position);
        instance->SetRotation(Quat(1, 0, 0, 0));
    }
    auto& effect = instance->GetOrAddComponent<PooledParticleEffect>();
    // Recorded only once per component: a reused instance may still carry the scale of an earlier
    // SetScale, and measuring it again would compound the two, 2 on top of 2 giving 4.
    if (!effect.hasOriginalScale) {
        effect.originalScale = instance->LocalScale();
        effect.hasOriginalScale = true;
    }
    return &effect;
}

std::vector<ParticleEmitter*> PooledParticleEffect::CollectParticleSystems() const {
    return Object().GetComponentsInChildren<ParticleEmitter>(true);
}

void PooledParticleEffect::Play(IViewsPool* pool, std::string id, bool release) {
    viewsPool = pool;
    templateId = std::move(id);
    autoRelease = release;
    for (ParticleEmitter* emitter : CollectParticleSystems()) {
        // A reused instance may still be running from its last use, so each emitter is stopped
        // before it starts over.
        emitter->Stop(true);
        emitter->Play();
    }
    SetPlaying(true);
}

std::vector<PooledParticleEffect*>& PooledParticleEffect::Playing() {
    static std::vector<PooledParticleEffect*> effects;
    return effects;
}

// Adds at most one entry and tolerates removing an absent one, so the destructor and OnDestroy can
// both call it for the same effect.
void PooledParticleEffect::SetPlaying(bool value) {
    auto& effects = Playing();
    auto it = std::find(effects.begin(), effects.end(), this);
    if (value && it == effects.end()) effects.push_back(this);
    if (!value && it != effects.end()) effects.erase(it);
    playing = value;
}

void PooledParticleEffect::ShiftAll(Vec3 delta) {
    for (PooledParticleEffect* effect : Playing()) {
        SceneObject& object = effect->Object();
        if (!object.Parent()) object.SetPosition(object.Position() + delta);
        for (ParticleEmitter* emitter : effect->CollectParticleSystems())
            for (Particle& particle : emitter->Particles()) particle.position += delta;
    }
}

void PooledParticleEffect::ReleaseAllPlaying() {
    // Walks a copy, because each release erases its effect from the list.
    for (PooledParticleEffect* effect : std::vector(Playing())) effect->ReleaseToPool();
}

PooledParticleEffect::~PooledParticleEffect() { SetPlaying(false); }

void PooledParticleEffect::OnDestroy() { SetPlaying(false); }

void PooledParticleEffect::SpawnAndPlay(IViewsPool* viewsPool, const std::string& templateId, Vec3 worldPosition,
                                        SceneObject* parent, float scale) {
    PooledParticleEffect* effect = Take(viewsPool, templateId, parent, worldPosition, false);
    if (!effect) return;
    effect->SetScale(scale);
    effect->Play(viewsPool, templateId, true);
}

PooledParticleEffect* PooledParticleEffect::AttachAndPlay(IViewsPool* viewsPool, const std::string& templateId,
                                                          SceneObject* parent, Vec3 localPosition) {
    PooledParticleEffect* effect = Take(viewsPool, templateId, parent, localPosition, true);
    if (!effect) return nullptr;
    effect->Play(viewsPool, templateId, false);
    return effect;
}

// Works from the recorded originals and not from the current values, so calls do not add up: 2 and
// then 3 ends at 3, not 6.
void PooledParticleEffect::SetScale(float scale) {
    Object().SetLocalScale(originalScale * scale);
    auto emitters = CollectParticleSystems();
    if (!scalingRecorded) {
        for (ParticleEmitter* emitter : emitters)
            originalScalingModes.push_back({Ref<ParticleEmitter>(emitter), emitter->Settings()});
        scalingRecorded = true;
    }
    // Particles live in scene space, so scaling them with the object is what hierarchy scaling means here:
    // their sizes and speeds follow the scale, and at 1 each emitter's own settings come back.
    hierarchyScaled = std::abs(1 - scale) >= 1e-6f * std::max(std::abs(scale), 1.0f);
    for (auto& recorded : originalScalingModes) {
        ParticleEmitter* emitter = recorded.emitter.Get();
        if (!emitter) continue;
        ParticleSettings& settings = emitter->Settings();
        // Putting the recorded settings back first undoes the previous scale; at scale 1 nothing
        // more is needed.
        settings = recorded.settings;
        if (!hierarchyScaled) continue;
        settings.startSize *= scale;
        settings.endSize *= scale;
        settings.speedMin *= scale;
        settings.speedMax *= scale;
        settings.radius *= scale;
        settings.gravity *= scale;
    }
}

void PooledParticleEffect::FaceYawTowards(Vec3 worldTarget) {
    Vec3 d = worldTarget - Object().Position();
    // The limit applies to the squared horizontal distance, so a point closer than 0.01 units
    // sideways gives no direction to turn to.
    if (d.x * d.x + d.z * d.z < 0.0001f) return;
    Object().LookAt(Object().Position() + Vec3(d.x, 0, d.z), Vec3(0, 1, 0));
}

void PooledParticleEffect::StopEmittingAndRelease() {
    if (!playing) return;
    // From here the parent may go away without taking the fading particles along, and ShiftAll
    // moves the object itself, as it no longer has a parent to follow.
    Object().SetParent(nullptr, true);
    for (ParticleEmitter* emitter : CollectParticleSystems()) emitter->Stop(false);
    // Hands the effect over to OnFrame, which releases it when the last emitter has died; pool and
    // id must stay set until then.
    autoRelease = true;
}

void PooledParticleEffect::OnFrame() {
    if (!playing || !autoRelease) return;
    for (ParticleEmitter* emitter : CollectParticleSystems())
        if (emitter && emitter->IsAlive()) return;
    ReleaseToPool();
}

void PooledParticleEffect::ReleaseToPool() {
    if (!viewsPool || templateId.empty()) return;
    IViewsPool* pool = viewsPool;
    std::string id = std::move(templateId);
    SetPlaying(false);
    autoRelease = false;
    viewsPool = nullptr;
    // A moved-from string has no specified value, so it is cleared by hand; the check at the top
    // relies on it being empty.
    templateId.clear();
    // Comes last and uses only local copies, so the component is already reset when the pool gets
    // the object.
    pool->Release(id, &Object());
}
