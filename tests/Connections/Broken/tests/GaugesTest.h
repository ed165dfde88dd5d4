// The only place that sets Hooks::onDone, Hooks::onStop, Chimes::onHalf and BackListeners::closed, calls SetGauge,
// SetBell and SetChime with a callback, listens to Panel::onFull, to GaugeEventType::Emptied and to Alarms::OnRing, and
// overrides Lamp::Dim; it also fills the lists of Relay (through its Then) and Bus, and lights a Beacon.
#pragma once

#include "Gauges/Gauges.h"

class DimLamp : public Lamp {
public:
    void Dim() override {}
};

inline void WireInTest(BackListeners& back) {
    back.closed = [] {};
    Alarms::OnRing().Subscribe(nullptr, [] {});
}

inline void FinishInTest(Hooks& hooks, Panel& panel, IGauge& gauge, Chimes& chimes) {
    hooks.onDone = [] {};
    chimes.onHalf = [] {};
    SetChime([] {});
    hooks.onStop = [] {};
    SetGauge(gauge);
    SetBell([] {});
    panel.onFull.Subscribe(nullptr, [] {});
    panel.Events()->AddListener(static_cast<int>(GaugeEventType::Emptied), nullptr, [] {});
}

inline void QueueInTest(Relay& relay, Bus& bus, Beacon& beacon) {
    relay.Then([] {});
    bus.riders.push_back([] {});
    LightForTests(beacon);
}
