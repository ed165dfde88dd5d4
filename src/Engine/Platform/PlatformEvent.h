// The raw input and window events that the platform delivers each frame, as plain data.
// Rule: pointer positions are in window pixels (not drawable pixels) with y measured downward from the top edge,
// as the window system reports them; whoever maps them into screen space (y up) flips them.
#pragma once

#include <cstdint>
#include <string>
#include <variant>

#include "Engine/Core/Math.h"

enum class PointerPhase { Down, Move, Up };
enum class PointerSource { Mouse, Touch };

// A mouse button or a finger. The mouse is pointer id -1 for every button; a finger keeps its own id from down
// to up. A mouse move without a button held is still delivered, with button 0.
struct PointerEvent {
    PointerPhase phase = PointerPhase::Move;
    PointerSource source = PointerSource::Mouse;
    int64_t id = -1;
    int button = 0;  // 1 left, 2 middle, 3 right; 0 for a move or a finger
    Vec2 position{};
};

// A wheel turn in notches: positive y scrolls away from the user, positive x to the right.
struct WheelEvent {
    Vec2 delta{};
    Vec2 position{};  // the mouse position when it turned
};

// A key by its label on the user's layout ("A", "Escape", "Left", "Return", "Space").
struct KeyEvent {
    bool down = true;
    bool repeat = false;
    std::string name;
};

// Text typed, in UTF-8, after the keyboard layout and any input method.
struct TextEvent {
    std::string text;
};

// A game controller axis in [-1, 1] ("leftx", "lefty", "rightx", "righty", "lefttrigger", "righttrigger"); y is
// positive downward, as controllers report it.
struct GamepadAxisEvent {
    int gamepad = 0;
    std::string axis;
    float value = 0;
};

// A game controller button ("a", "b", "x", "y", "back", "start", "dpup", "leftshoulder" and so on).
struct GamepadButtonEvent {
    int gamepad = 0;
    std::string button;
    bool down = true;
};

enum class WindowEventKind { Resized, Minimised, Restored, FocusLost, FocusGained, CloseRequested, LowMemory };

// A change of the window; for Resized, the new window and drawable sizes.
struct WindowEvent {
    WindowEventKind kind = WindowEventKind::Resized;
    Vec2i size{};
    Vec2i drawableSize{};
};

using PlatformEvent =
    std::variant<PointerEvent, WheelEvent, KeyEvent, TextEvent, GamepadAxisEvent, GamepadButtonEvent, WindowEvent>;
