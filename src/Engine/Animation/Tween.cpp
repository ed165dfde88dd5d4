#include "Engine/Animation/Tween.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Engine/Animation/AnimationSystem.h"
#include "Engine/Core/Log.h"
#include "Engine/Scene/Scene.h"
#include "Engine/Scene/SceneObject.h"

// The frame's list of tweens, and the rule that none is freed while one of its calls is on the stack.
struct TweenRunner {
    std::vector<std::unique_ptr<Tween>> roots;
    int busy = 0;

    static TweenRunner& Get() {
        static TweenRunner runner;
        return runner;
    }

    // Frees finished and killed tweens once nothing runs.
    void Sweep() {
        if (busy > 0) return;
        ++busy;  // a destructor must not sweep again
        std::vector<std::unique_ptr<Tween>> dead;
        for (auto& t : roots)
            if (t && (t->killed || t->completed)) dead.push_back(std::move(t));
        std::erase(roots, nullptr);
        dead.clear();
        --busy;
    }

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
        for (size_t i = 0; i < count && i < roots.size(); ++i) {
            Tween* tween = roots[i].get();
            if (!tween || !tween->IsActive()) continue;
            float dt = tween->unscaled ? unscaledSeconds : scaledSeconds;
            Scene::Guard("tween", [tween, dt] { tween->Render(tween->elapsed + dt); });
        }
    }

    int KillOf(TrackId id, bool complete) {
        Busy busy;
        int killed = 0;
        for (size_t i = 0; i < roots.size(); ++i) {
            Tween* tween = roots[i].get();
            if (tween && tween->IsActive() && tween->hasOwner && tween->owner == id) {
                tween->Kill(complete);
                ++killed;
            }
        }
        return killed;
    }

    void KillAll(bool complete) {
        Busy busy;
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
    t.fromGiven = true;
    return t;
}

namespace {

// An object tween with no object ends quietly on its first frame: its owner is never alive.
Tween& Ownerless(Tween& tween, SceneObject* object) {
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

Tween& Tween::SetLoops(int count, LoopType type) {
    loops = count < 0 ? -1 : std::max(count, 1);
    loopType = type;
    if (parent && loops < 0) {
        Log::Warning("[Tween] a tween inside a sequence cannot repeat for ever; it runs once");
        loops = 1;
    }
    return *this;
}

Tween& Tween::SetUnscaled(bool value) {
    unscaled = value;
    return *this;
}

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
    float end = length;
    for (auto& c : children) end = std::max(end, c.at + c.tween->TotalDuration());
    return end;
}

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
    if (owned->loops < 0) {
        Log::Warning("[Tween] a tween inside a sequence cannot repeat for ever; it runs once");
        owned->loops = 1;
    }
    owned->parent = this;
    at = std::isfinite(at) ? std::max(0.0f, at) : 0.0f;
    length = std::max(length, at + owned->TotalDuration());
    children.push_back({at, std::move(owned)});
    return *this;
}

Tween& Tween::Append(Tween& tween) { return Place(SequenceLength(), tween); }
Tween& Tween::Insert(float at, Tween& tween) { return Place(at, tween); }

Tween& Tween::AppendInterval(float seconds) {
    if (kind == Kind::Sequence && !started) length = SequenceLength() + std::max(0.0f, seconds);
    return *this;
}

Tween& Tween::AppendCallback(Callback value) { return InsertCallback(SequenceLength(), std::move(value)); }

Tween& Tween::InsertCallback(float at, Callback value) {
    Tween& call = Make(Kind::Callback, 0);
    call.callback = std::move(value);
    return Place(at, call);
}

// --- Running ---

float Tween::Duration() const { return kind == Kind::Sequence ? SequenceLength() : duration; }

float Tween::TotalDuration() const {
    if (loops < 0) return std::numeric_limits<float>::infinity();
    return delay + Duration() * static_cast<float>(loops);
}

bool Tween::OwnerGone() const { return hasOwner && !owner.Alive(); }

bool Tween::Render(float time) {
    if (killed) return false;
    if (completed && !parent) return true;
    if (OwnerGone()) {
        killed = lostTarget = true;  // quietly: the object it works on is gone
        return false;
    }
    elapsed = time;
    if (time < delay) return false;
    if (!started) {
        started = true;
        if (kind == Kind::Value && !fromGiven && get) from = get();
        if (kind == Kind::Sequence) length = SequenceLength();
        if (onStart) {
            Callback call = onStart;
            call();
            if (killed) return false;
        }
    }
    const float local = time - delay;
    const float d = Duration();
    int pass = 0;
    float passTime = 0;
    bool done = false;
    if (d <= 0) {
        pass = loops > 0 ? loops - 1 : 0;
        done = loops >= 0;
    } else if (loops >= 0 && local >= d * static_cast<float>(loops)) {
        pass = loops - 1;
        passTime = d;
        done = true;
    } else {
        pass = static_cast<int>(std::floor(local / d));
        passTime = local - static_cast<float>(pass) * d;
    }
    const bool forward = !(loopType == LoopType::Yoyo && pass % 2 == 1);
    ApplyPass(passTime, forward, pass);
    if (killed) return false;
    if (done && !completed) {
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

void Tween::ApplyPass(float passTime, bool forward, int pass) {
    const float d = Duration();
    if (kind == Kind::Value) {
        float p = d > 0 ? passTime / d : 1;
        if (!forward) p = 1 - p;
        float e = Easing::Evaluate(ease, p);
        Vec4 value;
        if (rotation) {
            value = FromQuat(glm::slerp(ToQuat(from), ToQuat(to), e));
        } else {
            value = from + (to - from) * e;
        }
        if (set) set(value);
    } else if (kind == Kind::Sequence) {
        RenderChildren(forward ? passTime : d - passTime, pass);
    }
}

void Tween::ResetChildren() {
    lastTime = -1;
    for (auto& c : children) {
        Tween& child = *c.tween;
        child.started = child.completed = false;
        child.elapsed = 0;
        child.ResetChildren();
        child.lastPass = -1;
    }
}

void Tween::RenderChildren(float time, int pass) {
    auto sweep = [this](float t) {
        const float before = lastTime;
        lastTime = t;
        for (size_t i = 0; i < children.size() && !killed; ++i) {
            const float at = children[i].at;
            Tween& child = *children[i].tween;
            if (child.killed) continue;
            if (child.kind == Kind::Callback) {
                // A callback runs each time the sequence's time passes it, in either direction.
                bool passed = t >= before ? (before < at + child.delay && at + child.delay <= t)
                                          : (t <= at + child.delay && at + child.delay < before);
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
            if (t >= at || child.started) child.Render(std::max(0.0f, t - at));
            // A sequence is about its targets: once one of them is gone, the rest would act on a half-gone scene.
            if (child.lostTarget) {
                killed = lostTarget = true;
                return;
            }
        }
    };
    if (lastPass >= 0 && pass != lastPass && loopType == LoopType::Restart) {
        lastPass = pass;
        sweep(Duration());  // the rest of the pass before
        if (killed) return;
        ResetChildren();
    }
    lastPass = pass;
    sweep(time);
}

void Tween::Kill(bool complete) {
    if (killed) return;
    TweenRunner::Busy busy;
    if (complete && !completed && !OwnerGone()) {
        if (loops < 0) {
            // A tween that repeats for ever completes at the end of its present pass.
            float d = Duration();
            float local = std::max(0.0f, elapsed - delay);
            loops = d > 0 ? static_cast<int>(std::floor(local / d)) + 1 : 1;
        }
        Render(TotalDuration());
    }
    killed = true;
}

namespace Tweens {

void Advance(float scaledSeconds, float unscaledSeconds) { TweenRunner::Get().Advance(scaledSeconds, unscaledSeconds); }

int KillOf(const Tracked* owner, bool complete) { return owner ? TweenRunner::Get().KillOf(owner->Id(), complete) : 0; }

void KillAll(bool complete) { TweenRunner::Get().KillAll(complete); }

}  // namespace Tweens
