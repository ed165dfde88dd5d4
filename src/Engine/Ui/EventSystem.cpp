/*
 * Turns reported pointer, wheel and key input into calls on handler components, with all state in
 * one static EventState. A press stores in its PointerState which objects will get the release,
 * the click and the drag; moves update hover and drag, and Release settles the press for both
 * PointerUp and PointerCancel. Handlers may call back in here or cause an entry to be erased, so
 * entries are looked up again after handlers ran, and handlers receive copies of the event.
 * Nothing here locks, so calls must come from one thread.
 */
#include "Engine/Ui/EventSystem.h"

#include <map>

#include "Engine/Scene/Scene.h"
#include "Engine/Ui/Canvas.h"
#include "Engine/Ui/Graphic.h"

namespace {

// The event is kept between calls: its last position yields the next delta, and its flags carry
// the drag and click state from press to release.
struct PointerState {
    UiPointerEvent event;
    bool down = false;
    Ref<SceneObject> hover;
    Ref<SceneObject> upTarget, clickTarget, dragTarget;
};

struct EventState {
    // A map keeps references to one entry valid while other ids are added or erased; only erasing
    // that entry itself ends them.
    std::map<int, PointerState> pointers;
    Ref<SceneObject> selected;
    float dragThreshold = 10;
    Event<const UiKeyEvent&> unhandledKey;
};

EventState& S() {
    static EventState state;
    return state;
}

SceneObject* ObjectOf(Component* component) { return component ? &component->Object() : nullptr; }

template <class T>
SceneObject* HandlerObject(SceneObject* object) {
    // The handler interfaces don't derive from Component, so this casts across to the component's
    // other base. No handler gives null all the way through.
    return ObjectOf(dynamic_cast<Component*>(EventSystem::FindHandler<T>(object)));
}

// Calls every live handler of type T on one object, skipping any that an earlier one destroyed or disabled.
template <class T, class Call>
void SendToObject(SceneObject* object, Call call) {
    if (!object) return;
    // Gathered before the first call, because a handler may add or destroy components while the
    // object's own list would still be walked.
    std::vector<Ref<Component>> handlers;
    for (auto& component : object->Components())
        if (dynamic_cast<T*>(component.get()) && component->IsActiveAndEnabled()) handlers.push_back(component.get());
    for (auto& handler : handlers)
        if (Component* c = handler.Get(); c && c->IsActiveAndEnabled())
            Scene::Guard(c, "pointer", [&] { call(*dynamic_cast<T*>(c)); });
}

// Sends to every handler on the nearest object, from this one upward, that has one; says whether there was one.
template <class T, class Call>
bool Bubble(SceneObject* object, Call call) {
    // Only the nearest object with a handler is served; its parents hear nothing, whatever the
    // handler does with the event.
    SceneObject* target = object ? HandlerObject<T>(object) : nullptr;
    if (!target) return false;
    SendToObject<T>(target, call);
    return true;
}

// Runs from the object up to its root; null gives an empty chain.
std::vector<Ref<SceneObject>> Chain(SceneObject* object) {
    std::vector<Ref<SceneObject>> chain;
    for (SceneObject* o = object; o; o = o->Parent()) chain.push_back(o);
    return chain;
}

bool InChain(const std::vector<Ref<SceneObject>>& chain, SceneObject* object) {
    for (auto& r : chain)
        if (r.Get() == object) return true;
    return false;
}

// Moves the hover of a pointer to a new object: exits where it left, enters where it arrives.
void UpdateHover(int id, SceneObject* hit) {
    PointerState& st = S().pointers[id];
    SceneObject* old = st.hover.Get();
    if (old == hit) return;
    // Objects in both chains get neither call: going from one button to another in the same panel
    // exits the first and enters the second, while the panel stays hovered.
    auto oldChain = Chain(old), newChain = Chain(hit);
    // Stored before any handler runs, so a nested call sees the new hover. `st` isn't used once
    // the handlers start, as they may erase the entry.
    st.hover = hit;
    UiPointerEvent event = st.event;
    for (auto& o : oldChain)
        if (o.Alive() && !InChain(newChain, o.Get()))
            SendToObject<IPointerExitHandler>(o.Get(), [&](IPointerExitHandler& h) { h.OnPointerExit(event); });
    // Enters go from the outermost object inward, the reverse of the exits.
    for (auto it = newChain.rbegin(); it != newChain.rend(); ++it)
        if (it->Alive() && !InChain(oldChain, it->Get()))
            SendToObject<IPointerEnterHandler>(it->Get(), [&](IPointerEnterHandler& h) { h.OnPointerEnter(event); });
}

SceneObject* HitAt(Vec2 position) {
    auto hit = EventSystem::Raycast(position);
    return hit ? hit->object.Get() : nullptr;
}

}  // namespace

namespace EventSystem {

std::vector<UiRaycastHit> RaycastAll(Vec2 position) {
    std::vector<UiRaycastHit> hits;
    // Graphics are tested in canvas units: at a scale of 2, pixel (200, 100) becomes (100, 50).
    Vec2 world = position / Canvas::ScaleFactor();
    auto graphics = Ui::Graphics();
    // What is drawn last lies on top, so walking backward puts the topmost hit first.
    for (auto it = graphics.rbegin(); it != graphics.rend(); ++it) {
        Graphic* g = it->graphic;
        if (!g->raycastTarget || !it->blocksRaycasts) continue;
        if (it->clip && !it->clip->Contains(world)) continue;
        if (g->HitTest(world)) hits.push_back({&g->Object(), g});
    }
    return hits;
}

std::optional<UiRaycastHit> Raycast(Vec2 position) {
    auto hits = RaycastAll(position);
    if (hits.empty()) return std::nullopt;
    return hits.front();
}

bool IsPointerOverUi(Vec2 position) { return Raycast(position).has_value(); }

void PointerDown(int id, Vec2 position, int button) {
    auto& pointers = S().pointers;
    // A second press without a release ends the first one, so its handlers still get their
    // release. This comes before the raycast because those handlers may change what lies under the
    // pointer.
    if (pointers[id].down) PointerCancel(id);
    SceneObject* hit = HitAt(position);
    {
        PointerState& st = pointers[id];
        st.event.pointerId = id;
        st.event.delta = position - st.event.position;
        st.event.position = position;
    }
    // Hover comes before the press, so a finger that was nowhere until now enters an object before
    // pressing it.
    UpdateHover(id, hit);
    PointerState& st = pointers[id];
    UiPointerEvent& e = st.event;
    e.button = button;
    e.pressPosition = position;
    e.delta = {0, 0};
    e.hit = hit;
    e.dragging = false;
    e.eligibleForClick = true;
    e.clickCount = 1;
    st.down = true;
    // Press capture: whoever handles the parts of this press is decided now, from what lies under it.
    st.upTarget = HandlerObject<IPointerUpHandler>(hit);
    st.clickTarget = HandlerObject<IPointerClickHandler>(hit);
    st.dragTarget = HandlerObject<IDragHandler>(hit);
    SceneObject* downTarget = HandlerObject<IPointerDownHandler>(hit);
    e.pressTarget = downTarget ? downTarget : st.clickTarget.Get();

    // Pressing where nothing can be selected passes null and so clears the selection.
    Select(HandlerObject<ISelectHandler>(hit));
    UiPointerEvent copy = pointers[id].event;
    Bubble<IPointerDownHandler>(downTarget, [&](IPointerDownHandler& h) { h.OnPointerDown(copy); });
    // A handler can withdraw the click by clearing the flag in its copy, but can't grant one that
    // was already lost.
    pointers[id].event.eligibleForClick = pointers[id].event.eligibleForClick && copy.eligibleForClick;
}

void PointerMove(int id, Vec2 position) {
    auto& pointers = S().pointers;
    SceneObject* hit = HitAt(position);
    {
        PointerState& st = pointers[id];
        st.event.pointerId = id;
        st.event.delta = position - st.event.position;
        st.event.position = position;
        st.event.hit = hit;
    }
    UpdateHover(id, hit);
    PointerState& st = pointers[id];
    if (!st.down || !st.dragTarget.Alive()) return;
    UiPointerEvent& e = st.event;
    // Measured from where the press began, not from the last move: with a threshold of 10, a press
    // at (100, 100) becomes a drag at (106, 108). It then stays a drag, even back at the start.
    if (!e.dragging && glm::length(position - e.pressPosition) >= S().dragThreshold) {
        e.dragging = true;
        e.eligibleForClick = false;
        UiPointerEvent copy = e;
        // Begin and end go to the object that takes the drag itself, never past it to a parent.
        SendToObject<IBeginDragHandler>(st.dragTarget.Get(), [&](IBeginDragHandler& h) { h.OnBeginDrag(copy); });
    }
    // Looked up again after OnBeginDrag. The move that starts a drag also delivers its first
    // OnDrag, unless the handler ended the press.
    PointerState& again = pointers[id];
    if (again.event.dragging && again.dragTarget.Alive()) {
        UiPointerEvent copy = again.event;
        SendToObject<IDragHandler>(again.dragTarget.Get(), [&](IDragHandler& h) { h.OnDrag(copy); });
    }
}

namespace {

// Order of calls: release, click, end of drag, then hover exit for a finger.
void Release(int id, bool click) {
    auto& pointers = S().pointers;
    auto found = pointers.find(id);
    if (found == pointers.end() || !found->second.down) return;
    // Works on a copy and marks the pointer up first, so a handler that releases or cancels the
    // same pointer finds no press and nothing is sent twice.
    PointerState st = found->second;
    found->second.down = false;
    found->second.event.dragging = false;
    UiPointerEvent e = st.event;
    e.eligibleForClick = false;
    e.dragging = false;
    Bubble<IPointerUpHandler>(st.upTarget.Get(), [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
    // A click needs the release over the same handler that took the press.
    if (click && st.event.eligibleForClick && st.clickTarget.Alive()) {
        // Cast anew, since the release handlers may have changed the scene. Handlers are compared,
        // not hit graphics, so pressing a button's icon and releasing on its label still clicks.
        SceneObject* under = HandlerObject<IPointerClickHandler>(HitAt(st.event.position));
        UiPointerEvent c = st.event;
        if (under == st.clickTarget.Get())
            Bubble<IPointerClickHandler>(under, [&](IPointerClickHandler& h) { h.OnPointerClick(c); });
    }
    if (st.event.dragging && st.dragTarget.Alive()) {
        UiPointerEvent d = st.event;
        SendToObject<IEndDragHandler>(st.dragTarget.Get(), [&](IEndDragHandler& h) { h.OnEndDrag(d); });
    }
    // A lifted finger hovers nowhere; the mouse stays where it is.
    if (id != MousePointer) {
        UpdateHover(id, nullptr);
        pointers.erase(id);
    } else if (auto it = pointers.find(id); it != pointers.end()) {
        // The mouse entry stays for its hover and last position; only the capture is dropped.
        it->second.upTarget = it->second.clickTarget = it->second.dragTarget = nullptr;
        it->second.event.pressTarget = nullptr;
    }
}

}  // namespace

void PointerUp(int id, Vec2 position, int) {
    auto& pointers = S().pointers;
    auto found = pointers.find(id);
    if (found == pointers.end() || !found->second.down) return;
    // The last stretch counts as a move, so hover and drag catch up first; it can still start a
    // drag and thereby cancel the click.
    if (found->second.event.position != position) PointerMove(id, position);
    Release(id, true);
}

void PointerCancel(int id) { Release(id, false); }

void Wheel(Vec2 position, Vec2 steps) {
    // A fresh event, so the wheel leaves the stored pointer state and hover alone.
    UiPointerEvent e;
    e.pointerId = MousePointer;
    e.position = position;
    e.scrollDelta = steps;
    e.hit = HitAt(position);
    Bubble<IScrollHandler>(e.hit.Get(), [&](IScrollHandler& h) { h.OnScroll(e); });
}

void Key(const UiKeyEvent& event) {
    bool used = false;
    // The call stands before the `||`, so every handler on the object sees the key even after one
    // used it. With nothing selected, the key goes straight to unhandledKey.
    if (SceneObject* selected = S().selected.Get())
        Bubble<IKeyHandler>(selected, [&](IKeyHandler& h) { used = h.OnKey(event) || used; });
    if (!used) S().unhandledKey.Raise(event);
}

void TextInput(std::string_view utf8) {
    if (SceneObject* selected = S().selected.Get())
        Bubble<ITextInputHandler>(selected, [&](ITextInputHandler& h) { h.OnTextInput(utf8); });
}

SceneObject* Selected() { return S().selected.Get(); }

void Select(SceneObject* object) {
    SceneObject* old = S().selected.Get();
    if (old == object) return;
    // Stored before OnDeselect, whose handler may itself select something else; the check below
    // then leaves out OnSelect for an object that has already lost the focus.
    S().selected = object;
    SendToObject<ISelectHandler>(old, [](ISelectHandler& h) { h.OnDeselect(); });
    if (S().selected.Get() == object) SendToObject<ISelectHandler>(object, [](ISelectHandler& h) { h.OnSelect(); });
}

float DragThreshold() { return S().dragThreshold; }
void SetDragThreshold(float pixels) { S().dragThreshold = pixels; }

bool IsPointerDown(int id) {
    // Uses find because indexing the map would create an entry for an unknown pointer.
    auto it = S().pointers.find(id);
    return it != S().pointers.end() && it->second.down;
}

std::optional<Vec2> PointerPosition(int id) {
    auto it = S().pointers.find(id);
    if (it == S().pointers.end()) return std::nullopt;
    return it->second.event.position;
}

Event<const UiKeyEvent&>& OnUnhandledKey() { return S().unhandledKey; }

// Drops everything silently: no release, exit or deselect is sent, and subscribers to unhandled
// keys are removed as well.
void Reset() {
    S().pointers.clear();
    S().selected = nullptr;
    S().dragThreshold = 10;
    S().unhandledKey.Clear();
}

}  // namespace EventSystem
