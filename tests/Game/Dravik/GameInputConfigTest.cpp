/*
 * Loads the shipped input asset, configures the input actions from it and feeds made-up platform
 * events to the Player/Move action to check its bindings. The load goes through a validator that
 * asks the config for HasPlayerMove, and the second test tries that check on configs built by
 * hand.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Engine/Input/Input.h"
#include "Engine/Input/InputActions.h"
#include "GameCore/ResourcesLoadRetry.h"
#include "ShippedInput.h"

namespace {

// Configure must have run first, since the result of Find is dereferenced unchecked. The reset on
// both sides keeps a key held in one case from adding to the next.
Vec2 MoveAfter(std::vector<PlatformEvent> events) {
    Input::Reset();
    Input::BeginFrame(events, {540, 960});
    Vec2 value = InputActions::Find("Player/Move")->ReadVec2();
    Input::Reset();
    return value;
}

}  // namespace

TEST(GameInput, TheShippedAssetBindsMoveToWasdTheArrowsAndTheLeftStick) {
    auto previousRoot = AssetPaths::Root();
    AssetPaths::SetRoot(DRAVIK_BAKED_ASSETS);
    auto input = ResourcesLoadRetry::LoadValidated<GameInputConfig>(
        GameInputConfig::ResourcePath, [](const GameInputConfig& config) { return config.HasPlayerMove(); });
    // The root goes back before the first assertion, because a failing ASSERT returns at once and
    // would leave later tests with the changed root.
    AssetPaths::SetRoot(previousRoot);
    ASSERT_TRUE(input);
    std::string error;
    ASSERT_TRUE(InputActions::Configure(input->inputActions, error)) << error;
    InputAction* move = InputActions::Find("Player/Move");
    ASSERT_TRUE(move);
    EXPECT_EQ(move->BindingCount(), 3);
    struct Case {
        std::vector<PlatformEvent> events;
        Vec2 expected;
    };
    // Stick up arrives as lefty -1 and must read as y +1, the same direction as W.
    for (auto& [events, expected] : std::vector<Case>{{{KeyEvent{true, false, "W"}}, {0, 1}},
                                                      {{KeyEvent{true, false, "A"}}, {-1, 0}},
                                                      {{KeyEvent{true, false, "Down"}}, {0, -1}},
                                                      {{KeyEvent{true, false, "Right"}}, {1, 0}},
                                                      {{GamepadAxisEvent{0, "leftx", 1.0f}}, {1, 0}},
                                                      {{GamepadAxisEvent{0, "lefty", -1.0f}}, {0, 1}}}) {
        Vec2 value = MoveAfter(events);
        EXPECT_NEAR(value.x, expected.x, 1e-5f);
        EXPECT_NEAR(value.y, expected.y, 1e-5f);
    }
    // Binding it again replaces the bindings rather than doubling them.
    ASSERT_TRUE(InputActions::Configure(input->inputActions, error));
    EXPECT_EQ(move->BindingCount(), 3);
}

TEST(GameInput, AnAssetWithoutPlayerMoveIsRejected) {
    GameInputConfig config;
    EXPECT_FALSE(config.HasPlayerMove());
    config.inputActions.push_back({"Player", {{"Look", {}, {}}}});
    EXPECT_FALSE(config.HasPlayerMove());
    // A Move action in another map does not count: map and action name must match together.
    config.inputActions.push_back({"Menu", {{"Move", {}, {}}}});
    EXPECT_FALSE(config.HasPlayerMove());
    config.inputActions[0].actions.push_back({"Move", {}, {}});
    EXPECT_TRUE(config.HasPlayerMove());
}
