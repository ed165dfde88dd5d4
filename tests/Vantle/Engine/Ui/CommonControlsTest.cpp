#include <gtest/gtest.h>

#include "../../../Engine/Scene/SceneFixture.h"
#include "Engine/Render/SceneRendering.h"
#include "Engine/Scene/SceneObject.h"
#include "Engine/Ui/Canvas.h"
#include "LogGuard.h"
#include "Vantle/Engine/Ui/CommonControls.h"

namespace {

class TouchControls : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        Ui::SetScreenSize({1080, 1920});  // canvas scale 1: screen pixels are canvas units
        Ui::Install();
        canvas = SceneObject::Create("Canvas");
        canvas->AddComponent<RectTransform>();
        canvas->AddComponent<Canvas>();
    }
    void TearDown() override {
        SceneTest::TearDown();
        Ui::SetScreenSize({540, 960});
    }
    RectTransform& Rect(const char* name, SceneObject* parent, Vec2 size) {
        SceneObject* o = SceneObject::Create(name, parent ? parent : canvas);
        auto& rect = o->AddComponent<RectTransform>();
        rect.SetSizeDelta(size);
        return rect;
    }
    UiJoystick& MakeJoystick() {
        RectTransform& area = Rect("Joystick", nullptr, {1080, 960});
        RectTransform& background = Rect("Background", &area.Object(), {200, 200});
        RectTransform& thumb = Rect("Thumb", &background.Object(), {80, 80});
        auto& stick = area.Object().AddComponent<UiJoystick>();
        stick.joystickBackground = &background;
        stick.joystickThumb = &thumb;
        return stick;
    }
    static UiPointerEvent At(Vec2 position, int pointer = 0) {
        UiPointerEvent event;
        event.position = position;
        event.pointer = pointer;
        return event;
    }
    SceneObject* canvas = nullptr;
};

}  // namespace

TEST_F(TouchControls, TheJoystickReportsTheFingerOffsetOverHalfItsWidthUpToOneAndTheThumbFollows) {
    struct Case {
        float dx, range;
        float input, thumb;
    } cases[] = {{50, 1, 0.5f, 50}, {300, 1, 1, 100}, {50, 0.5f, 0.5f, 25}, {-100, 1, -1, -100}};
    UiJoystick& stick = MakeJoystick();
    Frames(1);
    for (const Case& c : cases) {
        stick.joystickMovementRange = c.range;
        UiPointerEvent down = At({300, 400});
        stick.OnPointerDown(down);
        EXPECT_TRUE(stick.IsPressed());
        UiPointerEvent drag = At({300 + c.dx, 400});
        stick.OnDrag(drag);
        EXPECT_FLOAT_EQ(stick.GetHorizontalValue(), c.input) << c.dx;
        EXPECT_FLOAT_EQ(stick.GetVerticalValue(), 0);
        EXPECT_NEAR(stick.joystickThumb->AnchoredPosition().x, c.thumb, 1e-3f) << c.dx;
        stick.OnPointerUp(drag);
        EXPECT_FALSE(stick.IsPressed());
        EXPECT_EQ(stick.GetHorizontalAndVerticalValue(), Vec2(0, 0));  // zero within the release itself
        EXPECT_EQ(stick.joystickThumb->AnchoredPosition(), Vec2(0, 0));
        EXPECT_EQ(stick.joystickBackground->AnchoredPosition(), Vec2(0, 0));
    }
}

TEST_F(TouchControls, AJoystickThatIsNotAlwaysShownAppearsOnlyWhileTouchedWhereTheFingerWentDown) {
    UiJoystick& stick = MakeJoystick();
    stick.showAlways = false;
    int pressed = 0, dragged = 0, stopped = 0;
    stick.onPressedJoystick.Subscribe(nullptr, [&] { ++pressed; });
    stick.onStartedDraggingJoystick.Subscribe(nullptr, [&] { ++dragged; });
    stick.onStoppedDraggingJoystick.Subscribe(nullptr, [&] { ++stopped; });
    Frames(1);
    EXPECT_FALSE(stick.joystickBackground->Object().ActiveSelf());
    UiPointerEvent down = At({200, 300});
    stick.OnPointerDown(down);
    EXPECT_TRUE(stick.joystickBackground->Object().ActiveSelf());
    Vec2 centre = stick.joystickBackground->LocalToWorld({0, 0});
    EXPECT_NEAR(centre.x, 200, 1e-3f);
    EXPECT_NEAR(centre.y, 300, 1e-3f);
    stick.OnPointerUp(down);
    EXPECT_FALSE(stick.joystickBackground->Object().ActiveSelf());
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(dragged, 1);  // the press runs one drag step
    EXPECT_EQ(stopped, 1);
}

TEST_F(TouchControls, AButtonRaisesDownOnceAndLetsGoWhenThePointerLeavesOrItIsDisabled) {
    auto& button = Rect("Button", nullptr, {100, 100}).Object().AddComponent<UiButton>();
    int down = 0, up = 0, changed = 0;
    button.onButtonDown.Subscribe(nullptr, [&] { ++down; });
    button.onButtonUp.Subscribe(nullptr, [&] { ++up; });
    button.onButtonStateChanged.Subscribe(nullptr, [&] { ++changed; });
    UiPointerEvent event;
    button.OnPointerDown(event);
    button.OnPointerDown(event);
    EXPECT_EQ(down, 1);
    button.OnPointerExit(event);
    EXPECT_EQ(up, 1);
    button.OnPointerDown(event);
    button.SetEnabled(false);
    EXPECT_EQ(up, 2);
    EXPECT_EQ(changed, 4);
}

TEST_F(TouchControls, TheAimButtonAimsOutsideItsInnerRadiusCancelsAtItsCentreAndHasOnePointer) {
    auto& rect = Rect("Aim", nullptr, {300, 300});
    rect.SetAnchoredPosition({0, 0});
    auto& aim = rect.Object().AddComponent<UiJoystickButton>();
    Frames(1);
    EXPECT_FLOAT_EQ(aim.cancelRadius, 20);  // half of the inner radius
    Vec2 centre = rect.LocalToWorld({0, 0});

    UiPointerEvent down = At(centre);
    aim.OnPointerDown(down);
    EXPECT_TRUE(aim.IsDown());
    EXPECT_FALSE(aim.IsTouchStyleLookActive());  // a tap in the making
    UiPointerEvent other = At(centre + Vec2(100, 0), 7);
    aim.OnPointerDown(other);  // a second finger is ignored
    UiPointerEvent drag = At(centre + Vec2(60, 0));
    aim.OnDrag(drag);
    EXPECT_NEAR(aim.GetLookInputVector().x, 0.5f, 1e-5f);
    EXPECT_TRUE(aim.IsPressedForLook());
    drag = At(centre + Vec2(10, 0));
    aim.OnDrag(drag);
    EXPECT_FALSE(aim.IsPressedForLook());  // back in the cancel zone
    aim.OnPointerUp(drag);
    EXPECT_TRUE(aim.ConsumeCancelOnRelease());
    EXPECT_FALSE(aim.ConsumeCancelOnRelease());
    aim.ConsumeReleaseFrameStates();

    aim.OnPointerDown(down);
    drag = At(centre + Vec2(0, 200));
    aim.OnDrag(drag);
    aim.OnPointerUp(drag);
    EXPECT_TRUE(aim.IsPressedForLook());
    EXPECT_TRUE(aim.IsTouchStyleLookActive());
    EXPECT_NEAR(glm::length(aim.GetLookInputVector()), 1, 1e-5f);
    EXPECT_NEAR(aim.GetLookInputVector().y, 1, 1e-5f);
    aim.ConsumeReleaseFrameStates();
    EXPECT_EQ(aim.GetLookInputVector(), Vec2(0, 0));
}

TEST_F(TouchControls, AFollowingViewHidesItsRootWhileThePointIsBehindTheCamera) {
    SceneObject* cameraObject = SceneObject::Create("Camera");
    auto& camera = cameraObject->AddComponent<CameraView>();
    SceneObject* target = SceneObject::Create("Target");
    RectTransform& rect = Rect("Label", nullptr, {100, 40});
    auto& follow = rect.Object().AddComponent<UiFollow>();
    SceneObject* root = SceneObject::Create("Root", &rect.Object());
    follow.root = root;
    follow.camera = &camera;

    target->SetPosition({0, 0, 10});
    follow.SetTarget(target);
    EXPECT_TRUE(root->ActiveSelf());
    Vec2 middle = rect.LocalToWorld({0, 0});
    EXPECT_NEAR(middle.x, 540, 1);
    EXPECT_NEAR(middle.y, 960, 1);
    target->SetPosition({0, 0, -10});
    follow.UpdatePosition();
    EXPECT_FALSE(root->ActiveSelf());
    EXPECT_TRUE(UiFollow::IsPointOutsideFrustum({0, 0, -10}, camera));
}
