// Components that make animations, particles and 2D physics follow the replaceable game clock (VantleTime).
// Rule: add them where a custom clock is in use (AddTimeWatcher walks a tree); without one they follow the
// engine clock.
#pragma once

#include "Engine/Animation/Animator.h"
#include "Engine/Render/SceneRendering.h"
#include "Engine/Scene/SceneObject.h"

// Sets its object's animator speed and particle simulation speed to the game clock's time scale.
class VantleTimeWatcher : public Component {
protected:
    void OnCreate() override;
    void OnEnable() override { Refresh(); }
    void OnLateFrame() override { Refresh(); }
    void OnDestroy() override;

private:
    void Refresh();
    void ApplyScale(float scale);

    Ref<Animator> animator;
    Ref<ParticleEmitter> particles;
    float lastTimeScale = 0;
    bool applied = false;
};

// Steps 2D physics by hand on the game clock's frame time, in whole fixed steps.
class VantlePhysicsTimeWatcher : public Component {
public:
    float timer = 0;

protected:
    void OnStart() override;
    void OnFrame() override;
    void OnDestroy() override;
};

namespace VantleTimeUtils {

// Adds a time watcher to the object when it has an animator or particles and none yet; with addToChildren, to
// every descendant too.
void AddTimeWatcher(SceneObject& object, bool addToChildren);

}  // namespace VantleTimeUtils
