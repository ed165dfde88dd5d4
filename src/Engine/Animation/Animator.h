// Plays an animator asset on an object: named parameters set by game code drive a small state machine whose
// states play rigid keyframe clips on the object's child parts. Animators advance once a frame after the routines,
// on scaled time unless unscaledTime is set, multiplied by speed (a time watcher sets it to the time scale).
//
//     animator->SetFloat(speedId, moving ? 1.0f : 0.0f, 0.15f, Time::Delta());   // damped
//     animator->SetTrigger("Attack");
//
// Rules: a trigger stays set until a transition uses it, and then it is consumed. Re-activating the animator
// (its enable hook) starts over: the default state at time 0 and every parameter at its default.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/Animation/AnimatorController.h"
#include "Engine/Core/Event.h"
#include "Engine/Scene/Component.h"

class SceneObject;

class Animator : public Component {
public:
    void Describe(Fields& fields) override {
        fields("controller", controllerAddress)("speed", speed)("unscaledTime", unscaledTime);
    }

    // The id of a parameter or state name, for the calls that take one.
    static int StringToHash(std::string_view name) { return AnimatorHash::Of(name); }

    // Uses this asset from now on and starts over in its default state; null stops animating.
    void SetController(std::shared_ptr<const AnimatorController> controller);
    // Loads the asset of an address and uses it; false (and logs) when it is missing or broken.
    bool SetController(std::string_view address);

    // --- Parameters (by id; a trigger by name too); an unknown one logs a warning and is ignored ---
    bool HasParameter(int id) const;
    void SetFloat(int id, float value);
    // Moves the parameter toward the value as a critically damped spring of the given time.
    void SetFloat(int id, float value, float dampSeconds, float deltaSeconds);
    float GetFloat(int id) const;
    bool GetBool(int id) const;
    void SetTrigger(int id);
    void SetTrigger(std::string_view name) { SetTrigger(StringToHash(name)); }

    // --- States ---
    // Jumps to a state at a normalised time, ending any blend. False when there is no such state.
    bool Play(std::string_view state, float normalizedTime = 0);
    // Elapsed time of the current state over its clip length: 1.5 is halfway through the second pass.
    float NormalizedTime() const;

    // Advances by seconds of animation time (before the speeds) and poses the parts; the frame calls it.
    void Advance(float seconds);
    // Poses the parts for the present time without advancing.
    void Evaluate();

    // Raised with an event's name when a playing clip passes its time.
    Event<const std::string&> onClipEvent;

    std::string controllerAddress;  // the animator asset, loaded at creation when set
    float speed = 1;                // playback speed
    bool unscaledTime = false;      // run on real time, also while play is paused

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    // The tests' view of an animator: the controller asset it runs, its current state and the one it blends into,
    // and the setting of a bool parameter (the game reads its bools only at their defaults).
    friend struct AnimatorProbe;

    struct Playback {
        int state = -1;
        float time = 0;  // seconds into the state's clip, before wrapping
        // The parts that the clip's tracks animate, found below the object.
        std::vector<Ref<SceneObject>> parts;
    };
    struct Value {
        float value = 0;
        float velocity = 0;  // of the damped SetFloat
    };

    void StartOver();
    void Enter(Playback& layer, int state, float normalizedTime);
    void Bind(Playback& layer);
    int Parameter(int id, const char* operation) const;
    bool ConditionsHold(const AnimatorTransition& transition) const;
    bool ExitTimeReached(const AnimatorTransition& transition, float before, float after) const;
    void TryTransitions(float before, float after);
    void StartTransition(const AnimatorTransition& transition);
    void Apply(const Playback& layer, float weight);
    void RaiseEvents(const Playback& layer, float from, float to);
    float ClipLength(const Playback& layer) const;

    std::shared_ptr<const AnimatorController> controller;
    std::vector<Value> values;
    std::string heldAddress;  // the asset address whose store hold this animator gives back when destroyed
    Playback current;
    Playback target;  // the state being blended into
    int next = -1;
    float blendElapsed = 0;
    float blendDuration = 0;
};
