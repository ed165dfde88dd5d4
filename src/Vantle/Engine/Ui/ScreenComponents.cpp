/*
 * Fits a rectangle to the safe area, shows a smoothed frame rate and offers scroll helpers.
 * SafeArea checks once at start and again when its own size changes, then expresses the area as
 * anchors. The scroll helpers convert rectangles or positions into one common local space before
 * they compare them, so that nested transforms do not distort the distances.
 */
#include "Vantle/Engine/Ui/ScreenComponents.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "Engine/Scene/SceneObject.h"
#include "Engine/Scene/Time.h"

REGISTER_COMPONENT(SafeArea);
REGISTER_COMPONENT(SimpeFpsCounter);

UiRect SafeArea::DeviceSafeArea() {
    Vec2 screen = Ui::ScreenSize();
    return {0, 0, screen.x, screen.y};
}

void SafeArea::OnStart() {
    safeAreaRect = Object().GetComponent<RectTransform>();
    // The search starts at the parent; an object without one has no canvas, and Check then does
    // nothing.
    if (SceneObject* parent = Object().Parent()) canvas = parent->GetComponentInParent<Canvas>();
    Check();
}

void SafeArea::OnLateFrame() {
    if (!safeAreaRect) return;
    Vec2 size = safeAreaRect->Size();
    if (size == lastSize) return;
    lastSize = size;
    Check();
}

void SafeArea::Check() {
    UiRect area = DeviceSafeArea();
    bool same = area.x == lastSafeArea.x && area.y == lastSafeArea.y && area.width == lastSafeArea.width &&
                area.height == lastSafeArea.height;
    // The area is not remembered while the canvas or rectangle is missing, so a later check still
    // applies it.
    if (same || !canvas || !safeAreaRect) return;
    lastSafeArea = area;
    Vec2 pixels = Ui::ScreenSize();
    if (pixels.x <= 0 || pixels.y <= 0) return;
    // Anchors are fractions of the screen, so a full-screen area gives (0, 0) to (1, 1); the zero
    // size and position below make the rectangle fill them exactly.
    safeAreaRect->SetAnchors(area.Min() / pixels, area.Max() / pixels);
    safeAreaRect->SetSizeDelta({0, 0});
    safeAreaRect->SetAnchoredPosition({0, 0});
}

void SimpeFpsCounter::Describe(Fields& fields) {
    fields("counterText", counterText)("expSmoothingFactor", expSmoothingFactor)("refreshFrequency", refreshFrequency);
}

void SimpeFpsCounter::OnFrame() {
    float frame = Time::UnscaledDelta();
    // An exponential average: with a factor of 0.9, an average of 60 and a frame of 0.02 seconds,
    // it becomes 54 + 5 = 59. A frame of length 0 is skipped because it has no rate.
    if (frame > 0) averageFps = expSmoothingFactor * averageFps + (1 - expSmoothingFactor) / frame;
    if (timeSinceUpdate < refreshFrequency) {
        timeSinceUpdate += Time::Delta();
        return;
    }
    if (counterText) counterText->SetText(std::to_string(static_cast<long>(std::nearbyint(averageFps))));
    timeSinceUpdate = 0;
}

namespace ScrollRectUtils {

namespace {

RectTransform& Viewport(ScrollRect& scroll) {
    if (scroll.viewport) return *scroll.viewport;
    // A scroll without a viewport must have a RectTransform on its own object, as the result is
    // dereferenced unchecked.
    return *scroll.Object().GetComponent<RectTransform>();
}

}  // namespace

LocalBox TransformBoundsTo(RectTransform* source, const SceneObject& target) {
    if (!source) return {};
    UiRect r = source->Rect();
    // Starts inside out, so the first corner sets both bounds.
    LocalBox box{Vec3(INFINITY), Vec3(-INFINITY)};
    // All four corners are needed: under rotation any of them can become an extreme of the box.
    for (Vec2 corner : {r.Min(), Vec2{r.x, r.y + r.height}, r.Max(), Vec2{r.x + r.width, r.y}}) {
        Vec3 world = source->Object().TransformPoint(Vec3(corner, 0));
        Vec3 local = target.InverseTransformPoint(world);
        box.min = glm::min(box.min, local);
        box.max = glm::max(box.max, local);
    }
    return box;
}

float NormalizeScrollDistance(ScrollRect& scroll, int axis, float distance) {
    if (axis < 0 || axis > 2) throw std::out_of_range("axis " + std::to_string(axis));
    RectTransform& view = Viewport(scroll);
    float contentSize = scroll.content ? TransformBoundsTo(scroll.content.Get(), view.Object()).Size()[axis] : 0;
    // The view is flat, so its size along axis 2 counts as 0.
    float viewSize = axis == 2 ? 0 : view.Size()[axis];
    // The scrollable length is what the content has beyond the view: 500 of content in a view of
    // 300 turns a distance of 50 into 0.25.
    return distance / (contentSize - viewSize);
}

void ScrollToCeneter(ScrollRect& scroll, RectTransform& target) {
    RectTransform& view = Viewport(scroll);
    LocalBox targetBox = TransformBoundsTo(&target, view.Object());
    Vec2 viewCentre = view.Rect().Center();
    Vec2 position = scroll.NormalizedPosition();
    // A target centre 50 below the view's centre gives a distance of 50, which in that example
    // lowers the position by 0.25. The horizontal position is untouched.
    position.y -= NormalizeScrollDistance(scroll, 1, viewCentre.y - targetBox.Center().y);
    position.y = std::clamp(position.y, 0.0f, 1.0f);
    scroll.SetNormalizedPosition(position);
}

void SnapTo(ScrollRect& scroll, RectTransform& target, Vec2 offset) {
    if (!scroll.content) return;
    // The layout runs first, because the positions read below would otherwise predate pending
    // layout changes.
    Ui::RunLayout();
    const SceneObject& space = scroll.Object();
    Vec3 content = space.InverseTransformPoint(scroll.content->Object().Position());
    Vec3 targetPosition = space.InverseTransformPoint(target.Object().Position());
    // The content is moved opposite to the target's offset from it: a target 120 below the
    // content's origin puts the content at y = 120 plus the given offset.
    scroll.content->SetAnchoredPosition(offset + Vec2(content - targetPosition));
}

}  // namespace ScrollRectUtils
