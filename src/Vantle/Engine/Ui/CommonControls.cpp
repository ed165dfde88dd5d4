/*
 * Turns pointer events into input state that other code polls or hears about through events, and
 * keeps a view placed over a world point. In UiJoystick a press sets the centre, drags measure
 * from it and the release zeroes the input. UiJoystickButton holds two sets of state: live fields
 * while the finger is down, and pending fields that carry the outcome of a release until the
 * reader consumes them or a new press or a disable clears them. UiFollow recomputes its place in
 * the late frame and whenever its target is set.
 */
#include "Vantle/Engine/Ui/CommonControls.h"

#include <algorithm>
#include <cmath>

#include "Engine/Scene/SceneObject.h"
#include "Engine/Ui/Canvas.h"

REGISTER_COMPONENT(UiJoystick);
REGISTER_COMPONENT(UiButton);
REGISTER_COMPONENT(UiFollow);
REGISTER_COMPONENT(UiJoystickButton);

// --- UiJoystick ---

void UiJoystick::Describe(Fields& fields) {
    fields("joystickBackground", joystickBackground)("joystickThumb", joystickThumb)(
        "backgroundImage", backgroundImage)("thumbImage", thumbImage)("joystickMovementRange", joystickMovementRange)(
        "showAlways", showAlways)("normalColor", normalColor)("pressedColor", pressedColor);
}

void UiJoystick::OnStart() {
    onGameStart.Raise();
    SetJoystickColor(normalColor);
    RefreshVisibility();
}

void UiJoystick::RefreshVisibility() {
    bool visible = showAlways || isPressed;
    if (RectTransform* background = joystickBackground.Get()) background->Object().SetActive(visible);
    if (RectTransform* thumb = joystickThumb.Get()) thumb->Object().SetActive(visible);
}

void UiJoystick::SetJoystickColor(Color color) {
    if (UiImage* image = backgroundImage.Get()) image->color = color;
    if (UiImage* image = thumbImage.Get()) image->color = color;
}

void UiJoystick::OnPointerDown(UiPointerEvent& event) {
    isPressed = true;
    SetJoystickColor(pressedColor);
    RefreshVisibility();
    // This point is the centre that later drags are measured from, so it must be set before the
    // OnDrag call below.
    joystickCurrentPosition = event.position;
    if (RectTransform* background = joystickBackground.Get()) background->SetScreenPosition(event.position);
    if (RectTransform* thumb = joystickThumb.Get()) thumb->SetAnchoredPosition({0, 0});
    // The offset is zero at this moment, so with a background present this resets the input; it
    // also raises the drag event ahead of the press event.
    OnDrag(event);
    onPressedJoystick.Raise();
}

void UiJoystick::OnDrag(UiPointerEvent& event) {
    onStartedDraggingJoystick.Raise();
    RectTransform* background = joystickBackground.Get();
    if (!background) return;
    // The offset is in screen pixels and the background's width in canvas units: compare them in one unit.
    float scale = std::max(Canvas::ScaleFactor(), 0.0001f);
    // With a scale factor of 2 and a background 200 wide, a finger 100 pixels to the right gives a
    // delta of 50 and, against a half width of 100, an input of 0.5.
    Vec2 delta = (event.position - joystickCurrentPosition) / scale;
    float width = background->Size().x;
    float half = width * 0.5f;
    // Stays zero when both the width and the offset are zero, since either division would then be
    // by zero.
    Vec2 input{0, 0};
    float length = glm::length(delta);
    if (length > half)
        input = delta / length;
    else if (half > 0)
        input = delta / half;
    joystickInput = input;
    if (RectTransform* thumb = joystickThumb.Get())
        thumb->SetAnchoredPosition(input * width * 0.5f * joystickMovementRange);
}

void UiJoystick::OnPointerUp(UiPointerEvent&) {
    isPressed = false;
    SetJoystickColor(normalColor);
    joystickInput = {0, 0};
    if (RectTransform* thumb = joystickThumb.Get()) thumb->SetAnchoredPosition({0, 0});
    if (RectTransform* background = joystickBackground.Get()) {
        background->SetAnchoredPosition({0, 0});
        // Read after the background has gone back to its rest place, so the stored centre is the
        // resting one; the scale factor turns canvas units into pixels.
        Vec2 world = background->LocalToWorld({0, 0});
        joystickCurrentPosition = world * Canvas::ScaleFactor();
    }
    RefreshVisibility();
    onStoppedDraggingJoystick.Raise();
}

// --- UiButton ---

void UiButton::SetPressedState(bool pressed) {
    // An up followed by an exit, or a disable of a button that is not held, ends here and raises
    // nothing.
    if (pressed == isPressed) return;
    // Set before the events, so a handler that asks IsPressed sees the new state.
    isPressed = pressed;
    if (pressed)
        onButtonDown.Raise();
    else
        onButtonUp.Raise();
    onButtonStateChanged.Raise();
}

// --- UiFollow ---

void UiFollow::Describe(Fields& fields) { fields("root", root)("target", target)("camera", camera)("offset", offset); }

void UiFollow::SetTarget(SceneObject* value) {
    Initialize();
    target = value;
    UpdatePosition();
    callLateTick = value != nullptr;
}

void UiFollow::OnEnable() { SetTarget(target.Get()); }

void UiFollow::OnLateFrame() { UpdatePosition(); }

void UiFollow::UpdatePosition() {
    SceneObject* followed = target.Get();
    CameraView* view = camera.Get();
    RectTransform* rect = Rect();
    // Without a target, camera or rectangle the view keeps its last place and its root keeps its
    // last visibility.
    if (!followed || !view || !rect) return;
    // The offset goes through the target's transform, so it follows the target's rotation; a zero
    // offset needs only the position.
    Vec3 worldPoint = glm::dot(offset, offset) > 0 ? followed->TransformPoint(offset) : followed->Position();
    Vec3 screen = view->WorldToScreen(worldPoint, Ui::ScreenSize());
    rect->SetScreenPosition({screen.x, screen.y});
    // The place is updated even while the root is hidden, so the view is already right when it is
    // shown again.
    if (SceneObject* shown = root.Get()) shown->SetActive(!IsPointOutsideFrustum(worldPoint, *view));
}

bool UiFollow::IsPointOutsideFrustum(Vec3 worldPoint, const CameraView& camera) {
    Vec2 screen = Ui::ScreenSize();
    // A screen height of 0 would divide by zero, so the aspect falls back to 1.
    Camera plain = camera.ToCamera(screen.y > 0 ? screen.x / screen.y : 1);
    Vec4 clip = plain.Projection() * plain.View() * Vec4(worldPoint, 1);
    // Dividing by 0 could give NaN, and as comparisons with NaN are false, the test below would
    // count the point as in view.
    if (clip.w == 0) return true;
    Vec3 ndc = Vec3(clip) / clip.w;
    return ndc.x < -1 || ndc.x > 1 || ndc.y < -1 || ndc.y > 1 || ndc.z < -1 || ndc.z > 1;
}

void UiFollow::Dispose() {
    if (IsDisposed()) return;
    // SetTarget calls Initialize, so it has to run before the base class is disposed.
    SetTarget(nullptr);
    camera = nullptr;
    UiElement::Dispose();
}

// --- UiJoystickButton ---

void UiJoystickButton::Describe(Fields& fields) {
    fields("joystickThumb", joystickThumb)("joystickBackground", joystickBackground)("minRadiusRing", minRadiusRing)(
        "maxRadiusRing", maxRadiusRing)("cancelRadiusRing", cancelRadiusRing)("minRadius", minRadius)(
        "maxRadius", maxRadius)("cancelRadius", cancelRadius)("normalColor", normalColor)("pressedColor", pressedColor)(
        "aimColor", aimColor);
}

void UiJoystickButton::OnCreate() {
    ownRect = Object().GetComponent<RectTransform>();
    // Comes before the rings are sized, so that the cancel ring gets the final radius: a minRadius
    // of 40 gives 20.
    if (cancelRadius <= 0) cancelRadius = minRadius * 0.5f;
    ApplyRingSizes();
    HideAimVisuals();
    ApplyVisualColor();
}

void UiJoystickButton::ApplyRingSizes() {
    auto size = [](RectTransform* ring, float radius) {
        if (!ring) return;
        ring->SetSizeDelta({radius * 2, radius * 2});
        ring->SetAnchoredPosition({0, 0});
    };
    size(minRadiusRing.Get(), minRadius);
    size(maxRadiusRing.Get(), maxRadius);
    size(cancelRadiusRing.Get(), cancelRadius);
}

void UiJoystickButton::SetAimVisuals(bool aimMode) {
    if (UiImage* background = joystickBackground.Get()) background->Object().SetActive(aimMode);
    for (RectTransform* rect : {joystickThumb.Get(), minRadiusRing.Get(), maxRadiusRing.Get(), cancelRadiusRing.Get()})
        if (rect) rect->Object().SetActive(aimMode);
}

Vec2 UiJoystickButton::GetLocalDelta(const UiPointerEvent& event) const {
    RectTransform* rect = ownRect.Get();
    if (!rect) return {0, 0};
    // A position that cannot be converted counts as the button's centre, which on release after
    // aiming falls in the cancel zone.
    return rect->ScreenToLocal(event.position).value_or(Vec2(0, 0));
}

void UiJoystickButton::OnPointerDown(UiPointerEvent& event) {
    // One finger owns the button: others are ignored until it lifts or the button is disabled. The
    // id -1 means no owner.
    if (activePointerId != -1 && activePointerId != event.pointer) return;
    activePointerId = event.pointer;
    isDown = true;
    hasLeftMinRadius = isAimMode = isInCancelRadius = false;
    currentLookInput = {0, 0};
    // A release that nobody has consumed yet is dropped here, so its outcome cannot mix with the
    // new press.
    pendingReleaseForLook = pendingTouchStyleLookActive = pendingCancel = false;
    pendingLookInput = {0, 0};
    // A press that lands beyond minRadius starts aiming at once, without waiting for a drag.
    UpdateFromPointer(event);
    SetAimVisuals(isAimMode);
}

void UiJoystickButton::OnDrag(UiPointerEvent& event) {
    if (!isDown || event.pointer != activePointerId) return;
    UpdateFromPointer(event);
}

// Sorts the finger's distance into zones. With radii of 40, 120 and a cancel radius of 20, a drag
// to 60 starts aiming at strength 0.5, moving back to 30 still aims at 0.25, 15 is in the cancel
// zone, and 150 gives full strength with the thumb held at 120.
void UiJoystickButton::UpdateFromPointer(const UiPointerEvent& event) {
    Vec2 delta = GetLocalDelta(event);
    float d = glm::length(delta);
    if (d > minRadius) {
        hasLeftMinRadius = isAimMode = true;
    } else {
        // Having left the inner radius is remembered for the whole press, so coming back inside it
        // does not turn the aim into a tap.
        isAimMode = hasLeftMinRadius;
        if (!hasLeftMinRadius) {
            isInCancelRadius = false;
            currentLookInput = {0, 0};
            HideAimVisuals();
            return;
        }
    }
    isInCancelRadius = d <= cancelRadius;
    float m = std::min(d, maxRadius);
    float strength = maxRadius > 0 ? m / maxRadius : 0;
    // A finger practically at the centre has no direction, and dividing by its distance could give
    // NaN.
    Vec2 direction = d > 0.00001f ? delta / d : Vec2(0, 0);
    currentLookInput = direction * strength;
    SetAimVisuals(true);
    if (RectTransform* thumb = joystickThumb.Get()) thumb->SetAnchoredPosition(direction * m);
}

// Records one of three outcomes from the place of release: a cancel, an aimed release with its
// look vector, or a tap, which leaves both flags false. Whether the finger ever left the inner
// radius comes from the press and the drags before it, not from this position.
void UiJoystickButton::OnPointerUp(UiPointerEvent& event) {
    if (event.pointer != activePointerId) return;
    Vec2 delta = GetLocalDelta(event);
    float d = glm::length(delta);
    pendingReleaseForLook = true;
    if (hasLeftMinRadius && d <= cancelRadius) {
        pendingCancel = true;
        pendingTouchStyleLookActive = false;
        pendingLookInput = {0, 0};
    } else if (hasLeftMinRadius) {
        pendingCancel = false;
        pendingTouchStyleLookActive = true;
        float m = std::min(d, maxRadius);
        float strength = maxRadius > 0 ? m / maxRadius : 0;
        Vec2 direction = d > 0.00001f ? delta / d : Vec2(0, 0);
        pendingLookInput = direction * strength;
    } else {
        pendingCancel = pendingTouchStyleLookActive = false;
        pendingLookInput = {0, 0};
    }
    // The live state can go now, because the pending fields carry the result to readers that poll
    // later in the frame.
    isDown = isAimMode = isInCancelRadius = false;
    currentLookInput = {0, 0};
    HideAimVisuals();
    activePointerId = -1;
}

bool UiJoystickButton::IsPressedForLook() const {
    // Tested first because isDown is already false after a release; a tap therefore still reads as
    // pressed until it is consumed.
    if (pendingReleaseForLook) return !pendingCancel;
    return isDown && !isInCancelRadius;
}

bool UiJoystickButton::IsTouchStyleLookActive() const { return (isDown && isAimMode) || pendingTouchStyleLookActive; }

// Inside the cancel zone a held aim still returns its small vector, 0.125 at distance 15 of 120;
// IsPressedForLook is what tells that zone apart.
Vec2 UiJoystickButton::GetLookInputVector() const {
    if (isDown) return (isAimMode || pendingTouchStyleLookActive) ? currentLookInput : Vec2(0, 0);
    return pendingTouchStyleLookActive ? pendingLookInput : Vec2(0, 0);
}

bool UiJoystickButton::ConsumeCancelOnRelease() {
    bool cancel = pendingCancel;
    // Only the cancel flag is cleared. Until ConsumeReleaseFrameStates runs, IsPressedForLook
    // would now read true for the cancelled release, so ask it before this call.
    pendingCancel = false;
    return cancel;
}

void UiJoystickButton::ConsumeReleaseFrameStates() {
    // pendingCancel is left alone, so a cancel can still be collected afterwards.
    pendingReleaseForLook = pendingTouchStyleLookActive = false;
    pendingLookInput = {0, 0};
}

void UiJoystickButton::OnDisable() {
    // If the finger's release never arrives after a disable, a kept id would make the button
    // refuse other fingers.
    activePointerId = -1;
    isDown = hasLeftMinRadius = isAimMode = isInCancelRadius = false;
    currentLookInput = {0, 0};
    pendingReleaseForLook = pendingTouchStyleLookActive = pendingCancel = false;
    pendingLookInput = {0, 0};
    HideAimVisuals();
}
