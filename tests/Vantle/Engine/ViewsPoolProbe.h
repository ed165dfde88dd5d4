// The tests' view of a views pool: the inactive container its parked views wait in.
// Rule: read-only; the tests take and give back views through what the game calls.
#pragma once

#include "Vantle/Engine/ViewsPool.h"

// The tests' view of a views pool: the container its parked views wait in.
struct ViewsPoolProbe {
    static SceneObject* Container(const ViewsPool& o) { return o.poolContainer.Get(); }
};
