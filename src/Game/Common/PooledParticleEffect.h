// A particle effect taken from the views pool: played once at a world position and given back by itself when its
// particles are gone (explosions, the vehicle's breakdown), or attached to a parent until its caller stops it
// (sparks of harvested points and hit enemies, the alien ship's beam). Stopping either gives it back at once or
// lets the particles die out first.
// Particles fly in scene space, so an origin shift moves those of every playing effect, and the effects that hang
// free, along with the world.
// Rule: once released the effect holds no pool or id, so a second release does nothing; callers forget their
// reference when they stop it.
#pragma once

#include <string>
#include <vector>

#include "Engine/Render/SceneRendering.h"
#include "Engine/Scene/Component.h"

class IViewsPool;

class PooledParticleEffect : public Component {
public:
    // Plays once at the world position under the parent, scaled, and is given back when finished.
    static void SpawnAndPlay(IViewsPool* viewsPool, const std::string& templateId, Vec3 worldPosition,
                             SceneObject* parent, float scale = 1);
    // Plays under the parent at the local position until stopped; null without a pool.
    static PooledParticleEffect* AttachAndPlay(IViewsPool* viewsPool, const std::string& templateId,
                                               SceneObject* parent, Vec3 localPosition);
    // An instance under the parent at a local (identity rotation, unit scale) or world (identity rotation) position.
    static PooledParticleEffect* Take(IViewsPool* viewsPool, const std::string& templateId, SceneObject* parent,
                                      Vec3 position, bool useLocalPosition);

    void Play(IViewsPool* viewsPool, std::string templateId, bool autoRelease);
    // Scales the object and, away from 1, its particles with it; at 1 the emitters' own sizes come back.
    void SetScale(float scale);
    // Turns about the vertical axis to face the point; nothing for a point straight above or below.
    void FaceYawTowards(Vec3 worldTarget);
    // Detaches, stops emitting and gives itself back once the last particle is gone.
    void StopEmittingAndRelease();
    // Gives itself back now.
    void ReleaseToPool();
    // Follows an origin shift: the particles of every playing effect move by the shift, and so do the effects
    // without a parent (their parents move by themselves).
    static void ShiftAll(Vec3 delta);
    // Gives every effect that still plays back to its pool, as the play session ends: one that let go of its
    // parent to fade out would otherwise be out of the pool when the pool goes.
    static void ReleaseAllPlaying();

    // An effect that never started (its host was never shown) is destroyed without OnDestroy: it leaves the
    // playing list here.
    ~PooledParticleEffect() override;

protected:
    void OnFrame() override;
    void OnDestroy() override;

private:
    friend struct PooledParticleEffectProbe;
    struct EmitterScale {
        Ref<ParticleEmitter> emitter;
        ParticleSettings settings;
    };
    std::vector<ParticleEmitter*> CollectParticleSystems() const;
    static std::vector<PooledParticleEffect*>& Playing();
    void SetPlaying(bool value);

    IViewsPool* viewsPool = nullptr;
    std::string templateId;
    bool playing = false;
    bool autoRelease = false;
    Vec3 originalScale{1, 1, 1};
    bool hasOriginalScale = false;
    std::vector<EmitterScale> originalScalingModes;  // each emitter's own sizes, recorded on the first scaling
    bool scalingRecorded = false;
    bool hierarchyScaled = false;
};
