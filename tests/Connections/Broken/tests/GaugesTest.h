// The only place that sets Hooks::onDone.
#pragma once

#include "Gauges/Gauges.h"

inline void FinishInTest(Hooks& hooks) {
    hooks.onDone = [] {};
}
