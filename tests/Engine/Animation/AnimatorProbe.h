// The tests' view of an animator: what the game never reads back from it.
// Rule: read-only.
#pragma once

#include "Engine/Animation/Animator.h"

// The tests' view of an animator: the controller asset it runs.
struct AnimatorProbe {
    static const AnimatorController* Controller(const Animator& o) { return o.controller.get(); }
};
