// Small interface components and functions: a rect that keeps to the screen's safe area, a frames-per-second
// counter, and scroll-view functions that bring a child into view.
// Rule: SafeArea rects are direct children of a full-screen rect; the counter smooths over frames, so it needs a
// few frames before it reads true.
#pragma once

#include "Engine/Ui/Canvas.h"
#include "Engine/Ui/Label.h"
#include "Engine/Ui/RectTransform.h"
#include "Engine/Ui/ScrollRect.h"

// Anchors its rect to the device's safe area (the whole screen on a desktop).
class SafeArea : public Component {
public:
    // The part of the screen, in pixels from the bottom left, that nothing of the device covers.
    static UiRect DeviceSafeArea();

protected:
    void OnStart() override;
    void OnLateFrame() override;

private:
    void Check();

    Ref<RectTransform> safeAreaRect;
    Ref<Canvas> canvas;
    UiRect lastSafeArea;
    Vec2 lastSize{-1, -1};
};

// Shows the smoothed frame rate as a whole number.
class SimpeFpsCounter : public Component {
public:
    void Describe(Fields& fields) override;

    Ref<Label> counterText;
    float expSmoothingFactor = 0.9f;
    float refreshFrequency = 0.4f;
    float timeSinceUpdate = 0;
    float averageFps = 1;

protected:
    void OnFrame() override;
};

// An axis-aligned box in some object's space.
struct LocalBox {
    Vec3 min{0};
    Vec3 max{0};
    Vec3 Center() const { return (min + max) * 0.5f; }
    Vec3 Size() const { return max - min; }
};

namespace ScrollRectUtils {

// The box of the source's four corners in the target's local space; an empty box at the origin without a source.
LocalBox TransformBoundsTo(RectTransform* source, const SceneObject& target);
// The distance as a fraction of the part of the content that does not fit along the axis (0, 1 or 2).
float NormalizeScrollDistance(ScrollRect& scroll, int axis, float distance);
// Scrolls vertically to bring the target to the middle, as far as the content allows.
void ScrollToCeneter(ScrollRect& scroll, RectTransform& target);
// Puts the target at the view's origin plus the offset.
void SnapTo(ScrollRect& scroll, RectTransform& target, Vec2 offset = {0, 0});

}  // namespace ScrollRectUtils
