// What the game never reads of a scroll view: the velocity its inertia coasts with, in canvas units per second.
// Rule: read-only; the tests drag and fling through the pointer events.
#pragma once

#include "Engine/Ui/ScrollRect.h"

struct ScrollRectProbe {
    static Vec2 Velocity(const ScrollRect& scroll) { return scroll.velocity; }
};
