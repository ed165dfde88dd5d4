/*
 * Maps named actions to keys and sticks, and reads them as one direction. Configure checks a whole
 * set of configs and then binds them through Map and Bind, which create what doesn't exist yet.
 * ReadVec2 takes its values from the Input state at the time of the call, so it follows that
 * frame's BeginFrame.
 */
#include "Engine/Input/InputActions.h"

#include <fmt/format.h>

#include <algorithm>
#include <deque>

#include "Engine/Input/Input.h"

Vec2 InputAction::ReadVec2() const {
    if (!Enabled()) return {};
    Vec2 value{};
    for (auto& k : keys) {
        // Opposite keys cancel out, and every composite and stick adds to the same sum.
        if (Input::KeyHeld(k.up)) value.y += 1;
        if (Input::KeyHeld(k.down)) value.y -= 1;
        if (Input::KeyHeld(k.right)) value.x += 1;
        if (Input::KeyHeld(k.left)) value.x -= 1;
    }
    for (auto& s : sticks) value += Vec2{Input::GamepadAxis(s.x), Input::GamepadAxis(s.y)};
    float length = glm::length(value);
    // Only sums longer than 1 are scaled down. Up and right together give about (0.71, 0.71),
    // while a half-pushed stick keeps its half strength.
    return length > 1 ? value / length : value;
}

void InputAction::AddKeys(std::string up, std::string down, std::string left, std::string right) {
    keys.push_back({std::move(up), std::move(down), std::move(left), std::move(right)});
}

void InputAction::AddStick(std::string xAxis, std::string yAxis) {
    sticks.push_back({std::move(xAxis), std::move(yAxis)});
}

InputAction& InputActionMap::Add(std::string actionName) {
    // Each action has its own heap allocation, so references to it survive growth of the list. Add
    // does not look for an existing name; Bind does so first.
    actions.push_back(std::make_unique<InputAction>(std::move(actionName)));
    return *actions.back();
}

InputAction& InputActionMap::Bind(const InputActionConfig& config) {
    InputAction* action = Find(config.name);
    if (!action) action = &Add(config.name);
    // Binding replaces the old keys and sticks but keeps the action object, so pointers already
    // handed out see the new bindings.
    action->keys.clear();
    action->sticks.clear();
    for (auto& k : config.keys) action->AddKeys(k.up, k.down, k.left, k.right);
    for (auto& s : config.sticks) action->AddStick(s.x, s.y);
    return *action;
}

InputAction* InputActionMap::Find(std::string_view actionName) {
    for (auto& action : actions)
        if (action->Name() == actionName) return action.get();
    return nullptr;
}

namespace InputActions {

namespace {

// A deque leaves its elements in place when it grows at the end, which keeps the references
// returned by Map valid.
std::deque<InputActionMap>& Maps() {
    static std::deque<InputActionMap> maps;
    return maps;
}

}  // namespace

InputActionMap& Map(std::string_view name) {
    auto& maps = Maps();
    for (auto& map : maps)
        if (map.Name() == name) return map;
    return maps.emplace_back(std::string(name));
}

// Every entry is checked before the first is bound, so a failed call sets the error and leaves the
// current bindings as they were. Maps and actions that the configs don't name keep theirs.
bool Configure(const std::vector<InputActionMapConfig>& maps, std::string& error) {
    for (auto& map : maps) {
        if (map.name.empty()) return error = "a map without a name", false;
        for (auto& action : map.actions) {
            std::string where = map.name + "/" + action.name;
            if (action.name.empty()) return error = fmt::format("an action of {} without a name", map.name), false;
            for (auto& k : action.keys)
                if (k.up.empty() || k.down.empty() || k.left.empty() || k.right.empty())
                    return error = fmt::format("{}: a key composite needs all four keys", where), false;
            for (auto& s : action.sticks)
                if (s.x.empty() || s.y.empty()) return error = fmt::format("{}: a stick needs both axes", where), false;
        }
    }
    for (auto& map : maps)
        for (auto& action : map.actions) Map(map.name).Bind(action);
    return true;
}

// Splits at the first slash, so any later slash belongs to the action name. A path without one
// gives null, as does an unknown action; an unknown map is created empty by Map.
InputAction* Find(std::string_view path) {
    size_t slash = path.find('/');
    if (slash == std::string_view::npos) return nullptr;
    return Map(path.substr(0, slash)).Find(path.substr(slash + 1));
}

// This reads the release edge, so it is true only in the frame where one of the keys is let go.
bool BackReleased() { return Input::KeyReleased("Escape") || Input::KeyReleased("AC Back"); }

}  // namespace InputActions
