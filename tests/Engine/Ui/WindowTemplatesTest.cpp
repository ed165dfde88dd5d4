#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "Engine/Assets/TemplateFields.h"
#include "Engine/Ui/Control.h"
#include "Engine/Ui/Label.h"
#include "UiFixture.h"

namespace {

// The shared window templates of the source tree, with a palette of their own.
class WindowTemplates : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        for (auto& entry : std::filesystem::directory_iterator(std::filesystem::path(DRAVIK_SOURCE_ASSETS) / "Ui")) {
            std::ifstream in(entry.path());
            std::stringstream text;
            text << in.rdbuf();
            Write("Ui/" + entry.path().filename().string(), text.str());
        }
        Write("Palette.json", R"({"text": "#ffffff", "amber": "#f5a623", "lacking": "#e8552c"})");
        for (const char* sprite : {"Ui/Panel.png", "Ui/Button.png", "Ui/ButtonAmber.png"}) WriteSprite(sprite, 96, 96);
        WriteSprite("Ui/Badge.png", 48, 48);
        canvas = MakeCanvas();
    }
    void TearDown() override { UiTest::TearDown(); }
    SceneObject* canvas = nullptr;
};

}  // namespace

TEST_F(WindowTemplates, EveryTemplateBuildsWithTouchTargetsAndTextLargeEnough) {
    for (const char* address : {"Ui/Frame", "Ui/Button", "Ui/ButtonSecondary", "Ui/Tab", "Ui/PriceRow", "Ui/Badge"}) {
        SceneObject* instance = AssetStore::Instantiate(address, canvas);
        ASSERT_TRUE(instance) << address;
        Frames();
        for (Label* label : instance->GetComponentsInChildren<Label>()) EXPECT_GE(label->minFontSize, 30) << address;
        for (Control* control : instance->GetComponentsInChildren<Control>()) {
            Vec2 size = control->Object().GetComponent<RectTransform>()->Size();
            EXPECT_GE(std::min(size.x, size.y), 100) << address << " " << control->Object().Name();
        }
        SceneObject::Destroy(instance);
        Frames();
    }
}

TEST_F(WindowTemplates, AFrameClosesFromItsCloseButtonAndItsBackdropLetsOutsideTouchesThrough) {
    SceneObject* frame = AssetStore::Instantiate("Ui/Frame", canvas);
    ASSERT_TRUE(frame);
    Frames();
    auto* close = frame->Find("Panel/Close")->GetComponent<Button>();
    close->onClick.Subscribe(nullptr, [frame] { SceneObject::Destroy(frame); });
    Ref<SceneObject> alive = frame;
    // Outside the panel the dimmed backdrop lets the touch through: the window stack's outside-click catcher, under
    // the top window, takes it and stops it from reaching the world.
    auto hit = UiEvents::Raycast(Px({20, 20}));
    EXPECT_TRUE(!hit || !hit->object->IsChildOf(frame));
    Tap(close->Object().GetComponent<RectTransform>()->WorldBounds().Center());
    Frames();
    EXPECT_FALSE(alive.Alive());
}

// The game's price and cost rows extend this one: an icon slot beside an amount in the palette's text colour, the row
// as wide as its amount.
TEST_F(WindowTemplates, APriceRowFitsItsAmountBesideItsIcon) {
    SceneObject* row = AssetStore::Instantiate("Ui/PriceRow", canvas);
    ASSERT_TRUE(row);
    Label* amount = row->Find("Amount")->GetComponent<Label>();
    EXPECT_EQ(amount->color, Color::Bytes(255, 255, 255));
    amount->SetText("1 250");
    Frames();
    float wide = row->GetComponent<RectTransform>()->Size().x;
    amount->SetText("5");
    Frames();
    EXPECT_LT(row->GetComponent<RectTransform>()->Size().x, wide);
    EXPECT_GT(row->GetComponent<RectTransform>()->Size().x, row->Find("Icon")->GetComponent<RectTransform>()->Size().x);
}
