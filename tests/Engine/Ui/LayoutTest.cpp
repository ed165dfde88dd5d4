#include <gtest/gtest.h>

#include "Engine/Ui/Label.h"
#include "Engine/Ui/Layout.h"
#include "Engine/Ui/ScrollRect.h"
#include "UiFixture.h"

namespace {

class Layouts : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        canvas = MakeCanvas();
    }
    // A group's rect with its bottom-left corner at world (0, 0), so child positions read directly.
    RectTransform& Panel(Vec2 size) {
        RectTransform& panel = MakeRect(canvas, "Panel", size);
        panel.SetAnchors({0, 0}, {0, 0});
        panel.SetPivot({0, 0});
        panel.SetAnchoredPosition({0, 0});
        return panel;
    }
    static RectTransform& Child(RectTransform& parent, const char* name, Vec2 size = {10, 10}) {
        return MakeRect(&parent.Object(), name, size);
    }
    static LayoutElement& Element(RectTransform& rect, float preferred, float flexible = -1) {
        auto& e = rect.Object().AddComponent<LayoutElement>();
        e.preferredWidth = e.preferredHeight = preferred;
        e.flexibleWidth = e.flexibleHeight = flexible;
        return e;
    }
    static UiRect World(RectTransform& r) { return r.WorldBounds(); }

    SceneObject* canvas = nullptr;
};

void ExpectRect(UiRect actual, UiRect expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
    EXPECT_NEAR(actual.width, expected.width, 1e-3f);
    EXPECT_NEAR(actual.height, expected.height, 1e-3f);
}

}  // namespace

TEST_F(Layouts, ARowSharesItsRoomByPreferredAndFlexibleSizesInsideThePadding) {
    RectTransform& panel = Panel({500, 100});
    auto& row = panel.Object().AddComponent<HorizontalLayoutGroup>();
    row.padding = {10, 20, 5, 5};
    row.spacing = 10;
    row.expandWidth = false;
    RectTransform& a = Child(panel, "A");
    RectTransform& b = Child(panel, "B");
    RectTransform& c = Child(panel, "C");
    Element(a, 100);
    Element(b, 50, 1);
    Element(c, 50, 3);
    Frames();
    // 500 - 30 padding - 20 spacing - 200 preferred = 250 spare, split 1 : 3 between B and C.
    ExpectRect(World(a), {10, 5, 100, 90});
    ExpectRect(World(b), {120, 5, 50 + 62.5f, 90});
    ExpectRect(World(c), {242.5f, 5, 50 + 187.5f, 90});
    LayoutSizes reported = UiLayout::SizesOf(panel, 0);
    EXPECT_FLOAT_EQ(reported.preferred, 250);
}

TEST_F(Layouts, AColumnAlignsChildrenItDoesNotSizeAndSkipsIgnoredOnes) {
    RectTransform& panel = Panel({300, 400});
    auto& column = panel.Object().AddComponent<VerticalLayoutGroup>();
    column.controlWidth = column.controlHeight = false;
    column.expandWidth = column.expandHeight = false;
    column.childAlignment = ChildAlignment::MiddleCenter;
    column.spacing = 20;
    RectTransform& a = Child(panel, "A", {100, 50});
    RectTransform& b = Child(panel, "B", {200, 30});
    RectTransform& free = Child(panel, "Free", {10, 10});
    free.Object().AddComponent<LayoutElement>().ignoreLayout = true;
    Frames();
    // 100 high block (50 + 20 + 30), centred in 400: from 150 below the top.
    ExpectRect(World(a), {100, 400 - 150 - 50, 100, 50});
    ExpectRect(World(b), {50, 400 - 150 - 100, 200, 30});
    ExpectRect(World(free), {145, 195, 10, 10});
}

TEST_F(Layouts, AGridFillsRowsFromTheTopLeftAndAFitterSizesToIt) {
    RectTransform& panel = Panel({0, 0});
    auto& grid = panel.Object().AddComponent<GridLayoutGroup>();
    grid.cellSize = {100, 50};
    grid.spacing = {10, 5};
    grid.padding = {5, 5, 5, 5};
    grid.constraint = GridLayoutGroup::Constraint::FixedColumns;
    grid.fixedCount = 3;
    auto& fitter = panel.Object().AddComponent<ContentSizeFitter>();
    fitter.horizontalFit = fitter.verticalFit = ContentSizeFitter::Fit::PreferredSize;
    std::vector<RectTransform*> cells;
    for (int i = 0; i < 5; ++i) cells.push_back(&Child(panel, "Cell"));
    Frames();
    EXPECT_FLOAT_EQ(panel.Size().x, 5 + 3 * 100 + 2 * 10 + 5);
    EXPECT_FLOAT_EQ(panel.Size().y, 5 + 2 * 50 + 5 + 5);
    ExpectRect(World(*cells[0]), {5, 115 - 5 - 50, 100, 50});
    ExpectRect(World(*cells[4]), {5 + 110, 115 - 5 - 105, 100, 50});

    // A new child is noticed in the next layout pass, without anyone marking it.
    Child(panel, "Late");
    Frames();
    EXPECT_FLOAT_EQ(panel.Size().y, 5 + 2 * 50 + 5 + 5);
    for (int i = 0; i < 2; ++i) Child(panel, "More");
    Frames();
    EXPECT_FLOAT_EQ(panel.Size().y, 5 + 3 * 50 + 2 * 5 + 5);
}

TEST_F(Layouts, AGridGivenLessWidthNarrowsItsCellsToTheNarrowestThenDropsAColumn) {
    struct Case {
        float width;
        int columns;
        float cellWidth;
    };
    // Four columns of 100 with 10 between need 430; the cells narrow to 80 before a column goes.
    Case cases[] = {{500, 4, 100}, {430, 4, 100}, {370, 4, 85}, {350, 4, 80}, {340, 3, 100}, {200, 2, 95}, {50, 1, 50}};
    for (const Case& c : cases) {
        RectTransform& panel = Panel({c.width, 0});
        auto& grid = panel.Object().AddComponent<GridLayoutGroup>();
        grid.cellSize = {100, 50};
        grid.spacing = {10, 5};
        grid.constraint = GridLayoutGroup::Constraint::FixedColumns;
        grid.fixedCount = 4;
        grid.minCellWidth = 80;
        panel.Object().AddComponent<ContentSizeFitter>().verticalFit = ContentSizeFitter::Fit::PreferredSize;
        std::vector<RectTransform*> cells;
        for (int i = 0; i < 6; ++i) cells.push_back(&Child(panel, "Cell"));
        Frames();
        int rows = (6 + c.columns - 1) / c.columns;
        EXPECT_FLOAT_EQ(panel.Size().y, rows * 50 + (rows - 1) * 5) << c.width;
        EXPECT_FLOAT_EQ(cells[0]->Size().x, c.cellWidth) << c.width;
        // The second cell stands beside the first, or below it in one column; the next row starts at the left.
        EXPECT_FLOAT_EQ(World(*cells[1]).x, c.columns > 1 ? c.cellWidth + 10 : 0) << c.width;
        EXPECT_FLOAT_EQ(World(*cells[c.columns]).x, 0) << c.width;
        EXPECT_FLOAT_EQ(World(*cells[c.columns]).y, World(*cells[0]).y - 55) << c.width;
        // What it asks of its parent: one cell at its narrowest, or all four columns at their width.
        EXPECT_FLOAT_EQ(UiLayout::SizesOf(panel, 0).min, 80) << c.width;
        EXPECT_FLOAT_EQ(UiLayout::SizesOf(panel, 0).preferred, 430) << c.width;
        SceneObject::Destroy(&panel.Object());
        Frames();
    }
}

TEST_F(Layouts, AFlowKeepsItsChildrenOnOneLineWhileTheyFitAndBreaksOntoASecondWhereTheyDoNot) {
    RectTransform& panel = Panel({330, 0});
    auto& flow = panel.Object().AddComponent<FlowLayoutGroup>();
    flow.padding = {10, 10, 5, 5};
    flow.spacing = {10, 8};
    flow.childAlignment = ChildAlignment::MiddleLeft;
    panel.Object().AddComponent<ContentSizeFitter>().verticalFit = ContentSizeFitter::Fit::PreferredSize;
    RectTransform& a = Child(panel, "A", {100, 50});
    RectTransform& b = Child(panel, "B", {200, 60});
    Frames();
    // No narrower than its widest child, and as wide as both side by side.
    LayoutSizes across = UiLayout::SizesOf(panel, 0);
    EXPECT_FLOAT_EQ(across.min, 220);
    EXPECT_FLOAT_EQ(across.preferred, 330);
    // Side by side, each at its own size, the shorter in the middle of the line.
    EXPECT_FLOAT_EQ(panel.Size().y, 70);
    ExpectRect(World(a), {10, 10, 100, 50});
    ExpectRect(World(b), {120, 5, 200, 60});
    // Ten units too narrow: the second goes under the first, and the group grows by its line.
    panel.SetSizeDelta({320, panel.SizeDelta().y});
    Frames();
    EXPECT_FLOAT_EQ(panel.Size().y, 5 + 50 + 8 + 60 + 5);
    ExpectRect(World(a), {10, 128 - 5 - 50, 100, 50});
    ExpectRect(World(b), {10, 5, 200, 60});
    // Wide enough again, one line as before.
    panel.SetSizeDelta({330, panel.SizeDelta().y});
    Frames();
    EXPECT_FLOAT_EQ(panel.Size().y, 70);
    ExpectRect(World(b), {120, 5, 200, 60});
}

TEST_F(Layouts, AFlowThatFillsItsLinesSpansThemAsARowDoesAndBreaksThemByItsChildrensPreferredWidths) {
    RectTransform& panel = Panel({340, 0});
    auto& flow = panel.Object().AddComponent<FlowLayoutGroup>();
    flow.spacing = {10, 8};
    flow.fillLines = true;
    panel.Object().AddComponent<ContentSizeFitter>().verticalFit = ContentSizeFitter::Fit::PreferredSize;
    RectTransform& title = Child(panel, "Title", {100, 40});
    Element(title, 100, 0);
    RectTransform& a = Child(panel, "A", {100, 40});
    Element(a, 100, 1);
    RectTransform& b = Child(panel, "B", {100, 40});
    Element(b, 100, 3);
    Frames();
    // One line: the 20 units it leaves go to the flexible two by their flexibility, as a row gives them.
    EXPECT_FLOAT_EQ(panel.Size().y, 40);
    ExpectRect(World(title), {0, 0, 100, 40});
    ExpectRect(World(a), {110, 0, 105, 40});
    ExpectRect(World(b), {225, 0, 115, 40});
    // Narrower than the preferred widths: the last goes to a line of its own and spans it; the first line is
    // filled again, not kept at the widths the wider one gave.
    panel.SetSizeDelta({300, panel.SizeDelta().y});
    Frames();
    EXPECT_FLOAT_EQ(panel.Size().y, 40 + 8 + 40);
    ExpectRect(World(title), {0, 48, 100, 40});
    ExpectRect(World(a), {110, 48, 190, 40});
    ExpectRect(World(b), {0, 0, 300, 40});
    // Wide again: one line as before.
    panel.SetSizeDelta({340, panel.SizeDelta().y});
    Frames();
    ExpectRect(World(b), {225, 0, 115, 40});
}

TEST_F(Layouts, AScrollViewThatSizesToItsContentAsksItsColumnForItsContentsHeightAndNoLessThanItsLeast) {
    RectTransform& panel = Panel({200, 0});
    auto& column = panel.Object().AddComponent<VerticalLayoutGroup>();
    column.expandHeight = false;
    panel.Object().AddComponent<ContentSizeFitter>().verticalFit = ContentSizeFitter::Fit::PreferredSize;
    RectTransform& view = Child(panel, "View");
    view.Object().AddComponent<LayoutElement>().minHeight = 100;
    RectTransform& content = Child(view, "Content");
    content.Object().AddComponent<VerticalLayoutGroup>();
    content.Object().AddComponent<ContentSizeFitter>().verticalFit = ContentSizeFitter::Fit::PreferredSize;
    Element(Child(content, "Row"), 300);
    auto& scroll = view.Object().AddComponent<ScrollRect>();
    scroll.content = &content;
    Frames();
    // As before: the view reports only what its LayoutElement says.
    EXPECT_FLOAT_EQ(view.Size().y, 100);
    scroll.sizeToContent = true;
    UiLayout::ForceRebuild(panel);
    EXPECT_FLOAT_EQ(view.Size().y, 300);
    EXPECT_FLOAT_EQ(panel.Size().y, 300);
    // A row added to the content reaches the column above the view in the next pass, without anyone marking it.
    Element(Child(content, "Late"), 50);
    Frames();
    EXPECT_FLOAT_EQ(content.Size().y, 350);
    EXPECT_FLOAT_EQ(view.Size().y, 350);
    EXPECT_FLOAT_EQ(panel.Size().y, 350);
    // Content shorter than its least: the view keeps its least.
    SceneObject::Destroy(content.Object().Child(0));
    SceneObject::Destroy(content.Object().Child(1));
    Element(Child(content, "Short"), 40);
    Frames();
    EXPECT_FLOAT_EQ(view.Size().y, 100);
    // Sideways it scrolls not, so it asks nothing there.
    EXPECT_FLOAT_EQ(UiLayout::SizesOf(view, 0).preferred, 0);
}

TEST_F(Layouts, AFittedColumnOfLabelsGrowsWithWrappedTextAndForceRebuildMeasuresAtOnce) {
    RectTransform& panel = Panel({400, 0});
    auto& column = panel.Object().AddComponent<VerticalLayoutGroup>();
    column.expandHeight = false;
    panel.Object().AddComponent<ContentSizeFitter>().verticalFit = ContentSizeFitter::Fit::PreferredSize;
    RectTransform& text = Child(panel, "Text");
    auto& label = text.Object().AddComponent<Label>();
    label.SetText("One line");
    UiLayout::ForceRebuild(panel);
    float oneLine = panel.Size().y;
    EXPECT_GT(oneLine, 30);
    label.SetText("Many words that cannot possibly fit on one line of four hundred units at this size");
    UiLayout::ForceRebuild(panel);
    EXPECT_GT(panel.Size().y, oneLine * 2.5f);
    EXPECT_FLOAT_EQ(text.Size().x, 400);
}

TEST_F(Layouts, ARowThatWrapsSpreadsItsCellsEvenlyAndLiftsWhatStandsAboveIt) {
    RectTransform& panel = Panel({800, 1000});
    RectTransform& row = Child(panel, "Row", {1060, 170});
    row.SetAnchors({0.5f, 0}, {0.5f, 0});
    row.SetPivot({0.5f, 0});
    row.SetAnchoredPosition({0, 16});
    auto& grid = row.Object().AddComponent<GridLayoutGroup>();
    grid.cellSize = {146, 170};
    grid.spacing = {6, 6};
    grid.childAlignment = ChildAlignment::LowerCenter;
    grid.evenRows = true;
    row.Object().AddComponent<ContentSizeFitter>().verticalFit = ContentSizeFitter::Fit::PreferredSize;
    row.Object().AddComponent<ParentFitter>().margin = {10, 10};
    std::vector<RectTransform*> cells;
    for (const char* name : {"A", "B", "C", "D", "E", "F", "G"}) cells.push_back(&Child(row, name));
    RectTransform& above = Child(panel, "Above", {150, 100});
    above.SetAnchors({1, 0}, {1, 0});
    above.SetPivot({1, 0});
    above.SetAnchoredPosition({-24, 210});
    auto& stand = above.Object().AddComponent<StandAbove>();
    stand.below = &row;
    stand.gap = 24;
    Frames();
    // 780 units hold five cells, so seven take two rows: four, and three centred under them.
    EXPECT_FLOAT_EQ(row.Size().x, 780);
    EXPECT_FLOAT_EQ(row.Size().y, 346);
    UiRect first = World(*cells[0]), fifth = World(*cells[4]);
    EXPECT_FLOAT_EQ(first.y, fifth.y + 176);
    EXPECT_FLOAT_EQ(fifth.x, first.x + 76);
    // The row's top is 362 up, so what stood 24 over its one row's top at 210 stands 24 over the two.
    EXPECT_FLOAT_EQ(above.AnchoredPosition().y, 386);
    // Unwrapped on a wider panel, the row is one line again and what stands above it is back at its place.
    panel.SetSizeDelta({1080, 1000});
    Frames();
    EXPECT_FLOAT_EQ(row.Size().x, 1060);
    EXPECT_FLOAT_EQ(row.Size().y, 170);
    EXPECT_FLOAT_EQ(World(*cells[6]).y, World(*cells[0]).y);
    EXPECT_FLOAT_EQ(above.AnchoredPosition().y, 210);
}

TEST_F(Layouts, WhatStandsAboveMovesAsideOnAWideCanvasAndBackOnATallOne) {
    RectTransform& panel = Panel({1080, 1920});
    RectTransform& base = Child(panel, "Base", {300, 960});
    base.SetAnchors({0.5f, 0}, {0.5f, 0});
    base.SetPivot({0.5f, 0});
    base.SetAnchoredPosition({0, 0});
    RectTransform& above = Child(panel, "Above", {560, 130});
    above.SetAnchors({0.5f, 0}, {0.5f, 0});
    above.SetPivot({0.5f, 0});
    above.SetAnchoredPosition({0, 560});
    auto& stand = above.Object().AddComponent<StandAbove>();
    stand.below = &base;
    stand.gap = -400;
    stand.wideShift = {470, -241};
    Frames();
    EXPECT_FLOAT_EQ(above.AnchoredPosition().x, 0);
    EXPECT_FLOAT_EQ(above.AnchoredPosition().y, 560);
    // Wider than tall, it moves aside and down, and still rises with what it stands on.
    Ui::SetScreenSize({1280, 720});
    Frames();
    EXPECT_FLOAT_EQ(above.AnchoredPosition().x, 470);
    EXPECT_FLOAT_EQ(above.AnchoredPosition().y, 319);
    base.SetSizeDelta({300, 1060});
    Frames();
    EXPECT_FLOAT_EQ(above.AnchoredPosition().y, 419);
    // Tall again, it is back above the base.
    Ui::SetScreenSize({540, 960});
    Frames();
    EXPECT_FLOAT_EQ(above.AnchoredPosition().x, 0);
    EXPECT_FLOAT_EQ(above.AnchoredPosition().y, 660);
}

TEST_F(Layouts, AParentFitterKeepsRoomOnTheFarSide) {
    RectTransform& panel = Panel({800, 1800});
    RectTransform& bar = Child(panel, "Bar", {520, 92});
    bar.SetAnchors({0, 1}, {0, 1});
    bar.SetPivot({0, 1});
    bar.SetAnchoredPosition({24, -24});
    auto& fitter = bar.Object().AddComponent<ParentFitter>();
    fitter.margin = {24, 24};
    fitter.farMargin = {536, 24};
    Frames();
    EXPECT_FLOAT_EQ(bar.Size().x, 240);
    EXPECT_FLOAT_EQ(bar.AnchoredPosition().x, 24);
    // Where the design fits, it keeps it.
    panel.SetSizeDelta({1080, 1920});
    Frames();
    EXPECT_FLOAT_EQ(bar.Size().x, 520);
}

TEST_F(Layouts, ACardGivesWayToAColumnBesideItThatCrossesItAndKeepsInsideItsParent) {
    RectTransform& panel = Panel({800, 1800});
    RectTransform& column = Child(panel, "Column", {230, 536});
    column.SetAnchors({1, 1}, {1, 1});
    column.SetPivot({1, 1});
    column.SetAnchoredPosition({-24, -500});
    RectTransform& card = Child(panel, "Card", {560, 130});
    card.SetAnchors({0.5f, 0}, {0.5f, 0});
    card.SetPivot({0.5f, 0});
    card.SetAnchoredPosition({0, 560});
    auto& way = card.Object().AddComponent<GiveWay>();
    way.beside = &column;
    way.gap = 6;
    Frames();
    // Below the column, it keeps its place and width.
    ExpectRect(World(card), {120, 560, 560, 130});
    // Lifted beside it, it moves left to its margin and narrows to the gap before the column.
    card.SetAnchoredPosition({0, 740});
    Frames();
    ExpectRect(World(card), {24, 740, 516, 130});
    // Never narrower than its least width, though it then lies over what it gives way to.
    column.SetSizeDelta({700, 536});
    Frames();
    ExpectRect(World(card), {24, 740, 100, 130});
    // A column on its left pushes it right; a parent narrower than it narrows it to the room within the margins.
    column.SetSizeDelta({230, 536});
    column.SetAnchors({0, 1}, {0, 1});
    column.SetPivot({0, 1});
    column.SetAnchoredPosition({24, -500});
    Frames();
    ExpectRect(World(card), {260, 740, 516, 130});
    panel.SetSizeDelta({500, 1800});
    card.SetAnchoredPosition({0, 560});
    Frames();
    ExpectRect(World(card), {24, 560, 452, 130});
    // Turned off, it is left at its designed place and width.
    panel.SetSizeDelta({1080, 1920});
    way.SetEnabled(false);
    Frames();
    ExpectRect(World(card), {260, 560, 560, 130});
}

TEST_F(Layouts, ACardCrossedByColumnsOnBothSidesNarrowsToTheRoomBetweenThem) {
    RectTransform& panel = Panel({800, 1800});
    // The two columns hang from the top, as the HUD's do; the one on the left reaches lower.
    auto column = [&](const char* name, float across, float height) -> RectTransform& {
        RectTransform& c = Child(panel, name, {196, height});
        c.SetAnchors({across, 1}, {across, 1});
        c.SetPivot({across, 1});
        c.SetAnchoredPosition({across > 0 ? -24.0f : 24.0f, -500});
        return c;
    };
    RectTransform& right = column("Right", 1, 536);
    RectTransform& left = column("Left", 0, 460);
    RectTransform& card = Child(panel, "Card", {820, 320});
    card.SetAnchors({0.5f, 0}, {0.5f, 0});
    card.SetPivot({0.5f, 0});
    card.SetAnchoredPosition({0, 540});
    auto& way = card.Object().AddComponent<GiveWay>();
    way.beside = &right;
    way.otherSide = &left;
    way.gap = 6;
    Frames();
    // Crossed by both, it takes the room between them less the gaps.
    ExpectRect(World(card), {226, 540, 348, 320});
    // Clear of the one on the left, it gives way to the other only, as far as its margin.
    left.SetSizeDelta({196, 300});
    Frames();
    ExpectRect(World(card), {24, 540, 550, 320});
    // Where the room between them is narrower than its least width, it keeps that width in the room's middle.
    left.SetSizeDelta({360, 460});
    right.SetSizeDelta({360, 536});
    Frames();
    ExpectRect(World(card), {350, 540, 100, 320});
}

TEST_F(Layouts, ARectMarkedDirtyIsLaidOutAgainInEachFrameItIsMarkedHoweverOftenAFrameMarksIt) {
    RectTransform& panel = Panel({500, 100});
    auto& row = panel.Object().AddComponent<HorizontalLayoutGroup>();
    row.expandWidth = false;
    RectTransform& a = Child(panel, "A");
    LayoutElement& element = Element(a, 100);
    Frames();
    float height = World(a).height;
    EXPECT_NEAR(World(a).width, 100, 1e-3f);
    // A size the group does not see change by itself: only the marks lay it out again, frame after frame.
    for (float preferred : {150.0f, 60.0f, 200.0f}) {
        element.preferredWidth = preferred;
        element.SetDirty();
        element.SetDirty();
        UiLayout::MarkDirty(&panel);
        Frames();
        EXPECT_NEAR(World(a).width, preferred, 1e-3f);
        EXPECT_NEAR(World(a).height, height, 1e-3f);
    }
    // A mark left by a rect destroyed before the layout keeps no other rect from being laid out.
    RectTransform& gone = Child(panel, "Gone");
    UiLayout::MarkDirty(&gone);
    SceneObject::Destroy(&gone.Object());
    element.preferredWidth = 80;
    element.SetDirty();
    Frames();
    EXPECT_NEAR(World(a).width, 80, 1e-3f);
}
