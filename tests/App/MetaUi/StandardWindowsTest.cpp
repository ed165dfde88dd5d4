/*
 * Tests how windows stop the game and how the standard message, yes-no and wait windows answer
 * input. The pause is a shared static state with several owners, so its tests acquire and release
 * it by hand and through a window being shown, hidden and disposed. The window tests open a
 * dialog, run frames, send taps, keys or gamepad buttons, and then count the callbacks and look at
 * the window stack. Frames between opening and input matter, since the confirm button depends on
 * what the window has already read.
 */
#include <gtest/gtest.h>

#include "App/MetaUi/StandardWindowBuilders.h"
#include "App/Shell/ShellFixture.h"
#include "GameCore/UiSounds.h"
#include "Vantle/Engine/Ui/Windows/StandardWindows.h"

namespace {

// Adds nothing to its base, so the pausing seen in the tests comes wholly from
// GameplayPauseWindow.
class PauseOnShow : public GameplayPauseWindow {};

class StandardWindowsTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        BootWithWindows();
        StandardWindowBuilders::Setup(nullptr);
    }
    static Label* Text(ModalWindow* window, const char* path) {
        SceneObject* object = window->Object().Find(path);
        return object ? object->GetComponent<Label>() : nullptr;
    }
    static bool Shown(ModalWindow* window, const char* path) {
        SceneObject* object = window->Object().Find(path);
        return object && object->ActiveInHierarchy();
    }
    static Vec2 Centre() { return Canvas::CanvasSize() * 0.5f; }
    static Vec2 Corner() { return {20, 20}; }  // on the backdrop, outside every panel
};

}  // namespace

class PlayPause : public SceneTest {
protected:
    // Owners and time scale are static and would carry over into the next test. The scale is set
    // after the reset, so it ends at 1 whatever the reset restores.
    void TearDown() override {
        GameplayPause::Reset();
        Time::SetScale(1);
        SceneTest::TearDown();
    }
};

TEST_F(PlayPause, TheLastOwnerToLetGoRestoresTheScaleSeenAtTheFirstHold) {
    // Only the addresses matter: they serve as two distinct owner keys, and the values are not
    // read.
    int window = 0, advert = 0;
    Time::SetScale(1);
    GameplayPause::Acquire(&window, true);
    EXPECT_TRUE(GameplayPause::AllowsRewards());
    // The second hold must not record the scale again. It reads 0 by now, and the last release
    // would then leave the game stopped.
    GameplayPause::Acquire(&advert, false);
    EXPECT_EQ(Time::Scale(), 0);
    EXPECT_FALSE(GameplayPause::AllowsRewards());  // an advertisement forbids rewards whatever else holds
    GameplayPause::Release(&window);
    EXPECT_TRUE(GameplayPause::IsPaused());
    GameplayPause::Release(&window);  // holds nothing any more: no change
    GameplayPause::Release(&advert);
    EXPECT_FALSE(GameplayPause::IsPaused());
    // False although the advertisement has let go: with no owner left there is no pause in which
    // rewards could be allowed.
    EXPECT_FALSE(GameplayPause::AllowsRewards());
    EXPECT_EQ(Time::Scale(), 1);

    // Starting from 0.5 shows that the earlier scale is restored, not a fixed 1.
    Time::SetScale(0.5f);
    GameplayPause::Acquire(&window, true);
    // The same owner counts once however often it acquires, so the single release below ends the
    // pause.
    GameplayPause::Acquire(&window, false);  // only replaces the flag
    EXPECT_FALSE(GameplayPause::AllowsRewards());
    GameplayPause::Release(&window);
    EXPECT_EQ(Time::Scale(), 0.5f);
}

TEST_F(StandardWindowsTest, APauseWindowPausesExactlyWhileItIsShown) {
    auto* window = UiElement::Create<PauseOnShow>(Root().GetLayer(UiLayerId::Windows), false, false);
    EXPECT_FALSE(GameplayPause::IsPaused());  // not initialised yet
    window->Initialize();
    window->Object().SetActive(true);
    EXPECT_TRUE(GameplayPause::IsPaused());
    EXPECT_TRUE(GameplayPause::AllowsRewards());
    window->Object().SetActive(false);
    EXPECT_FALSE(GameplayPause::IsPaused());
    window->Object().SetActive(true);
    // Disposed while still shown. The hold has to end here too, or the game would stay paused with
    // no window left to release it.
    window->Dispose();
    EXPECT_FALSE(GameplayPause::IsPaused());
    EXPECT_EQ(Time::Scale(), 1);
}

TEST_F(StandardWindowsTest, AMessageHidesAnEmptyTitleTranslatesTheDefaultOkAndFiresOnce) {
    int oks = 0;
    std::vector<std::string> heard;
    UiSounds::SetPlayer([&](std::string_view id) { heard.emplace_back(id); });
    ModalWindow* window = StandardWindows::Instance()->ShowMessageWindow(
        "", "Saved.", [&] { ++oks; }, "");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(Stack().CurrentWindow(), window);
    EXPECT_FALSE(Shown(window, "Panel/Title"));
    EXPECT_EQ(Text(window, "Panel/Content/Description")->Text(), "Saved.");
    EXPECT_EQ(Text(window, "Panel/Content/Ok/Label")->Text(), "OK");
    // This reference turns empty when the window is destroyed, so the test can ask about it later
    // without touching the raw pointer.
    Ref<ModalWindow> alive(window);
    Frames();
    Tap(Corner());  // the backdrop means OK too
    EXPECT_EQ(oks, 1);
    Frames();
    // The window has already answered, so taps on the old backdrop and panel positions must not
    // call OK again.
    Tap(Corner());
    Tap(Centre());
    EXPECT_EQ(oks, 1);
    EXPECT_EQ(heard, (std::vector<std::string>{"ButtonTap"}));  // the answer is heard once, like it fires
    EXPECT_FALSE(alive);
    EXPECT_EQ(Stack().CurrentWindow(), nullptr);
    // The player writes to a local list by reference, so it is removed before that list goes out
    // of scope.
    UiSounds::SetPlayer(nullptr);
}

TEST_F(StandardWindowsTest, AYesNoWindowDefaultsItsTextsAndTheBackdropAnswersNo) {
    std::vector<std::string> answers;
    // Empty button texts fall back to OK and Cancel, and the empty description is hidden, not
    // shown as a blank row.
    ModalWindow* window = StandardWindows::Instance()->ShowYesNoWindow(
        "Restore?", "", [&] { answers.push_back("yes"); }, [&] { answers.push_back("no"); }, "", "");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(Text(window, "Panel/Content/Yes/Label")->Text(), "OK");
    EXPECT_EQ(Text(window, "Panel/Content/No/Label")->Text(), "Cancel");
    EXPECT_FALSE(Shown(window, "Panel/Content/Description"));
    Frames();
    Tap(Corner());
    Frames();
    EXPECT_EQ(answers, (std::vector<std::string>{"no"}));
    EXPECT_EQ(Stack().CurrentWindow(), nullptr);
}

TEST_F(StandardWindowsTest, AWaitWindowStaysThroughItsCancelAndHidesCancelWithoutOne) {
    ModalWindow* plain = StandardWindows::Instance()->ShowWaitWindow("Signing in", "", nullptr);
    ASSERT_NE(plain, nullptr);
    EXPECT_FALSE(Shown(plain, "Panel/Content/Cancel"));
    // A wait window has no answer that closes it, so the test disposes of it before opening the
    // next.
    plain->Dispose();

    int cancels = 0;
    ModalWindow* window = StandardWindows::Instance()->ShowWaitWindow("Signing in", "", [&] { ++cancels; });
    ASSERT_TRUE(Shown(window, "Panel/Content/Cancel"));
    EXPECT_EQ(Text(window, "Panel/Content/Cancel/Label")->Text(), "Cancel");
    Frames();
    // Cancelling runs the callback but leaves the window on the stack. Whoever opened it has to
    // dispose of it once the work has really stopped.
    static_cast<WaitWindow*>(window)->Cancel();
    Tap(Corner());  // no outside action
    PressBack();    // nor a back action
    Frames();
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(Stack().CurrentWindow(), window);
    window->Dispose();
}

TEST_F(StandardWindowsTest, TheConfirmButtonFiresOnlyWhenSeenHeldBeforeItsRelease) {
    int oks = 0;
    // Released in the window's first reading: no answer.
    Press(GamepadButtonEvent{0, "a", true});
    ModalWindow* window = StandardWindows::Instance()->ShowMessageWindow(
        "", "One", [&] { ++oks; }, "");
    // The button went down before the window existed and comes up before a frame has run, so the
    // window has not seen it held.
    Press(GamepadButtonEvent{0, "a", false});
    Frames();
    EXPECT_EQ(oks, 0);
    // Held when the window opens, read held, released later: OK.
    Press(GamepadButtonEvent{0, "a", true});
    // These frames let the window read the button as held, which makes the release below count as
    // an answer.
    Frames();
    Press(GamepadButtonEvent{0, "a", false});
    EXPECT_EQ(oks, 1);
    (void)window;

    std::vector<std::string> answers;
    StandardWindows::Instance()->ShowYesNoWindow(
        "", "Quit?", [&] { answers.push_back("yes"); }, [&] { answers.push_back("no"); }, "", "");
    Frames();
    // Escape answers no, just as a tap on the backdrop does.
    Press(KeyEvent{true, false, "Escape"});
    Press(KeyEvent{false, false, "Escape"});
    EXPECT_EQ(answers, (std::vector<std::string>{"no"}));
}
