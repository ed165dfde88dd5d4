/*
 * Runs a state machine over a shared, read-only controller and poses child parts from the clips of
 * its states. Advance moves the clip times, raises the events passed, tries transitions and then
 * poses through Evaluate. The state being played lives in current; while next is not negative, a
 * blend is running and target holds the state being entered. Enter is the one way into a state: it
 * sets the time and looks up the parts. Parameter values are kept per animator, in the same order
 * as the controller's parameters.
 */
#include "Engine/Animation/Animator.h"

#include <algorithm>
#include <cmath>

#include "Engine/Animation/AnimationSystem.h"
#include "Engine/Assets/AssetStore.h"
#include "Engine/Core/Log.h"
#include "Engine/Scene/SceneObject.h"

REGISTER_COMPONENT(Animator);

namespace {

// Loops are counted one by one when events are raised; a frame never crosses more than this many.
constexpr int maxLoopsPerFrame = 64;

// A full weight sets the clip's value exactly; a partial one blends from the pose the part has.
Vec3 Blend(Vec3 pose, Vec3 value, float weight) { return weight >= 1 ? value : glm::mix(pose, value, weight); }
Quat Blend(Quat pose, Quat value, float weight) { return weight >= 1 ? value : glm::slerp(pose, value, weight); }

}  // namespace

void Animator::OnCreate() {
    if (!controller && !controllerAddress.empty()) SetController(std::string_view(controllerAddress));
}

void Animator::OnEnable() {
    StartOver();
    AnimationSystem::Join(this);
}

void Animator::OnDisable() { AnimationSystem::Leave(this); }

void Animator::OnDestroy() {
    if (!heldAddress.empty()) AssetStore::Release(heldAddress);
    heldAddress.clear();
}

// A failed load returns before anything changes, so the previous controller keeps playing. The new
// asset is loaded before the old hold is released, so setting the same address again does not let
// go of the asset in between.
bool Animator::SetController(std::string_view address) {
    AnimationSystem::RegisterLoaders();
    auto loaded = AssetStore::Load<AnimatorController>(address);
    if (!loaded) {
        Log::Error("[Animation] {}: no animator asset \"{}\"", Path(), address);
        return false;
    }
    if (!heldAddress.empty()) AssetStore::Release(heldAddress);
    // OnCreate passes a view of controllerAddress itself, so the text is copied here before that
    // string is assigned.
    heldAddress = std::string(address);
    controllerAddress = heldAddress;
    SetController(std::move(loaded));
    return true;
}

void Animator::SetController(std::shared_ptr<const AnimatorController> value) {
    controller = std::move(value);
    StartOver();
}

void Animator::StartOver() {
    values.clear();
    next = -1;
    blendElapsed = blendDuration = 0;
    current = {};
    target = {};
    if (!controller) return;
    // One value per parameter in the controller's order, so an index from FindParameter fits both
    // lists.
    for (auto& p : controller->parameters) values.push_back({p.defaultValue, 0});
    Enter(current, controller->defaultState, 0);
    // Poses at once, so an active object shows its default state without waiting for the next
    // frame.
    if (IsActiveAndEnabled()) Evaluate();
}

// The state is set first because ClipLength reads it. Entering at 0.25 starts a 2 second clip at
// 0.5 seconds; a state without a clip starts at 0.25 seconds.
void Animator::Enter(Playback& layer, int state, float normalizedTime) {
    layer.state = state;
    layer.time = 0;
    layer.parts.clear();
    layer.time = normalizedTime * ClipLength(layer);
    Bind(layer);
}

// Keeps one entry per track, in track order, because Apply pairs the two lists by index. The
// lookup happens only on entering a state, so a part added or renamed later is picked up at the
// next entry.
void Animator::Bind(Playback& layer) {
    layer.parts.clear();
    const auto& clip = controller->states[layer.state].clip;
    if (!clip) return;
    for (auto& track : clip->tracks)
        layer.parts.emplace_back(track.part.empty() ? &Object() : Object().Find(track.part));
}

// The result is above zero in every case, so NormalizedTime can divide by it.
float Animator::ClipLength(const Playback& layer) const {
    if (!controller || layer.state < 0) return 1;
    const auto& clip = controller->states[layer.state].clip;
    // A state without a clip, or with a single pose, counts its time in seconds.
    return clip && clip->length > 0 ? clip->length : 1;
}

// --- Parameters ---

bool Animator::HasParameter(int id) const { return controller && controller->FindParameter(id) >= 0; }

// Turns an id into an index into values, or logs and returns -1, which each caller tests before
// touching the list.
int Animator::Parameter(int id, const char* operation) const {
    int index = controller ? controller->FindParameter(id) : -1;
    if (index < 0 || index >= static_cast<int>(values.size())) {
        Log::Warning("[Animation] {}: {} of a parameter it does not have ({})", Path(), operation, id);
        return -1;
    }
    return index;
}

void Animator::SetFloat(int id, float value) {
    if (int i = Parameter(id, "SetFloat"); i >= 0) {
        values[i].value = value;
        // Clears the spring's speed, so a later damped call starts from rest at this value.
        values[i].velocity = 0;
    }
}

void Animator::SetFloat(int id, float value, float dampSeconds, float deltaSeconds) {
    int i = Parameter(id, "SetFloat");
    if (i < 0) return;
    if (dampSeconds <= 0) {
        values[i] = {value, 0};
        return;
    }
    // The velocity stays in the entry between calls, so the damped form has to be called
    // repeatedly to reach its value.
    values[i].value = Math::SmoothDamp(values[i].value, value, values[i].velocity, dampSeconds, INFINITY, deltaSeconds);
}

float Animator::GetFloat(int id) const {
    int i = Parameter(id, "GetFloat");
    return i >= 0 ? values[i].value : 0;
}

bool Animator::GetBool(int id) const {
    int i = Parameter(id, "GetBool");
    return i >= 0 && values[i].value != 0;
}

void Animator::SetTrigger(int id) {
    if (int i = Parameter(id, "SetTrigger"); i >= 0) values[i] = {1, 0};
}

// --- States ---

bool Animator::Play(std::string_view state, float normalizedTime) {
    int index = controller ? controller->FindState(StringToHash(state)) : -1;
    if (index < 0) {
        Log::Warning("[Animation] {}: no state \"{}\" to play", Path(), state);
        return false;
    }
    // Ends a running blend before entering. Parameters and set triggers are left as they are, and
    // no transition is tried until the next Advance.
    next = -1;
    target = {};
    Enter(current, index, normalizedTime);
    Evaluate();
    return true;
}

float Animator::NormalizedTime() const { return controller ? current.time / ClipLength(current) : 0; }

// --- Playing ---

void Animator::Advance(float seconds) {
    if (!controller || current.state < 0) return;
    // A negative animator speed stands still instead of running backwards. The state's own speed
    // is multiplied in afterwards and is not clamped; a step backwards raises no events.
    const float dt = std::max(0.0f, seconds * speed);

    // Taken before the time moves, so that ExitTimeReached can tell whether this frame crossed
    // into a new pass.
    const float before = NormalizedTime();
    const float from = current.time;
    current.time += dt * controller->states[current.state].speed;
    RaiseEvents(current, from, current.time);
    float after = NormalizedTime();

    if (next >= 0) {
        const float targetFrom = target.time;
        target.time += dt * controller->states[target.state].speed;
        RaiseEvents(target, targetFrom, target.time);
        blendElapsed += dt;
        if (blendElapsed >= blendDuration) {
            // The blend is over: the target becomes the current state with the time it has already
            // played, so its motion continues without a jump.
            current = std::move(target);
            target = {};
            next = -1;
            after = NormalizedTime();
            // The earlier "before" belongs to the state just left. Passing the new time twice
            // means no pass counts as crossed.
            TryTransitions(after, after);
            Evaluate();
            return;
        }
    }
    TryTransitions(before, after);
    Evaluate();
}

void Animator::RaiseEvents(const Playback& layer, float from, float to) {
    const auto& clip = controller->states[layer.state].clip;
    if (!clip || clip->events.empty() || to <= from) return;
    const float length = clip->length;
    // Every event time in [from, to) raises once, once per pass of a looping clip.
    std::vector<std::string> due;
    if (clip->loop && length > 0) {
        // With a length of 1 and an event at 0.4, a step from 1.3 to 1.5 looks at pass 1 and finds
        // 1.4, which is due. A step ending exactly on 1.4 leaves it to the next step, which starts
        // there.
        const float first = std::floor(from / length);
        const float last = std::min(std::floor(to / length), first + maxLoopsPerFrame);
        for (float k = first; k <= last; ++k)
            for (auto& e : clip->events) {
                float t = k * length + e.time;
                if (t >= from && t < to) due.push_back(e.name);
            }
    } else {
        for (auto& e : clip->events)
            if (e.time >= from && e.time < to) due.push_back(e.name);
    }
    // Names are copied out first and the clip is not touched from here on, since a handler may
    // change the state or the controller.
    for (auto& name : due) onClipEvent.Raise(name);
}

// All conditions must hold. An empty list holds too, which is how a transition with only an exit
// time passes.
bool Animator::ConditionsHold(const AnimatorTransition& transition) const {
    for (auto& c : transition.conditions) {
        float v = values[c.parameter].value;
        bool holds = false;
        switch (c.mode) {
            case ConditionMode::If: holds = v != 0; break;
            case ConditionMode::IfNot: holds = v == 0; break;
            case ConditionMode::Greater: holds = v > c.threshold; break;
            case ConditionMode::Less: holds = v < c.threshold; break;
            case ConditionMode::Equals: holds = v == c.threshold; break;
            case ConditionMode::NotEquals: holds = v != c.threshold; break;
        }
        if (!holds) return false;
    }
    return true;
}

// For a looping clip and an exit time of 0.75, moving from 1.6 to 1.8 passes because 0.8 is beyond
// it. Moving from 1.9 to 2.1 passes because a pass ended on the way. An exit time of 1 or more, or
// a clip that does not loop, compares the total: 1.5 on a loop means halfway through the second
// pass.
bool Animator::ExitTimeReached(const AnimatorTransition& transition, float before, float after) const {
    const float exit = *transition.exitTime;
    const auto& clip = controller->states[current.state].clip;
    if (clip && clip->loop && exit < 1) {
        // A looping state may leave in every pass once its time within the pass has reached the exit time.
        return after - std::floor(after) >= exit || std::floor(after) > std::floor(before);
    }
    return after >= exit;
}

// Any-state transitions come first and may interrupt a blend. In both lists the first match in
// asset order wins.
void Animator::TryTransitions(float before, float after) {
    for (auto& t : controller->transitions) {
        if (t.from >= 0) continue;
        // During a blend the state being entered counts as the present one, so a transition back
        // to the source state is allowed.
        bool alreadyThere = next >= 0 ? t.to == next : t.to == current.state;
        if (alreadyThere && !t.canTransitionToSelf) continue;
        if (ConditionsHold(t)) return StartTransition(t);
    }
    // A blend runs to its end before the state's own transitions are tried again.
    if (next >= 0) return;
    for (auto& t : controller->transitions) {
        if (t.from != current.state) continue;
        if (t.exitTime && !ExitTimeReached(t, before, after)) continue;
        if (ConditionsHold(t)) return StartTransition(t);
    }
}

void Animator::StartTransition(const AnimatorTransition& transition) {
    // Only triggers named by the transition taken are consumed; others stay set.
    for (auto& c : transition.conditions)
        if (controller->parameters[c.parameter].type == AnimatorParameterType::Trigger) values[c.parameter] = {0, 0};
    if (transition.duration <= 0) {
        next = -1;
        target = {};
        Enter(current, transition.to, transition.offset);
        return;
    }
    // When this interrupts a blend, current keeps the source state and only the target is
    // replaced.
    Enter(target, transition.to, transition.offset);
    next = transition.to;
    blendElapsed = 0;
    blendDuration = transition.duration;
}

void Animator::Evaluate() {
    if (!controller || current.state < 0) return;
    Apply(current, 1);
    // A blend is only started with a duration above zero, so the division holds: 0.1 of 0.4
    // seconds gives a weight of 0.25.
    if (next >= 0) Apply(target, std::clamp(blendElapsed / blendDuration, 0.0f, 1.0f));
}

// Poses the parts of a state's clip. The blend target is applied over the source's pose; a part that only the
// target animates blends from wherever it stands, so it settles a little sooner than the blend's end.
void Animator::Apply(const Playback& layer, float weight) {
    const auto clip = controller->states[layer.state].clip;  // a copy: a pose may swap the asset
    if (!clip) return;
    const float time = clip->ClipTime(layer.time);
    // Copied because switching a part's active state can restart this animator, which would clear
    // the list during the loop.
    const auto parts = layer.parts;
    for (size_t i = 0; i < clip->tracks.size() && i < parts.size(); ++i) {
        SceneObject* part = parts[i].Get();
        if (!part) continue;
        const ClipTrack& track = clip->tracks[i];
        const Vec4 v = track.Sample(time);
        switch (track.property) {
            case ClipProperty::Position: part->SetLocalPosition(Blend(part->LocalPosition(), Vec3(v), weight)); break;
            case ClipProperty::Scale: part->SetLocalScale(Blend(part->LocalScale(), Vec3(v), weight)); break;
            case ClipProperty::Euler:
                part->SetLocalRotation(Blend(part->LocalRotation(), Math::Euler(Vec3(v)), weight));
                break;
            case ClipProperty::Rotation:
                // Tracks store x, y, z, w, while the constructor takes w first.
                part->SetLocalRotation(Blend(part->LocalRotation(), Quat(v.w, v.x, v.y, v.z), weight));
                break;
            case ClipProperty::Active:
                // On or off cannot be mixed, so a blend target takes over from half weight.
                if (weight >= 0.5f) part->SetActive(v.x >= 0.5f);
                break;
        }
    }
}
