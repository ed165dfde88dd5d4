/*
 * Turns anchors, pivot, anchored position and size delta into the object's local x and y, and
 * reads moves made on the object back into the anchored position. Sizes and places run from the
 * top rect down, since a rect hangs from a point that depends on its parent's size. The setters
 * sync first, then write their fields and mark layouts dirty. What the last sync wrote, with its
 * reference point and parent, is the state that tells an outside move from our own.
 */
#include "Engine/Ui/RectTransform.h"

#include "Engine/Scene/SceneObject.h"
#include "Engine/Ui/Canvas.h"
#include "Engine/Ui/Layout.h"

REGISTER_COMPONENT(RectTransform);

void RectTransform::Describe(Fields& fields) {
    fields("anchorMin", anchorMin)("anchorMax", anchorMax)("pivot", pivot)("anchoredPosition", anchoredPosition)(
        "sizeDelta", sizeDelta);
}

void RectTransform::OnEnable() { Changed(); }
void RectTransform::OnDisable() { UiLayout::MarkDirty(ParentRect()); }

void RectTransform::Changed() {
    UiLayout::MarkDirty(this);
    if (RectTransform* parent = ParentRect()) UiLayout::MarkDirty(parent);
}

// Only the object directly above counts: a plain object in between ends the chain, and a rect
// below it takes a parent size of zero and hangs from that object's origin.
RectTransform* RectTransform::ParentRect() const {
    SceneObject* parent = Object().Parent();
    return parent ? parent->GetComponent<RectTransform>() : nullptr;
}

// Climbs to the top of the chain on each call. With a parent 400 wide, anchors 0.25 to 0.75 and a
// delta of 20, the width is 400 * 0.5 + 20 = 220.
Vec2 RectTransform::Size() {
    RectTransform* parent = ParentRect();
    return SizeIn(parent ? parent->Size() : Vec2{0, 0});
}

UiRect RectTransform::Rect() { return RectOfSize(Size()); }

Vec2 RectTransform::Reference() {
    RectTransform* parent = ParentRect();
    return parent ? ReferenceIn(*parent, parent->Size()) : Vec2{0, 0};
}

Vec2 RectTransform::ReferenceIn(const RectTransform& parent, Vec2 parentSize) const {
    UiRect p = parent.RectOfSize(parentSize);
    // The parent's rect lies around its own pivot, so its minimum is usually negative. A parent
    // 200 wide with pivot 0.5 starts at -100; anchors 0 to 1 and a pivot of 0.25 give -100 + 200 *
    // 0.25 = -50.
    return p.Min() + p.Size() * (anchorMin + (anchorMax - anchorMin) * pivot);
}

void RectTransform::SyncSelf() { SyncSelfAt(Reference()); }

void RectTransform::SyncSelfAt(Vec2 reference) {
    SceneObject& o = Object();
    Vec3 local = o.LocalPosition();
    Vec2 now{local.x, local.y};
    const SceneObject* parent = o.Parent();
    // The id is compared besides the pointer, because a new object can come to sit at the address
    // of a destroyed one.
    bool parentChanged = !synced || parent != syncedParent || (parent && !(parent->Id() == syncedParentId));
    // Moved from outside since our last write: the anchored position follows the object. After a new parent
    // that kept the local placement, the anchored position is kept instead.
    if (synced && now != writtenLocal) anchoredPosition = now - (parentChanged ? reference : appliedReference);
    // Say the last sync wrote 15 from reference 10 and anchored 5, and code then moved the object
    // to 22: anchored became 12. If the parent has grown too and the reference is now 30, the
    // object goes to 42.
    Vec2 want = reference + anchoredPosition;
    if (want != now) o.SetLocalPosition({want.x, want.y, local.z});
    writtenLocal = want;
    appliedReference = reference;
    syncedParent = parent;
    syncedParentId = parent ? parent->Id() : TrackId{};
    synced = true;
}

void RectTransform::Sync() {
    // Top-down over the chain of rects above, so each reads a parent already in step.
    RectTransform* chain[64];
    int count = 0;
    // This rect comes first and the topmost last; past 64 rects the ones further up are not
    // synced.
    for (RectTransform* r = this; r && count < 64; r = r->ParentRect()) chain[count++] = r;
    // Each parent's size is carried down instead of worked out again up the chain for every rect.
    RectTransform* parent = chain[count - 1]->ParentRect();  // set only where the chain was cut
    Vec2 parentSize = parent ? parent->Size() : Vec2{0, 0};
    for (int i = count - 1; i >= 0; --i) {
        RectTransform& rect = *chain[i];
        // Runs before the canvas's size is read below, so what it changes in the rect reaches the
        // children in the same pass.
        if (Canvas* canvas = rect.Object().GetComponent<Canvas>(); canvas && canvas->IsRoot()) canvas->FitToScreen();
        rect.SyncSelfAt(parent ? rect.ReferenceIn(*parent, parentSize) : Vec2{0, 0});
        // Replaced only after the placing above, which needs the parent's size and not this rect's
        // own.
        parentSize = rect.SizeIn(parentSize);
        parent = &rect;
    }
}

void RectTransform::SyncTree(SceneObject& top) {
    RectTransform* rect = top.GetComponent<RectTransform>();
    if (rect) rect->Sync();
    SyncChildren(top, rect, rect ? rect->Size() : Vec2{0, 0});
}

void RectTransform::SyncChildren(SceneObject& object, RectTransform* rect, Vec2 size) {
    // Children are read by index: a sync moves objects but never changes the hierarchy.
    for (int i = 0; i < object.ChildCount(); ++i) {
        SceneObject* child = object.Child(i);
        // Skips the whole branch; its rects catch up at their own next sync.
        if (!child->ActiveSelf()) continue;
        RectTransform* childRect = child->GetComponent<RectTransform>();
        Vec2 childSize{0, 0};
        if (childRect) {
            childRect->SyncSelfAt(rect ? childRect->ReferenceIn(*rect, size) : Vec2{0, 0});
            childSize = childRect->SizeIn(rect ? size : Vec2{0, 0});
        }
        SyncChildren(*child, childRect, childSize);
    }
}

Vec2 RectTransform::AnchoredPosition() {
    Sync();
    return anchoredPosition;
}

void RectTransform::SetAnchoredPosition(Vec2 value) {
    // Takes in a move made on the object first. Left pending, it would be read by the sync below
    // and overwrite the value set here.
    Sync();
    if (value == anchoredPosition) return;
    anchoredPosition = value;
    SyncSelf();
    // The rect's own size is unchanged, so only the parent's layout is marked.
    if (RectTransform* parent = ParentRect()) UiLayout::MarkDirty(parent);
}

void RectTransform::SetAnchors(Vec2 min, Vec2 max) {
    Sync();
    if (min == anchorMin && max == anchorMax) return;
    anchorMin = min;
    anchorMax = max;
    // Anchored position and size delta are kept, so the rect moves and resizes with its anchors:
    // under a parent 400 wide, a delta of 100 gives 100 at anchors 0.5 to 0.5 and 500 at 0 to 1.
    SyncSelf();
    Changed();
}

void RectTransform::SetPivot(Vec2 value) {
    Sync();
    if (value == pivot) return;
    // The rect stays where it is: the anchored position moves with the pivot.
    Vec2 size = Size();
    anchoredPosition += (value - pivot) * size;
    pivot = value;
    SyncSelf();
    Changed();
}

void RectTransform::SetSizeDelta(Vec2 value) {
    Sync();
    if (value == sizeDelta) return;
    sizeDelta = value;
    // No second sync is needed: the local place is the pivot's, which the rect's own size does not
    // move.
    Changed();
}

void RectTransform::Stretch() {
    SetAnchors({0, 0}, {1, 1});
    SetSizeDelta({0, 0});
    SetAnchoredPosition({0, 0});
}

void RectTransform::SetSize(int axis, float size) {
    RectTransform* parent = ParentRect();
    float parentSize = parent ? parent->Size()[axis] : 0;
    Vec2 delta = sizeDelta;
    // SizeIn solved for the delta: a width of 300 under a parent 400 wide with anchors 0 to 1
    // needs -100.
    delta[axis] = size - parentSize * (anchorMax[axis] - anchorMin[axis]);
    SetSizeDelta(delta);
}

void RectTransform::SetInsetFromParentEdge(int axis, float inset, float size) {
    Sync();
    // x hangs from the left edge (anchor 0), y from the top (anchor 1), as lists read.
    float edge = axis == 0 ? 0.0f : 1.0f;
    Vec2 min = anchorMin, max = anchorMax, delta = sizeDelta, position = anchoredPosition;
    min[axis] = max[axis] = edge;
    delta[axis] = size;
    // Measured to the pivot, with y up: a height of 40 at inset 10 with pivot 0.5 stands at -10 -
    // 20 = -30 from the top edge.
    position[axis] = axis == 0 ? inset + size * pivot[axis] : -inset - size * (1 - pivot[axis]);
    bool changed = min != anchorMin || max != anchorMax || delta != sizeDelta || position != anchoredPosition;
    // Placing a settled child again ends here and marks nothing dirty.
    if (!changed) return;
    anchorMin = min;
    anchorMax = max;
    sizeDelta = delta;
    anchoredPosition = position;
    SyncSelf();
    Changed();
}

std::array<Vec2, 4> RectTransform::WorldCorners() {
    Sync();
    UiRect r = Rect();
    SceneObject& o = Object();
    auto world = [&](float x, float y) {
        Vec3 p = o.TransformPoint({x, y, 0});
        return Vec2{p.x, p.y};
    };
    return {world(r.x, r.y), world(r.x, r.y + r.height), world(r.x + r.width, r.y + r.height),
            world(r.x + r.width, r.y)};
}

UiRect RectTransform::WorldBounds() {
    auto c = WorldCorners();
    Vec2 lo = c[0], hi = c[0];
    for (Vec2 p : c) lo = glm::min(lo, p), hi = glm::max(hi, p);
    return UiRect::FromMinMax(lo, hi);
}

std::optional<Vec2> RectTransform::WorldToLocal(Vec2 world) {
    Sync();
    // The ray straight into the screen through the point, met with the rect's plane.
    const Mat4& m = Object().LocalToWorld();
    Vec3 origin = Vec3(m[3]), axisX = Vec3(m[0]), axisY = Vec3(m[1]);
    Vec3 normal = glm::cross(axisX, axisY);
    // The normal's length follows the scale as well, so a rect shrunk to almost nothing also gives
    // none.
    if (std::abs(normal.z) < 1e-6f) return std::nullopt;
    // The plane's equation solved for z; for a rect facing the screen this is just the origin's z.
    float z = origin.z - (normal.x * (world.x - origin.x) + normal.y * (world.y - origin.y)) / normal.z;
    Vec3 local = Object().InverseTransformPoint({world.x, world.y, z});
    return Vec2{local.x, local.y};
}

Vec2 RectTransform::LocalToWorld(Vec2 local) {
    Sync();
    Vec3 p = Object().TransformPoint({local.x, local.y, 0});
    return {p.x, p.y};
}

std::optional<Vec2> RectTransform::ScreenToLocal(Vec2 screen) { return WorldToLocal(screen / Canvas::ScaleFactor()); }

bool RectTransform::ContainsScreenPoint(Vec2 screen) {
    auto local = ScreenToLocal(screen);
    return local && Rect().Contains(*local);
}

void RectTransform::SetScreenPosition(Vec2 screen) {
    Sync();
    Vec2 world = screen / Canvas::ScaleFactor();
    Vec3 p = Object().Position();
    Object().SetPosition({world.x, world.y, p.z});
    // Reads the move back into the anchored position. Unlike the setters, this marks no layout
    // dirty.
    Sync();
}
