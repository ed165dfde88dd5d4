/*
 * Follows each finger from press to release and decides which handler gets it. Tick and Touches
 * both lead to UpdateTouches, which matches the platform's pointers to touch objects by finger id
 * and passes each to UpdateTouch. That looks up the handlers under the finger again, offers the
 * touch first to the handler that already holds it, then to the others in the order
 * TouchablesUnder found them. Ended touches are disposed after the handlers have run and stay in
 * the list until the next update.
 */
#include "Vantle/Engine/Input/TouchInput.h"

#include <fmt/format.h>

#include <algorithm>

#include "Engine/Input/Input.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Physics/Physics.h"
#include "Engine/Physics/Physics2D.h"
#include "Engine/Scene/SceneObject.h"
#include "Engine/Scene/Time.h"
#include "Engine/Ui/Canvas.h"
#include "Vantle/Core/DebugUtils.h"
#include "Vantle/Engine/CameraManager.h"

REGISTER_COMPONENT(UiTouchable);

namespace {

// The nearest handler on the object or above it.
Ref<ITouchable> HandlerOf(SceneObject* object) {
    // ITouchable itself is not tracked, so the cast finds the tracked side of the same component,
    // which lets the Ref notice when the handler is destroyed.
    ITouchable* handler = object ? object->GetComponentInParent<ITouchable>() : nullptr;
    return Ref<ITouchable>::Bind(handler, dynamic_cast<Tracked*>(handler));
}

void AddOnce(std::vector<Ref<ITouchable>>& list, const Ref<ITouchable>& handler) {
    if (handler && std::find(list.begin(), list.end(), handler) == list.end()) list.push_back(handler);
}

// The press is tested first, so a finger pressed and released within one frame still reports
// Began. A pointer that is no longer down counts as Ended even without the release flag.
TouchPhase PhaseOf(const PointerState& pointer) {
    if (pointer.pressedThisFrame) return TouchPhase::Began;
    if (pointer.releasedThisFrame || !pointer.down) return TouchPhase::Ended;
    return pointer.delta != Vec2(0) ? TouchPhase::Moved : TouchPhase::Stationary;
}

}  // namespace

TouchObject::TouchObject(int64_t fingerId, Vec2 point, double time)
    : fingerId(fingerId), touchPoint(point), startTouchPoint(point), startTouchTime(time) {}

std::string TouchObject::ToString() const {
    return fmt::format("[Touch fingerId={} touchPoint=({:.1f}, {:.1f})]", fingerId, touchPoint.x, touchPoint.y);
}

void TouchObject::Dispose() {
    isDisposed = true;
    isTouchEnded = true;
    touchables.clear();
    activeTouchable.Reset();
}

bool TouchObject::HasTouchable(const ITouchable* touchable) const {
    return std::any_of(touchables.begin(), touchables.end(),
                       [touchable](const Ref<ITouchable>& t) { return t.Get() == touchable; });
}

void TouchInput::OnCreate() {
    VantleBehaviour::OnCreate();
    callTick = true;
}

const std::vector<std::shared_ptr<TouchObject>>& TouchInput::Touches() {
    UpdateTouches();
    return touches;
}

void TouchInput::UpdateTouches() {
    double now = Time::UnscaledNow();
    // The unscaled time stands for the frame: whoever asks first does the update, and later calls
    // with the same time leave the touches as they are. Handlers thus see a phase once per frame,
    // and a handler that calls Touches during the update does not start it again.
    if (now == lastUpdateTime) return;
    lastUpdateTime = now;
    std::erase_if(touches, [](const std::shared_ptr<TouchObject>& t) { return t->isDisposed; });

    for (const PointerState& pointer : Input::Pointers()) {
        if (pointer.source != PointerSource::Touch) continue;
        auto it = std::find_if(touches.begin(), touches.end(),
                               [&](const std::shared_ptr<TouchObject>& t) { return t->fingerId == pointer.id; });
        if (it == touches.end()) {
            touches.push_back(std::make_shared<TouchObject>(pointer.id, pointer.position, now));
            it = touches.end() - 1;
        }
        std::shared_ptr<TouchObject> touch = *it;  // a handler may start a new frame's touches
        UpdateTouch(*touch, PhaseOf(pointer), pointer.position);
    }

    for (auto& touch : touches)
        if (touch->nativeTouchPhase == TouchPhase::Ended || touch->nativeTouchPhase == TouchPhase::Canceled)
            touch->Dispose();
}

void TouchInput::UpdateTouch(TouchObject& touch, TouchPhase phase, Vec2 position) {
    touch.nativeTouchPhase = phase;
    touch.touchPoint = position;
    // A handler that sets isTouchEnded has finished with the finger. The object stays until the
    // finger lifts, so the same finger does not become a new touch, but no handler is offered it
    // any more.
    if (touch.isTouchEnded) return;
    touch.touchables = TouchablesUnder(position);
    // The holder is asked first even when the finger has slid off it, so a drag can go on outside
    // its collider. When it declines, the touch is open again to the handlers now under the
    // finger.
    if (Ref<ITouchable> active = touch.activeTouchable; active && active->ProcessTouch(touch)) return;
    touch.activeTouchable.Reset();
    // The loop runs over a copy because a handler may dispose the touch, which clears touchables
    // in the middle of the walk.
    for (const Ref<ITouchable>& handler : std::vector(touch.touchables)) {
        if (handler && handler->ProcessTouch(touch)) {
            touch.activeTouchable = handler;
            break;
        }
    }
}

std::vector<Ref<ITouchable>> TouchInput::TouchablesUnder(Vec2 screenPoint) const {
    std::vector<Ref<ITouchable>> found;
    CameraManager* cameras = CameraManager::Instance();
    if (!cameras) return found;
    Vec2 screen = Input::WindowSize();
    if (screen.x <= 0 || screen.y <= 0) screen = Ui::ScreenSize();
    for (CameraView* camera : cameras->ActiveCameraList()) {
        auto [origin, direction] = camera->ScreenRay(screenPoint, screen);
        // The 2D test uses just x and y of the ray's origin, which is why the world camera is left
        // out of it.
        if (camera != cameras->WorldCamera())
            for (Collider2D* collider : Physics2D::OverlapPointAll(Vec2(origin)))
                AddOnce(found, HandlerOf(&collider->Object()));
        std::vector<RaycastHit> hits = Physics::RaycastAll(Ray(origin, direction));
        // Hits are ordered by the z of the collider's object, not by distance along the ray: an
        // object at z -2 comes before one at z 5. Equal depths keep the order the raycast gave.
        std::stable_sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) {
            float za = a.collider ? a.collider->Object().Position().z : 0;
            float zb = b.collider ? b.collider->Object().Position().z : 0;
            return za < zb;
        });
        for (const RaycastHit& hit : hits)
            if (hit.collider) AddOnce(found, HandlerOf(&hit.collider->Object()));
    }
    return found;
}

bool UiTouchable::ProcessTouch(TouchObject& touch) {
    // As the holder is asked before the others, this is where a touch that has slid off is let go;
    // releasing outside therefore makes no tap.
    if (!touch.HasTouchable(this)) return false;
    if (!touch.isTouchEnded && touch.nativeTouchPhase == TouchPhase::Ended) {
        touch.isTouchEnded = true;
        DebugUtils::Log("Tap " + Object().Name());
        return true;
    }
    // Before the release, true keeps the touch from handlers further down the list, and false lets
    // them have it. If one of them takes it and keeps it, this handler is not asked at the release
    // and logs no tap.
    return blockTouch;
}
