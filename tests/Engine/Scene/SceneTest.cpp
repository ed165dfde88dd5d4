/*
 * Checks the life of scene objects: the order of component hooks, deferred destruction,
 * reparenting, and searches by type. Small components append to the shared calls list from their
 * hooks, and the tests compare that list with the expected sequence. Hooks run either inside the
 * call that causes them, as with create, enable and disable, or during Frames, as with start,
 * frame, late and destroy. Tests that hold on to a destroyed object do so through a Ref, which
 * turns false once the object is gone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Core/Log.h"
#include "Engine/Scene/Layers.h"
#include "LogGuard.h"
#include "SceneFixture.h"

namespace {

std::vector<std::string> calls;

// Records every hook as "name:hook".
class Recorder : public Component {
public:
    // On an active object, create and enable run inside AddComponent, before a test can set the
    // label. Those two entries therefore read "r:create" and "r:enable", and the chosen name
    // appears only from the next hook on.
    std::string label = "r";

protected:
    void OnCreate() override { calls.push_back(label + ":create"); }
    void OnEnable() override { calls.push_back(label + ":enable"); }
    void OnStart() override { calls.push_back(label + ":start"); }
    void OnFrame() override { calls.push_back(label + ":frame"); }
    void OnLateFrame() override { calls.push_back(label + ":late"); }
    void OnDisable() override { calls.push_back(label + ":disable"); }
    void OnDestroy() override { calls.push_back(label + ":destroy"); }
};

class Early : public Recorder {
public:
    // Lower values run first in the start, frame and late passes. Create and enable ignore it, as
    // they happen while the component is being added.
    static constexpr int ExecutionOrder = -10;
};

// Has no frame hook at all.
class Quiet : public Component {};

// Destroys another object from its frame hook.
class Killer : public Component {
public:
    SceneObject* victim = nullptr;

protected:
    // The victim is a plain pointer that is freed at the end of the frame, so the killer may run
    // for one frame only; a test that goes on must destroy it first.
    void OnFrame() override {
        calls.push_back("killer:frame");
        SceneObject::Destroy(victim);
    }
};

// Lets go of its child as it is switched off, as a fading effect does.
class Releaser : public Component {
protected:
    // This changes the child list and the scene's roots while the hierarchy is being switched off,
    // so whoever walks them must cope with both changing underneath.
    void OnDisable() override {
        if (!Object().Children().empty()) Object().Children()[0]->SetParent(nullptr, true);
    }
};

class Thrower : public Component {
protected:
    void OnFrame() override { throw std::runtime_error("boom"); }
};

}  // namespace

class SceneHooks : public SceneTest {
protected:
    // The list is cleared after the reset, so hooks run by tearing down leftover objects cannot
    // leak into a test's expectations.
    void SetUp() override {
        SceneTest::SetUp();
        calls.clear();
    }
};

TEST_F(SceneHooks, RunInFrameOrderWithExecutionOrderThenCreationOrder) {
    auto* a = SceneObject::Create("A");
    a->AddComponent<Recorder>().label = "late-born";
    auto& early = a->AddComponent<Early>();
    early.label = "early";
    EXPECT_EQ(calls, (std::vector<std::string>{"r:create", "r:enable", "r:create", "r:enable"}));
    calls.clear();
    Frames();
    // Each pass covers all components before the next begins: both starts, then both frames, then
    // both late frames. "early" leads each one despite being added second.
    EXPECT_EQ(calls, (std::vector<std::string>{"early:start", "late-born:start", "early:frame", "late-born:frame",
                                               "early:late", "late-born:late"}));
}

TEST_F(SceneHooks, AnInactiveObjectCreatesItsComponentsAtFirstActivation) {
    auto* a = SceneObject::Create("A");
    a->SetActive(false);
    a->AddComponent<Recorder>();
    Frames();
    EXPECT_TRUE(calls.empty());
    a->SetActive(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"r:create", "r:enable"}));
    a->SetActive(false);
    // Switching off and on again repeats enable but not create, which happens once in a
    // component's life.
    a->SetActive(true);
    EXPECT_EQ(calls.back(), "r:enable");
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "r:create"), 1);
}

TEST_F(SceneHooks, DestroyDisablesAtOnceAndDestroysAtTheEndOfTheFrame) {
    auto* victim = SceneObject::Create("Victim");
    victim->AddComponent<Recorder>().label = "victim";
    auto* killer = SceneObject::Create("Killer");
    killer->AddComponent<Killer>().victim = victim;
    Ref<SceneObject> victimRef = victim;
    // One frame is enough for the whole sequence. Disable follows "killer:frame" directly because
    // Destroy switches the victim off within the call, which also keeps it out of the late pass.
    // Only the destroy hook waits for the end of the frame.
    Frames();
    // The victim was created first, so its frame hook ran before the killer's.
    EXPECT_EQ(calls, (std::vector<std::string>{"r:create", "r:enable", "victim:start", "victim:frame", "killer:frame",
                                               "victim:disable", "victim:destroy"}));
    EXPECT_FALSE(victimRef);
    SceneObject::Destroy(killer);
    SceneObject::Destroy(killer);  // twice does nothing
    Frames();
}

namespace {

// Destroys itself from its own destroy hook, as components that dispose on destruction do.
class SelfDestroyer : public Component {
protected:
    void OnDestroy() override { SceneObject::Destroy(this); }
};

}  // namespace

// Covers two ways to destroy something already on its way out: a component that asks for it from
// its own destroy hook, and a component on a child of a doomed object. Neither may be queued or
// freed a second time, and the scene must still be usable afterwards.
TEST_F(SceneHooks, DestroyingAComponentWhoseObjectIsGoingDoesNothing) {
    auto* object = SceneObject::Create("Doomed");
    object->AddComponent<SelfDestroyer>();
    auto* child = SceneObject::Create("Child", object);
    auto& childComponent = child->AddComponent<Recorder>();
    SceneObject::Destroy(object);
    SceneObject::Destroy(&childComponent);
    Frames();
    EXPECT_TRUE(SceneObject::Create("After"));
}

TEST_F(SceneHooks, AComponentDestroyedMidPassIsSkippedForTheRestOfIt) {
    auto* killerObject = SceneObject::Create("Killer");
    auto* victim = SceneObject::Create("Victim");
    // The killer's component is added before the victim's, so its frame hook runs while the
    // victim's is still to come in the same pass.
    auto& killer = killerObject->AddComponent<Killer>();
    killer.victim = victim;
    victim->AddComponent<Recorder>().label = "victim";
    Ref<SceneObject> ref = victim;
    Frames();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "victim:frame"), 0);
    EXPECT_EQ(calls.back(), "victim:destroy");
    EXPECT_FALSE(ref);
}

TEST_F(SceneHooks, AChildMovedOutBeforeTheEndOfTheFrameSurvives) {
    auto* parent = SceneObject::Create("Parent");
    auto* child = SceneObject::Create("Child", parent);
    child->AddComponent<Recorder>().label = "child";
    Ref<SceneObject> childRef = child;
    // Destroy on the parent disables the child at once, but the set of objects to free is settled
    // only at the end of the frame. Moving the child to the top before then takes it out and
    // enables it again, and its start hook still runs just once.
    SceneObject::Destroy(parent);
    EXPECT_FALSE(child->ActiveInHierarchy());
    child->SetParent(nullptr);
    EXPECT_TRUE(child->ActiveInHierarchy());
    Frames();
    EXPECT_TRUE(childRef);
    EXPECT_EQ(calls, (std::vector<std::string>{"r:create", "r:enable", "child:disable", "child:enable", "child:start",
                                               "child:frame", "child:late"}));
}

namespace {

// Moves a child of its doomed object under a surviving one from its destroy hook, as a window hands a pooled view back.
class Rescuer : public Component {
public:
    SceneObject* child = nullptr;
    SceneObject* shelter = nullptr;

protected:
    void OnDestroy() override { child->SetParent(shelter); }
};

}  // namespace

// Unlike a move made before the end of the frame, one made from a destroy hook comes too late: the
// child is already in the batch being freed. It must then also be taken off the list of its new
// parent, which would otherwise keep a pointer to a freed object.
TEST_F(SceneHooks, AChildMovedOutByADestroyHookGoesWithItsBatchAndLeavesItsNewParent) {
    auto* shelter = SceneObject::Create("Shelter");
    auto* parent = SceneObject::Create("Parent");
    auto& rescuer = parent->AddComponent<Rescuer>();
    rescuer.child = SceneObject::Create("Child", parent);
    rescuer.shelter = shelter;
    Ref<SceneObject> childRef = rescuer.child;
    SceneObject::Destroy(parent);
    Frames();
    EXPECT_FALSE(childRef);
    EXPECT_EQ(shelter->ChildCount(), 0);
    // A freed child still listed under the shelter would be touched here.
    shelter->SetActive(false);  // walks its children
}

TEST_F(SceneHooks, AHookThatThrowsIsLoggedWithItsPathAndPlayGoesOn) {
    auto* parent = SceneObject::Create("World");
    SceneObject::Create("Bad", parent)->AddComponent<Thrower>();
    // Added after the thrower, so its frame hook comes later in the same pass; "good:late" as the
    // last call shows that both this pass and the next one went on.
    SceneObject::Create("Good")->AddComponent<Recorder>().label = "good";
    ExpectLoggedError("World/Bad");
    Frames();
    EXPECT_EQ(calls.back(), "good:late");
    EXPECT_TRUE(AllExpectedErrorsLogged());
}

TEST_F(SceneHooks, TypesWithoutAFrameHookLeaveThePass) {
    auto* a = SceneObject::Create("A");
    a->AddComponent<Quiet>();
    Frames(2);
    // Read after frames have run, by which time the bit must be clear for a type that does not
    // override the hook.
    EXPECT_FALSE(ComponentTypes::TypeOf<Quiet>().hooks & HookFrame);
}

TEST(Placement, ReparentingKeepsWorldOrLocalPlacement) {
    // This test does not use the fixture, so it resets the scene itself at both ends.
    Scene::Reset();
    auto* parent = SceneObject::Create("Parent");
    parent->SetPosition({10, 0, 0});
    parent->SetRotation(Math::Euler(Vec3{0, 90, 0}));
    parent->SetLocalScale({2, 2, 2});
    auto* child = SceneObject::Create("Child");
    child->SetPosition({10, 0, 5});
    child->SetParent(parent, true);
    EXPECT_NEAR(child->Position().z, 5, 1e-4f);
    EXPECT_NEAR(child->LocalPosition().x, -2.5f, 1e-4f);  // +z of the world is -x of the turned parent, halved

    auto* other = SceneObject::Create("Other");
    other->SetLocalPosition({1, 0, 0});
    other->SetParent(parent, false);
    // With false the local position stays (1, 0, 0). The parent doubles it and its 90 degree turn
    // takes +x to -z, so the world z is -2.
    EXPECT_NEAR(other->Position().z, -2, 1e-4f);
    EXPECT_EQ(parent->Find("Other"), other);
    EXPECT_EQ(other->SiblingIndex(), 1);
    other->SetSiblingIndex(0);
    EXPECT_EQ(parent->Child(0), other);
    Scene::Reset();
}

TEST(Layers, NamesAndMasks) {
    EXPECT_EQ(Layers::NameToLayer("UI"), Layers::Ui);
    EXPECT_EQ(Layers::NameToLayer("Nope"), -1);
    EXPECT_TRUE(Layers::InMask(Layers::Mask(3) | Layers::Mask(5), 5));
}

// Switching off the parent makes Effect a new root while the scene is being torn down. Quitting
// over a list of roots taken beforehand would miss it, so the roots must be looked at again until
// none is left.
TEST_F(SceneHooks, QuittingAlsoDestroysWhatADisableHookMovedToTheTop) {
    SceneObject* parent = SceneObject::Create("Parent");
    SceneObject::Create("Effect", parent)->AddComponent<Recorder>().label = "fx";
    parent->AddComponent<Releaser>();
    Scene::Quit();
    EXPECT_TRUE(Scene::Roots().empty());
    EXPECT_EQ(calls.back(), "fx:destroy");
}

namespace {

// An interface that lies ahead of the component in the object, so a cast to it moves the pointer.
class Marked {
public:
    virtual ~Marked() = default;
    virtual int Mark() const = 0;
};

class MarkedA : public Marked, public Component {
public:
    int mark = 0;
    int Mark() const override { return mark; }
};

// Being derived from MarkedA, it is also found by searches for that type, not just by those for
// Marked.
class MarkedB : public MarkedA {};

// What a walk from the roots finds, the order searches must keep.
std::vector<Marked*> Walked(bool includeInactive) {
    // Goes root by root in sibling order, which makes it a plain reference to hold the faster
    // searches against.
    std::vector<Marked*> found;
    for (SceneObject* root : Scene::Roots())
        for (Marked* m : root->GetComponentsInChildren<Marked>(includeInactive)) found.push_back(m);
    return found;
}

}  // namespace

TEST_F(SceneHooks, SearchesByTypeFindWhatAWalkFindsInSceneOrder) {
    // Made in one order, then rearranged: the searches follow the hierarchy, not creation.
    SceneObject* late = SceneObject::Create("Late");
    SceneObject* early = SceneObject::Create("Early");
    SceneObject* child = SceneObject::Create("Child", late);
    SceneObject* hidden = SceneObject::Create("Hidden", early);
    SceneObject* doomed = SceneObject::Create("Doomed", early);
    int next = 0;
    for (SceneObject* o : {child, late, hidden, early, doomed}) {
        // Marks go up in pairs in loop order: child 1 and 2, late 3 and 4, hidden 5 and 6, early 7
        // and 8, doomed 9 and 10.
        o->AddComponent<MarkedB>().mark = ++next;
        o->AddComponent<MarkedA>().mark = ++next;
    }
    early->SetSiblingIndex(0);
    child->SetParent(early);
    hidden->SetActive(false);
    SceneObject::Destroy(doomed);

    for (bool includeInactive : {false, true}) {
        std::vector<Marked*> found = Scene::FindObjectsOfType<Marked>(includeInactive);
        EXPECT_EQ(found, Walked(includeInactive)) << includeInactive;
        ASSERT_FALSE(found.empty());
        EXPECT_EQ(Scene::FindObjectOfType<Marked>(includeInactive), found.front());
    }
    std::vector<int> marks;
    for (Marked* m : Scene::FindObjectsOfType<Marked>()) marks.push_back(m->Mark());
    // Early is now the first root, so its 7 and 8 lead. Hidden is inactive and doomed is being
    // destroyed, so both are passed over; child, moved under early, gives 1 and 2, and late ends
    // with 3 and 4.
    EXPECT_EQ(marks, (std::vector<int>{7, 8, 1, 2, 3, 4}));
    EXPECT_EQ(Scene::ComponentsOfType<MarkedB>().size(), 5u);  // the doomed object's stay listed until the end
    Frames();
    EXPECT_EQ(Scene::ComponentsOfType<MarkedB>().size(), 4u);
    // Four objects are left, each with one MarkedA and one MarkedB, and both kinds count as
    // MarkedA.
    EXPECT_EQ(Scene::ComponentsOfType<MarkedA>().size(), 8u);
    EXPECT_EQ(Scene::FindObjectOfType<Quiet>(), nullptr);
}

TEST_F(SceneHooks, SearchesFindTypesWhoseComponentsCameAfterAnEarlierSearch) {
    // A type used once and emptied again, then a type never used before: both are found once they have components.
    SceneObject* first = SceneObject::Create("First");
    first->AddComponent<MarkedB>();
    SceneObject::Destroy(first);
    Frames();
    // Searching while nothing matches is the point: anything remembered from these empty results,
    // such as which types fit Marked, must not hide the components added below.
    EXPECT_TRUE(Scene::ComponentsOfType<Marked>().empty());
    EXPECT_EQ(Scene::FindObjectOfType<Marked>(), nullptr);

    SceneObject* second = SceneObject::Create("Second");
    Marked* b = &second->AddComponent<MarkedB>();
    EXPECT_EQ(Scene::ComponentsOfType<Marked>(), std::vector<Marked*>{b});
    Marked* a = &SceneObject::Create("Third")->AddComponent<MarkedA>();
    // Adding a component of a second matching type must extend the result, not replace it.
    EXPECT_EQ(Scene::ComponentsOfType<Marked>(), (std::vector<Marked*>{b, a}));
    EXPECT_EQ(Scene::FindObjectsOfType<Marked>(), (std::vector<Marked*>{b, a}));
}
