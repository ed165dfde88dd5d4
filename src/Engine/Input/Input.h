// The state of keys, pointers and game controllers in this frame, fed from the platform's events once a frame
// before anything else runs. Pointer positions here are in screen space: window pixels with y up from the bottom.
// Rule: "pressed" and "released" hold for exactly the frame in which they happened.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/Core/Math.h"
#include "Engine/Platform/PlatformEvent.h"

// A mouse or a finger as this frame sees it.
struct PointerState {
    int64_t id = -1;  // the mouse is -1; fingers keep their own id from down to up
    PointerSource source = PointerSource::Mouse;
    Vec2 position{};  // screen space, y up
    Vec2 delta{};     // moved since the last frame
    bool down = false;
    bool pressedThisFrame = false;
    bool releasedThisFrame = false;
};

namespace Input {

// Starts a frame: forgets last frame's edges and takes in the events that arrived since.
void BeginFrame(std::span<const PlatformEvent> events, Vec2i windowSize);
// Forgets everything, as at start or when the window loses focus.
void Reset();

bool KeyHeld(std::string_view name);
bool KeyPressed(std::string_view name);
bool KeyReleased(std::string_view name);
// Text typed in this frame.
const std::string& TypedText();

// Every pointer known this frame, in the order they went down; released ones for one more frame.
std::span<const PointerState> Pointers();
// The pointer events of this frame in arrival order, positions already in screen space.
std::span<const PointerEvent> PointerEvents();
std::span<const WheelEvent> WheelEvents();

// A controller axis in [-1, 1] with y up, after a small dead zone; 0 when no controller is there.
float GamepadAxis(std::string_view axis);
bool GamepadButtonHeld(std::string_view button);

Vec2i WindowSize();

}  // namespace Input
