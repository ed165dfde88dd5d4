/*
 * Feeds made-up platform events into the input state one frame at a time and checks what the game
 * reads from it. Input and InputActions are used through static calls, so their state is shared
 * between tests; those that read input begin with a Reset. Key, pointer and stick changes take
 * effect at the next BeginFrame.
 */
#include <gtest/gtest.h>

#include "Engine/Input/Input.h"
#include "Engine/Input/InputActions.h"

namespace {

// The view is 540 by 960; its height is what turns pointer positions upside down.
void Frame(std::vector<PlatformEvent> events) { Input::BeginFrame(events, {540, 960}); }

}  // namespace

TEST(Input, PressedAndReleasedLastExactlyOneFrame) {
    Input::Reset();
    Frame({KeyEvent{true, false, "Escape"}});
    EXPECT_TRUE(Input::KeyPressed("Escape"));
    EXPECT_TRUE(Input::KeyHeld("Escape"));
    Frame({KeyEvent{true, true, "Escape"}});  // a repeat is no new press
    EXPECT_FALSE(Input::KeyPressed("Escape"));
    Frame({KeyEvent{false, false, "Escape"}});
    EXPECT_TRUE(Input::KeyReleased("Escape"));
    EXPECT_TRUE(InputActions::BackReleased());
    Frame({});
    EXPECT_FALSE(Input::KeyReleased("Escape"));
    EXPECT_FALSE(InputActions::BackReleased());
}

TEST(Input, PointersArriveInScreenSpaceWithYUp) {
    Input::Reset();
    Frame({PointerEvent{PointerPhase::Down, PointerSource::Touch, 7, 0, {100, 60}}});
    ASSERT_EQ(Input::Pointers().size(), 1u);
    // Platform y runs down and screen y runs up: 960 - 60 = 900.
    EXPECT_EQ(Input::Pointers()[0].position, (Vec2{100, 900}));
    EXPECT_TRUE(Input::Pointers()[0].pressedThisFrame);
    Frame({PointerEvent{PointerPhase::Up, PointerSource::Touch, 7, 0, {110, 60}}});
    EXPECT_TRUE(Input::Pointers()[0].releasedThisFrame);
    // The pointer stays listed for the frame in which it lifts, so its last movement, 110 - 100 =
    // 10, can still be read.
    EXPECT_EQ(Input::Pointers()[0].delta, (Vec2{10, 0}));
    Frame({});
    EXPECT_TRUE(Input::Pointers().empty());  // a lifted finger is gone
}

TEST(Input, AMalformedBindingBindsNothing) {
    std::string error;
    EXPECT_FALSE(InputActions::Configure(
        {{"Test", {{"Good", {{"I", "K", "J", "L"}}, {}}, {"Bad", {{"I", "", "J", "L"}}, {}}}}}, error));
    EXPECT_NE(error.find("Test/Bad"), std::string::npos);
    // The one empty key refuses the whole configuration: the well-formed action beside it is not
    // bound either.
    EXPECT_FALSE(InputActions::Find("Test/Good"));
}

TEST(Input, MoveReadsKeysAndTheStickWithinTheUnitCircle) {
    Input::Reset();
    std::string error;
    ASSERT_TRUE(InputActions::Configure(
        {{"Player", {{"Move", {{"W", "S", "A", "D"}, {"Up", "Down", "Left", "Right"}}, {{"leftx", "lefty"}}}}}},
        error));
    InputAction* move = InputActions::Find("Player/Move");
    ASSERT_TRUE(move);
    Frame({KeyEvent{true, false, "W"}, KeyEvent{true, false, "D"}});
    Vec2 diagonal = move->ReadVec2();
    // W and D together give (1, 1), of length 1.41, which is brought back to 1 so diagonals are no
    // faster.
    EXPECT_NEAR(glm::length(diagonal), 1.0f, 1e-5f);
    EXPECT_GT(diagonal.x, 0);
    EXPECT_GT(diagonal.y, 0);
    // The keys are let go in the same frame, so the value below comes from the stick alone.
    Frame({KeyEvent{false, false, "W"}, KeyEvent{false, false, "D"}, GamepadAxisEvent{0, "lefty", -1.0f}});
    EXPECT_NEAR(move->ReadVec2().y, 1.0f, 1e-5f);  // a controller's up is negative y
    Frame({GamepadAxisEvent{0, "lefty", 0.1f}});
    EXPECT_EQ(move->ReadVec2(), Vec2(0));  // inside the dead zone
    move->Disable();
    // The stick is pushed fully over, so the zero comes from the disabled action and not from the
    // dead zone.
    Frame({GamepadAxisEvent{0, "leftx", 1.0f}});
    EXPECT_EQ(move->ReadVec2(), Vec2(0));
    move->Enable();
    Input::Reset();
}
