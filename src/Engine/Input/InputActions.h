// Input actions: named values that game code reads instead of keys. The map "Player" holds "Move", a 2D value
// from W/A/S/D, the arrow keys and a controller's left stick; Escape is the back key.
// Rule: read an action once per frame through its map; a disabled map reads as zero.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/Core/Math.h"

class InputAction {
public:
    explicit InputAction(std::string name) : name(std::move(name)) {}

    const std::string& Name() const { return name; }
    // The 2D value, length at most 1; zero while the action or its map is disabled.
    Vec2 ReadVec2() const;
    bool Enabled() const;
    // Key composites and sticks bound to the action.
    int BindingCount() const { return static_cast<int>(keys.size() + sticks.size()); }
    void Enable() { enabled = true; }
    void Disable() { enabled = false; }

    // Binds the four keys of a 2D composite: up, down, left, right.
    void AddKeys(std::string up, std::string down, std::string left, std::string right);
    // Binds a controller stick by its two axes ("leftx", "lefty").
    void AddStick(std::string xAxis, std::string yAxis);

private:
    friend class InputActionMap;
    struct Keys {
        std::string up, down, left, right;
    };
    struct Stick {
        std::string x, y;
    };

    std::string name;
    bool enabled = true;
    const class InputActionMap* map = nullptr;
    std::vector<Keys> keys;
    std::vector<Stick> sticks;
};

class InputActionMap {
public:
    explicit InputActionMap(std::string name) : name(std::move(name)) {}
    InputActionMap(const InputActionMap&) = delete;

    const std::string& Name() const { return name; }
    InputAction& Add(std::string actionName);
    // The action of that name, or null.
    InputAction* Find(std::string_view actionName);
    bool Enabled() const { return enabled; }
    void Enable() { enabled = true; }
    void Disable() { enabled = false; }

private:
    std::string name;
    bool enabled = true;
    std::vector<std::unique_ptr<InputAction>> actions;
};

namespace InputActions {

// A map by name, made on first use; "Player" comes with "Move" bound.
InputActionMap& Map(std::string_view name);
// An action by "Map/Action", or null.
InputAction* Find(std::string_view path);
// The back key of the platform (Escape, or a controller's "back" button), released in this frame.
bool BackReleased();

}  // namespace InputActions
