/*
 * Turns pointer events into the look of a control and into clicks, on/off changes and slider
 * values. The handlers set the pressed and hovered flags and call ApplyState, which works out one
 * state and repaints the target graphic only when that state changes. A toggle changes through
 * SetIsOn, and its group switches the others off by calling SetIsOn on them in turn. A slider maps
 * the pointer to a fraction of its track, then to a value in SetValue, which moves the fill and
 * handle before it raises the change.
 */
#include "Engine/Ui/Control.h"

#include <cmath>

#include "Engine/Scene/SceneObject.h"
#include "Engine/Ui/Canvas.h"

REGISTER_COMPONENT(Button);
REGISTER_COMPONENT(Toggle);
REGISTER_COMPONENT(ToggleGroup);
REGISTER_COMPONENT(Slider);

// --- Control ---

void Control::Describe(Fields& fields) {
    fields("interactable", interactable)("targetGraphic", targetGraphic)("transition", transition)("colors", colors)(
        "sprites", sprites);
}

// Remembers the image's sprite before any state swaps it; the sprite transition goes back to this
// one.
void Control::OnCreate() {
    if (auto* image = dynamic_cast<UiImage*>(Target())) normalSprite = image->Sprite();
}

// Clearing both flags keeps a control that is disabled in the middle of a press from coming back
// pressed or hovered.
void Control::OnDisable() {
    pressed = hovered = false;
    ApplyState();
}

// Only the press is dropped. The hover stays, so a control made interactable again under the
// pointer shows Hover at once.
void Control::SetInteractable(bool value) {
    interactable = value;
    if (!value) pressed = false;
    ApplyState();
}

bool Control::IsInteractable() const { return interactable && GroupStateOf(Object()).interactable; }

// The order of the tests is the priority: Disabled hides a press, and a press hides the hover.
Control::State Control::CurrentState() const {
    if (!IsInteractable()) return State::Disabled;
    if (pressed) return State::Pressed;
    if (hovered) return State::Hover;
    return State::Normal;
}

Graphic* Control::Target() const {
    if (Graphic* g = targetGraphic.Get()) return g;
    return Object().GetComponent<Graphic>();
}

void Control::ApplyState() {
    State state = IsActiveAndEnabled() ? CurrentState() : State::Normal;
    // shownOnce lets the very first call through, when the stored state does not yet stand for
    // anything painted.
    if (shownOnce && state == shown) return;
    shown = state;
    shownOnce = true;
    Graphic* target = Target();
    if (!target) return;
    if (transition == ControlTransition::Tint) {
        // Indexed by State, as are the sprites below, so both must keep the order of that enum.
        const Color tints[] = {colors.normal, colors.hover, colors.pressed, colors.disabled};
        target->tint = tints[int(state)];
    } else if (transition == ControlTransition::Sprites) {
        if (auto* image = dynamic_cast<UiImage*>(target)) {
            const std::string* swaps[] = {nullptr, &sprites.hover, &sprites.pressed, &sprites.disabled};
            const std::string* swap = swaps[int(state)];
            // Normal has no swap, and a state with an empty sprite name also falls back to the
            // normal sprite.
            image->SetSprite(swap && !swap->empty() ? *swap : normalSprite);
        }
    }
}

void Control::OnPointerDown(UiPointerEvent& event) {
    if (event.button != 0 || !IsInteractable()) return;
    pressed = true;
    ApplyState();
}

// Unlike the press, the release does not ask whether the control is interactable, so one blocked
// by a group during a press still lets go.
void Control::OnPointerUp(UiPointerEvent& event) {
    if (event.button != 0) return;
    pressed = false;
    ApplyState();
}

void Control::OnPointerEnter(UiPointerEvent&) {
    hovered = true;
    ApplyState();
}

void Control::OnPointerExit(UiPointerEvent&) {
    hovered = false;
    ApplyState();
}

// --- Button ---

void Button::OnPointerClick(UiPointerEvent& event) {
    if (event.button != 0 || !IsActiveAndEnabled() || !IsInteractable()) return;
    onClick.Raise();
}

// --- Toggle ---

void Toggle::Describe(Fields& fields) {
    Control::Describe(fields);
    fields("isOn", isOn)("checkmark", checkmark)("group", group);
}

// Joining the group may switch other toggles off when this one is already on.
void Toggle::OnEnable() {
    Control::OnEnable();
    if (ToggleGroup* g = group.Get()) g->Add(this);
    ShowCheck();
}

void Toggle::OnDisable() {
    Control::OnDisable();
    if (ToggleGroup* g = group.Get()) g->Remove(this);
}

void Toggle::ShowCheck() {
    if (SceneObject* check = checkmark.Get(); check && check->ActiveSelf() != isOn) check->SetActive(isOn);
}

void Toggle::SetIsOn(bool value, bool notify) {
    if (value == isOn) return;
    ToggleGroup* g = group.Get();
    // The last one on in a group that may not be empty stays on.
    if (!value && g && !g->allowSwitchOff && g->ActiveToggle() == this && IsActiveAndEnabled()) return;
    // Set before the group is told, so listeners of the toggles going off already see this one on.
    // When B replaces A, A is switched off before B raises its own change.
    isOn = value;
    if (value && g) g->NotifyOn(this);
    ShowCheck();
    if (notify) onValueChanged.Raise(isOn);
}

void Toggle::OnPointerClick(UiPointerEvent& event) {
    if (event.button != 0 || !IsActiveAndEnabled() || !IsInteractable()) return;
    SetIsOn(!isOn);
}

void ToggleGroup::Add(Toggle* toggle) {
    for (auto& t : toggles)
        if (t.Get() == toggle) return;
    toggles.push_back(toggle);
    // A second toggle that arrives on turns the earlier one off.
    if (toggle->IsOn()) NotifyOn(toggle);
}

// Also clears out references to toggles that no longer exist.
void ToggleGroup::Remove(Toggle* toggle) {
    std::erase_if(toggles, [toggle](const Ref<Toggle>& t) { return !t.Alive() || t.Get() == toggle; });
}

void ToggleGroup::NotifyOn(Toggle* toggle) {
    // Works on a copy because switching a toggle off can run listeners that add to or remove from
    // the group.
    auto copy = toggles;
    for (auto& t : copy)
        if (Toggle* other = t.Get(); other && other != toggle && other->IsOn()) {
            bool keep = allowSwitchOff;
            allowSwitchOff = true;  // so the other may go off even when it was the only one on
            other->SetIsOn(false);
            allowSwitchOff = keep;
        }
}

// The first one on, in the order the toggles joined.
Toggle* ToggleGroup::ActiveToggle() const {
    for (auto& t : toggles)
        if (Toggle* toggle = t.Get(); toggle && toggle->IsOn()) return toggle;
    return nullptr;
}

// --- Slider ---

void Slider::Describe(Fields& fields) {
    Control::Describe(fields);
    fields("fillRect", fillRect)("handleRect", handleRect)("direction", direction)("minValue", minValue)(
        "maxValue", maxValue)("wholeNumbers", wholeNumbers)("value", value);
}

void Slider::OnEnable() {
    Control::OnEnable();
    // Brings a stored value into its limits without an event. SetValue returns early when nothing
    // changes, so the visuals are updated separately.
    SetValue(value, false);
    UpdateVisuals();
}

// The limits may be given in either order, and a NaN or infinite value becomes the lower one. An
// unchanged value raises nothing, so a drag within one whole-number step stays silent.
void Slider::SetValue(float v, bool notify) {
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::isfinite(v) ? glm::clamp(v, lo, hi) : lo;
    if (wholeNumbers) v = std::nearbyint(v);
    if (v == value) return;
    value = v;
    UpdateVisuals();
    if (notify) onValueChanged.Raise(value);
}

// Equal limits would divide by zero, so they give 0. Reversed limits work: 7.5 between 10 and 0 is
// -2.5 / -10 = 0.25.
float Slider::NormalizedValue() const {
    if (maxValue == minValue) return 0;
    return Math::Clamp01((value - minValue) / (maxValue - minValue));
}

void Slider::SetNormalizedValue(float t) { SetValue(minValue + (maxValue - minValue) * Math::Clamp01(t)); }

void Slider::UpdateVisuals() {
    int axis = direction == Direction::LeftToRight || direction == Direction::RightToLeft ? 0 : 1;
    bool reversed = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    float t = NormalizedValue();
    if (RectTransform* fill = fillRect.Get()) {
        Vec2 min{0, 0}, max{1, 1};
        if (reversed)
            min[axis] = 1 - t;
        else
            max[axis] = t;
        fill->SetAnchors(min, max);
        fill->SetSizeDelta({0, 0});
        fill->SetAnchoredPosition({0, 0});
    }
    if (RectTransform* handle = handleRect.Get()) {
        Vec2 min{0, 0}, max{1, 1};
        min[axis] = max[axis] = reversed ? 1 - t : t;
        handle->SetAnchors(min, max);
        // Only the offset along the slider is cleared; the handle keeps its offset across it.
        Vec2 position = handle->AnchoredPosition();
        position[axis] = 0;
        handle->SetAnchoredPosition(position);
    }
}

void Slider::UpdateFromPointer(Vec2 screen) {
    // Measures against the rect that the handle's anchors refer to, else the fill's, else the
    // slider's own, so the handle lands under the pointer.
    RectTransform* area = handleRect.Get() ? handleRect->ParentRect() : nullptr;
    if (!area) area = fillRect.Get() ? fillRect->ParentRect() : nullptr;
    if (!area) area = Object().GetComponent<RectTransform>();
    if (!area) return;
    auto local = area->ScreenToLocal(screen);
    if (!local) return;
    int axis = direction == Direction::LeftToRight || direction == Direction::RightToLeft ? 0 : 1;
    UiRect r = area->Rect();
    float extent = r.Size()[axis];
    if (extent <= 0) return;
    // On a track 200 wide starting at -100, a pointer at -50 gives 50 / 200 = 0.25, or 0.75 when
    // reversed.
    float t = ((*local)[axis] - r.Min()[axis]) / extent;
    if (direction == Direction::RightToLeft || direction == Direction::TopToBottom) t = 1 - t;
    SetNormalizedValue(t);
}

void Slider::OnPointerDown(UiPointerEvent& event) {
    // The base class goes first, so the pressed look is in place before listeners hear of the new
    // value.
    Control::OnPointerDown(event);
    if (event.button == 0 && IsInteractable()) UpdateFromPointer(event.position);
}

void Slider::OnDragStart(UiPointerEvent& event) {
    if (IsInteractable()) UpdateFromPointer(event.position);
}

// A pointer dragged past the end of the track holds the value at its limit, since
// SetNormalizedValue clamps the fraction.
void Slider::OnDrag(UiPointerEvent& event) {
    if (IsInteractable()) UpdateFromPointer(event.position);
}
