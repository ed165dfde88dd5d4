// The tests' view of an animator: what the game never reads back from it, and a bool parameter to set.
// Rule: it only reads, but for SetBool, which writes a bool parameter as the game's own calls write the others.
#pragma once

#include "Engine/Animation/Animator.h"

// The controller asset it runs, its current state, the state it blends into, and SetBool.
struct AnimatorProbe {
    static const AnimatorController* Controller(const Animator& o) { return o.controller.get(); }
    // The current state's name (the source while blending); empty without an asset.
    static std::string_view CurrentState(const Animator& o) {
        return o.controller && o.current.state >= 0 ? std::string_view(o.controller->states[o.current.state].name) : "";
    }
    // The state being blended into; empty when not blending.
    static std::string_view NextState(const Animator& o) {
        return o.controller && o.next >= 0 ? std::string_view(o.controller->states[o.next].name) : "";
    }
    // Sets a bool parameter; an unknown one logs a warning and is ignored.
    static void SetBool(Animator& o, int id, bool value) {
        if (int i = o.Parameter(id, "SetBool"); i >= 0) o.values[i] = {value ? 1.0f : 0.0f, 0};
    }
};
