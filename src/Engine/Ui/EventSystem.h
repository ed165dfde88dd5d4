// Pointer and key input for the interface. The platform reports mouse and touch as pointers with ids; the event
// system raycasts the graphics under each pointer in reverse drawing order and sends what happened to the
// handlers, which are interfaces a component implements:
//
//     class Knob : public Component, public IPointerDownHandler, public IDragHandler { ... };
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
    int pointerId = 0;
    int button = 0;                // 0 primary, 1 secondary, 2 middle
    Vec2 position{0, 0};           // now, in screen pixels
    Vec2 delta{0, 0};              // since the last event of this pointer
    Vec2 pressPosition{0, 0};      // where the press began
    Vec2 scrollDelta{0, 0};        // wheel steps; positive y scrolls toward the top
    Ref<SceneObject> hit;          // the topmost raycast target under the pointer
    Ref<SceneObject> pressTarget;  // the object that took the press
    bool dragging = false;
    bool eligibleForClick = false;
    int clickCount = 0;
};

enum class UiKey { Other, Backspace, Delete, Left, Right, Up, Down, Home, End, Enter, Escape, Tab, A, C, V, X };

struct UiKeyEvent {
    UiKey key = UiKey::Other;
    bool shift = false;
    bool control = false;
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(UiPointerEvent& event) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(UiPointerEvent& event) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(UiPointerEvent& event) = 0;
};
class IPointerEnterHandler {
public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(UiPointerEvent& event) = 0;
};
class IPointerExitHandler {
public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(UiPointerEvent& event) = 0;
};
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(UiPointerEvent& event) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(UiPointerEvent& event) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(UiPointerEvent& event) = 0;
};
class IScrollHandler {
public:
    virtual ~IScrollHandler() = default;
    virtual void OnScroll(UiPointerEvent& event) = 0;
};
// The selected object (the one with keyboard focus) gets keys and typed text.
class ISelectHandler {
public:
    virtual ~ISelectHandler() = default;
    virtual void OnSelect() = 0;
    virtual void OnDeselect() = 0;
};
class IKeyHandler {
public:
    virtual ~IKeyHandler() = default;
    // Returns whether it used the key; unused keys go on to OnUnhandledKey.
    virtual bool OnKey(const UiKeyEvent& event) = 0;
};
class ITextInputHandler {
public:
    virtual ~ITextInputHandler() = default;
    virtual void OnTextInput(std::string_view utf8) = 0;
};

struct UiRaycastHit {
    Ref<SceneObject> object;
    Graphic* graphic = nullptr;  // valid until the end of the frame
};

namespace EventSystem {

inline constexpr int MousePointer = -1;

// A pointer went down, moved or went up at a screen position (pixels, y up). Mouse moves without a button
// also go through PointerMove, for hover.
void PointerDown(int pointerId, Vec2 position, int button = 0);
void PointerMove(int pointerId, Vec2 position);
void PointerUp(int pointerId, Vec2 position, int button = 0);
// A touch the system took away: ends a drag without a click.
void PointerCancel(int pointerId);
// Wheel steps over a position; positive y scrolls toward the top.
void Wheel(Vec2 position, Vec2 steps);
// A key went down; the selected object gets it first, then onKey.
void Key(const UiKeyEvent& event);
// Typed text, for the selected object.
void TextInput(std::string_view utf8);

// Every raycast target under a screen position, topmost first.
std::vector<UiRaycastHit> RaycastAll(Vec2 position);
std::optional<UiRaycastHit> Raycast(Vec2 position);
// Whether any raycast target lies under a screen position.
bool IsPointerOverUi(Vec2 position);

// Keyboard focus.
SceneObject* Selected();
void Select(SceneObject* object);

// The handler of type T nearest above (or on) the object, alive and enabled; null when there is none.
template <class T>
T* FindHandler(SceneObject* object);

// Pixels a pointer must move before a press becomes a drag.
float DragThreshold();
void SetDragThreshold(float pixels);
// Whether a pointer is down, and where; for widgets that follow the pointer.
bool IsPointerDown(int pointerId);
// Where a pointer was last seen (screen pixels, y up); none for a pointer that never reported.
std::optional<Vec2> PointerPosition(int pointerId);

// Keys that nothing selected took.
Event<const UiKeyEvent&>& OnUnhandledKey();

void Reset();

}  // namespace EventSystem

template <class T>
T* EventSystem::FindHandler(SceneObject* object) {
    for (SceneObject* o = object; o; o = o->Parent())
        for (auto& component : o->Components())
            if (auto* handler = dynamic_cast<T*>(component.get()); handler && component->IsActiveAndEnabled())
                return handler;
    return nullptr;
}
