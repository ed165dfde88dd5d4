/*
 * Turns pointer, wheel, key and text reports into calls on component listeners. One static state
 * keeps a record per pointer id and the object with the focus. PointerDown hit-tests, moves the
 * hover and fixes who gets the rest of the press; PointerMove and Release work from that record,
 * so drags, ups and clicks need an earlier PointerDown. Listeners may call back into these
 * functions or destroy objects, so they get copies of a pointer's event, and the record is looked
 * up again after calls that could have removed it.
 */
#include "Engine/Ui/UiEvents.h"

#include <map>

#include "Engine/Scene/Scene.h"
#include "Engine/Ui/Canvas.h"
#include "Engine/Ui/Graphic.h"

namespace {

// Pixels a pointer must move before a press becomes a drag.
constexpr float DragThreshold = 10;

struct PointerState {
    UiPointerEvent event;
    bool down = false;
    Ref<SceneObject> hover;
    // Chosen by PointerDown and held as references, since any of these objects may be destroyed
    // before the release.
    Ref<SceneObject> upTarget, clickTarget, dragTarget;
};

struct EventState {
    std::map<int, PointerState> pointers;
    Ref<SceneObject> selected;
};

EventState& S() {
    static EventState state;
    return state;
}

SceneObject* ObjectOf(Component* component) { return component ? &component->Object() : nullptr; }

template <class T>
SceneObject* HandlerObject(SceneObject* object) {
    // The listener interfaces don't derive from Component, so this cross-casts to the component
    // and gets the object from there; null passes through as null.
    return ObjectOf(dynamic_cast<Component*>(UiEvents::FindHandler<T>(object)));
}

// Calls every live handler of type T on one object, skipping any that an earlier one destroyed or disabled.
template <class T, class Call>
void SendToObject(SceneObject* object, Call call) {
    if (!object) return;
    // The list is gathered before the first call because a handler may add or remove components,
    // which would upset a loop over Components().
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
    SceneObject* target = object ? HandlerObject<T>(object) : nullptr;
    if (!target) return false;
    SendToObject<T>(target, call);
    return true;
}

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
    auto oldChain = Chain(old), newChain = Chain(hit);
    // Stored before listeners run, so a nested call compares with the new hover. When the hit
    // moves from a button to the panel holding it, only the button exits, as the panel and its
    // parents are in both chains.
    st.hover = hit;
    UiPointerEvent event = st.event;
    for (auto& o : oldChain)
        if (o.Alive() && !InChain(newChain, o.Get()))
            SendToObject<UiExitListener>(o.Get(), [&](UiExitListener& h) { h.OnPointerExit(event); });
    // Walks from the root down, so a parent is entered before its children; the exits above run
    // from the innermost outward.
    for (auto it = newChain.rbegin(); it != newChain.rend(); ++it)
        if (it->Alive() && !InChain(oldChain, it->Get()))
            SendToObject<UiEnterListener>(it->Get(), [&](UiEnterListener& h) { h.OnPointerEnter(event); });
}

SceneObject* HitAt(Vec2 position) {
    auto hit = UiEvents::Raycast(position);
    return hit ? hit->object.Get() : nullptr;
}

}  // namespace

namespace UiEvents {

namespace {

// The graphics under a screen point, topmost first; only the first when one is all the caller needs.
std::vector<UiHit> Hits(Vec2 position, bool firstOnly) {
    std::vector<UiHit> hits;
    // Graphics are tested in canvas units: at a scale of 2, pixel (400, 300) becomes (200, 150).
    Vec2 world = position / Canvas::ScaleFactor();
    auto graphics = Ui::Graphics();
    for (auto it = graphics.rbegin(); it != graphics.rend(); ++it) {
        Graphic* g = it->graphic;
        if (!g->raycastTarget || !it->blocksRaycasts) continue;
        if (it->clip && !it->clip->Contains(world)) continue;
        if (!g->HitTest(world)) continue;
        hits.push_back({&g->Object(), g});
        if (firstOnly) break;
    }
    return hits;
}

}  // namespace

std::optional<UiHit> Raycast(Vec2 position) {
    auto hits = Hits(position, true);
    if (hits.empty()) return std::nullopt;
    return hits.front();
}

void PointerDown(int id, Vec2 position, int button) {
    auto& pointers = S().pointers;
    // A second down without an up ends the first press, with its up and drag end but no click.
    if (pointers[id].down) PointerCancel(id);
    SceneObject* hit = HitAt(position);
    {
        PointerState& st = pointers[id];
        st.event.pointer = id;
        st.event.delta = position - st.event.position;
        st.event.position = position;
    }
    UpdateHover(id, hit);
    // Looked up again, because hover listeners may have erased the record, for instance through
    // Reset.
    PointerState& st = pointers[id];
    UiPointerEvent& e = st.event;
    e.button = button;
    e.pressedAt = position;
    e.delta = {0, 0};
    e.hit = hit;
    e.dragging = false;
    e.mayClick = true;
    st.down = true;
    // Press capture: whoever handles the parts of this press is decided now, from what lies under it.
    st.upTarget = HandlerObject<UiUpListener>(hit);
    st.clickTarget = HandlerObject<UiClickListener>(hit);
    st.dragTarget = HandlerObject<UiDragListener>(hit);
    SceneObject* downTarget = HandlerObject<UiDownListener>(hit);
    e.pressTarget = downTarget ? downTarget : st.clickTarget.Get();

    SetFocus(HandlerObject<UiFocusListener>(hit));
    UiPointerEvent copy = pointers[id].event;
    Bubble<UiDownListener>(downTarget, [&](UiDownListener& h) { h.OnPointerDown(copy); });
    // A down listener can refuse the click by clearing mayClick in its copy; the "and" also keeps
    // a refusal already stored during the call.
    pointers[id].event.mayClick = pointers[id].event.mayClick && copy.mayClick;
}

void PointerMove(int id, Vec2 position) {
    auto& pointers = S().pointers;
    SceneObject* hit = HitAt(position);
    {
        PointerState& st = pointers[id];
        st.event.pointer = id;
        st.event.delta = position - st.event.position;
        st.event.position = position;
        st.event.hit = hit;
    }
    UpdateHover(id, hit);
    PointerState& st = pointers[id];
    if (!st.down || !st.dragTarget.Alive()) return;
    UiPointerEvent& e = st.event;
    // Distance is measured from the press, not from the last move: pressed at (100, 100), a move
    // to (106, 108) is exactly 10 pixels and starts the drag. The same call then also sends the
    // first OnDrag.
    if (!e.dragging && glm::length(position - e.pressedAt) >= DragThreshold) {
        e.dragging = true;
        e.mayClick = false;
        UiPointerEvent copy = e;
        // Begin and end go to the object that takes the drag itself, never past it to a parent.
        SendToObject<UiDragStartListener>(st.dragTarget.Get(), [&](UiDragStartListener& h) { h.OnDragStart(copy); });
    }
    // If a start listener ended the press, dragging is false here and no OnDrag follows.
    PointerState& again = pointers[id];
    if (again.event.dragging && again.dragTarget.Alive()) {
        UiPointerEvent copy = again.event;
        SendToObject<UiDragListener>(again.dragTarget.Get(), [&](UiDragListener& h) { h.OnDrag(copy); });
    }
}

namespace {

void Release(int id, bool click) {
    auto& pointers = S().pointers;
    auto found = pointers.find(id);
    if (found == pointers.end() || !found->second.down) return;
    // Works on a copy and clears the live flags first, so a nested release of this pointer returns
    // at once instead of sending everything twice.
    PointerState st = found->second;
    found->second.down = false;
    found->second.event.dragging = false;
    UiPointerEvent e = st.event;
    e.mayClick = false;
    e.dragging = false;
    Bubble<UiUpListener>(st.upTarget.Get(), [&](UiUpListener& h) { h.OnPointerUp(e); });
    // A click needs the release over the same handler that took the press.
    if (click && st.event.mayClick && st.clickTarget.Alive()) {
        SceneObject* under = HandlerObject<UiClickListener>(HitAt(st.event.position));
        UiPointerEvent c = st.event;
        if (under == st.clickTarget.Get())
            Bubble<UiClickListener>(under, [&](UiClickListener& h) { h.OnPointerClick(c); });
    }
    if (st.event.dragging && st.dragTarget.Alive()) {
        UiPointerEvent d = st.event;
        SendToObject<UiDragEndListener>(st.dragTarget.Get(), [&](UiDragEndListener& h) { h.OnDragEnd(d); });
    }
    // A lifted finger hovers nowhere; the mouse stays where it is.
    if (id != MousePointer) {
        // The exits must go out before the erase, because UpdateHover would otherwise create the
        // record again.
        UpdateHover(id, nullptr);
        pointers.erase(id);
    } else if (auto it = pointers.find(id); it != pointers.end()) {
        it->second.upTarget = it->second.clickTarget = it->second.dragTarget = nullptr;
        it->second.event.pressTarget = nullptr;
    }
}

}  // namespace

void PointerUp(int id, Vec2 position, int) {
    auto& pointers = S().pointers;
    auto found = pointers.find(id);
    if (found == pointers.end() || !found->second.down) return;
    // A release away from the last reported position first counts as a move, so hover, drag and
    // the click test use the final position.
    if (found->second.event.position != position) PointerMove(id, position);
    Release(id, true);
}

void PointerCancel(int id) { Release(id, false); }

void Wheel(Vec2 position, Vec2 steps) {
    UiPointerEvent e;
    e.pointer = MousePointer;
    e.position = position;
    e.wheel = steps;
    e.hit = HitAt(position);
    Bubble<UiWheelListener>(e.hit.Get(), [&](UiWheelListener& h) { h.OnWheel(e); });
}

bool Key(const UiKeyEvent& event) {
    // Each key listener on the receiving object is called, even after one has used the key,
    // because the call stands before the "or".
    bool used = false;
    if (SceneObject* selected = S().selected.Get())
        Bubble<UiKeyListener>(selected, [&](UiKeyListener& h) { used = h.OnKey(event) || used; });
    return used;
}

void TextInput(std::string_view utf8) {
    if (SceneObject* selected = S().selected.Get())
        Bubble<UiTextListener>(selected, [&](UiTextListener& h) { h.OnTextInput(utf8); });
}

SceneObject* Focused() { return S().selected.Get(); }

void SetFocus(SceneObject* object) {
    SceneObject* old = S().selected.Get();
    if (old == object) return;
    // Set before OnBlur, so a blur listener may move the focus itself; the check below then drops
    // the outdated OnFocus.
    S().selected = object;
    SendToObject<UiFocusListener>(old, [](UiFocusListener& h) { h.OnBlur(); });
    if (S().selected.Get() == object) SendToObject<UiFocusListener>(object, [](UiFocusListener& h) { h.OnFocus(); });
}

// A touch is erased on release, so it has no position afterwards, while the mouse keeps its last
// one.
std::optional<Vec2> PointerPosition(int id) {
    auto it = S().pointers.find(id);
    if (it == S().pointers.end()) return std::nullopt;
    return it->second.event.position;
}

void Reset() {
    S().pointers.clear();
    S().selected = nullptr;
}

}  // namespace UiEvents
