// Input actions: named values that game code reads instead of keys. Their maps and bindings come from a content
// document (the game's holds the map "Player" with "Move", a 2D value from W/A/S/D, the arrow keys and a
// controller's left stick); Escape is the back key.
// Rule: read an action once per frame through its map; a disabled action reads as zero.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/Core/Math.h"
#include "Engine/Scene/Fields.h"

class InputAction {
public:
    explicit InputAction(std::string name) : name(std::move(name)) {}

    const std::string& Name() const { return name; }
    // The 2D value, length at most 1; zero while the action is disabled.
    Vec2 ReadVec2() const;
    bool Enabled() const { return enabled; }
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
    std::vector<Keys> keys;
    std::vector<Stick> sticks;
};

// A 2D composite of four keys, by their names ("W", "Up").
struct InputKeysConfig {
    std::string up, down, left, right;

    void Describe(Fields& fields) { fields("up", up)("down", down)("left", left)("right", right); }
};

// A controller stick by its two axes ("leftx", "lefty").
struct InputStickConfig {
    std::string x, y;

    void Describe(Fields& fields) { fields("x", x)("y", y); }
};

// The bindings of one action, as a content document writes them.
struct InputActionConfig {
    std::string name;
    std::vector<InputKeysConfig> keys;
    std::vector<InputStickConfig> sticks;

    void Describe(Fields& fields) { fields("name", name)("keys", keys)("sticks", sticks); }
};

struct InputActionMapConfig {
    std::string name;
    std::vector<InputActionConfig> actions;

    void Describe(Fields& fields) { fields("name", name)("actions", actions); }
};

class InputActionMap {
public:
    explicit InputActionMap(std::string name) : name(std::move(name)) {}
    InputActionMap(const InputActionMap&) = delete;

    const std::string& Name() const { return name; }
    InputAction& Add(std::string actionName);
    // Adds the action or, when it exists, replaces its bindings; the action keeps its address and enabled flag.
    InputAction& Bind(const InputActionConfig& config);
    // The action of that name, or null.
    InputAction* Find(std::string_view actionName);

private:
    std::string name;
    std::vector<std::unique_ptr<InputAction>> actions;
};

namespace InputActions {

// A map by name, made empty on first use.
InputActionMap& Map(std::string_view name);
// Binds every action of the maps as configured; false with the reason in error when a map, action, key or axis has
// no name, in which case nothing is bound.
bool Configure(const std::vector<InputActionMapConfig>& maps, std::string& error);
// An action by "Map/Action", or null.
InputAction* Find(std::string_view path);
// The back key of the platform (Escape, or a controller's "back" button), released in this frame.
bool BackReleased();

}  // namespace InputActions
