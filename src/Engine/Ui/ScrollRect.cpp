/*
 * Moves a content rect inside a view by drag, wheel and inertia, and holds it to the view's edges
 * as the movement mode asks. OffsetFor is the shared rule: for a trial move it gives the
 * correction that brings the content back in bounds, which drag, wheel and the late frame each
 * apply in their own way. Position changes end in SetContentPosition, which ignores axes that do
 * not scroll and raises the change. During a drag the late frame measures the velocity; after the
 * release it spends it or springs the content back.
 */
#include "Engine/Ui/ScrollRect.h"

#include <cmath>

#include "Engine/Scene/SceneObject.h"
#include "Engine/Scene/Time.h"

REGISTER_COMPONENT(ScrollRect);

namespace {

// Overshoot beyond an edge, eased so that it approaches but never reaches the view's size.
float RubberDelta(float overStretching, float viewSize) {
    if (viewSize <= 0) return 0;
    float sign = overStretching < 0 ? -1.0f : 1.0f;
    // In a view of 100, a pull of 100 shows as about 35 and a pull of 1000 as about 85.
    return (1 - 1 / (std::abs(overStretching) * 0.55f / viewSize + 1)) * viewSize * sign;
}

}  // namespace

void ScrollRect::Describe(Fields& fields) {
    fields("content", content)("viewport", viewport)("horizontal", horizontal)("vertical", vertical)(
        "movement", movement)("elasticity", elasticity)("inertia", inertia)("inertiaKeep", inertiaKeep)(
        "wheelStep", wheelStep)("sizeToContent", sizeToContent);
}

LayoutSizes ScrollRect::LayoutSize(int axis) {
    RectTransform* c = content.Get();
    // Without sizeToContent, or on an axis that does not scroll, the view reports zeros and leaves
    // its size to other sources.
    if (!sizeToContent || !c || !(axis == 0 ? horizontal : vertical)) return {};
    // The content lies below, so its sizes on this axis were gathered before the view's.
    return {0, UiLayout::SizesOf(*c, axis).preferred, 0};
}

RectTransform* ScrollRect::View() {
    if (RectTransform* v = viewport.Get()) return v;
    return Object().GetComponent<RectTransform>();
}

UiRect ScrollRect::ContentBounds() {
    RectTransform* view = View();
    RectTransform* c = content.Get();
    if (!view || !c) return {};
    Vec2 lo{INFINITY, INFINITY}, hi{-INFINITY, -INFINITY};
    // Going through world space gives the bounds in the view's own space, whatever rotation or
    // scale lies between the two rects.
    for (Vec2 corner : c->WorldCorners())
        if (auto local = view->WorldToLocal(corner)) lo = glm::min(lo, *local), hi = glm::max(hi, *local);
    // No corner could be mapped, as when the view is seen edge-on, so the limits are still
    // infinite.
    if (lo.x > hi.x) return {};
    return UiRect::FromMinMax(lo, hi);
}

Vec2 ScrollRect::OffsetFor(Vec2 delta) {
    Vec2 offset{0, 0};
    if (movement == Movement::Free || !View() || !content.Get()) return offset;
    UiRect view = View()->Rect();
    UiRect bounds = ContentBounds();
    bool axes[2] = {horizontal, vertical};
    for (int axis = 0; axis < 2; ++axis) {
        if (!axes[axis]) continue;
        // The delta is only tried here; nothing moves until a caller applies the result.
        float lo = bounds.Min()[axis] + delta[axis], hi = bounds.Max()[axis] + delta[axis];
        float viewLo = view.Min()[axis], viewHi = view.Max()[axis];
        float size = hi - lo, viewSize = viewHi - viewLo;
        // Content smaller than the view stays at the start: the top for vertical lists, the left for rows.
        if (size <= viewSize) {
            offset[axis] = axis == 1 ? viewHi - hi : viewLo - lo;
        } else if (lo > viewLo) {
            // Content larger than the view can leave a gap at one end only, so one correction is
            // enough: in a view from 0 to 100, content from 20 to 170 gets -20.
            offset[axis] = viewLo - lo;
        } else if (hi < viewHi) {
            offset[axis] = viewHi - hi;
        }
    }
    return offset;
}

void ScrollRect::SetContentPosition(Vec2 position) {
    RectTransform* c = content.Get();
    if (!c) return;
    Vec2 now = c->AnchoredPosition();
    if (!horizontal) position.x = now.x;
    if (!vertical) position.y = now.y;
    if (position == now) return;
    c->SetAnchoredPosition(position);
    // Raised after the move, so listeners get the new position, and not at all when nothing moved.
    onValueChanged.Raise(NormalizedPosition());
}

void ScrollRect::OnDragStart(UiPointerEvent& event) {
    RectTransform* view = View();
    if (!view || !content.Get() || event.button != 0) return;
    auto local = view->ScreenToLocal(event.position);
    if (!local) return;
    dragging = true;
    velocity = {0, 0};
    // Kept in the view's space, which stays put while the content moves under the pointer.
    dragStartPointer = *local;
    dragStartContent = content->AnchoredPosition();
}

void ScrollRect::OnDrag(UiPointerEvent& event) {
    RectTransform* view = View();
    if (!dragging || !view || !content.Get()) return;
    auto local = view->ScreenToLocal(event.position);
    if (!local) return;
    // Worked out from the start of the drag and not from the last event, so the easing past an
    // edge does not add up and the content returns with the finger.
    Vec2 position = dragStartContent + (*local - dragStartPointer);
    // Past an edge the content follows the finger ever more slowly (elastic) or not at all (clamped).
    Vec2 offset = OffsetFor(position - content->AnchoredPosition());
    if (movement == Movement::Clamped) position += offset;
    if (movement == Movement::Elastic) {
        UiRect r = view->Rect();
        // Adding the offset goes back to the edge, and taking off the eased part steps out again:
        // 50 too far in a view of 100 ends about 22 beyond the edge.
        for (int axis = 0; axis < 2; ++axis)
            if (offset[axis] != 0)
                position[axis] = position[axis] + offset[axis] - RubberDelta(offset[axis], r.Size()[axis]);
    }
    SetContentPosition(position);
}

void ScrollRect::OnDragEnd(UiPointerEvent&) { dragging = false; }

void ScrollRect::OnWheel(UiPointerEvent& event) {
    if (!content.Get()) return;
    Vec2 steps = event.wheel;
    // A view that scrolls only sideways takes the wheel's main axis.
    if (horizontal && !vertical && steps.x == 0) steps.x = -steps.y;
    // Wheel up shows what lies above: the content moves down.
    Vec2 position = content->AnchoredPosition() + Vec2{-steps.x, -steps.y} * wheelStep;
    // The wheel stops at the edge in elastic mode too, with no overshoot.
    if (movement != Movement::Free) position += OffsetFor(position - content->AnchoredPosition());
    // Ends any glide still running, which would carry the content on from the new place.
    velocity = {0, 0};
    SetContentPosition(position);
}

void ScrollRect::OnDisable() {
    dragging = false;
    velocity = {0, 0};
    // Otherwise the first frame of a later drag could take a move made in between for speed.
    hasPrevious = false;
}

void ScrollRect::OnLateFrame() {
    RectTransform* c = content.Get();
    if (!c || !View()) return;
    float dt = Time::UnscaledDelta();
    Vec2 position = c->AnchoredPosition();
    Vec2 offset = OffsetFor({0, 0});
    // Content at rest and in bounds is left alone, so no change is raised for it.
    if (!dragging && dt > 0 && (offset != Vec2{0, 0} || velocity != Vec2{0, 0})) {
        bool axes[2] = {horizontal, vertical};
        for (int axis = 0; axis < 2; ++axis) {
            if (!axes[axis]) {
                velocity[axis] = 0;
                continue;
            }
            // Out of bounds the spring takes over from inertia, starting from the current velocity
            // so the motion has no break.
            if (movement == Movement::Elastic && offset[axis] != 0) {
                float speed = velocity[axis];
                position[axis] =
                    Math::SmoothDamp(position[axis], position[axis] + offset[axis], speed, elasticity, INFINITY, dt);
                if (std::abs(speed) < 1) speed = 0;
                velocity[axis] = speed;
            } else if (inertia) {
                // inertiaKeep is the share of speed left after one second, whatever the frame
                // rate: at 0.25, half a second leaves half, in one frame or in two.
                velocity[axis] *= std::pow(inertiaKeep, dt);
                if (std::abs(velocity[axis]) < 1) velocity[axis] = 0;
                position[axis] += velocity[axis] * dt;
            } else {
                velocity[axis] = 0;
            }
        }
        if (movement == Movement::Clamped) {
            // Checked on the place after inertia, so a glide ends at the edge and loses its speed
            // there. Content left out of bounds at rest is also brought back at once.
            Vec2 clampOffset = OffsetFor(position - c->AnchoredPosition());
            position += clampOffset;
            for (int axis = 0; axis < 2; ++axis)
                if (clampOffset[axis] != 0) velocity[axis] = 0;
        }
        SetContentPosition(position);
    }
    // While dragging, the velocity follows the finger, smoothed, so a release carries on at its pace.
    if (dragging && inertia && dt > 0 && hasPrevious) {
        Vec2 now = (c->AnchoredPosition() - previousPosition) / dt;
        // The newest speed weighs about a sixth at 60 frames a second, and replaces the old one in
        // frames of 0.1 seconds or longer.
        velocity = glm::mix(velocity, now, std::min(1.0f, dt * 10));
    }
    // Kept up outside drags too, so a drag's first frame compares with the frame just before it.
    previousPosition = c->AnchoredPosition();
    hasPrevious = true;
}

Vec2 ScrollRect::NormalizedPosition() {
    RectTransform* view = View();
    if (!view || !content.Get()) return {0, 0};
    UiRect bounds = ContentBounds(), r = view->Rect();
    Vec2 result{0, 0};
    for (int axis = 0; axis < 2; ++axis) {
        float hidden = bounds.Size()[axis] - r.Size()[axis];
        // 0 means the left or bottom edges meet, 1 the right or top ones, so a list at its top
        // reads 1. Content that fits reads 0.
        result[axis] = hidden <= 0 ? 0 : (r.Min()[axis] - bounds.Min()[axis]) / hidden;
    }
    return result;
}

void ScrollRect::SetNormalizedPosition(Vec2 t) {
    RectTransform* view = View();
    if (!view || !content.Get()) return;
    UiRect bounds = ContentBounds(), r = view->Rect();
    Vec2 position = content->AnchoredPosition();
    for (int axis = 0; axis < 2; ++axis) {
        float hidden = bounds.Size()[axis] - r.Size()[axis];
        if (hidden <= 0) continue;
        // The inverse of NormalizedPosition: with a view from 0 to 100, content 250 long and t
        // 0.5, the content's low edge goes to -75. t is not limited, so values outside 0 to 1
        // place it past an edge.
        float wantMin = r.Min()[axis] - t[axis] * hidden;
        position[axis] += wantMin - bounds.Min()[axis];
    }
    velocity = {0, 0};
    SetContentPosition(position);
}
