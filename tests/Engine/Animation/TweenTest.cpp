/*
 * Runs tweens and sequences over frames of 0.1 s and checks their values, the order of their
 * callbacks and how they end. A tween is made by a static function, shaped by chained setters and
 * advanced by the frames, starting with the one after its creation. The tests hold tweens through
 * Ref, which reads as null once the tween is gone, so a finished or killed tween can be told from
 * a running one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../Scene/SceneFixture.h"
#include "Engine/Animation/Tween.h"
#include "Engine/Scene/Time.h"

class Tweening : public SceneTest {
protected:
    // Callbacks refer to locals of the test body, which has returned by now. Tweens still running,
    // such as the paused one below, must be killed before anything can advance them again.
    void TearDown() override {
        Tweens::KillAll();
        SceneTest::TearDown();
    }
    // Frames of a tenth of a second.
    static void Run(int frames) { Frames(frames, 0.1f); }
};

TEST_F(Tweening, AFloatFollowsItsEaseAndCompletesOnce) {
    float value = -1;
    int completed = 0;
    // The setters return the tween itself, so the address of the whole chain is the address of the
    // tween.
    Ref<Tween> tween =
        &Tween::Float(0, 10, 1, [&](float v) { value = v; }).SetEase(Ease::InQuad).OnComplete([&] { ++completed; });
    EXPECT_EQ(value, -1);  // starts on the next frame
    Run(5);
    // InQuad at half time is 0.5² = 0.25, a quarter of the way from 0 to 10.
    EXPECT_NEAR(value, 2.5f, 1e-4f);
    Run(6);
    EXPECT_EQ(value, 10);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(tween);  // freed once finished
}

TEST_F(Tweening, ASequencePlacesTweensIntervalsAndCallbacksOnOneTimeline) {
    std::vector<std::string> log;
    SceneObject* panel = SceneObject::Create("Panel");
    float alpha = 0;
    Tween& sequence = Tween::Sequence();
    // Append places a tween at the current end: growing takes 0 to 0.4 s, the pause lasts to 0.7
    // and shrinking to 0.9. The two inserts lie inside that span and do not lengthen it, hence a
    // duration of 0.9.
    sequence.Append(Tween::Scale(panel, 2, 0.4f).SetEase(Ease::Linear).OnStart([&] { log.push_back("grow"); }))
        .Insert(0, Tween::Float(0, 1, 0.2f, [&](float a) { alpha = a; }).SetEase(Ease::Linear))
        .Append(Tween::Delay(0.3f, [&] { log.push_back("after pause"); }))
        .Append(Tween::Scale(panel, 1, 0.2f).SetEase(Ease::Linear))
        .Insert(0.1f, Tween::Delay(0, [&] { log.push_back("early"); }))
        .OnComplete([&] { log.push_back("done"); });
    EXPECT_FLOAT_EQ(sequence.Duration(), 0.9f);

    Run(2);
    EXPECT_NEAR(panel->LocalScale().x, 1.5f, 1e-4f);
    EXPECT_NEAR(alpha, 1, 1e-4f);  // inserted at 0: ran alongside the first tween
    Run(4);                        // 0.6 s: inside the interval
    EXPECT_NEAR(panel->LocalScale().x, 2, 1e-4f);
    EXPECT_EQ(log, (std::vector<std::string>{"grow", "early"}));
    // At 0.8 s the pause has ended and shrinking from 2 to 1 is halfway, 1.5.
    Run(2);
    EXPECT_EQ(log.back(), "after pause");
    EXPECT_NEAR(panel->LocalScale().x, 1.5f, 1e-4f);
    Run(2);
    EXPECT_NEAR(panel->LocalScale().x, 1, 1e-4f);
    EXPECT_EQ(log, (std::vector<std::string>{"grow", "early", "after pause", "done"}));
}

TEST_F(Tweening, KillingEndsQuietlyAndKillingWithCompletionJumpsToTheEnd) {
    float value = 0;
    int callbacks = 0;
    Ref<Tween> quiet = &Tween::Float(0, 1, 1, [&](float v) { value = v; }).OnComplete([&] { ++callbacks; });
    Run(3);
    // A plain Kill frees the tween at once and leaves the value where it was, short of 1, without
    // calling OnComplete.
    quiet->Kill();
    EXPECT_FALSE(quiet);
    Run(10);
    EXPECT_EQ(callbacks, 0);
    EXPECT_LT(value, 1);

    Tween& sequence = Tween::Sequence();
    sequence.Append(Tween::Float(0, 1, 1, [&](float v) { value = v; }))
        .Append(Tween::Delay(0, [&] { callbacks += 10; }))
        .OnComplete([&] { ++callbacks; });
    Ref<Tween> completing = &sequence;
    Run(2);
    // Completing runs what was left of the timeline: the value jumps to 1, the callback at its end
    // adds 10 and OnComplete adds 1, which makes 11. The frames after it must add nothing.
    completing->Kill(true);
    EXPECT_EQ(value, 1);
    EXPECT_EQ(callbacks, 11);
    Run(10);
    EXPECT_EQ(callbacks, 11);

    // A delayed call that is killed never runs.
    Ref<Tween> call = &Tween::Delay(0.5f, [&] { callbacks = -1; });
    Run(2);
    call->Kill();
    Run(10);
    EXPECT_EQ(callbacks, 11);
}

TEST_F(Tweening, ATweenWhoseObjectWasDestroyedEndsQuietly) {
    SceneObject* box = SceneObject::Create("Box");
    bool completed = false;
    Ref<Tween> tween = &Tween::Scale(box, 5, 1).OnComplete([&] { completed = true; });
    Tween& sequence = Tween::Sequence();
    // The callback behind the scale tween must not run either: a destroyed target ends the whole
    // sequence, not just the tween that used it.
    sequence.Append(Tween::Scale(box, 3, 0.5f)).Append(Tween::Delay(0, [&] { completed = true; }));
    Run(2);
    SceneObject::Destroy(box);
    Run(20);  // the box's memory is gone after the first of these frames
    EXPECT_FALSE(tween);
    EXPECT_FALSE(completed);

    // Likewise for a value tween given an owner.
    SceneObject* owner = SceneObject::Create("Owner");
    float value = 0;
    // A value tween has no object of its own to watch; passing the owner ties its life to that
    // object.
    Ref<Tween> valueTween = &Tween::Float(
        0, 1, 1, [&](float v) { value = v; }, owner);
    Run(2);
    SceneObject::Destroy(owner);
    Run(20);
    // Three frames make t = 0.3, and 1 - 0.7² = 0.51 is the OutQuad curve, which a tween without
    // SetEase follows here.
    EXPECT_NEAR(value, 0.51f, 1e-4f);  // one more frame: the owner lives to the end of the frame it was destroyed in
    EXPECT_FALSE(valueTween);
}

TEST_F(Tweening, UnscaledTweensRunWhilePlayIsPaused) {
    float scaled = 0, unscaled = 0;
    Tween::Float(0, 1, 1, [&](float v) { scaled = v; }).SetEase(Ease::Linear);
    Tween::Float(0, 1, 1, [&](float v) { unscaled = v; }).SetEase(Ease::Linear).SetUnscaled();
    Time::SetScale(0);
    Run(5);
    EXPECT_EQ(scaled, 0);
    EXPECT_NEAR(unscaled, 0.5f, 1e-4f);
}

TEST_F(Tweening, CallbacksMayKillTheirOwnTweenOrStartNewOnes) {
    int runs = 0;
    Ref<Tween> self;
    // The lambda captures self by reference, before it is assigned. That works because the first
    // call comes in a later frame. Killing inside the setter must stop further calls, so this
    // tween adds exactly 1 to runs.
    self = &Tween::Float(0, 1, 0.3f, [&](float) {
        ++runs;
        self->Kill();
    });
    // The inner delay is created while tweens are being advanced and must still run, once, adding
    // 100.
    Tween::Delay(0.1f, [&] { Tween::Delay(0.1f, [&] { runs += 100; }); });
    Run(5);
    EXPECT_EQ(runs, 101);
    EXPECT_FALSE(self);
}
