// The reusable touch controls of the interface, driven by the pointer events of UiEvents:
// - UiJoystick: the floating on-screen joystick; it jumps to where a finger goes down and reports the finger's
//   offset as an input vector of length at most 1. The vehicle reads it every frame while play runs.
// - UiButton: a press-and-hold button with a pressed state and events.
// - UiFollow: a view kept over a point of the world, hidden while that point is out of the camera's view.
// - UiJoystickButton: an aim button: a tap, or a drag out of an inner radius that aims, with a cancel zone at the
//   centre and a look vector readable in the frame of release.
// Rule: all positions are screen pixels (y up) as UiEvents reports them; the joystick's input is zero as soon as
// the finger lets go, within the same event.
#pragma once

#include "Engine/Core/Event.h"
#include "Engine/Render/SceneRendering.h"
#include "Engine/Scene/Component.h"
#include "Engine/Ui/Graphic.h"
#include "Engine/Ui/RectTransform.h"
#include "Engine/Ui/UiEvents.h"
#include "Vantle/Engine/Ui/UiElement.h"

class UiJoystick : public Component, public UiDownListener, public UiDragListener, public UiUpListener {
public:
    void Describe(Fields& fields) override;

    Ref<RectTransform> joystickBackground;
    Ref<RectTransform> joystickThumb;
    Ref<UiImage> backgroundImage;  // optional
    Ref<UiImage> thumbImage;       // optional
    // How far the thumb travels, as a fraction of the background's half width.
    float joystickMovementRange = 1;
    // Shows background and thumb also while nobody touches the joystick.
    bool showAlways = true;
    Color normalColor{1, 1, 1, 1};
    Color pressedColor{1, 1, 1, 1};

    bool IsPressed() const { return isPressed; }
    float GetHorizontalValue() const { return joystickInput.x; }
    float GetVerticalValue() const { return joystickInput.y; }
    Vec2 GetHorizontalAndVerticalValue() const { return joystickInput; }

    void OnPointerDown(UiPointerEvent& event) override;
    void OnDrag(UiPointerEvent& event) override;
    void OnPointerUp(UiPointerEvent& event) override;
    // Colours each image that exists.
    void SetJoystickColor(Color color);
    // Background and thumb are shown exactly when showAlways or pressed.
    void RefreshVisibility();

    Event<> onGameStart;
    Event<> onPressedJoystick;
    Event<> onStartedDraggingJoystick;  // at every drag step, the one of the press included
    Event<> onStoppedDraggingJoystick;

protected:
    void OnStart() override;

private:
    Vec2 joystickInput{0, 0};
    Vec2 joystickCurrentPosition{0, 0};
    bool isPressed = false;
};

class UiButton : public Component, public UiDownListener, public UiUpListener, public UiExitListener {
public:
    bool IsPressed() const { return isPressed; }
    // Raises onButtonDown or onButtonUp, then onButtonStateChanged, only when the state changes.
    void SetPressedState(bool pressed);

    void OnPointerDown(UiPointerEvent&) override { SetPressedState(true); }
    void OnPointerUp(UiPointerEvent&) override { SetPressedState(false); }
    void OnPointerExit(UiPointerEvent&) override { SetPressedState(false); }

    Event<> onButtonDown;
    Event<> onButtonUp;
    Event<> onButtonStateChanged;

protected:
    // A held button that is disabled lets go.
    void OnDisable() override { SetPressedState(false); }

private:
    bool isPressed = false;
};

class UiFollow : public UiElement {
public:
    void Describe(Fields& fields) override;

    Ref<SceneObject> root;  // shown while the point is in view; optional
    Ref<SceneObject> target;
    Ref<CameraView> camera;
    Vec3 offset{0, 0, 0};  // in the target's local space

    // Initialises the view, follows the target (none stops) and places the view at once.
    void SetTarget(SceneObject* value);
    // Places the view at the camera's screen point of the followed point.
    virtual void UpdatePosition();
    // Outside when the clip w is 0 or the normalised point leaves -1..1 on any axis.
    static bool IsPointOutsideFrustum(Vec3 worldPoint, const CameraView& camera);
    void Dispose() override;

protected:
    void OnEnable() override;
    void OnLateFrame() override;
};

class UiJoystickButton : public Component, public UiDownListener, public UiDragListener, public UiUpListener {
public:
    void Describe(Fields& fields) override;

    Ref<RectTransform> joystickThumb;
    Ref<UiImage> joystickBackground;
    Ref<RectTransform> minRadiusRing, maxRadiusRing, cancelRadiusRing;  // optional
    float minRadius = 40;
    float maxRadius = 120;
    float cancelRadius = 0;  // 0 means half of minRadius
    Color normalColor{1, 1, 1, 1}, pressedColor{1, 1, 1, 1}, aimColor{1, 1, 1, 1};

    bool IsDown() const { return isDown; }
    // Pressed for aiming: in a release frame unless it was a cancel, else down outside the cancel zone.
    bool IsPressedForLook() const;
    // An aim drag is active, or was released this frame along a direction.
    bool IsTouchStyleLookActive() const;
    Vec2 GetLookInputVector() const;
    // True once after a release inside the cancel zone.
    bool ConsumeCancelOnRelease();
    // Forgets the release frame; the reader calls it once it has handled a release.
    void ConsumeReleaseFrameStates();

    void OnPointerDown(UiPointerEvent& event) override;
    void OnDrag(UiPointerEvent& event) override;
    void OnPointerUp(UiPointerEvent& event) override;

protected:
    void OnCreate() override;
    void OnDisable() override;

private:
    void UpdateFromPointer(const UiPointerEvent& event);
    Vec2 GetLocalDelta(const UiPointerEvent& event) const;
    void ApplyRingSizes();
    void SetAimVisuals(bool aimMode);
    void HideAimVisuals() { SetAimVisuals(false); }
    void ApplyVisualColor() {}  // the colours have no effect on this button

    Ref<RectTransform> ownRect;
    int activePointerId = -1;
    bool isDown = false, hasLeftMinRadius = false, isAimMode = false, isInCancelRadius = false;
    Vec2 currentLookInput{0, 0};
    bool pendingReleaseForLook = false, pendingTouchStyleLookActive = false, pendingCancel = false;
    Vec2 pendingLookInput{0, 0};
};
