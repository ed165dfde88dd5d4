// Pointer and key input for the interface. The platform reports mouse and touch as pointers with ids; UiEvents
// raycasts the graphics under each pointer in reverse drawing order and sends what happened to listeners, which
// are interfaces a component implements:
//
//     class Knob : public Component, public UiDownListener, public UiDragListener { ... };
//
// An event goes to the nearest object, from the hit one upward, that has a component handling it (bubbling),
// and to every such component there. Enter and exit go to each object that the pointer arrives on or leaves.
// The object that took a press keeps the pointer (capture): it gets the release and the drag wherever the pointer
// goes, and a click when the release is over the same handler again. A drag starts once the pointer moved past a
// threshold, and it cancels the click. Positions are screen pixels with y up.
// Rule: handlers may destroy anything, their own window too; the system holds only checked references.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/Core/Event.h"
#include "Engine/Core/Math.h"
#include "Engine/Core/Ref.h"
#include "Engine/Scene/SceneObject.h"

class Graphic;

struct UiPointerEvent {
    int pointer = 0;
    int button = 0;                // 0 primary, 1 secondary, 2 middle
    Vec2 position{0, 0};           // now, in screen pixels
    Vec2 delta{0, 0};              // since the last event of this pointer
    Vec2 pressedAt{0, 0};          // where the press began
    Vec2 wheel{0, 0};              // wheel steps; positive y scrolls toward the top
    Ref<SceneObject> hit;          // the topmost raycast target under the pointer
    Ref<SceneObject> pressTarget;  // the object that took the press
    bool dragging = false;
    bool mayClick = false;
};

enum class UiKey { Other, Backspace, Delete, Left, Right, Up, Down, Home, End, Enter, Escape, Tab, A, C, V, X };

struct UiKeyEvent {
    UiKey key = UiKey::Other;
    bool shift = false;
    bool control = false;
};

class UiDownListener {
public:
    virtual ~UiDownListener() = default;
    virtual void OnPointerDown(UiPointerEvent& event) = 0;
};
class UiUpListener {
public:
    virtual ~UiUpListener() = default;
    virtual void OnPointerUp(UiPointerEvent& event) = 0;
};
class UiClickListener {
public:
    virtual ~UiClickListener() = default;
    virtual void OnPointerClick(UiPointerEvent& event) = 0;
};
class UiEnterListener {
public:
    virtual ~UiEnterListener() = default;
    virtual void OnPointerEnter(UiPointerEvent& event) = 0;
};
class UiExitListener {
public:
    virtual ~UiExitListener() = default;
    virtual void OnPointerExit(UiPointerEvent& event) = 0;
};
class UiDragStartListener {
public:
    virtual ~UiDragStartListener() = default;
    virtual void OnDragStart(UiPointerEvent& event) = 0;
};
class UiDragListener {
public:
    virtual ~UiDragListener() = default;
    virtual void OnDrag(UiPointerEvent& event) = 0;
};
class UiDragEndListener {
public:
    virtual ~UiDragEndListener() = default;
    virtual void OnDragEnd(UiPointerEvent& event) = 0;
};
class UiWheelListener {
public:
    virtual ~UiWheelListener() = default;
    virtual void OnWheel(UiPointerEvent& event) = 0;
};
// The focused object gets keys and typed text.
class UiFocusListener {
public:
    virtual ~UiFocusListener() = default;
    virtual void OnFocus() = 0;
    virtual void OnBlur() = 0;
};
class UiKeyListener {
public:
    virtual ~UiKeyListener() = default;
    // Returns whether it used the key; unused keys go on to the listeners above it.
    virtual bool OnKey(const UiKeyEvent& event) = 0;
};
class UiTextListener {
public:
    virtual ~UiTextListener() = default;
    virtual void OnTextInput(std::string_view utf8) = 0;
};

struct UiHit {
    Ref<SceneObject> object;
    Graphic* graphic = nullptr;  // valid until the end of the frame
};

namespace UiEvents {

inline constexpr int MousePointer = -1;

// A pointer went down, moved or went up at a screen position (pixels, y up). Mouse moves without a button
// also go through PointerMove, for hover.
void PointerDown(int pointer, Vec2 position, int button = 0);
void PointerMove(int pointer, Vec2 position);
void PointerUp(int pointer, Vec2 position, int button = 0);
// A touch the system took away: ends a drag without a click.
void PointerCancel(int pointer);
// Wheel steps over a position; positive y scrolls toward the top.
void Wheel(Vec2 position, Vec2 steps);
// A key went down: the focused object and its parents get it. Gives whether one of them used it; the game reads
// its back key through the input actions, whatever the answer.
bool Key(const UiKeyEvent& event);
// Typed text, for the focused object.
void TextInput(std::string_view utf8);

std::optional<UiHit> Raycast(Vec2 position);

// Keyboard focus.
SceneObject* Focused();
void SetFocus(SceneObject* object);

// The handler of type T nearest above (or on) the object, alive and enabled; null when there is none.
template <class T>
T* FindHandler(SceneObject* object);

// Where a pointer was last seen (screen pixels, y up), for widgets that follow the pointer; none for a pointer that
// never reported.
std::optional<Vec2> PointerPosition(int pointerId);

void Reset();

}  // namespace UiEvents

template <class T>
T* UiEvents::FindHandler(SceneObject* object) {
    for (SceneObject* o = object; o; o = o->Parent())
        for (auto& component : o->Components())
            if (auto* handler = dynamic_cast<T*>(component.get()); handler && component->IsActiveAndEnabled())
                return handler;
    return nullptr;
}
