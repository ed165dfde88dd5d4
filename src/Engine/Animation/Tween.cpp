/*
 * Runs tweens from a list that owns them. Advance renders each active root at its elapsed time
 * plus the frame's step; Render handles delay, start, value and completion, and a sequence renders
 * its children on its own local time. Callbacks may make, place or kill tweens at any point, so
 * killing only sets a flag, and memory is freed by Sweep once no guarded call is running. Place
 * moves a tween from the list into its sequence, which owns it from then on.
 */
#include "Engine/Animation/Tween.h"

#include <algorithm>
#include <cmath>

#include "Engine/Animation/AnimationSystem.h"
#include "Engine/Core/Log.h"
#include "Engine/Scene/Scene.h"
#include "Engine/Scene/SceneObject.h"

// The frame's list of tweens, and the rule that none is freed while one of its calls is on the stack.
struct TweenRunner {
    std::vector<std::unique_ptr<Tween>> roots;
    // Depth of nested Busy guards; nothing is freed while it is above 0.
    int busy = 0;

    static TweenRunner& Get() {
        static TweenRunner runner;
        return runner;
    }

    // Frees finished and killed tweens once nothing runs.
    void Sweep() {
        if (busy > 0) return;
        ++busy;  // a destructor must not sweep again
        // Tweens are moved out first and destroyed after the list is compact again, since
        // destroying one also destroys what its callbacks captured, and that code could reach the
        // list.
        std::vector<std::unique_ptr<Tween>> dead;
        for (auto& t : roots)
            if (t && (t->killed || t->completed)) dead.push_back(std::move(t));
        std::erase(roots, nullptr);
        dead.clear();
        --busy;
    }

    // Held around code that can run callbacks. Guards nest, and only the outermost one sweeps on
    // its way out.
    struct Busy {
        Busy() { ++Get().busy; }
        ~Busy() {
            if (--Get().busy == 0) Get().Sweep();
        }
    };

    // Takes a tween out of the list; the empty entry goes at the next sweep, so a running pass keeps its places.
    std::unique_ptr<Tween> Take(Tween* tween) {
        for (auto& t : roots)
            if (t.get() == tween) return std::move(t);
        return nullptr;
    }

    void Advance(float scaledSeconds, float unscaledSeconds) {
        Busy busy;
        // Tweens made during the pass start on the next frame.
        const size_t count = roots.size();
        // Goes by index because a callback may add a tween, and the growing vector would
        // invalidate iterators.
        for (size_t i = 0; i < count && i < roots.size(); ++i) {
            Tween* tween = roots[i].get();
            if (!tween || !tween->IsActive()) continue;
            float dt = tween->unscaled ? unscaledSeconds : scaledSeconds;
            Scene::Guard("tween", [tween, dt] { tween->Render(tween->elapsed + dt); });
        }
    }

    void KillAll(bool complete) {
        Busy busy;
        // The size is read anew each time, so tweens that callbacks make during the pass are
        // killed too.
        for (size_t i = 0; i < roots.size(); ++i)
            if (Tween* tween = roots[i].get(); tween && tween->IsActive()) tween->Kill(complete);
    }
};

Tween::~Tween() = default;

Tween& Tween::Make(Kind kind, float seconds) {
    AnimationSystem::EnsureInstalled();
    auto tween = std::unique_ptr<Tween>(new Tween());
    tween->kind = kind;
    tween->duration = std::isfinite(seconds) ? std::max(0.0f, seconds) : 0.0f;
    // The reference stays valid as the list grows: the vector moves the pointers, not the tweens.
    Tween& made = *tween;
    TweenRunner::Get().roots.push_back(std::move(tween));
    return made;
}

Tween& Tween::Value(int channels, bool rotation, std::function<Vec4()> get, std::function<void(Vec4)> set, Vec4 to,
                    float seconds, const Tracked* owner) {
    Tween& t = Make(Kind::Value, seconds);
    t.channels = channels;
    t.rotation = rotation;
    t.get = std::move(get);
    t.set = std::move(set);
    t.to = to;
    if (owner) t.SetOwner(owner);
    return t;
}

Tween& Tween::Float(float from, float to, float seconds, std::function<void(float)> setter, const Tracked* owner) {
    Tween& t = Value(
        1, false, nullptr,
        [setter = std::move(setter)](Vec4 v) {
            if (setter) setter(v.x);
        },
        Vec4(to, 0, 0, 0), seconds, owner);
    t.from = Vec4(from, 0, 0, 0);
    // Keeps Render from reading a start value, as there is no getter here.
    t.fromGiven = true;
    return t;
}

namespace {

// An object tween with no object ends quietly on its first frame: its owner is never alive.
Tween& Ownerless(Tween& tween, SceneObject* object) {
    // The getter and setter hold a null object here, but Render and Kill check the owner before
    // either could be called.
    if (!object) {
        Log::Warning("[Tween] a tween of no object");
        tween.SetOwner(nullptr);
    }
    return tween;
}

}  // namespace

Tween& Tween::Scale(SceneObject* object, Vec3 to, float seconds) {
    return Ownerless(Value(
                         3, false, [object] { return Vec4(object->LocalScale(), 0); },
                         [object](Vec4 v) { object->SetLocalScale(Vec3(v)); }, Vec4(to, 0), seconds, object),
                     object);
}

namespace {

Vec4 FromQuat(Quat q) { return {q.x, q.y, q.z, q.w}; }
// The vector stores w last, while the Quat constructor takes it first; the two helpers must stay
// each other's inverse.
Quat ToQuat(Vec4 v) { return Quat(v.w, v.x, v.y, v.z); }

}  // namespace

Tween& Tween::Sequence() { return Make(Kind::Sequence, 0); }

Tween& Tween::Delay(float seconds, Callback callback, const Tracked* owner) {
    Tween& t = Make(Kind::Callback, 0);
    t.delay = std::max(0.0f, seconds);
    t.callback = std::move(callback);
    if (owner) t.SetOwner(owner);
    return t;
}

// --- Settings ---

Tween& Tween::SetEase(Ease value) {
    ease = value;
    return *this;
}

Tween& Tween::SetUnscaled(bool value) {
    unscaled = value;
    return *this;
}

// Null does not mean "no owner": it marks the tween as owned by something already gone, which ends
// it at its next render. Value and Delay therefore skip this call when they get no owner.
Tween& Tween::SetOwner(const Tracked* value) {
    hasOwner = true;
    owner = value ? value->Id() : TrackId{};
    return *this;
}

Tween& Tween::OnStart(Callback value) {
    onStart = std::move(value);
    return *this;
}

Tween& Tween::OnComplete(Callback value) {
    onComplete = std::move(value);
    return *this;
}

// --- Sequences ---

float Tween::SequenceLength() const {
    // The recorded length may be out of date, as a nested sequence can still take tweens after it
    // was placed; the children are measured again.
    float end = length;
    for (auto& c : children) end = std::max(end, c.at + c.tween->TotalDuration());
    return end;
}

// A refused tween stays where it was, so one in the frame's list still runs by itself.
Tween& Tween::Place(float at, Tween& tween) {
    if (kind != Kind::Sequence || started || killed) {
        Log::Error("[Tween] only a sequence that has not started takes tweens");
        return *this;
    }
    if (&tween == this || tween.parent) {
        Log::Error("[Tween] a tween can be placed in one sequence only");
        return *this;
    }
    auto owned = TweenRunner::Get().Take(&tween);
    if (!owned) {
        Log::Error("[Tween] a tween that has finished cannot be placed in a sequence");
        return *this;
    }
    owned->parent = this;
    at = std::isfinite(at) ? std::max(0.0f, at) : 0.0f;
    length = std::max(length, at + owned->TotalDuration());
    children.push_back({at, std::move(owned)});
    return *this;
}

// With tweens of 0.12 and 0.3 seconds appended in turn, the second is placed at 0.12 and the
// length becomes 0.42.
Tween& Tween::Append(Tween& tween) { return Place(SequenceLength(), tween); }
Tween& Tween::Insert(float at, Tween& tween) { return Place(at, tween); }

// --- Running ---

float Tween::Duration() const { return kind == Kind::Sequence ? SequenceLength() : duration; }

float Tween::TotalDuration() const { return delay + Duration(); }

bool Tween::OwnerGone() const { return hasOwner && !owner.Alive(); }

bool Tween::Render(float time) {
    if (killed) return false;
    // A finished child is still rendered, because its sequence keeps showing it; its callbacks do
    // not repeat.
    if (completed && !parent) return true;
    if (OwnerGone()) {
        killed = lostTarget = true;  // quietly: the object it works on is gone
        return false;
    }
    elapsed = time;
    if (time < delay) return false;
    if (!started) {
        started = true;
        // The start value is read after the delay, not when the tween is made, so it picks up what
        // earlier tweens left behind.
        if (kind == Kind::Value && !fromGiven && get) from = get();
        if (kind == Kind::Sequence) length = SequenceLength();
        if (onStart) {
            // Calls a copy, so the function survives if the callback sets a new one on this tween.
            Callback call = onStart;
            call();
            if (killed) return false;
        }
    }
    const float d = Duration();
    const bool done = time - delay >= d;
    // The time is capped at the duration, so the last step lands on the end: 0.31 of 0.3 seconds
    // is applied as 0.3.
    Apply(done ? d : time - delay);
    if (killed) return false;
    if (done && !completed) {
        // Set before the callbacks, so a Kill(true) from inside one does not render the end again.
        completed = true;
        if (kind == Kind::Callback && callback) {
            Callback call = callback;
            call();
        }
        if (onComplete) {
            Callback call = onComplete;
            call();
        }
    }
    return completed;
}

void Tween::Apply(float localTime) {
    const float d = Duration();
    if (kind == Kind::Value) {
        // A tween without duration goes straight to its end value.
        float p = d > 0 ? localTime / d : 1;
        float e = Easing::Evaluate(ease, p);
        Vec4 value;
        if (rotation) {
            value = FromQuat(glm::slerp(ToQuat(from), ToQuat(to), e));
        } else {
            value = from + (to - from) * e;
        }
        if (set) set(value);
    } else if (kind == Kind::Sequence) {
        RenderChildren(localTime);
    }
}

void Tween::RenderChildren(float t) {
    const float before = lastTime;
    // Stored before the children run: if a callback kills this sequence with complete, the nested
    // pass starts from t and does not call it twice. The initial -1 lets a callback at time 0 pass
    // on the first frame.
    lastTime = t;
    for (size_t i = 0; i < children.size() && !killed; ++i) {
        const float at = children[i].at;
        Tween& child = *children[i].tween;
        if (child.killed) continue;
        if (child.kind == Kind::Callback) {
            // A callback runs when the sequence's time passes it.
            bool passed = before < at + child.delay && at + child.delay <= t;
            if (passed && child.OwnerGone()) {
                killed = lostTarget = true;
                return;
            }
            if (passed && child.callback) {
                Callback call = child.callback;
                call();
            }
            continue;
        }
        // Children run in the order they were placed. When one starts as another on the same
        // target ends, the earlier has already written its end value, which the later then reads
        // as its start.
        if (t >= at || child.started) child.Render(std::max(0.0f, t - at));
        // A sequence is about its targets: once one of them is gone, the rest would act on a half-gone scene.
        if (child.lostTarget) {
            killed = lostTarget = true;
            return;
        }
    }
}

// For a tween in the frame's list, the guard's end may free it, so it must not be used after this
// returns. Killing a child only makes its sequence skip it.
void Tween::Kill(bool complete) {
    if (killed) return;
    TweenRunner::Busy busy;
    if (complete && !completed && !OwnerGone()) Render(TotalDuration());
    killed = true;
}

namespace Tweens {

void Advance(float scaledSeconds, float unscaledSeconds) { TweenRunner::Get().Advance(scaledSeconds, unscaledSeconds); }

void KillAll(bool complete) { TweenRunner::Get().KillAll(complete); }

}  // namespace Tweens
