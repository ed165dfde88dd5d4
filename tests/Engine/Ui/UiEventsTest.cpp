#include <gtest/gtest.h>

#include "Engine/Ui/Control.h"
#include "Engine/Ui/Label.h"
#include "Engine/Ui/UiQuery.h"
#include "LogGuard.h"
#include "UiFixture.h"

namespace {

// Records every pointer event it gets, by name.
class Recorder : public Component,
                 public UiDownListener,
                 public UiUpListener,
                 public UiClickListener,
                 public UiEnterListener,
                 public UiExitListener,
                 public UiDragStartListener,
                 public UiDragListener,
                 public UiDragEndListener {
public:
    std::vector<std::string> log;
    void OnPointerDown(UiPointerEvent&) override { log.push_back("down"); }
    void OnPointerUp(UiPointerEvent&) override { log.push_back("up"); }
    void OnPointerClick(UiPointerEvent&) override { log.push_back("click"); }
    void OnPointerEnter(UiPointerEvent&) override { log.push_back("enter"); }
    void OnPointerExit(UiPointerEvent&) override { log.push_back("exit"); }
    void OnDragStart(UiPointerEvent&) override { log.push_back("begin"); }
    void OnDrag(UiPointerEvent&) override {
        if (log.empty() || log.back() != "drag") log.push_back("drag");
    }
    void OnDragEnd(UiPointerEvent&) override { log.push_back("end"); }
};

// Takes drags and nothing else, as a knob does.
class DragOnly : public Component, public UiDragListener {
public:
    int drags = 0;
    void OnDrag(UiPointerEvent&) override { ++drags; }
};

using Strings = std::vector<std::string>;

class Events : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        canvas = MakeCanvas();
        center = Canvas::CanvasSize() * 0.5f;
    }
    SceneObject* canvas = nullptr;
    Vec2 center;
};

}  // namespace

TEST_F(Events, TheTopmostRaycastTargetIsHitAndWhatTakesNoRaycastsLetsThePointerThrough) {
    UiImage& bottom = MakeImage(canvas, "Bottom", {400, 400});
    UiImage& top = MakeImage(canvas, "Top", {200, 200});
    auto hitName = [&](Vec2 at) {
        auto hit = UiEvents::Raycast(Px(at));
        return hit ? hit->object->Name() : std::string("none");
    };
    EXPECT_EQ(hitName(center), "Top");
    EXPECT_EQ(hitName(center + Vec2{150, 0}), "Bottom");
    EXPECT_EQ(hitName(center + Vec2{250, 0}), "none");

    // An overlay that is no raycast target, a label, and a group that lets rays through never swallow a touch.
    UiImage& overlay = MakeImage(canvas, "Overlay", {1000, 1000});
    overlay.raycastTarget = false;
    MakeRect(canvas, "Text", {1000, 1000}).Object().AddComponent<Label>().SetText("Over everything");
    UiImage& ghost = MakeImage(canvas, "Ghost", {1000, 1000});
    ghost.Object().AddComponent<CanvasGroup>().blocksRaycasts = false;
    EXPECT_EQ(hitName(center), "Top");

    // A mask clips hits of what lies under it.
    RectTransform& viewport = MakeRect(canvas, "Viewport", {100, 100});
    viewport.Object().AddComponent<RectMask>();
    MakeImage(&viewport.Object(), "Content", {1000, 1000});
    EXPECT_EQ(hitName(center), "Content");
    EXPECT_EQ(hitName(center + Vec2{150, 0}), "Bottom");
    (void)bottom, (void)top;
}

TEST_F(Events, APressIsCapturedByItsTargetAndClicksOnlyWhenReleasedOverIt) {
    UiImage& a = MakeImage(canvas, "A", {200, 200}, {-300, 0});
    UiImage& b = MakeImage(canvas, "B", {200, 200}, {300, 0});
    auto& ra = a.Object().AddComponent<Recorder>();
    auto& rb = b.Object().AddComponent<Recorder>();

    Tap(center + Vec2{-300, 0});
    EXPECT_EQ(ra.log, (Strings{"enter", "down", "up", "click", "exit"}));

    // Down on A, up over B: the slide is a drag of A, which gets the release but no click; B only sees the pointer
    // pass.
    ra.log.clear();
    UiEvents::PointerDown(0, Px(center + Vec2{-300, 0}));
    UiEvents::PointerMove(0, Px(center + Vec2{300, 0}));
    UiEvents::PointerUp(0, Px(center + Vec2{300, 0}));
    EXPECT_EQ(ra.log, (Strings{"enter", "down", "exit", "begin", "drag", "up", "end"}));
    EXPECT_EQ(rb.log, (Strings{"enter", "exit"}));

    // The mouse keeps hovering after release; a touch does not.
    ra.log.clear();
    UiEvents::PointerMove(UiEvents::MousePointer, Px(center + Vec2{-300, 0}));
    UiEvents::PointerDown(UiEvents::MousePointer, Px(center + Vec2{-300, 0}));
    UiEvents::PointerUp(UiEvents::MousePointer, Px(center + Vec2{-300, 0}));
    EXPECT_EQ(ra.log, (Strings{"enter", "down", "up", "click"}));
}

TEST_F(Events, EventsBubbleToTheNearestParentHandlerAndADragCancelsTheClick) {
    RectTransform& list = MakeImage(canvas, "List", {600, 600}).Rect();
    auto& listRecorder = list.Object().AddComponent<Recorder>();
    UiImage& item = MakeImage(&list.Object(), "Item", {200, 100});
    MakeImage(&item.Object(), "Icon", {50, 50});  // the hit: no handler of its own

    Tap(center);
    EXPECT_EQ(listRecorder.log, (Strings{"enter", "down", "up", "click", "exit"}));

    listRecorder.log.clear();
    Drag(center, center + Vec2{0, 200});
    EXPECT_EQ(listRecorder.log, (Strings{"enter", "down", "begin", "drag", "up", "end", "exit"}));

    // A child that takes the drag keeps all of it: the list above hears neither its start nor its end.
    auto& knob = MakeImage(&list.Object(), "Knob", {100, 100}, {0, -200}).Object().AddComponent<DragOnly>();
    listRecorder.log.clear();
    Drag(center - Vec2{0, 200}, center - Vec2{0, 100});
    EXPECT_GT(knob.drags, 0);
    EXPECT_EQ(listRecorder.log, (Strings{"enter", "down", "up", "exit"}));

    // Two fingers are two pointers, each with its own capture.
    listRecorder.log.clear();
    UiEvents::PointerDown(1, Px(center));
    UiEvents::PointerDown(2, Px(center + Vec2{0, 20}));
    UiEvents::PointerUp(1, Px(center));
    UiEvents::PointerUp(2, Px(center + Vec2{0, 20}));
    EXPECT_EQ(std::count(listRecorder.log.begin(), listRecorder.log.end(), "click"), 2);
}

TEST_F(Events, AButtonThatDestroysItsOwnWindowInItsClickLeavesEverythingClean) {
    RectTransform& window = MakeRect(canvas, "Window", {600, 600});
    MakeImage(&window.Object(), "Backdrop", {600, 600});
    UiImage& close = MakeImage(&window.Object(), "Close", {100, 100});
    auto& button = close.Object().AddComponent<Button>();
    auto& recorder = close.Object().AddComponent<Recorder>();
    int clicks = 0;
    button.onClick.Subscribe(nullptr, [&] {
        ++clicks;
        SceneObject::Destroy(&window.Object());
    });
    Ref<SceneObject> windowRef = &window.Object();
    Tap(center);
    EXPECT_EQ(clicks, 1);
    // The window went at once: nothing more reached it, and nothing after the click touched freed memory.
    EXPECT_EQ(recorder.log, (Strings{"enter", "down", "up"}));
    Frames(2);
    EXPECT_FALSE(windowRef.Alive());
    Tap(center);
    UiEvents::PointerMove(UiEvents::MousePointer, Px(center));
    EXPECT_EQ(clicks, 1);
}

TEST_F(Events, ADisabledButtonOrANonInteractableGroupRaisesNothingAndShowsSo) {
    UiImage& image = MakeImage(canvas, "Ok", {200, 100});
    auto& button = image.Object().AddComponent<Button>();
    int clicks = 0;
    button.onClick.Subscribe(nullptr, [&] { ++clicks; });
    UiEvents::PointerDown(0, Px(center));
    EXPECT_EQ(image.tint, button.colors.pressed);
    UiEvents::PointerUp(0, Px(center));
    EXPECT_EQ(clicks, 1);
    button.SetInteractable(false);
    Tap(center);
    EXPECT_EQ(image.tint, button.colors.disabled);
    button.SetInteractable(true);
    image.Object().AddComponent<CanvasGroup>().interactable = false;
    Tap(center);
    Frames();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(image.tint, button.colors.disabled);
}

TEST_F(Events, AKeyWithNothingFocusedIsLeftUnused) {
    UiEvents::SetFocus(nullptr);
    EXPECT_FALSE(UiEvents::Key({UiKey::Escape}));
}

TEST_F(Events, AScriptFindsWhatItCanTapAndReadsWhatIsShown) {
    UiImage& ok = MakeImage(canvas, "Ok", {200, 100}, {0, -300});
    ok.Object().AddComponent<Button>();
    MakeRect(&ok.Object(), "Label", {200, 100}).Object().AddComponent<Label>().SetText("<b>Ok</b>");
    UiImage& hidden = MakeImage(canvas, "Hidden", {200, 100}, {0, 300});
    hidden.Object().AddComponent<Button>();
    hidden.Object().SetActive(false);
    UiImage& covered = MakeImage(canvas, "Covered", {200, 100});
    covered.Object().AddComponent<Button>();
    MakeImage(canvas, "Sheet", {400, 400});
    Frames();

    std::string why;
    auto point = UiQuery::Locate("Canvas/Ok", why);
    ASSERT_TRUE(point);
    // Window pixels, y down: 300 canvas units below the centre is 150 pixels below the middle row.
    EXPECT_NEAR(point->x, 270, 1e-3f);
    EXPECT_NEAR(point->y, 480 + 150, 1e-3f);
    EXPECT_FALSE(UiQuery::Locate("Covered", why));
    EXPECT_NE(why.find("covered by Canvas/Sheet"), std::string::npos);
    EXPECT_FALSE(UiQuery::Locate("Hidden", why));
    EXPECT_FALSE(UiQuery::Locate("Nowhere", why));

    std::vector<std::string> buttons, texts;
    UiQuery::Describe(buttons, texts);
    EXPECT_EQ(buttons, std::vector<std::string>{"Canvas/Ok"});
    EXPECT_EQ(texts, std::vector<std::string>{"Ok"});
}

TEST_F(Events, ElementsGiveEveryRectOnScreenWhatItBelongsToAndHowItsTextWasLaidOut) {
    SceneObject* view = &MakeRect(&MakeRect(canvas, "Windows", {1080, 1920}).Object(), "Dialog", {1080, 1920}).Object();
    UiImage& panel = MakeImage(view, "Panel", {600, 400}, {0, 200});
    panel.Object().AddComponent<RectMask>();
    UiImage& ok = MakeImage(&panel.Object(), "Ok", {200, 100}, {0, -100});
    ok.Object().AddComponent<Button>();
    auto& title = MakeRect(&panel.Object(), "Title", {400, 100}, {0, 100}).Object().AddComponent<Label>();
    title.fontSize = 40;
    title.SetText("Ok");
    auto& spilled = MakeRect(&panel.Object(), "Spilled", {100, 50}).Object().AddComponent<Label>();
    spilled.SetText("A text far too long for its little box");
    MakeImage(&panel.Object(), "Faded", {10, 10}).color.a = 0;
    SceneObject* above = &MakeRect(canvas, "Above", {100, 100}).Object();
    auto& sorted = above->AddComponent<Canvas>();
    sorted.ownSorting = true;
    sorted.sortingOrder = 5;
    above->AddComponent<UiImage>();
    Frames();

    std::vector<UiQuery::Element> elements = UiQuery::Elements();
    auto find = [&](const std::string& path, const std::string& kind) -> const UiQuery::Element* {
        for (const auto& e : elements)
            if (e.path == path && e.kind == kind) return &e;
        return nullptr;
    };
    ASSERT_EQ(elements.size(), 6u);  // the faded image draws nothing
    // Window pixels, top-left and y down, at the scale of 0.5: the panel's centre lies 100 pixels above the middle.
    const auto* p = find("Canvas/Windows/Dialog/Panel", "image");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->rect, (UiRect{120, 280, 300, 200}));
    EXPECT_EQ(p->layer, "Canvas/Windows");
    EXPECT_EQ(p->view, "Canvas/Windows/Dialog");
    EXPECT_EQ(p->clip, p->rect);  // a mask clips its own graphic too
    const auto* button = find("Canvas/Windows/Dialog/Panel/Ok", "button");
    ASSERT_TRUE(button);
    EXPECT_EQ(button->rect, (UiRect{220, 405, 100, 50}));
    EXPECT_EQ(button->clip, p->rect);
    // The button comes right before the graphic it is tapped through.
    EXPECT_EQ(&elements[1], button);
    EXPECT_EQ(elements[2].path, button->path);
    EXPECT_EQ(elements[2].kind, "image");

    const auto* t = find("Canvas/Windows/Dialog/Panel/Title", "text");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->text, "Ok");
    EXPECT_EQ(t->fontSize, 40);
    EXPECT_EQ(t->px, 20);
    EXPECT_TRUE(t->fits);
    // Its one line starts at the box's left edge, lies inside the box and is about a line of 20 pixels high.
    EXPECT_NEAR(t->ink.x, t->rect.x, 0.5f);
    EXPECT_GE(t->ink.y, t->rect.y - 0.5f);
    EXPECT_LE(t->ink.y + t->ink.height, t->rect.y + t->rect.height + 0.5f);
    EXPECT_GT(t->ink.width, 10);
    EXPECT_GT(t->ink.height, 15);
    EXPECT_LT(t->ink.height, 35);
    const auto* s = find("Canvas/Windows/Dialog/Panel/Spilled", "text");
    ASSERT_TRUE(s);
    EXPECT_FALSE(s->fits);
    EXPECT_GT(s->ink.height, s->rect.height);

    // The canvas of its own sorting order is drawn last; the faded image keeps its place in the drawing order.
    EXPECT_EQ(elements.back().path, "Canvas/Above");
    EXPECT_EQ(elements.back().sortingOrder, 5);
    EXPECT_EQ(elements.back().order, 5);
}
