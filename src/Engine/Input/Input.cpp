/*
 * Turns a batch of platform events into one shared state that the query functions read until the
 * next batch. BeginFrame first clears what lasts a single frame, then applies the events in
 * arrival order; held keys, axes, buttons and pointer positions carry over. Pointer events go
 * through Take, which flips them to screen space and updates the matching pointer.
 */
#include "Engine/Input/Input.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace {

constexpr float stickDeadZone = 0.15f;

struct State {
    // The transparent comparator lets the queries look up a string_view without building a string.
    std::set<std::string, std::less<>> held, pressed, released;
    std::string typed;
    std::vector<PointerState> pointers;
    std::vector<PointerEvent> pointerEvents;
    std::vector<WheelEvent> wheelEvents;
    std::map<std::string, float, std::less<>> axes;
    std::set<std::string, std::less<>> buttonsHeld;
    Vec2i window{540, 960};
};

State& S() {
    static State state;
    return state;
}

// With a window 960 high, a point 100 below the top becomes y 860. The height comes from the
// shared state, so BeginFrame stores the window size before it handles events.
Vec2 ToScreen(Vec2 windowPosition) { return {windowPosition.x, static_cast<float>(S().window.y) - windowPosition.y}; }

// Finds the pointer or adds it on its first event. The reference points into a vector, so it holds
// only until the next pointer is added or removed.
PointerState& PointerOf(int64_t id, PointerSource source) {
    auto& pointers = S().pointers;
    for (auto& p : pointers)
        if (p.id == id) return p;
    pointers.push_back({id, source});
    return pointers.back();
}

void Take(const PointerEvent& raw) {
    PointerEvent event = raw;
    event.position = ToScreen(raw.position);
    auto& s = S();
    s.pointerEvents.push_back(event);
    PointerState& p = PointerOf(event.id, event.source);
    // Several moves in one frame add up, and the old position must be read before the next line
    // replaces it.
    p.delta += event.position - p.position;
    p.position = event.position;
    // Only button 1 drives the mouse's down state, while a touch counts whatever its button. Other
    // buttons still appear in the event list.
    if (event.phase == PointerPhase::Down && (event.button == 1 || event.source == PointerSource::Touch)) {
        p.down = true;
        p.pressedThisFrame = true;
        // A new finger starts at the origin, so its first delta would be its whole position; a
        // press starts from zero movement instead.
        p.delta = {};
    } else if (event.phase == PointerPhase::Up && (event.button == 1 || event.source == PointerSource::Touch)) {
        p.down = false;
        p.releasedThisFrame = true;
    }
}

}  // namespace

namespace Input {

void BeginFrame(std::span<const PlatformEvent> events, Vec2i windowSize) {
    auto& s = S();
    s.window = windowSize;
    s.pressed.clear();
    s.released.clear();
    s.typed.clear();
    s.pointerEvents.clear();
    s.wheelEvents.clear();
    // Fingers that lifted last frame are gone now; the mouse stays.
    std::erase_if(s.pointers,
                  [](const PointerState& p) { return p.releasedThisFrame && p.source == PointerSource::Touch; });
    for (auto& p : s.pointers) {
        p.pressedThisFrame = p.releasedThisFrame = false;
        p.delta = {};
    }
    for (const PlatformEvent& event : events) {
        if (auto* pointer = std::get_if<PointerEvent>(&event)) {
            Take(*pointer);
        } else if (auto* wheel = std::get_if<WheelEvent>(&event)) {
            s.wheelEvents.push_back({wheel->delta, ToScreen(wheel->position)});
        } else if (auto* key = std::get_if<KeyEvent>(&event)) {
            if (key->down && !key->repeat) {
                // The press edge is recorded only if the key was not already held. A key that goes
                // down and up within one batch ends up both pressed and released, but not held.
                if (s.held.insert(key->name).second) s.pressed.insert(key->name);
            } else if (!key->down) {
                s.held.erase(key->name);
                s.released.insert(key->name);
            }
        } else if (auto* text = std::get_if<TextEvent>(&event)) {
            s.typed += text->text;
        } else if (auto* axis = std::get_if<GamepadAxisEvent>(&event)) {
            s.axes[axis->axis] = axis->value;
        } else if (auto* button = std::get_if<GamepadButtonEvent>(&event)) {
            if (button->down)
                s.buttonsHeld.insert(button->button);
            else
                s.buttonsHeld.erase(button->button);
        } else if (auto* window = std::get_if<WindowEvent>(&event)) {
            if (window->kind == WindowEventKind::FocusLost) {
                // Keys let go while another window had focus would otherwise stay held.
                for (auto& name : s.held) s.released.insert(name);
                // The releases were copied first, since clearing the set loses the names.
                s.held.clear();
            }
        }
    }
}

void Reset() {
    // The window size survives the reset, because ToScreen needs it. Held keys vanish without
    // being reported as released.
    Vec2i window = S().window;
    S() = State{};
    S().window = window;
}

bool KeyHeld(std::string_view name) { return S().held.contains(name); }
bool KeyPressed(std::string_view name) { return S().pressed.contains(name); }
bool KeyReleased(std::string_view name) { return S().released.contains(name); }
const std::string& TypedText() { return S().typed; }

// These spans look straight into the shared state, so they should not be kept past the next
// BeginFrame or Reset.
std::span<const PointerState> Pointers() { return S().pointers; }
std::span<const PointerEvent> PointerEvents() { return S().pointerEvents; }
std::span<const WheelEvent> WheelEvents() { return S().wheelEvents; }

float GamepadAxis(std::string_view axis) {
    auto& axes = S().axes;
    auto it = axes.find(axis);
    if (it == axes.end()) return 0;
    float value = std::clamp(it->second, -1.0f, 1.0f);
    if (std::abs(value) < stickDeadZone) return 0;
    // Controllers count y downward; the game counts it upward.
    bool vertical = axis.size() > 0 && axis.back() == 'y';
    // Rescaling starts the output at 0 at the edge of the dead zone and still reaches 1: an input
    // of 0.575 gives 0.425 / 0.85 = 0.5.
    float scaled = (std::abs(value) - stickDeadZone) / (1 - stickDeadZone) * (value < 0 ? -1.0f : 1.0f);
    return vertical ? -scaled : scaled;
}

bool GamepadButtonHeld(std::string_view button) { return S().buttonsHeld.contains(button); }

Vec2i WindowSize() { return S().window; }

}  // namespace Input
