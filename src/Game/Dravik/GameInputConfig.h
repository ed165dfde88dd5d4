// The input actions of play, a settings asset in the built-in resources: the maps with their actions and bindings.
// Rule: the session accepts it only when it holds the action "Move" of the map "Player", which the vehicle reads.
#pragma once

#include <string>
#include <vector>

#include "Engine/Input/InputActions.h"

struct GameInputConfig {
    std::vector<InputActionMapConfig> inputActions;

    void Describe(Fields& fields) { fields("inputActions", inputActions); }

    // The map "Player" is there with its action "Move".
    bool HasPlayerMove() const {
        for (auto& map : inputActions)
            if (map.name == "Player")
                for (auto& action : map.actions)
                    if (action.name == "Move") return true;
        return false;
    }

    // The settings asset's name in the built-in resources.
    static constexpr const char* ResourcePath = "GameInputConfig";
};
