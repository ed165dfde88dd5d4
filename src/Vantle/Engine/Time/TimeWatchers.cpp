/*
 * Passes the game clock on to components that do not read it themselves. VantleTimeWatcher copies
 * the time scale to an animator and a particle emitter when it changes, while
 * VantlePhysicsTimeWatcher takes 2D physics over from the engine and steps it from OnFrame. Both
 * put the normal state back when destroyed.
 */
#include "Vantle/Engine/Time/TimeWatchers.h"

#include "Engine/Physics/Physics2D.h"
#include "Vantle/Engine/Time/VantleTime.h"

REGISTER_COMPONENT(VantleTimeWatcher);
REGISTER_COMPONENT(VantlePhysicsTimeWatcher);

void VantleTimeWatcher::OnCreate() {
    animator = Object().GetComponent<Animator>();
    particles = Object().GetComponent<ParticleEmitter>();
    Refresh();
}

void VantleTimeWatcher::Refresh() {
    float scale = VantleTime::timeScale();
    // The first refresh always applies, so a watcher made while the clock stands still stops its object too.
    if (applied && scale == lastTimeScale) return;
    lastTimeScale = scale;
    applied = true;
    ApplyScale(scale);
}

void VantleTimeWatcher::ApplyScale(float scale) {
    if (animator) animator->speed = scale;
    if (particles) particles->simulationSpeed = scale;
}

void VantleTimeWatcher::OnDestroy() {
    ApplyScale(1);
    animator.Reset();
    particles.Reset();
}

void VantlePhysicsTimeWatcher::OnStart() { Physics2D::SetSimulationMode(Simulation2D::Manual); }

void VantlePhysicsTimeWatcher::OnFrame() {
    // If other code has switched the mode away from manual, stepping here as well would simulate
    // the same time twice.
    if (Physics2D::SimulationMode() != Simulation2D::Manual) return;
    float step = VantleTime::fixedDeltaTime();
    // With a step of 0 the loop below would never end; the collected time is dropped too.
    if (step == 0) {
        timer = 0;
        return;
    }
    timer += VantleTime::deltaTime();
    // The remainder carries over to the next frame: with a step of 0.02 and a timer of 0.05, two
    // steps run and 0.01 stays.
    while (timer >= step) {
        timer -= step;
        Physics2D::Simulate(step);
    }
}

void VantlePhysicsTimeWatcher::OnDestroy() { Physics2D::SetSimulationMode(Simulation2D::EveryFrame); }

namespace VantleTimeUtils {

void AddTimeWatcher(SceneObject& object, bool addToChildren) {
    if (!object.GetComponent<VantleTimeWatcher>() &&
        (object.GetComponent<Animator>() || object.GetComponent<ParticleEmitter>()))
        object.AddComponent<VantleTimeWatcher>();
    if (!addToChildren) return;
    // The child list is copied first, so the walk stays valid even if adding a component changes
    // it.
    for (SceneObject* child : std::vector(object.Children())) AddTimeWatcher(*child, true);
}

}  // namespace VantleTimeUtils
