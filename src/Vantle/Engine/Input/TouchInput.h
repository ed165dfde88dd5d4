// Touch routing: turns the platform's finger touches into one object per finger and offers each to the touch
// handlers found under the finger (through the camera manager's cameras: 2D colliders for all but the world
// camera, then 3D rays for all). The first handler that takes a touch owns it while it goes on taking it.
// Rule: handlers are components implementing ITouchable; touch objects of ended fingers are disposed at once and
// dropped at the next update.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/Math.h"
#include "Engine/Core/Ref.h"
#include "Vantle/Core/Utils.h"
#include "Vantle/Engine/VantleBehaviour.h"

class TouchObject;

class ITouchable {
public:
    virtual ~ITouchable() = default;
    // True when the handler takes the touch.
    virtual bool ProcessTouch(TouchObject& touch) = 0;
};

// The engine's touch phases.
enum class TouchPhase { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };

class TouchObject : public IDisposable {
public:
    TouchObject(int64_t fingerId, Vec2 point, double time);

    // "[Touch fingerId=3 touchPoint=(10.0, 20.0)]".
    std::string ToString() const;
    void Dispose() override;
    // The handler under the finger this frame, once each.
    bool HasTouchable(const ITouchable* touchable) const;

    int64_t fingerId = 0;
    TouchPhase nativeTouchPhase = TouchPhase::Began;
    bool isTouchEnded = false;
    Vec2 touchPoint{0};
    Vec2 startTouchPoint{0};
    double startTouchTime = 0;
    std::vector<Ref<ITouchable>> touchables;
    Ref<ITouchable> activeTouchable;
    bool isDisposed = false;
};

class TouchInput : public VantleBehaviour {
public:
    // The touches, brought up to date first.
    const std::vector<std::shared_ptr<TouchObject>>& Touches();

protected:
    void OnCreate() override;
    void Tick() override { UpdateTouches(); }

private:
    void UpdateTouches();
    void UpdateTouch(TouchObject& touch, TouchPhase phase, Vec2 position);
    std::vector<Ref<ITouchable>> TouchablesUnder(Vec2 screenPoint) const;

    std::vector<std::shared_ptr<TouchObject>> touches;
    double lastUpdateTime = -1;
};

// A touch handler of the interface: takes a tap (logging it) and otherwise blocks the touch when told to.
class UiTouchable : public VantleBehaviour, public ITouchable {
public:
    void Describe(Fields& fields) override { fields("blockTouch", blockTouch); }
    bool ProcessTouch(TouchObject& touch) override;

    bool blockTouch = false;
};
