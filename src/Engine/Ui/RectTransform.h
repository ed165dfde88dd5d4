// The rectangle of an interface object inside its parent's rectangle: anchors (fractions of the parent's rect),
// a pivot (fraction of its own), an anchored position (pivot from the anchors' reference point) and a size delta
// (size beyond the anchors' span). Rotation and scale are the object's own transform.
//
// The object's local x and y follow from these; the rect keeps them in step on every read, so moving the object
// directly (SetLocalPosition, SetPosition) moves its anchored position, and a parent's resize moves the children
// that hang from it. Interface world space is the root canvas's: canvas units, y up, origin at the screen's
// bottom-left.
// Rule: set rect fields through the setters here, so that layout knows to run again.
#pragma once

#include <array>

#include "Engine/Scene/Component.h"
#include "Engine/Ui/UiTypes.h"

class RectTransform : public Component {
public:
    static constexpr int ExecutionOrder = -1000;

    void Describe(Fields& fields) override;

    Vec2 AnchorMin() const { return anchorMin; }
    Vec2 AnchorMax() const { return anchorMax; }
    Vec2 Pivot() const { return pivot; }
    Vec2 SizeDelta() const { return sizeDelta; }
    Vec2 AnchoredPosition();
    void SetAnchors(Vec2 min, Vec2 max);
    // Moves the pivot without moving the rect on screen.
    void SetPivot(Vec2 value);
    void SetSizeDelta(Vec2 value);
    void SetAnchoredPosition(Vec2 value);

    // Covers the parent exactly: anchors 0 to 1, no offsets.
    void Stretch();
    // The size along one axis (0 x, 1 y) whatever the anchors span.
    void SetSize(int axis, float size);
    // Pins one axis to the parent's left (x) or top (y) edge at an inset, with a size; what layout groups use.
    void SetInsetFromParentEdge(int axis, float inset, float size);

    // The size and the rect in the object's own space, around the pivot.
    Vec2 Size();
    UiRect Rect();
    // The four corners in interface world space: bottom-left, top-left, top-right, bottom-right.
    std::array<Vec2, 4> WorldCorners();
    // The smallest axis-aligned world rect that holds the corners.
    UiRect WorldBounds();

    // A world point in the rect's own space (around the pivot), or none when the rect is seen edge-on.
    std::optional<Vec2> WorldToLocal(Vec2 world);
    Vec2 LocalToWorld(Vec2 local);
    // Screen pixels (y up) to the rect's own space, through the canvas scale.
    std::optional<Vec2> ScreenToLocal(Vec2 screen);
    // Whether a screen point (pixels, y up) falls inside the rect.
    bool ContainsScreenPoint(Vec2 screen);
    // Puts the pivot at a screen point (pixels, y up).
    void SetScreenPosition(Vec2 screen);

    // The rect of the parent object, or none at the top of an interface tree.
    RectTransform* ParentRect() const;

    // Brings the object's local position in line with the rect, and its parents' first.
    void Sync();
    // Sync of the object's rect and of every rect below it on objects active themselves, top down: each reads its
    // parent's size as just worked out instead of climbing to the top again.
    static void SyncTree(SceneObject& top);

private:
    friend class Canvas;

    void OnEnable() override;
    void OnDisable() override;
    // Sync of this rect alone; the parent must be in step already.
    void SyncSelf();
    void SyncSelfAt(Vec2 reference);
    // Syncs the rects below an object whose rect (or none) and size are known, depth first.
    static void SyncChildren(SceneObject& object, RectTransform* rect, Vec2 size);
    Vec2 Reference();
    // The point in a parent's rect of that size that the anchors and pivot hang from.
    Vec2 ReferenceIn(const RectTransform& parent, Vec2 parentSize) const;
    UiRect RectOfSize(Vec2 size) const { return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y}; }
    Vec2 SizeIn(Vec2 parentSize) const { return parentSize * (anchorMax - anchorMin) + sizeDelta; }
    void Changed();

    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0, 0};
    Vec2 sizeDelta{100, 100};

    // What the last sync wrote, to tell a move from outside (or a new parent) from our own placement.
    bool synced = false;
    Vec2 writtenLocal{0, 0};
    Vec2 appliedReference{0, 0};
    const SceneObject* syncedParent = nullptr;
    TrackId syncedParentId;
};
