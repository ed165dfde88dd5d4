// Automatic layout: elements report a minimum, preferred and flexible size per axis, groups place their children
// in a row, a column, a grid or lines that wrap, a size fitter sizes a rect to its content, and a parent fitter keeps
// a rect of a designed size inside a parent that may be smaller. Layout runs once a frame, after the late hooks, over
// the rects that were marked dirty; ForceRebuild runs it at once for code that must measure.
//
// A pass is two axes, x first: sizes are gathered from the leaves up, then set from the root down, so a label's
// height can depend on the width it was given.
// Rule: a child of a group is placed by the group; anything that changes what an element reports calls
// UiLayout::MarkDirty (the components here do it themselves).
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "Engine/Scene/Component.h"
#include "Engine/Ui/UiTypes.h"

class RectTransform;

struct LayoutSizes {
    float min = 0, preferred = 0, flexible = 0;
};

// Something on an object that has a say in its size: graphics, groups, layout elements.
class ILayoutSource {
public:
    virtual ~ILayoutSource() = default;
    // Gathers what the children report, before LayoutSize is asked; axis 0 is x, 1 is y.
    virtual void CalculateLayout(int) {}
    virtual LayoutSizes LayoutSize(int axis) = 0;
    // A source of higher priority overrides the values it sets.
    virtual int LayoutPriority() const { return 0; }
};

// Something that sets rects: groups set their children, a fitter its own rect.
class ILayoutController {
public:
    virtual ~ILayoutController() = default;
    virtual void SetLayout(int axis) = 0;
};

namespace UiLayout {

// The next layout pass rebuilds the layout that the rect belongs to. Null does nothing.
void MarkDirty(RectTransform* rect);
// Runs layout now for the layout that the rect belongs to.
void ForceRebuild(RectTransform& rect);
// The same for several rects, running each layout they belong to once, however many of them share it: a pass settles
// a layout, so running it again for each of a group's children changes nothing. Null entries are skipped.
void ForceRebuild(std::span<RectTransform* const> rects);
// Rebuilds every dirty layout; the interface runs it once a frame.
void RebuildDirty();
// The effective sizes of a rect on an axis, over every source on its object.
LayoutSizes SizesOf(RectTransform& rect, int axis);
void Reset();

}  // namespace UiLayout

// Overrides what an object reports to its layout group. A negative value leaves that one to the other sources.
class LayoutElement : public Component, public ILayoutSource {
public:
    void Describe(Fields& fields) override;

    bool ignoreLayout = false;  // the group leaves this child where it is
    float minWidth = -1, minHeight = -1;
    float preferredWidth = -1, preferredHeight = -1;
    float flexibleWidth = -1, flexibleHeight = -1;

    LayoutSizes LayoutSize(int axis) override;
    int LayoutPriority() const override { return 1; }
    void SetDirty();

private:
    void OnEnable() override { SetDirty(); }
    void OnDisable() override { SetDirty(); }
};

// Where children sit when they do not fill the group: rows top, middle, bottom; columns left, center, right.
enum class ChildAlignment {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

struct LayoutPadding {
    float left = 0, right = 0, top = 0, bottom = 0;
    void Describe(Fields& fields) { fields("left", left)("right", right)("top", top)("bottom", bottom); }
};

class LayoutGroup : public Component, public ILayoutSource, public ILayoutController {
public:
    static constexpr int ExecutionOrder = -900;

    void Describe(Fields& fields) override;

    LayoutPadding padding;
    ChildAlignment childAlignment = ChildAlignment::UpperLeft;

    LayoutSizes LayoutSize(int axis) override { return sizes[axis]; }
    void SetDirty();
    // The children it places: active rects without ignoreLayout, in sibling order.
    std::vector<RectTransform*> LayoutChildren();
    // A signature of those children, so a frame can tell that they changed.
    uint64_t ChildSignature();

protected:
    void OnEnable() override { SetDirty(); }
    void OnDisable() override { SetDirty(); }
    // Where along the free space children sit on an axis: 0 start, 0.5 middle, 1 end.
    float AlignmentOnAxis(int axis) const;
    RectTransform& Rect();

    LayoutSizes sizes[2];

public:
    uint64_t lastSignature = 0;  // what ChildSignature gave after the last layout pass
};

// A row (horizontal) or a column (vertical) of children.
class LinearLayoutGroup : public LayoutGroup {
public:
    void Describe(Fields& fields) override;

    float spacing = 0;
    bool controlWidth = true, controlHeight = true;
    bool expandWidth = true, expandHeight = true;
    bool reverseArrangement = false;

    void CalculateLayout(int axis) override;
    void SetLayout(int axis) override;

protected:
    explicit LinearLayoutGroup(bool vertical) : vertical(vertical) {}
    bool vertical;
};

class HorizontalLayoutGroup : public LinearLayoutGroup {
public:
    HorizontalLayoutGroup() : LinearLayoutGroup(false) {}
};

class VerticalLayoutGroup : public LinearLayoutGroup {
public:
    VerticalLayoutGroup() : LinearLayoutGroup(true) {}
};

// Cells of one size, filled row by row from the top-left. Given a narrower width than its columns need, a grid with
// a narrowest cell width narrows its cells down to it, then drops a column and narrows them again, so a grid
// designed for the full canvas takes the width a narrower one has. With even rows, a flexible grid that wraps
// spreads its cells over its rows as evenly as it can and places a shorter last row by its alignment, as a row of
// buttons that breaks onto a second line.
class GridLayoutGroup : public LayoutGroup {
public:
    enum class Constraint { Flexible, FixedColumns, FixedRows };

    void Describe(Fields& fields) override;

    Vec2 cellSize{100, 100};
    Vec2 spacing{0, 0};
    Constraint constraint = Constraint::Flexible;
    int fixedCount = 2;
    float minCellWidth = 0;  // the narrowest a cell gets before a column goes; 0 keeps cellSize's width
    bool evenRows = false;

    void CalculateLayout(int axis) override;
    void SetLayout(int axis) override;

private:
    // Columns and rows for the number of children at the current width.
    Vec2i Cells(int childCount);
    // A cell's width with this many columns at the current width.
    float CellWidth(int columns);
};

// Children at their own sizes, left to right, and onto a new line where the next one would pass the right edge:
// parts laid out side by side in the design's width break onto a second line in a narrower one. A line is as tall
// as its tallest child; the alignment places each line in the group and each child in its line. Filling its lines,
// it breaks them by the children's preferred widths and shares what a line leaves among its flexible children, as
// a row does: a row of buttons that wraps where the width does not hold them and spans it where it does.
class FlowLayoutGroup : public LayoutGroup {
public:
    void Describe(Fields& fields) override;

    Vec2 spacing{0, 0};
    bool fillLines = false;

    void CalculateLayout(int axis) override;
    void SetLayout(int axis) override;

private:
    // The children on each line at the current width.
    std::vector<std::vector<RectTransform*>> Lines();
    // A child's width before its line is filled: its own, or its preferred one when lines are filled.
    float WidthOf(RectTransform& child);
    // The children side by side: their widths and the gaps between them.
    float LineWidth(const std::vector<RectTransform*>& line);
};

// Marks a tree whose parent fitters keep their rects a gap above another rect, of another tree, while that one is
// drawn: the windows' layer so ends every window above the meta layer's bottom bar, however many rows the bar takes
// on the canvas it has. The fitter's room below is its own margin or the room up to the rect's top, the larger. Where
// that would leave less than a least room above it (a canvas as short as the smallest one), the windows need the
// whole height and the rect is not kept clear.
class KeepAbove : public Component {
public:
    void Describe(Fields& fields) override { fields("below", below)("gap", gap)("leastRoom", leastRoom); }

    Ref<RectTransform> below;
    float gap = 20;          // in the fitted rect's parent's units
    float leastRoom = 1360;  // the same: the height above the rect that the windows need

    // The height, in the parent's units from its bottom edge, that a fitted rect of that parent stands above.
    std::optional<float> Floor(RectTransform& parent) const;
};

// Stands a gap above another rect, on its canvas or another, where that one reaches higher than its own designed
// place leaves room for: a row of buttons that wraps onto a second line lifts what stands over it, and it comes
// down again as the row unwraps. On a canvas wider than tall its designed place may move aside: such a screen has
// room beside what it stands on and little above it. It moves after the layout of each frame.
class StandAbove : public Component {
public:
    void Describe(Fields& fields) override { fields("below", below)("gap", gap)("wideShift", wideShift); }

    Ref<RectTransform> below;
    float gap = 0;         // in its own canvas' units
    Vec2 wideShift{0, 0};  // added to its designed place on a canvas wider than tall, in the same units

private:
    void OnEnable() override;
    void OnDisable() override;
    void Place();

    int system = 0;
    std::optional<Vec2> designedPosition;
    std::optional<float> placedX;  // where it last stood it across
};

// Keeps inside its parent less a margin across, and gives way sideways to a rect beside it (on its canvas or
// another) that crosses it: it moves away from that one as far as the margin lets it, then narrows, to no less
// than a least width. A button or a card that rises with a row of buttons wrapped onto a second line so keeps clear
// of a column at the screen's edge; crossed by a rect on its other side too, it narrows to the room between the
// two and stands in its middle. Where nothing crosses it and the room holds it, it keeps its designed place and
// width. It moves after the layout of each frame, after StandAbove.
class GiveWay : public Component {
public:
    void Describe(Fields& fields) override {
        fields("beside", beside)("otherSide", otherSide)("gap", gap)("margin", margin)("leastWidth", leastWidth);
    }

    Ref<RectTransform> beside;
    Ref<RectTransform> otherSide;  // a second rect it gives way to as to the first (the column across from it)
    float gap = 0;                 // kept from the rect beside, in its own canvas' units
    float margin = 24;             // kept from its parent's left and right edges
    float leastWidth = 100;

private:
    void OnEnable() override;
    void OnDisable() override;
    void Place();

    int system = 0;
    std::optional<Vec2> base;    // the place across and the width it gives way from
    std::optional<Vec2> placed;  // the place across and the width it last gave it
};

// Sizes its own rect to what its content reports (a label's text, a group's children).
class ContentSizeFitter : public Component, public ILayoutController {
public:
    enum class Fit { Unconstrained, MinSize, PreferredSize };

    void Describe(Fields& fields) override;

    Fit horizontalFit = Fit::Unconstrained;
    Fit verticalFit = Fit::Unconstrained;

    void SetLayout(int axis) override;
    void SetDirty();

private:
    void OnEnable() override { SetDirty(); }
    void OnDisable() override { SetDirty(); }
};

// Keeps its rect, of the size it was designed at (or that a size fitter on it gives), inside its parent less a
// margin on every side: no larger than that room, and moved in where it would stand out of it. A window designed
// for the full canvas so takes the room a narrower or a shorter canvas has, and what it holds lays out in that.
// A far margin keeps the room on the right or the top for what stands there; a margin below zero leaves that axis
// to what else sizes the rect (a window that its own code makes as tall as its lines). Under a KeepAbove, the room
// below ends where that one says.
class ParentFitter : public Component, public ILayoutController {
public:
    void Describe(Fields& fields) override { fields("margin", margin)("farMargin", farMargin); }

    Vec2 margin{20, 20};
    Vec2 farMargin{-1, -1};  // on the right and the top; below zero, the same as margin

    void SetLayout(int axis) override;
    // The size it was designed at, once it has laid out.
    std::optional<Vec2> DesignedSize() const { return designedSize; }

private:
    void OnEnable() override;
    void OnDisable() override;

    std::optional<Vec2> designedSize, designedPosition;
};
