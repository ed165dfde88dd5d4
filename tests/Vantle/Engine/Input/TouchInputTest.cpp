/*
 * Drives touch input through simulated platform events and checks which handler under the finger
 * gets the touch. A camera looks at box colliders in the middle of the view, and each simulated
 * finger event feeds the input, runs a frame and reads the touches. A touch lists the handlers it
 * hits from near to far, and one that accepts it stays the active handler.
 */
#include <gtest/gtest.h>

#include "../../../Engine/Scene/SceneFixture.h"
#include "Engine/Input/Input.h"
#include "Engine/Physics/Collider.h"
#include "Vantle/Engine/CameraManager.h"
#include "Vantle/Engine/Input/TouchInput.h"

namespace {

// Takes every touch it is offered while it is under the finger, and counts them.
class Grabber : public Component, public ITouchable {
public:
    int offers = 0;
    bool ProcessTouch(TouchObject& touch) override {
        ++offers;
        // Accepts as long as this handler is among those hit, so the nearest Grabber takes the
        // touch at its first offer.
        return touch.HasTouchable(this);
    }
};

}  // namespace

class Touches : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        // Input state is static and would carry over from one test to the next, so it is cleared
        // before and after each.
        Input::Reset();
        SceneObject* camera = SceneObject::Create("Camera");
        // From z = -10 the targets lie ahead at z = 0 and beyond, so a smaller z is nearer to the
        // camera.
        camera->SetPosition({0, 0, -10});
        camera->AddComponent<CameraView>();
        SceneObject::Create("App")->AddComponent<CameraManager>();
        input = &SceneObject::Create("Touch")->AddComponent<TouchInput>();
    }
    void TearDown() override {
        SceneTest::TearDown();
        Input::Reset();
    }

    // One frame with a finger event at the middle of a 540 x 960 window.
    void Finger(PointerPhase phase) {
        // The position is half of 540 and half of 960, so the ray goes through the centre, where
        // Target puts its boxes. The finger id 7 must come through to the touch unchanged.
        std::vector<PlatformEvent> events{PointerEvent{phase, PointerSource::Touch, 7, 0, {270, 480}}};
        Input::BeginFrame(events, {540, 960});
        Frames(1);
        input->Touches();  // as a reader in the frame does
    }

    static SceneObject* Target(const char* name, float z) {
        SceneObject* object = SceneObject::Create(name);
        object->SetPosition({0, 0, z});
        object->AddComponent<BoxCollider>().size = {2, 2, 0.2f};
        return object;
    }

    TouchInput* input = nullptr;
};

TEST_F(Touches, ATapOnAnInterfaceHandlerEndsTheTouchAndTheNearestHandlerAboveAColliderIsAsked) {
    SceneObject* button = Target("Button", 0);
    auto& touchable = button->AddComponent<UiTouchable>();
    Finger(PointerPhase::Down);
    ASSERT_EQ(input->Touches().size(), 1u);
    auto touch = input->Touches()[0];
    EXPECT_EQ(touch->fingerId, 7);
    EXPECT_TRUE(touch->HasTouchable(&touchable));
    EXPECT_FALSE(touch->activeTouchable);  // not blocking, so a press is not taken

    Finger(PointerPhase::Up);
    EXPECT_TRUE(touch->isTouchEnded);
    EXPECT_TRUE(touch->isDisposed);
    // The ended touch leaves the list once a frame without finger events has run.
    Input::BeginFrame({}, {540, 960});
    Frames(1);
    EXPECT_TRUE(input->Touches().empty());
}

TEST_F(Touches, TheHandlerThatTookATouchKeepsItAndHandlersAreOrderedByDepth) {
    // The far target is created first, so its second place in the list shows that depth decides
    // and not creation order.
    auto& far = Target("Far", 5)->AddComponent<Grabber>();
    auto& near = Target("Near", 1)->AddComponent<Grabber>();
    Finger(PointerPhase::Down);
    auto touch = input->Touches()[0];
    ASSERT_EQ(touch->touchables.size(), 2u);
    EXPECT_EQ(touch->touchables[0].Get(), &near);
    EXPECT_EQ(touch->activeTouchable.Get(), &near);
    Finger(PointerPhase::Move);
    EXPECT_EQ(touch->activeTouchable.Get(), &near);
    // Once the near handler has taken the touch, the one behind it is not even offered it, neither
    // on the press nor on the move.
    EXPECT_EQ(far.offers, 0);
}
