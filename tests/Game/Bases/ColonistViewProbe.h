// The tests' view of a colonist: its state, its place and the path node it walks to.
// Rule: reads only; the view keeps no getter of these for the tests.
#pragma once

#include "Game/Bases/ColonistView.h"

struct ColonistViewProbe {
    static ColonistState State(const ColonistView& o) { return o.state; }
    // The place the colonist walks by, which its scene position follows.
    static Vec3 LogicalPosition(const ColonistView& o) { return o.logicalPosition; }
    static int CurrentNodeIndex(const ColonistView& o) { return o.currentNodeIndex; }
};
