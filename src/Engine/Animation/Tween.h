// Tweens: a value that moves from one end to the other over time on an easing curve, and sequences that place
// tweens and delayed callbacks on a timeline. They advance once a frame after the routines, on scaled time unless
// made unscaled.
//
//     Ref<Tween> pop = &Tween::Sequence()
//         .Append(Tween::Scale(panel, 1.3f, 0.12f).SetEase(Ease::OutQuad))
//         .Append(Tween::Scale(panel, 1.0f, 0.3f).SetEase(Ease::OutElastic))
//         .SetUnscaled();
//     if (pop) pop->Kill();
//
// Rules: a tween ends quietly (no callbacks) once the object it works on, or the owner it was given, is destroyed;
// a sequence ends so as soon as that happens to one of its tweens.
// Kill(false) ends it where it is without callbacks; Kill(true) jumps to the end, running what is due, OnComplete
// included. A finished or killed tween is freed, so a Ref to it reads as empty (IsActive says so at once).
// Settings are made before the first frame; a tween placed in a sequence belongs to it and runs on its time.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "Engine/Animation/Easing.h"
#include "Engine/Core/Math.h"
#include "Engine/Core/Ref.h"

class SceneObject;

class Tween : public Tracked {
public:
    using Callback = std::function<void()>;

    // --- Making; each starts on the next frame ---
    // A float from one value to another, handed to the setter; the owner (optional) ends it when destroyed.
    static Tween& Float(float from, float to, float seconds, std::function<void(float)> setter,
                        const Tracked* owner = nullptr);
    // The local scale of an object.
    static Tween& Scale(SceneObject* object, Vec3 to, float seconds);
    static Tween& Scale(SceneObject* object, float to, float seconds) { return Scale(object, Vec3(to), seconds); }
    // An empty sequence to fill with Append and Insert.
    static Tween& Sequence();
    // Calls back after a delay; placed in a sequence, it calls back when the sequence's time passes it.
    static Tween& Delay(float seconds, Callback callback, const Tracked* owner = nullptr);

    // --- Settings ---
    // The easing curve; OutQuad unless set.
    Tween& SetEase(Ease value);
    Tween& SetUnscaled(bool value = true);
    // Ends the tween quietly once this owner is destroyed.
    Tween& SetOwner(const Tracked* owner);
    Tween& OnStart(Callback callback);
    Tween& OnComplete(Callback callback);

    // --- Sequences ---
    // Places a tween at the end of the sequence; it leaves the frame's list and runs on the sequence's time.
    Tween& Append(Tween& tween);
    // Places a tween at a time from the start of the sequence.
    Tween& Insert(float at, Tween& tween);

    // --- Control ---
    // Ends the tween; with complete, first jumps to the end, running the callbacks that are due.
    void Kill(bool complete = false);
    // Neither finished nor killed.
    bool IsActive() const { return !killed && !completed; }
    // Without the delay.
    float Duration() const;
    // With the delay.
    float TotalDuration() const;

    ~Tween() override;

private:
    friend struct TweenRunner;
    enum class Kind { Value, Sequence, Callback };
    struct Placed {
        float at = 0;
        std::unique_ptr<Tween> tween;
    };

    Tween() = default;
    static Tween& Make(Kind kind, float seconds);
    static Tween& Value(int channels, bool rotation, std::function<Vec4()> get, std::function<void(Vec4)> set, Vec4 to,
                        float seconds, const Tracked* owner);
    Tween& Place(float at, Tween& tween);
    bool OwnerGone() const;
    // Shows the tween at a time since it was placed (delay included); true once it has completed.
    bool Render(float time);
    void Apply(float localTime);
    void RenderChildren(float time);
    float SequenceLength() const;

    Kind kind = Kind::Value;
    float duration = 0;
    float delay = 0;
    Ease ease = Ease::OutQuad;
    bool unscaled = false;
    bool hasOwner = false;
    TrackId owner;

    // Value tweens.
    int channels = 1;
    bool rotation = false;
    std::function<Vec4()> get;
    std::function<void(Vec4)> set;
    Vec4 from{0}, to{0};
    bool fromGiven = false;

    // Sequences.
    std::vector<Placed> children;
    float length = 0;
    float lastTime = -1;

    Callback onStart, onComplete, callback;
    Tween* parent = nullptr;
    float elapsed = 0;
    bool started = false;
    bool completed = false;
    bool killed = false;
    bool lostTarget = false;  // killed because its object or owner was destroyed
};

namespace Tweens {

// Advances every running tween; the frame calls it.
void Advance(float scaledSeconds, float unscaledSeconds);
void KillAll(bool complete = false);

}  // namespace Tweens
