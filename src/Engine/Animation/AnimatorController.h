// An animator asset: the parameters, states and transitions of a small state machine, read from JSON.
//
//     {"parameters": [{"name": "Speed", "type": "float"}, {"name": "Attack", "type": "trigger"}],
//      "defaultState": "Idle",
//      "states": [{"name": "Idle", "clip": "Animations/Crab/Idle"},
//                 {"name": "Walk", "clip": {"loop": true, "tracks": [...]}, "speed": 1.5}],
//      "transitions": [{"from": "Idle", "to": "Walk", "conditions": [{"parameter": "Speed", "greater": 0.1}],
//                       "duration": 0.15},
//                      {"from": "Attack", "to": "Idle", "exitTime": 1, "duration": 0.1},
//                      {"from": "*", "to": "Die", "conditions": [{"parameter": "Die"}]}]}
//
// Parameter types: float, int, bool, trigger (with an optional "default"). A condition names a parameter and one of
// "greater", "less", "equals", "notEquals" with a number, or "if" / "ifNot" (the default for bools and triggers is
// "if"). "from": "*" is any state. A clip is an address of a clip asset or an inline clip.
// Rule: a broken asset (unknown state, parameter or key) throws an AssetError naming the file and the key.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/Animation/AnimationClip.h"

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameter {
    std::string name;
    int hash = 0;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultValue = 0;  // also ints and bools (0 or 1)
};

enum class ConditionMode { If, IfNot, Greater, Less, Equals, NotEquals };

struct AnimatorCondition {
    int parameter = 0;  // index into the parameters
    ConditionMode mode = ConditionMode::If;
    float threshold = 0;
};

struct AnimatorTransition {
    int from = -1;  // state index; -1 is any state
    int to = 0;
    std::vector<AnimatorCondition> conditions;
    std::optional<float> exitTime;     // normalised time of the source state after which it may leave
    float duration = 0;                // blend seconds
    float offset = 0;                  // normalised start time in the target state
    bool canTransitionToSelf = false;  // any-state transitions only
};

struct AnimatorState {
    std::string name;
    int hash = 0;
    std::shared_ptr<const AnimationClip> clip;  // may be null: the state holds the pose
    float speed = 1;
};

class AnimatorController {
public:
    // Parses an animator asset; clip addresses load through the asset store. Throws AssetError.
    static std::shared_ptr<AnimatorController> Parse(const std::string& file, const std::string& text);

    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;  // in file order, which is also the order they are tried
    int defaultState = 0;

    // The index of a state or parameter by name hash; -1 when there is none.
    int FindState(int hash) const;
    int FindParameter(int hash) const;
};

namespace AnimatorHash {

// The id of a parameter or state name: the same text gives the same id in every run.
int Of(std::string_view name);

}  // namespace AnimatorHash
