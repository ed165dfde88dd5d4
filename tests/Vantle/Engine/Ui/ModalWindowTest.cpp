#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../AppFixture.h"
#include "Engine/Ui/Control.h"
#include "LogGuard.h"
#include "Vantle/Engine/Ui/Screens/ScreenManager.h"
#include "Vantle/Engine/Ui/Windows/StandardWindows.h"

namespace {

std::vector<std::string> heard;

// A window of 400 x 400 canvas units with a close button over its whole area.
class TestWindow : public ModalWindow {
public:
    std::string label;

    void OnNativeBackButton() override { heard.push_back(label + ":back"); }
};

class TestScreen : public UiScreen {
public:
    void OnNativeBackButton() override { heard.push_back("screen:back"); }
};

}  // namespace

class Windows : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        heard.clear();
        Boot();
    }

    // Opens a window the way the factories do: inactive, initialised, then activated.
    TestWindow& Open(const std::string& label, Vec2 position = {0, 0}, bool closeOnClick = false) {
        auto* window = UiElement::Create<TestWindow>(Root().GetLayer(UiLayerId::Windows), false, false);
        window->label = label;
        window->Object().SetName(label);
        auto* rect = window->Object().GetComponent<RectTransform>();
        rect->SetSizeDelta({400, 400});
        rect->SetAnchoredPosition(position);
        window->Object().AddComponent<UiImage>();
        auto& button = window->Object().AddComponent<Button>();
        button.onClick.Subscribe(static_cast<const Tracked*>(window), std::function<void()>([window, closeOnClick] {
                                     heard.push_back(window->label + ":click");
                                     if (closeOnClick) window->Dispose();
                                 }));
        window->onOutsideClick = [window] { heard.push_back(window->label + ":outside"); };
        window->Initialize();
        window->Object().SetActive(true);
        return *window;
    }

    // The objects of the layer Windows, bottom first.
    static std::vector<std::string> LayerOrder() {
        std::vector<std::string> names;
        for (SceneObject* child : Root().GetLayer(UiLayerId::Windows)->Object().Children())
            if (child->ActiveInHierarchy()) names.push_back(child->Name());
        return names;
    }

    // Screen centre in canvas units.
    static Vec2 Centre() { return Canvas::CanvasSize() * 0.5f; }
};

TEST_F(Windows, TheCatcherStaysJustBelowTheTopWindowThroughEveryOpenAndClose) {
    TestWindow& a = Open("A");
    TestWindow& b = Open("B");
    EXPECT_EQ(LayerOrder(), (std::vector<std::string>{"A", "UI Splash", "B"}));
    EXPECT_EQ(Stack().CurrentWindow(), &b);

    b.Dispose();
    EXPECT_EQ(LayerOrder(), (std::vector<std::string>{"UI Splash", "A"}));
    a.Dispose();
    EXPECT_EQ(LayerOrder(), std::vector<std::string>{});
    EXPECT_EQ(Stack().CurrentWindow(), nullptr);

    // Closing the lower window keeps the top one on top with the catcher right below it.
    TestWindow& c = Open("C");
    TestWindow& d = Open("D");
    c.Object().SetActive(false);
    EXPECT_EQ(LayerOrder(), (std::vector<std::string>{"UI Splash", "D"}));
    EXPECT_EQ(Stack().CurrentWindow(), &d);
    Frames(1);
}

TEST_F(Windows, WithTwoWindowsOpenAnOutsideClickAndTheBackKeyReachOnlyTheTop) {
    Open("A", {-200, 0});
    Open("B", {200, 0});
    Frames(1);

    Tap({50, 50});                  // outside both
    Tap(Centre() + Vec2{-300, 0});  // on the part of A that B does not cover
    PressBack();
    EXPECT_EQ(heard, (std::vector<std::string>{"B:outside", "B:outside", "B:back"}));

    heard.clear();
    Tap(Centre() + Vec2{300, 0});  // on B itself
    EXPECT_EQ(heard, std::vector<std::string>{"B:click"});
}

TEST_F(Windows, AnOutsideClickWithNoActionDoesNothingAndDoesNotReachTheWindowBelow) {
    Open("A");
    TestWindow& b = Open("B", {300, 300});
    b.onOutsideClick = nullptr;
    Frames(1);
    Tap(Centre());  // on A, under the catcher
    EXPECT_TRUE(heard.empty());
}

TEST_F(Windows, AWindowClosingInsideItsOwnClickLeavesTheStackSound) {
    Open("A");
    Ref<SceneObject> closing = &Open("B", {0, 0}, true).Object();
    Frames(1);
    Tap(Centre());
    EXPECT_EQ(heard, std::vector<std::string>{"B:click"});
    EXPECT_EQ(Stack().CurrentWindow()->Object().Name(), "A");
    Frames(2);
    EXPECT_FALSE(closing);
    EXPECT_EQ(LayerOrder(), (std::vector<std::string>{"UI Splash", "A"}));
}

TEST_F(Windows, DisposingTheStackWithOpenWindowsClosesThemQuietly) {
    Ref<SceneObject> a = &Open("A").Object();
    Ref<SceneObject> b = &Open("B").Object();
    Singleton::ReleaseAll();  // as the application's Dispose does
    Frames(1);
    EXPECT_FALSE(a);
    EXPECT_FALSE(b);
    EXPECT_EQ(VantleUi::Instance(), nullptr);

    // A window that closes once the root is gone leaves the stack alone.
    auto* late = UiElement::Create<TestWindow>(nullptr, true, true);
    late->Dispose();
    Frames(1);
}

TEST_F(Windows, QuittingWithWindowsOpenIsQuiet) {
    Open("A");
    Open("B");
    Scene::Quit();
    EXPECT_EQ(VantleApplication::Instance(), nullptr);
}

TEST_F(Windows, AWindowActiveBeforeItsInitializeIsNotOnTheStack) {
    auto* window = UiElement::Create<TestWindow>(Root().GetLayer(UiLayerId::Windows), false, true);
    window->Initialize();
    EXPECT_EQ(Stack().CurrentWindow(), nullptr);
}

TEST_F(Windows, TheBackKeyGoesToTheCurrentScreenWhenNoWindowIsOpen) {
    PressBack();  // no window and no screen: nobody
    EXPECT_TRUE(heard.empty());

    auto* screen = UiElement::Create<TestScreen>(Root().GetLayer(UiLayerId::Screens), true, false);
    Root().Screens()->GotoScreen(screen);
    PressBack();
    EXPECT_EQ(heard, std::vector<std::string>{"screen:back"});

    heard.clear();
    Open("A");
    PressBack();
    EXPECT_EQ(heard, std::vector<std::string>{"A:back"});
}

TEST_F(Windows, ShowingAStandardWindowWithoutItsFactoryLogsAndGivesNone) {
    StandardWindows* standard = StandardWindows::Instance();
    ASSERT_NE(standard, nullptr);
    ExpectLoggedError("createWaitWindowFunc is not set");
    EXPECT_EQ(standard->ShowWaitWindow("Wait", "", nullptr), nullptr);

    standard->SetCreateMessageWindowFunc(
        [](const std::string& caption, const std::string&, std::function<void()>, const std::string&) -> ModalWindow* {
            auto* window = UiElement::Create<TestWindow>(nullptr, true, true);
            window->label = caption;
            return window;
        });
    ModalWindow* shown = standard->ShowMessageWindow("Saved", "", nullptr, "Ok");
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(static_cast<TestWindow*>(shown)->label, "Saved");
}
