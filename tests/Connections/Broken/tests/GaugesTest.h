// The only place that sets Hooks::onDone and Hooks::onStop, calls SetGauge and listens to Panel::onFull and to
// GaugeEventType::Emptied.
#pragma once

#include "Gauges/Gauges.h"

inline void FinishInTest(Hooks& hooks, Panel& panel, IGauge& gauge) {
    hooks.onDone = [] {};
    hooks.onStop = [] {};
    SetGauge(gauge);
    panel.onFull.Subscribe(nullptr, [] {});
    panel.Events()->AddListener(static_cast<int>(GaugeEventType::Emptied), nullptr, [] {});
}
