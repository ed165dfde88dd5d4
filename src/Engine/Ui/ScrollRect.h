// A scroll view: content larger than its viewport moves under the pointer's drag, with inertia after release and
// elastic (or clamped) edges, and by the wheel. The viewport clips the content through a RectMask.
// Rule: place the content as a child of the viewport with a top-left pivot; the view keeps it inside its bounds
// on every frame, so code may resize the content freely. A view that sizes to its content asks a layout group
// above it for its content's size on the axes it scrolls, and scrolls once it is given less.
#pragma once

#include "Engine/Core/Event.h"
#include "Engine/Scene/Component.h"
#include "Engine/Ui/Layout.h"
#include "Engine/Ui/RectTransform.h"
#include "Engine/Ui/UiEvents.h"

class ScrollRect : public Component,
                   public ILayoutSource,
                   public UiDragStartListener,
                   public UiDragListener,
                   public UiDragEndListener,
                   public UiWheelListener {
public:
    enum class Movement { Free, Elastic, Clamped };

    void Describe(Fields& fields) override;

    Ref<RectTransform> content;
    Ref<RectTransform> viewport;  // the view's own rect when unset
    bool horizontal = false, vertical = true;
    Movement movement = Movement::Elastic;
    float elasticity = 0.1f;  // seconds to spring back
    bool inertia = true;
    float inertiaKeep = 0.135f;  // the velocity's fraction left after one second
    float wheelStep = 60;        // canvas units per wheel step
    bool sizeToContent = false;  // prefers its content's size; a LayoutElement on it sets the least it takes

    LayoutSizes LayoutSize(int axis) override;

    // 0 at the left or bottom, 1 at the right or top; per axis.
    Vec2 NormalizedPosition();
    void SetNormalizedPosition(Vec2 position);
    Event<Vec2> onValueChanged;

    void OnDragStart(UiPointerEvent& event) override;
    void OnDrag(UiPointerEvent& event) override;
    void OnDragEnd(UiPointerEvent& event) override;
    void OnWheel(UiPointerEvent& event) override;

    // How far the content must move to sit inside its bounds, after moving it by delta.
    Vec2 OffsetFor(Vec2 delta);

private:
    // The tests' view of the scroll's inertia.
    friend struct ScrollRectProbe;

    void OnLateFrame() override;
    void OnDisable() override;
    RectTransform* View();
    // The content's rect and the view's, in the view's own space.
    UiRect ContentBounds();
    void SetContentPosition(Vec2 position);

    Vec2 velocity{0, 0};
    bool dragging = false;
    Vec2 dragStartPointer{0, 0}, dragStartContent{0, 0};
    Vec2 previousPosition{0, 0};
    bool hasPrevious = false;
};
