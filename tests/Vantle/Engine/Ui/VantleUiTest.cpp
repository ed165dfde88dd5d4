#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../AppFixture.h"
#include "LogGuard.h"
#include "Vantle/Engine/Ui/Screens/ScreenManager.h"

namespace {

class Panel : public UiElement {};

}  // namespace

class InterfaceRoot : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        Boot();
    }
};

TEST_F(InterfaceRoot, LayersAreOrderedByIdWhateverOrderTheyAreAskedFor) {
    RectTransform* scene = Root().GetLayer(UiLayerId::SceneUI);
    RectTransform* tutorial = Root().GetLayer(UiLayerId::Tutorial);
    EXPECT_EQ(Root().GetLayer(UiLayerId::SceneUI), scene);
    std::vector<std::string> names;
    for (SceneObject* child : Root().Object().Children()) names.push_back(child->Name());
    // Overlay and Windows were made with the root.
    EXPECT_EQ(names, (std::vector<std::string>{"SceneUI", "Windows", "Tutorial", "Overlay"}));
    EXPECT_NE(tutorial->Object().GetComponent<Canvas>(), nullptr);
}

TEST_F(InterfaceRoot, TheBlockerCountsBlocksAndShowsOnlyWhileAnyIsInForce) {
    UiBlocker& blocker = *Root().Blocker();
    int a = 0, b = 0;
    blocker.Block();
    blocker.Unblock();
    EXPECT_FALSE(blocker.Object().ActiveSelf());

    blocker.Block(&a);
    blocker.Block(&a);
    blocker.Block(&b);
    EXPECT_TRUE(blocker.Object().ActiveSelf());
    blocker.UnblockAll(&a);
    EXPECT_TRUE(blocker.Object().ActiveSelf());
    blocker.Unblock(&b);
    EXPECT_FALSE(blocker.Object().ActiveSelf());

    // Releases may outnumber blocks: the blocker then stays hidden until blocks catch up.
    blocker.Unblock();
    blocker.Block();
    EXPECT_FALSE(blocker.Object().ActiveSelf());
}

TEST_F(InterfaceRoot, TheBlockerSwallowsThePointerWhileShown) {
    auto* panel = UiElement::Create<Panel>(nullptr, true, true);
    panel->Object().GetComponent<RectTransform>()->SetSizeDelta({2000, 3000});
    auto& button = panel->Object().AddComponent<Button>();
    panel->Object().AddComponent<UiImage>();
    int clicks = 0;
    button.onClick.Subscribe(nullptr, std::function<void()>([&clicks] { ++clicks; }));
    Frames(1);
    Tap({100, 100});
    Root().Blocker()->Block();
    Tap({100, 100});
    EXPECT_EQ(clicks, 1);
    Root().Blocker()->Unblock();
}

TEST_F(InterfaceRoot, CreateWithoutInitializeOrActivationLeavesAnInactiveViewUnderDefault) {
    auto* panel = UiElement::Create<Panel>(nullptr, false, false);
    EXPECT_FALSE(panel->IsInitialized());
    EXPECT_FALSE(panel->Object().ActiveSelf());
    EXPECT_EQ(panel->Object().Name(), "Panel");
    EXPECT_EQ(panel->Object().Parent(), &Root().GetLayer(UiLayerId::Default)->Object());
}

TEST_F(InterfaceRoot, GoingToTheCurrentScreenRaisesBothEventsAndKeepsItShown) {
    auto* screen = UiElement::Create<UiScreen>(Root().GetLayer(UiLayerId::Screens), true, false);
    ScreenManager& screens = *Root().Screens();
    std::vector<int32_t> events;
    screens.Events()->AddAnyEventListener(
        EventDelegate(this, nullptr, [&events](const IEvent& e) { events.push_back(e.EventType()); }));
    screens.GotoScreen(screen);
    screens.GotoScreen(screen);
    EXPECT_TRUE(screen->Object().ActiveSelf());
    EXPECT_EQ(events, (std::vector<int32_t>{30001, 30002, 30001, 30002}));

    auto* next = UiElement::Create<UiScreen>(Root().GetLayer(UiLayerId::Screens), true, false);
    screens.GotoScreen(next);
    EXPECT_FALSE(screen->Object().ActiveSelf());
    EXPECT_EQ(screens.CurrentScreen(), next);
}

TEST_F(InterfaceRoot, DisposingTheRootKeepsTheCanvasAndItsLayers) {
    Ref<SceneObject> canvas = &Root().Object();
    Ref<SceneObject> windows = &Root().GetLayer(UiLayerId::Windows)->Object();
    Root().Blocker()->Block();  // still blocking: warned about, not an error
    Singleton::ReleaseAll();
    Frames(1);
    EXPECT_TRUE(canvas);
    EXPECT_TRUE(windows);
    EXPECT_EQ(canvas->GetComponent<VantleUi>(), nullptr);
}
