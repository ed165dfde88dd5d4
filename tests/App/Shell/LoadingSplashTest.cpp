// The loading splash: expanding, waiting for its close condition, closing, and one splash replacing another.
#include <gtest/gtest.h>

#include "App/Shell/LoadingSplashFeature.h"
#include "Engine/Scene/Scene.h"
#include "Engine/Ui/Canvas.h"
#include "ShellFixture.h"

namespace {

class Splash : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        canvas = &MakeCanvas()->GetComponent<RectTransform>()->Object();
        first = UiElement::Create<SimpleLoadingSplashAnimation>(canvas->GetComponent<RectTransform>(), true, false);
        second = UiElement::Create<SimpleLoadingSplashAnimation>(canvas->GetComponent<RectTransform>(), true, false);
        feature = &registry->AddFeature<LoadingSplashFeature>(false);
    }

    // The states a splash reports to its caller, as letters: e(xpanding), E(xpanded), c(losing), C(losed).
    static std::function<void(LoadingSplashState)> Record(std::string& into) {
        return [&into](LoadingSplashState state) { into += "?eEcC"[static_cast<int>(state)]; };
    }

    SceneObject* canvas = nullptr;
    SimpleLoadingSplashAnimation* first = nullptr;
    SimpleLoadingSplashAnimation* second = nullptr;
    LoadingSplashFeature* feature = nullptr;
};

}  // namespace

TEST_F(Splash, ASplashExpandsWaitsForItsConditionThenFadesOutAndHides) {
    std::string states;
    bool mayClose = false;
    first->Play(
        Record(states), [&mayClose] { return mayClose; }, false);
    EXPECT_EQ(states, "e");
    Frames(10);  // 0.33 s: past the 0.2 s fade
    EXPECT_EQ(states, "eE");
    EXPECT_TRUE(first->IsExpanded());
    Frames(30);
    EXPECT_EQ(states, "eE") << "it stays while the condition does not hold";

    mayClose = true;
    Frames(1);
    EXPECT_EQ(states, "eEc");
    Frames(10);
    EXPECT_EQ(states, "eEcC");
    EXPECT_TRUE(first->IsClosed());
    EXPECT_FALSE(first->Object().ActiveSelf());

    std::string none;
    first->ForceComplete();  // a closed splash reports nothing
    EXPECT_EQ(states, "eEcC");
}

TEST_F(Splash, ASplashShownOverAVisibleOneStartsExpandedAndTheOldOneStillHearsItsEnd) {
    registry->InitializeFeatures();
    EXPECT_FALSE(feature->IsExpanded());
    int firstExpanded = 0, secondExpanded = 0;
    feature->ShowSplash(
        first, [&] { ++firstExpanded; }, [] { return false; }, false);
    EXPECT_TRUE(feature->IsAnimating());
    EXPECT_EQ(firstExpanded, 0);

    // Replaced while still fading in: its expanded callback runs once as it is forced to its end.
    feature->ShowSplash(
        second, [&] { ++secondExpanded; }, [] { return false; }, false);
    EXPECT_EQ(firstExpanded, 1);
    EXPECT_FALSE(first->Object().ActiveSelf());
    EXPECT_EQ(secondExpanded, 1) << "a splash over a visible one is shown at once";
    EXPECT_TRUE(feature->IsExpanded());

    // With no close condition it closes in the frames after it expanded.
    feature->ShowSplash(first, nullptr, nullptr, true);
    Frames(12);
    EXPECT_FALSE(feature->IsAnimating());
    EXPECT_FALSE(feature->IsExpanded());
}

// The engine counts a stalled frame as at most a tenth of a second of play; the fade still lasts its real 0.2 s, so
// the slow frames of the start, which draw the world for the first time under the splash, do not lengthen it.
TEST_F(Splash, AFadeCountsTheWholeLengthOfAFrameTheEngineShortened) {
    std::string states;
    first->Play(Record(states), nullptr, true);
    Frames(1);
    EXPECT_EQ(states, "Ec") << "nothing holds it: it closes at once";
    Scene::Simulate(0.1f, 0.15f);
    EXPECT_EQ(states, "Ec");
    Scene::Simulate(0.06f);
    EXPECT_EQ(states, "EcC") << "0.24 s have passed, though the clock of play counts 0.19";
    EXPECT_FALSE(first->Object().ActiveSelf());
}
