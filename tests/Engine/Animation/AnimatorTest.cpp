/*
 * Drives an Animator through whole frames and checks the state it is in, the pose it gives the
 * parts and the events it raises. The fixture writes a rig and a walk clip to the test's asset
 * folder, builds the matching object tree and assigns the rig, so a test starts in Idle. Tests
 * then set parameters, run frames of 0.1 s and read states through the probe. A state change shows
 * only after a frame has run, because transitions are taken while the animator updates.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../Assets/AssetFixture.h"
#include "AnimatorProbe.h"
#include "Engine/Animation/Animator.h"
#include "Engine/Scene/Time.h"
#include "LogGuard.h"

namespace {

// An enemy-like rig: Idle and Walk loop, Attack plays once and returns, Die is reached from any state.
constexpr const char* rig = R"({
  "parameters": [{"name": "Speed", "type": "float"}, {"name": "Attack", "type": "trigger"},
                 {"name": "Die", "type": "trigger"}, {"name": "Angry", "type": "bool", "default": true}],
  "defaultState": "Idle",
  "states": [
    {"name": "Idle", "clip": {"loop": true, "length": 1, "tracks": [
        {"part": "Body/Arm", "position": [[0, 0, 0, 0], [1, 2, 0, 0]]}]}},
    {"name": "Walk", "clip": "Clips/Walk"},
    {"name": "Attack", "clip": {"length": 0.5, "tracks": [{"part": "Body/Arm", "euler": [[0, 0, 0, 0], [0.5, 90, 0, 0]]}],
        "events": [{"time": 0.25, "name": "Hit"}]}},
    {"name": "Die", "clip": {"length": 0.2, "tracks": [{"part": "Body", "active": [[0, true], [0.1, false]]}]}}
  ],
  "transitions": [
    {"from": "Idle", "to": "Walk", "conditions": [{"parameter": "Speed", "greater": 0.5}], "duration": 0.2},
    {"from": "Walk", "to": "Idle", "conditions": [{"parameter": "Speed", "less": 0.5}]},
    {"from": "Idle", "to": "Attack", "conditions": [{"parameter": "Attack"}, {"parameter": "Angry", "if": true}]},
    {"from": "Attack", "to": "Idle", "exitTime": 1},
    {"from": "*", "to": "Die", "conditions": [{"parameter": "Die"}]}
  ]})";

// Kept in its own file so that the Walk state loads its clip by address rather than inline. Scale
// rises from 1 to 2 at 0.5 s and falls back. The event at time 0 marks the start of a pass.
constexpr const char* walk = R"({"loop": true, "length": 1, "interpolation": "hermite", "tracks": [
    {"part": "Body", "scale": [[0, 1, 1, 1], [0.5, 2, 2, 2], [1, 1, 1, 1]]}],
    "events": [{"time": 0, "name": "Step"}]})";

}  // namespace

// Part paths in the clips, such as Body/Arm, are relative to the object that carries the animator,
// so the tree built here must match them.
class Animators : public AssetTest {
protected:
    // The base call comes first because it creates the asset folder that Write fills. Both files
    // must exist before SetController, since the rig refers to the walk clip.
    void SetUp() override {
        AssetTest::SetUp();
        Write("Rigs/Enemy.json", rig);
        Write("Clips/Walk.json", walk);
        root = SceneObject::Create("Enemy");
        body = SceneObject::Create("Body", root);
        arm = SceneObject::Create("Arm", body);
        animator = &root->AddComponent<Animator>();
        ASSERT_TRUE(animator->SetController("Rigs/Enemy"));
    }

    // Advances whole frames of a tenth of a second.
    void Run(int frames) { Frames(frames, 0.1f); }

    // Plain pointers into the scene; the fixture does not delete them.
    SceneObject* root = nullptr;
    SceneObject* body = nullptr;
    SceneObject* arm = nullptr;
    Animator* animator = nullptr;
};

TEST_F(Animators, ClipsPoseTheNamedPartsFromTheirKeys) {
    EXPECT_EQ(AnimatorProbe::CurrentState(*animator), "Idle");
    // The arm's x runs from 0 to 2 over one second, so 0.5 s gives 1. Seven more frames make 1.2
    // s, which wraps to 0.2 s and gives 0.4.
    Run(5);
    EXPECT_NEAR(arm->LocalPosition().x, 1.0f, 1e-4f);  // linear, halfway
    Run(7);
    EXPECT_NEAR(arm->LocalPosition().x, 0.4f, 1e-4f);  // looped: 1.2 s is 0.2 s into the second pass

    animator->SetFloat(Animator::StringToHash("Speed"), 1);
    Run(3);  // the blend starts after the first frame and lasts 0.2 s
    EXPECT_EQ(AnimatorProbe::CurrentState(*animator), "Walk");
    EXPECT_EQ(AnimatorProbe::NextState(*animator), "") << "the blend is over";
    Run(3);  // Walk at 0.5 s: the hermite key in the middle
    EXPECT_NEAR(body->LocalScale().y, 2.0f, 1e-3f);
}

TEST_F(Animators, ATransitionBlendsForItsDuration) {
    animator->SetFloat(Animator::StringToHash("Speed"), 1);
    // The first frame starts the 0.2 s blend and the second brings it to 0.1 s, halfway. Until the
    // blend ends, the source still counts as the current state; the third frame ends it.
    Run(2);
    EXPECT_EQ(AnimatorProbe::CurrentState(*animator), "Idle");
    EXPECT_EQ(AnimatorProbe::NextState(*animator), "Walk");
    Run(1);
    EXPECT_EQ(AnimatorProbe::NextState(*animator), "");
    EXPECT_EQ(AnimatorProbe::CurrentState(*animator), "Walk");
    animator->SetFloat(Animator::StringToHash("Speed"), 0);
    Run(1);  // no duration: at once
    EXPECT_EQ(AnimatorProbe::CurrentState(*animator), "Idle");
}

TEST_F(Animators, ATriggerIsConsumedByTheTransitionThatUsesIt) {
    std::vector<std::string> events;
    // The lambda refers to a local of this test, so the vector must outlive the frames run below.
    animator->onClipEvent.Subscribe(nullptr, [&](const std::string& name) { events.push_back(name); });
    // Angry is true by default, so both conditions of the transition from Idle hold. It has no
    // duration, so one frame is enough to be in Attack.
    animator->SetTrigger("Attack");
    Run(1);
    EXPECT_EQ(AnimatorProbe::CurrentState(*animator), "Attack");
    Run(6);  // the clip ends at 0.5 s and its exit time returns to Idle
    EXPECT_EQ(AnimatorProbe::CurrentState(*animator), "Idle");
    Run(10);  // the trigger was used up, so Attack does not play again
    EXPECT_EQ(AnimatorProbe::CurrentState(*animator), "Idle");
    // The event stands at 0.25 s of a clip that plays once, so it is raised a single time although
    // the run goes well past it.
    EXPECT_EQ(events, std::vector<std::string>{"Hit"});

    // A condition that fails leaves the trigger waiting until it holds.
    AnimatorProbe::SetBool(*animator, Animator::StringToHash("Angry"), false);
    // The transition needs the trigger and Angry together. With Angry false the trigger is not
    // consumed, and it still counts three frames later once Angry is true.
    animator->SetTrigger("Attack");
    Run(3);
    EXPECT_EQ(AnimatorProbe::CurrentState(*animator), "Idle");
    AnimatorProbe::SetBool(*animator, Animator::StringToHash("Angry"), true);
    Run(1);
    EXPECT_EQ(AnimatorProbe::CurrentState(*animator), "Attack");
}

TEST_F(Animators, AnyStateTransitionsLeaveEveryStateButDoNotReenterTheirTarget) {
    animator->SetFloat(Animator::StringToHash("Speed"), 1);
    Run(3);
    ASSERT_EQ(AnimatorProbe::CurrentState(*animator), "Walk");
    // The transition from "*" also applies in Walk, which has no Die transition of its own.
    animator->SetTrigger("Die");
    Run(1);
    EXPECT_EQ(AnimatorProbe::CurrentState(*animator), "Die");
    Run(2);
    EXPECT_FALSE(body->ActiveSelf());  // the active key at 0.1 s
    // Die is now both the current state and the target. Re-entering it would set the time back to
    // zero; instead the time runs on to about 0.3 s of a 0.2 s clip, a normalized time above 1.
    animator->SetTrigger("Die");
    Run(1);
    EXPECT_EQ(AnimatorProbe::CurrentState(*animator), "Die");
    EXPECT_GT(animator->NormalizedTime(), 1.0f);  // not restarted
}

TEST_F(Animators, ReactivationStartsOverInTheDefaultStateWithDefaultParameters) {
    // Moves all three parameters off their defaults, so that the checks after reactivation can
    // tell a reset from a value that was never changed.
    animator->SetFloat(Animator::StringToHash("Speed"), 1);
    AnimatorProbe::SetBool(*animator, Animator::StringToHash("Angry"), false);
    animator->SetTrigger("Die");
    Run(4);
    ASSERT_EQ(AnimatorProbe::CurrentState(*animator), "Die");
    ASSERT_FALSE(body->ActiveSelf());

    root->SetActive(false);
    // The Die clip switched Body off and the Idle clip has no active track to switch it on again,
    // so the test does it by hand.
    body->SetActive(true);
    root->SetActive(true);
    EXPECT_EQ(AnimatorProbe::CurrentState(*animator), "Idle");
    EXPECT_EQ(animator->NormalizedTime(), 0);
    // The rig gives Speed no default, so it returns to 0, while Angry returns to the true that the
    // rig names.
    EXPECT_EQ(animator->GetFloat(Animator::StringToHash("Speed")), 0);
    EXPECT_TRUE(animator->GetBool(Animator::StringToHash("Angry")));
    EXPECT_NEAR(arm->LocalPosition().x, 0, 1e-6f);  // posed at once, before the next frame
    Run(1);
    EXPECT_EQ(AnimatorProbe::CurrentState(*animator), "Idle");  // the old Die trigger is gone too
}

TEST_F(Animators, PlaybackFollowsScaledTimeUnlessUnscaledAndItsSpeed) {
    // A second rig needs its own Body and Arm, since clips look for their parts below the
    // animator's own object.
    SceneObject* other = SceneObject::Create("Other");
    SceneObject::Create("Body", other);
    SceneObject::Create("Arm", other->Find("Body"));
    auto& realTime = other->AddComponent<Animator>();
    realTime.unscaledTime = true;
    ASSERT_TRUE(realTime.SetController("Rigs/Enemy"));

    // With the scale at zero the scaled animator stands still, while the unscaled one gains two
    // frames of 0.1 s on a one-second clip, 0.2 of its length.
    Time::SetScale(0);
    Run(2);
    EXPECT_EQ(animator->NormalizedTime(), 0);
    EXPECT_NEAR(realTime.NormalizedTime(), 0.2f, 1e-5f);

    Time::SetScale(1);
    // Speed multiplies the frame time: 0.2 s at half speed is 0.1 s of a one-second clip.
    animator->speed = 0.5f;
    Run(2);
    EXPECT_NEAR(animator->NormalizedTime(), 0.1f, 1e-5f);
}

TEST_F(Animators, LoopingClipsRaiseTheirEventsOncePerPass) {
    int steps = 0;
    animator->onClipEvent.Subscribe(nullptr, [&](const std::string& name) { steps += name == "Step"; });
    // Speed has to be 0.5 or more here, or the Walk to Idle transition would leave the clip before
    // its passes are counted.
    animator->SetFloat(Animator::StringToHash("Speed"), 1);
    animator->Play("Walk");
    Run(25);  // 2.5 s: passes start at 0, 1 and 2
    EXPECT_EQ(steps, 3);
}

TEST_F(Animators, DampedFloatsApproachTheirTarget) {
    const int speed = Animator::StringToHash("Speed");
    ASSERT_TRUE(animator->HasParameter(speed));
    EXPECT_FALSE(animator->HasParameter(Animator::StringToHash("Fly")));
    // Three steps of 0.05 s add up to the damping time of 0.15 s, so the value has moved clearly
    // but not arrived. The hundred steps below, 5 s in all, bring it within a thousandth of the
    // target.
    for (int i = 0; i < 3; ++i) animator->SetFloat(speed, 1, 0.15f, 0.05f);
    float partway = animator->GetFloat(speed);
    EXPECT_GT(partway, 0.2f);
    EXPECT_LT(partway, 1.0f);
    for (int i = 0; i < 100; ++i) animator->SetFloat(speed, 1, 0.15f, 0.05f);
    EXPECT_NEAR(animator->GetFloat(speed), 1, 1e-3f);
}

TEST_F(Animators, ABrokenAssetNamesItsFileAndKey) {
    struct Case {
        const char* text;
        const char* key;
    };
    // The key is the full path to the faulty entry, with array indexes. In the first case no state
    // B exists, so the path ends at the transition's "to". In the last, the second key's time 0
    // comes before the first key's time 1, so position[1] is named.
    const Case cases[] = {
        {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "B", "exitTime": 1}]})",
         "transitions[0].to"},
        {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A",
             "conditions": [{"parameter": "Nope"}]}]})",
         "transitions[0].conditions[0].parameter"},
        {R"({"states": [{"name": "A", "clip": {"tracks": [{"part": "X", "wobble": [[0, 1]]}]}}]})",
         "states[0].clip.tracks[0].wobble"},
        {R"({"states": [{"name": "A", "clip": "Clips/Missing"}]})", "states[0].clip"},
        {R"({"states": [{"name": "A", "clip": {"tracks": [{"part": "X", "position": [[1, 0, 0, 0], [0, 1, 1, 1]]}]}}]})",
         "states[0].clip.tracks[0].position[1]"},
    };
    for (auto& c : cases) {
        Write("Rigs/Broken.json", c.text);
        // Two errors are expected for a failed load: one names the file and key, the other says
        // that no asset came of it. Both must be announced before the call that logs them.
        ExpectLoggedError(std::string("Rigs/Broken.json: \"") + c.key);
        ExpectLoggedError("no animator asset \"Rigs/Broken\"");
        EXPECT_FALSE(animator->SetController("Rigs/Broken"));
        EXPECT_TRUE(AllExpectedErrorsLogged()) << c.key;
        // The next case writes other text to the same address, so the store must let go of this
        // one first.
        AssetStore::Release("Rigs/Broken");
    }
    EXPECT_EQ(AnimatorProbe::CurrentState(*animator), "Idle");  // the working asset stays
}

TEST_F(Animators, ATemplateNamesItsAnimatorAssetAndGetsItAtCreation) {
    // The children form the same Body/Arm path as the fixture's tree, so the rig's clips find
    // their parts in the new object as well.
    Write("Enemies/Crab.json", R"({"name": "Crab", "components": [{"type": "Animator", "controller": "Rigs/Enemy"}],
        "children": [{"name": "Body", "children": [{"name": "Arm"}]}]})");
    SceneObject* crab = AssetStore::Instantiate("Enemies/Crab");
    ASSERT_TRUE(crab);
    auto* crabAnimator = crab->GetComponent<Animator>();
    // The asset is already there before a frame has run, so code that gets the animator right
    // after Instantiate can use its parameters.
    ASSERT_TRUE(crabAnimator && AnimatorProbe::Controller(*crabAnimator));
    EXPECT_TRUE(crabAnimator->HasParameter(Animator::StringToHash("Die")));
    Run(5);
    EXPECT_NEAR(crab->Find("Body/Arm")->LocalPosition().x, 1.0f, 1e-4f);
}
