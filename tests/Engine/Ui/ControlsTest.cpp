#include <gtest/gtest.h>

#include <algorithm>

#include "Engine/Ui/Control.h"
#include "Engine/Ui/Dropdown.h"
#include "Engine/Ui/InputField.h"
#include "Engine/Ui/Layout.h"
#include "Engine/Ui/ScrollRect.h"
#include "ScrollRectProbe.h"
#include "UiFixture.h"

namespace {

class Controls : public UiTest {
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

TEST_F(Controls, TogglesOfAGroupTurnEachOtherOffAndTheLastOneStaysOn) {
    auto& group = canvas->AddComponent<ToggleGroup>();
    std::vector<Toggle*> toggles;
    std::vector<SceneObject*> checks;
    for (int i = 0; i < 3; ++i) {
        UiImage& image = MakeImage(canvas, "Toggle", {100, 100}, {-200 + 200.0f * i, 0});
        checks.push_back(&MakeRect(&image.Object(), "Check", {50, 50}).Object());
        auto& toggle = image.Object().AddComponent<Toggle>();
        toggle.checkmark = checks.back();
        toggle.group = &group;
        toggle.SetEnabled(false);  // join the group with the reference set
        toggle.SetEnabled(true);
        toggles.push_back(&toggle);
    }
    std::vector<bool> changes;
    toggles[0]->onValueChanged.Subscribe(nullptr, [&](bool on) { changes.push_back(on); });
    Tap(center + Vec2{-200, 0});
    EXPECT_TRUE(toggles[0]->IsOn());
    EXPECT_TRUE(checks[0]->ActiveSelf());
    EXPECT_FALSE(checks[1]->ActiveSelf());
    Tap(center + Vec2{200, 0});
    EXPECT_FALSE(toggles[0]->IsOn());
    EXPECT_TRUE(toggles[2]->IsOn());
    Tap(center + Vec2{200, 0});  // the only one on may not go off
    EXPECT_TRUE(toggles[2]->IsOn());
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));
    group.allowSwitchOff = true;
    Tap(center + Vec2{200, 0});
    EXPECT_EQ(group.ActiveToggle(), nullptr);
}

TEST_F(Controls, ASliderFollowsThePressAndTheDragInWholeNumbersWithinItsRange) {
    UiImage& track = MakeImage(canvas, "Slider", {1000, 100});
    RectTransform& area = MakeRect(&track.Object(), "Area", {0, 0});
    area.Stretch();
    RectTransform& handle = MakeRect(&area.Object(), "Handle", {40, 0});
    RectTransform& fill = MakeRect(&area.Object(), "Fill", {0, 0});
    auto& slider = track.Object().AddComponent<Slider>();
    slider.handleRect = &handle;
    slider.fillRect = &fill;
    slider.minValue = 0;
    slider.maxValue = 10;
    slider.wholeNumbers = true;
    std::vector<float> values;
    slider.onValueChanged.Subscribe(nullptr, [&](float v) { values.push_back(v); });
    Vec2 left = center - Vec2{500, 0};
    UiEvents::PointerDown(0, Px(left + Vec2{260, 0}));  // 2.6 rounds to 3
    EXPECT_EQ(slider.Value(), 3);
    UiEvents::PointerMove(0, Px(left + Vec2{740, 0}));
    UiEvents::PointerMove(0, Px(left + Vec2{2000, 0}));  // past the end: the maximum
    UiEvents::PointerUp(0, Px(left + Vec2{2000, 0}));
    EXPECT_EQ(values, (std::vector<float>{3, 7, 10}));
    EXPECT_NEAR(fill.WorldBounds().width, 1000, 1e-3f);
    EXPECT_NEAR(handle.WorldBounds().Center().x, left.x + 1000, 1e-3f);
    slider.SetValue(-5);
    EXPECT_EQ(slider.Value(), 0);
    slider.SetValue(NAN);
    EXPECT_EQ(slider.Value(), 0);
}

TEST_F(Controls, AScrollViewClampsSpringsBackAndTakesTheWheelUnderThePointer) {
    // A 400 high viewport over content 2000 high: 1600 hidden below.
    UiImage& view = MakeImage(canvas, "View", {400, 400});
    view.Object().AddComponent<RectMask>();
    RectTransform& content = MakeRect(&view.Object(), "Content", {0, 2000});
    content.SetAnchors({0, 1}, {1, 1});
    content.SetPivot({0, 1});
    content.SetAnchoredPosition({0, 0});
    auto& scroll = view.Object().AddComponent<ScrollRect>();
    scroll.content = &content;
    Frames();
    Vec2 viewCenter = center;

    // Elastic: dragged past the top it follows less than the finger, then springs back.
    Drag(viewCenter, viewCenter - Vec2{0, 300});
    EXPECT_LT(content.AnchoredPosition().y, 0);
    EXPECT_GT(content.AnchoredPosition().y, -300);
    Frames(60);
    EXPECT_NEAR(content.AnchoredPosition().y, 0, 0.5f);

    // The wheel over the view scrolls it and stops at the bottom.
    UiEvents::Wheel(Px(viewCenter), {0, -10});
    EXPECT_FLOAT_EQ(content.AnchoredPosition().y, 600);
    for (int i = 0; i < 5; ++i) UiEvents::Wheel(Px(viewCenter), {0, -10});
    EXPECT_FLOAT_EQ(content.AnchoredPosition().y, 1600);
    EXPECT_NEAR(scroll.NormalizedPosition().y, 0, 1e-4f);
    // A wheel elsewhere reaches nothing.
    UiEvents::Wheel(Px(viewCenter + Vec2{300, 0}), {0, 10});
    EXPECT_FLOAT_EQ(content.AnchoredPosition().y, 1600);

    // A view that scrolls only sideways takes the wheel's main axis: wheel down moves on to the right.
    scroll.horizontal = true;
    scroll.vertical = false;
    content.SetSizeDelta({600, 2000});
    content.SetAnchoredPosition({0, 1600});
    UiEvents::Wheel(Px(viewCenter), {0, -1});
    EXPECT_FLOAT_EQ(content.AnchoredPosition().x, -60);
    EXPECT_FLOAT_EQ(content.AnchoredPosition().y, 1600);
    for (int i = 0; i < 10; ++i) UiEvents::Wheel(Px(viewCenter), {0, -1});
    EXPECT_FLOAT_EQ(content.AnchoredPosition().x, -600);
    scroll.horizontal = false;
    scroll.vertical = true;
    content.SetSizeDelta({0, 2000});
    content.SetAnchoredPosition({0, 1600});

    // Clamped: a fling coasts to a stop and never passes the end.
    scroll.movement = ScrollRect::Movement::Clamped;
    scroll.SetNormalizedPosition({0, 1});
    EXPECT_NEAR(content.AnchoredPosition().y, 0, 1e-3f);
    UiEvents::PointerDown(0, Px(viewCenter - Vec2{0, 150}));
    for (int i = 1; i <= 3; ++i) {
        UiEvents::PointerMove(0, Px(viewCenter - Vec2{0, 150} + Vec2{0, 100.0f * i}));
        Frames();
    }
    UiEvents::PointerUp(0, Px(viewCenter + Vec2{0, 150}));
    float released = content.AnchoredPosition().y;
    EXPECT_GT(ScrollRectProbe::Velocity(scroll).y, 0);
    Frames(200);
    EXPECT_GT(content.AnchoredPosition().y, released);
    EXPECT_LE(content.AnchoredPosition().y, 1600);
    EXPECT_EQ(ScrollRectProbe::Velocity(scroll), Vec2(0, 0));
}

TEST_F(Controls, AnInputFieldKeepsItsLimitInUtf16UnitsAndEditsByCodePoint) {
    UiImage& box = MakeImage(canvas, "Field", {600, 100});
    RectTransform& textRect = MakeRect(&box.Object(), "Text", {0, 0});
    textRect.Stretch();
    auto& label = textRect.Object().AddComponent<Label>();
    auto& field = box.Object().AddComponent<InputField>();
    field.textComponent = &label;
    field.characterLimit = 5;
    field.SetEnabled(false);
    field.SetEnabled(true);
    std::vector<std::string> changes;
    field.onValueChanged.Subscribe(nullptr, [&](const std::string& t) { changes.push_back(t); });

    // Typing needs focus, which a press gives.
    UiEvents::TextInput("ignored");
    EXPECT_EQ(field.Text(), "");
    Tap(center);
    EXPECT_TRUE(field.IsFocused());
    // "ab", then a character outside the basic plane (two units), then one line only: no newline.
    UiEvents::TextInput("ab\n\xF0\x9F\x98\x80");
    EXPECT_EQ(field.Text(), "ab\xF0\x9F\x98\x80");
    // One unit left: a second such character does not fit and is not split; "c" does.
    UiEvents::TextInput("\xF0\x9F\x98\x80");
    UiEvents::TextInput("cd");
    EXPECT_EQ(field.Text(),
              "ab\xF0\x9F\x98\x80"
              "c");
    EXPECT_EQ(label.Text(), field.Text());
    // Backspace and arrows step over whole code points.
    UiEvents::Key({UiKey::Backspace});
    UiEvents::Key({UiKey::Backspace});
    EXPECT_EQ(field.Text(), "ab");
    UiEvents::Key({UiKey::Left});
    UiEvents::Key({UiKey::Right, true});
    EXPECT_EQ(std::min(field.Caret(), field.SelectionAnchor()), 1u);
    EXPECT_EQ(std::max(field.Caret(), field.SelectionAnchor()), 2u) << "the b is selected";
    UiEvents::TextInput("\xD0\x96");  // replaces the selection
    EXPECT_EQ(field.Text(), "a\xD0\x96");
    EXPECT_EQ(changes, (std::vector<std::string>{"ab\xF0\x9F\x98\x80",
                                                 "ab\xF0\x9F\x98\x80"
                                                 "c",
                                                 "ab\xF0\x9F\x98\x80", "ab", "a\xD0\x96"}));
    // Text set from code obeys the same limit.
    field.SetText("0123456789");
    EXPECT_EQ(field.Text(), "01234");

    // Enter submits a one-line field and ends the edit; a multi-line field takes it as a newline.
    std::string submitted, ended;
    field.onSubmit.Subscribe(nullptr, [&](const std::string& t) { submitted = t; });
    field.onEndEdit.Subscribe(nullptr, [&](const std::string& t) { ended = t; });
    EXPECT_TRUE(UiEvents::Key({UiKey::Enter}));  // used up by the field
    EXPECT_EQ(submitted, "01234");
    EXPECT_EQ(ended, "01234");
    EXPECT_FALSE(field.IsFocused());
    field.lineType = InputField::LineType::MultiLine;
    field.characterLimit = 0;
    field.Focus();
    field.SetCaret(2);
    UiEvents::Key({UiKey::Enter});
    UiEvents::TextInput("x\ny");
    EXPECT_EQ(field.Text(), "01\nx\ny234");
    // Escape leaves the field and is not used up by it, so the back route still sees it.
    EXPECT_FALSE(UiEvents::Key({UiKey::Escape}));
    EXPECT_FALSE(field.IsFocused());
}

TEST_F(Controls, ADropdownOpensAListAboveEverythingAndClosesOnAPickOrAnOutsideTouch) {
    UiImage& box = MakeImage(canvas, "Dropdown", {400, 100});
    RectTransform& captionRect = MakeRect(&box.Object(), "Caption", {0, 0});
    captionRect.Stretch();
    auto& caption = captionRect.Object().AddComponent<Label>();
    auto& dropdown = box.Object().AddComponent<Dropdown>();
    dropdown.captionText = &caption;
    dropdown.SetOptions({"Low", "Medium", "High"});
    // A later sibling that would cover the list if the list did not sort above it.
    MakeImage(canvas, "Cover", {2000, 2000}, {0, -700}).color = {0, 0, 0, 0.5f};
    EXPECT_EQ(caption.Text(), "Low");
    std::vector<int> picked;
    dropdown.onValueChanged.Subscribe(nullptr, [&](int v) { picked.push_back(v); });

    dropdown.Show();
    ASSERT_TRUE(dropdown.IsOpen());
    Frames();
    // The second item hangs 100 to 200 below the dropdown's bottom edge.
    Tap(center - Vec2{0, 50 + 150});
    EXPECT_FALSE(dropdown.IsOpen());
    EXPECT_EQ(dropdown.Value(), 1);
    EXPECT_EQ(caption.Text(), "Medium");
    Frames();

    // Open again, touch far outside: it closes and nothing is picked.
    dropdown.Show();
    Frames();
    Tap({50, 50});
    EXPECT_FALSE(dropdown.IsOpen());
    EXPECT_EQ(picked, std::vector<int>{1});
    Frames();
    EXPECT_EQ(Scene::Find("Canvas")->ChildCount(), 2);
}
