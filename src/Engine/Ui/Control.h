// Controls that answer the pointer: a Control shows its state (normal, hover, pressed, disabled) on a target
// graphic by tint or by sprite; Button raises onClick, Toggle flips (alone or one of a group), Slider picks a value
// by press and drag.
// Rule: a control is interactable when its own flag and every canvas group above it allow; a disabled control
// shows so and raises nothing.
#pragma once

#include <string>

#include "Engine/Core/Event.h"
#include "Engine/Scene/Component.h"
#include "Engine/Ui/Graphic.h"
#include "Engine/Ui/UiEvents.h"

enum class ControlTransition { None, Tint, Sprites };

// Tints multiply the target graphic's own colour.
struct StateColors {
    Color normal{1, 1, 1, 1};
    Color hover{0.96f, 0.96f, 0.96f, 1};
    Color pressed{0.78f, 0.78f, 0.78f, 1};
    Color disabled{0.78f, 0.78f, 0.78f, 0.5f};
    void Describe(Fields& fields) {
        fields("normal", normal)("hover", hover)("pressed", pressed)("disabled", disabled);
    }
};

// Sprites for Sprites; an empty one keeps the image's normal sprite.
struct StateSprites {
    std::string hover, pressed, disabled;
    void Describe(Fields& fields) { fields("hover", hover)("pressed", pressed)("disabled", disabled); }
};

class Control : public Component,
                public UiDownListener,
                public UiUpListener,
                public UiEnterListener,
                public UiExitListener {
public:
    enum class State { Normal, Hover, Pressed, Disabled };

    void Describe(Fields& fields) override;

    Ref<Graphic> targetGraphic;  // the object's own graphic when unset
    ControlTransition transition = ControlTransition::Tint;
    StateColors colors;
    StateSprites sprites;

    bool Interactable() const { return interactable; }
    void SetInteractable(bool value);
    // Its own flag and the canvas groups above.
    bool IsInteractable() const;
    State CurrentState() const;

    void OnPointerDown(UiPointerEvent& event) override;
    void OnPointerUp(UiPointerEvent& event) override;
    void OnPointerEnter(UiPointerEvent& event) override;
    void OnPointerExit(UiPointerEvent& event) override;

protected:
    void OnCreate() override;
    void OnEnable() override { ApplyState(); }
    void OnDisable() override;
    void OnFrame() override { ApplyState(); }
    void ApplyState();
    Graphic* Target() const;

    bool interactable = true;
    bool pressed = false, hovered = false;
    std::string normalSprite;
    State shown = State::Normal;
    bool shownOnce = false;
};

class Button : public Control, public UiClickListener {
public:
    Event<> onClick;
    void OnPointerClick(UiPointerEvent& event) override;
};

class ToggleGroup;

class Toggle : public Control, public UiClickListener {
public:
    void Describe(Fields& fields) override;

    Ref<SceneObject> checkmark;  // shown while on
    Ref<ToggleGroup> group;

    bool IsOn() const { return isOn; }
    // Changes the state and raises onValueChanged when it changed; notify false changes it quietly.
    void SetIsOn(bool value, bool notify = true);
    Event<bool> onValueChanged;

    void OnPointerClick(UiPointerEvent& event) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void ShowCheck();
    bool isOn = false;
};

// At most one of its toggles is on; with allowSwitchOff false, clicking the one that is on keeps it on.
class ToggleGroup : public Component {
public:
    void Describe(Fields& fields) override { fields("allowSwitchOff", allowSwitchOff); }
    bool allowSwitchOff = false;

    void Add(Toggle* toggle);
    void Remove(Toggle* toggle);
    // Turns every other toggle off.
    void NotifyOn(Toggle* toggle);
    Toggle* ActiveToggle() const;

private:
    std::vector<Ref<Toggle>> toggles;
};

class Slider : public Control, public UiDragListener, public UiDragStartListener {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    void Describe(Fields& fields) override;

    Ref<RectTransform> fillRect;    // stretched from the start to the value
    Ref<RectTransform> handleRect;  // placed at the value
    Direction direction = Direction::LeftToRight;
    float minValue = 0, maxValue = 1;
    bool wholeNumbers = false;

    float Value() const { return value; }
    // Clamps (and rounds for whole numbers), moves the visuals and raises onValueChanged when it changed.
    void SetValue(float v, bool notify = true);
    float NormalizedValue() const;
    void SetNormalizedValue(float t);
    Event<float> onValueChanged;

    void OnPointerDown(UiPointerEvent& event) override;
    void OnDragStart(UiPointerEvent& event) override;
    void OnDrag(UiPointerEvent& event) override;

protected:
    void OnEnable() override;

private:
    // The value under a screen position, over the handle's travel (the handle's parent) or the slider's rect.
    void UpdateFromPointer(Vec2 screen);
    void UpdateVisuals();
    float value = 0;
};
